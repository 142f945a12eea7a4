#ifndef FARRUN_SAVEKEEPER_H
#define FARRUN_SAVEKEEPER_H

#include <functional>

#include "PendingSaves.h"

// The bookkeeping of one of the player's files, alike for the settings, the best score and the
// best run: a change due, the save with the worker, a lock held elsewhere (tried again at each
// pass, named once). The owner keeps only its format: it makes each request and reads each answer.
class SaveKeeper {
public:
    // Fills the request for what is to be saved now; false when there is nothing this run can save.
    using MakeRequest = std::function<bool(SaveRequest* request)>;
    using Answered = std::function<void(const SaveAnswer& answer)>;

    // A change to save: handed over at once, unless a save is with the worker (its answer brings
    // the next).
    void Change(const MakeRequest& make);
    // Once a pass: an answer that came is given to answered; then a save that found the lock held,
    // or a change made meanwhile, is handed over again. Never waits.
    void Follow(const MakeRequest& make, const Answered& answered);

    // A change is not saved yet (due, with the worker, or kept for the lock).
    bool Unsaved() const { return busy_ || due_ || pending_.Waiting(); }
    // The latest answer was a lock held by another program.
    bool LockedOut() const { return busy_; }
    // A change came since the latest save was handed over.
    bool Due() const { return due_; }
    // True once a run: the first time the lock was found held, for the owner to name it.
    bool FirstLockOut();

private:
    void Hand(const MakeRequest& make);
    bool busy_ = false;       // the latest save found the lock held elsewhere: Follow tries again
    bool busySaid_ = false;   // a lock held elsewhere has been named
    bool due_ = false;        // a change made since the latest save was handed over
    PendingSave pending_;     // the save with the worker
};

#endif
