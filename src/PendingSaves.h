#ifndef FARRUN_PENDINGSAVES_H
#define FARRUN_PENDINGSAVES_H

struct RunState;

// A save that finds its directory locked by another program is kept by its file (the settings,
// the best score, the best run) and tried again here, once a frame; no frame waits on the lock.
void RetrySaves(RunState& run);

// On the way out: the saves still waiting are tried again for at most kFinishSavesMs, then each
// that could not be saved is named in one line.
constexpr int kFinishSavesMs = 1000;
void FinishSaves(RunState& run);

#endif
