#include "SaveKeeper.h"

#include <utility>

void SaveKeeper::Change(const MakeRequest& make)
{
    due_ = true;
    Hand(make);
}

void SaveKeeper::Follow(const MakeRequest& make, const Answered& answered)
{
    if (pending_.Answered()) {
        const SaveAnswer answer = pending_.Take();
        busy_ = answer.busy;
        answered(answer);
    }
    if (busy_ || due_) Hand(make);
}

bool SaveKeeper::FirstLockOut()
{
    if (!busy_ || busySaid_) return false;
    busySaid_ = true;
    return true;
}

// One save at a time with the worker: its answer, once read, brings the next. A change in play,
// where no answer is read, waits while an earlier one's answer is still there to read.
void SaveKeeper::Hand(const MakeRequest& make)
{
    if (pending_.Waiting() || pending_.Answered()) return;
    SaveRequest request;
    const bool any = make(&request);
    due_ = false;
    if (any) pending_ = HandOver(std::move(request));
}
