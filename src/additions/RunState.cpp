#include "RunState.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "PendingSaves.h"

namespace {
// The default run and the one in use: the run state is the one run-wide place of the program.
struct Runs {
    RunState defaults;              // played in until main hands its own in, and after
    RunState* current = &defaults;  // main's run while main plays
};

Runs& TheRuns()
{
    static Runs runs;
    return runs;
}
}  // namespace

RunState& CurrentRun() { return *TheRuns().current; }

void UseRun(RunState* run)
{
    Runs& runs = TheRuns();
    runs.current = run != nullptr ? run : &runs.defaults;
}

bool RunIsHandedIn()
{
    Runs& runs = TheRuns();
    return runs.current != &runs.defaults;
}

bool SoundMuted(const RunState& run) { return run.audio.mutedFromOptions ? run.audio.muted : run.options.mute; }

void SetSoundMuted(RunState& run, bool muted)
{
    run.audio.muted = muted;
    run.audio.mutedFromOptions = true;
    AudioSetMuted(muted);
}

void OpenSound(RunState& run)
{
    if (!run.audio.mutedFromOptions) {
        run.audio.muted = run.options.mute;
        run.audio.mutedFromOptions = true;
    }
    AudioOpen(&run.audio);
}

namespace {
constexpr int kFinishStepMs = 20;   // between tries of a held lock on the way out

bool AnyUnsaved(const RunState& run)
{
    std::string what;
    return run.settings.Unsaved(&what) || run.bestScore.Unsaved() || run.bestRun.Unsaved();
}

// Why a save was not made by the end.
const char* WhyUnsaved(bool lockedOut)
{
    return lockedOut ? "the directory stayed locked by another program" : "the disk did not answer in time";
}
}

void FollowSaves(RunState& run)
{
    run.settings.Follow();
    run.bestScore.Follow();
    run.bestRun.Follow();
}

void FinishSaves(RunState& run)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFinishSavesMs);
    for (;;) {
        const bool idle = WaitForSaves(until);
        FollowSaves(run);
        if (!AnyUnsaved(run) || std::chrono::steady_clock::now() >= until) break;
        // A lock held elsewhere: tried again after a pause, not in a spin.
        if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(kFinishStepMs));
    }
    std::string what;
    if (run.settings.Unsaved(&what))
        fprintf(stderr, "farrun: %s could not be saved: %s\n", what.c_str(), WhyUnsaved(run.settings.LockedOut()));
    if (run.bestScore.Unsaved())
        fprintf(stderr, "farrun: the best score (%d) could not be saved: %s\n", run.bestScore.Best(),
                WhyUnsaved(run.bestScore.LockedOut()));
    if (run.bestRun.Unsaved())
        fprintf(stderr, "farrun: the best run could not be saved: %s\n", WhyUnsaved(run.bestRun.LockedOut()));
}
