/*
 * Gives the run's three saves (the settings, the best score and the best run) further chances to
 * be written. RetrySaves asks each once, and FinishSaves repeats that every 20 ms until all are
 * saved or kFinishSavesMs has passed, then reports to stderr each save that is still unsaved.
 */
#include "PendingSaves.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "RunState.h"

namespace {
constexpr int kFinishStepMs = 20;   // between tries on the way out

bool AnyUnsaved(const RunState& run)
{
    // The settings' description is not used here; only whether anything is unsaved.
    std::string what;
    return run.settings.Unsaved(&what) || run.bestScore.Unsaved() || run.bestRun.Unsaved();
}
}

void RetrySaves(RunState& run)
{
    run.settings.Retry();
    run.bestScore.Retry();
    run.bestRun.Retry();
}

void FinishSaves(RunState& run)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFinishSavesMs);
    for (;;) {
        RetrySaves(run);
        // Tested after each round, so at least one retry is made even once the time is up.
        if (!AnyUnsaved(run) || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kFinishStepMs));
    }
    std::string what;
    if (run.settings.Unsaved(&what))
        fprintf(stderr, "farrun: %s could not be saved: the directory stayed locked by another program\n", what.c_str());
    if (run.bestScore.Unsaved())
        fprintf(stderr, "farrun: the best score (%d) could not be saved: the directory stayed locked by another program\n",
                run.bestScore.Best());
    if (run.bestRun.Unsaved())
        fprintf(stderr, "farrun: the best run could not be saved: the directory stayed locked by another program\n");
}
