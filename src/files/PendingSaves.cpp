#include "PendingSaves.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "SaveFile.h"

#ifndef __EMSCRIPTEN__
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#endif

namespace {
// The save itself, the same beside the game or inline.
void MakeSave(const SaveRequest& request, PendingSave::Slot* slot)
{
    SaveAnswer& answer = slot->answer;
    answer.saved = UpdateFileAtomically(request.path, true, request.decide, &answer.error, &answer.busy);
    slot->done.store(true, std::memory_order_release);
}

#ifndef __EMSCRIPTEN__
// One thread beside the game makes the saves handed to it, in turn. It touches only what a
// request owns and its slot; the game reads a slot only once it is marked done.
class SaveWorker {
public:
    void Add(SaveRequest request, std::shared_ptr<PendingSave::Slot> slot)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        queue_.push_back(Job{std::move(request), std::move(slot)});
        if (!started_) Start();
        work_.notify_one();
    }

    bool Wait(std::chrono::steady_clock::time_point until)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        return idle_.wait_until(hold, until, [this] { return queue_.empty() && !saving_; });
    }

    // A child of fork has no worker thread: the next save starts one. Its mutex is taken across
    // the fork, so the child never inherits it held; its condition variables are made anew, as
    // they still count the parent's worker waiting on them.
    void BeforeFork() { mutex_.lock(); }
    void AfterForkInParent() { mutex_.unlock(); }
    void AfterForkInChild()
    {
        new (&work_) std::condition_variable;
        new (&idle_) std::condition_variable;
        started_ = false;
        saving_ = false;
        if (!queue_.empty()) Start();
        mutex_.unlock();
    }

private:
    struct Job {
        SaveRequest request;
        std::shared_ptr<PendingSave::Slot> slot;
    };

    // With the mutex held. Signals stay the game's: the thread starts with all of them blocked,
    // so SIGTERM and SIGINT reach the game's thread as before.
    void Start()
    {
        sigset_t all, was;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &was);
        std::thread([this] { Run(); }).detach();
        pthread_sigmask(SIG_SETMASK, &was, nullptr);
        started_ = true;
    }

    void Run()
    {
        std::unique_lock<std::mutex> hold(mutex_);
        for (;;) {
            work_.wait(hold, [this] { return !queue_.empty(); });
            Job job = std::move(queue_.front());
            queue_.pop_front();
            saving_ = true;
            hold.unlock();
            MakeSave(job.request, job.slot.get());
            job = Job();
            hold.lock();
            saving_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;                 // guards the members below; never held over a save
    std::condition_variable work_;     // a job was queued
    std::condition_variable idle_;     // the queue ran empty and no save is being made
    std::deque<Job> queue_;            // saves handed over and not yet begun, oldest first
    bool saving_ = false;              // the worker is making a save
    bool started_ = false;             // the worker thread runs in this process
};

// The process's one worker. It is never destroyed: a worker still inside a write as the program
// ends must find its state whole, and nothing waits for it past FinishSaves.
SaveWorker& Worker()
{
    static SaveWorker* worker = [] {
        SaveWorker* made = new SaveWorker;
        pthread_atfork([] { Worker().BeforeFork(); }, [] { Worker().AfterForkInParent(); },
                       [] { Worker().AfterForkInChild(); });
        return made;
    }();
    return *worker;
}
#endif

}

SaveAnswer PendingSave::Take()
{
    SaveAnswer answer = std::move(slot_->answer);
    slot_.reset();
    return answer;
}

PendingSave HandOver(SaveRequest request)
{
    PendingSave pending;
    pending.slot_ = std::make_shared<PendingSave::Slot>();
#ifdef __EMSCRIPTEN__
    MakeSave(request, pending.slot_.get());
#else
    NewFileMode();   // known before the worker writes a file
    Worker().Add(std::move(request), pending.slot_);
#endif
    return pending;
}

bool WaitForSaves(std::chrono::steady_clock::time_point until)
{
#ifdef __EMSCRIPTEN__
    (void)until;
    return true;
#else
    return Worker().Wait(until);
#endif
}
