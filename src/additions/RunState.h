#ifndef FARRUN_RUNSTATE_H
#define FARRUN_RUNSTATE_H

#include <set>
#include <string>

#include "Audio.h"
#include "BestScore.h"
#include "GameRandom.h"
#include "Ghost.h"
#include "KeyBindings.h"
#include "Options.h"
#include "Settings.h"

// Everything one run of the program keeps from game to game, in one place. main owns one and
// hands it to the games it plays; a default-constructed run is the designed game (a default
// Options, the default keys, nothing loaded), which tests and the benchmark play in.
struct RunState {
    Options options;                                 // the defaults, the settings file, then the command line
    BestScore bestScore;                             // the best score file, loaded by main
    BestRun bestRun;                                 // the best run's file, loaded by main (never for a playback)
    SettingsFile settings;                           // the settings file, changed by the window and sound keys
    KeyBindings keyBindings = DefaultKeyBindings();  // what each key and button means in this run
    AudioChoices audio;                              // the sound's choices and failures, kept from game to game
    GameRandom random;                               // the shots' numbers while this run is handed in
    unsigned long randCalls = 0;                     // numbers drawn in this run: the generator's position
    std::set<std::string> panelsNamed;               // map panels that gave no picture, each named once
    float pacingCarry = 0.0f;                        // the fraction of a millisecond the last frame's pacing left over
};

// The run the game plays in: the one main handed in, or else a default run.
RunState& CurrentRun();
// main hands its run in for as long as it plays; null goes back to the default run.
void UseRun(RunState* run);
// Whether a run is handed in (the default run is not): only a handed-in run draws the shots from
// its own generator.
bool RunIsHandedIn();

// The run's sound is off: by the player's choice, or by --mute until they make one.
bool SoundMuted(const RunState& run);
// The player's choice: the sound hears "mute" or "unmute" at once.
void SetSoundMuted(RunState& run, bool muted);
// Opens the sound device for a game of the run, muted as the run is.
void OpenSound(RunState& run);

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
