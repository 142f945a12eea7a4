#ifndef FARRUN_SAVEKEEPER_H
#define FARRUN_SAVEKEEPER_H

#include <functional>

#include "PendingSaves.h"

// The bookkeeping of one of the player's files, alike for the settings, the best score and the
// best run: a change due, the save with the worker, a lock held elsewhere (tried again at each
// pass of a screen or the pause, named once). The owner keeps only its format: it makes each
// request and reads each answer. Play follows no save: a change made in play is handed over at
// once when no earlier answer waits to be read, else at the next pass outside play.
class SaveKeeper {
public:
    // Fills the request for what is to be saved now; false when there is nothing this run can save.
    using MakeRequest = std::function<bool(SaveRequest* request)>;
    using Answered = std::function<void(const SaveAnswer& answer)>;

    // A change to save: handed over at once, unless a save is with the worker or its answer is not
    // read yet (that answer brings the next).
    void Change(const MakeRequest& make);
    // At each pass of a screen or the pause, and on the way out: an answer that came is given to
    // answered; then a save that found the lock held, or a change made meanwhile, is handed over
    // again. Never waits.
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
