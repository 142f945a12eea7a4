#include "RunState.h"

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
