#ifndef FARRUN_PENDINGSAVES_H
#define FARRUN_PENDINGSAVES_H

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

struct RunState;

// What became of one save.
struct SaveAnswer {
    bool saved = false;   // written, or left because the file already held what it should
    bool busy = false;    // another program held the directory's lock: to be tried again later
    std::string error;    // what failed, when not saved
};

// One save, owned whole by the worker once handed over: its path, and decide (as
// UpdateFileAtomically's), which reads the file under the lock and gives the bytes. Nothing of the
// run is reached from it: whatever decide needs is copied into it.
struct SaveRequest {
    std::string path;
    std::function<bool(std::string* bytes)> decide;
};

// The game's hold on a save handed to the worker: asked once a frame, never waited on.
class PendingSave {
public:
    // Handed over and not yet answered.
    bool Waiting() const { return slot_ != nullptr && !slot_->done.load(std::memory_order_acquire); }
    // An answer is there to take.
    bool Answered() const { return slot_ != nullptr && slot_->done.load(std::memory_order_acquire); }
    // The answer; the hold is then let go.
    SaveAnswer Take();

    struct Slot {
        std::atomic<bool> done{false};   // set by the worker once answer is written
        SaveAnswer answer;               // the worker's until done, the game's after
    };

private:
    friend PendingSave HandOver(SaveRequest request);
    std::shared_ptr<Slot> slot_;   // shared with the worker until it answers; null when nothing is handed over
};

// Hands a save to the worker beside the game (started on the first save), which takes the lock,
// writes, syncs and renames; the game only asks the answer at later frames. Without threads (the
// browser build) the save is made at once and answered on return.
PendingSave HandOver(SaveRequest request);
// Waits until the worker has answered every save handed over, or until; whether it has.
bool WaitForSaves(std::chrono::steady_clock::time_point until);

// At each pass of the title, the result and the pause, shown or not, and on the way out (never
// in play): the worker's answers are read (and named, once, on the game's thread), and a save
// that found its directory locked by another program, or a change made meanwhile, is handed over
// again. Nothing waits on a lock or a disk.
void FollowSaves(RunState& run);

// On the way out: the saves still waiting get at most kFinishSavesMs, then each that could not be
// saved is named in one line.
constexpr int kFinishSavesMs = 1000;
void FinishSaves(RunState& run);

#endif
