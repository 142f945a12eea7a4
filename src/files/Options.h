#ifndef FARRUN_OPTIONS_H
#define FARRUN_OPTIONS_H

#include <string>

// The speeds the game can be played at, in percent of its pace (--speed, speed =).
constexpr int kFullSpeed = 100;
constexpr int kSpeeds[] = {70, 80, 90, kFullSpeed};

// What the command line asked for, after the defaults and the settings file; the run keeps its
// copy in its run state, where a few in-game keys change it (G shows or hides the ghost).
struct Options {
    int scale = 0;                 // window enlargement, 1 to 8; 0: the largest that fits the desktop
    bool fullscreen = false;       // start fullscreen (--fullscreen; --windowed undoes it)
    bool mute = false;             // start with the sound off
    std::string recordFile;        // --record: each game of the run is written here
    std::string playdemoFile;      // --playdemo: a recorded run shown at normal speed
    std::string timedemoFile;      // --timedemo: a recorded run played unpaced and timed
    bool comfort = false;          // the comforts around play; off: the designed game (--classic)
    bool ghost = false;            // the best run's ghost beside the runner (--no-ghost turns it off)
    bool shake = true;             // a hit shakes the picture (a comfort; the setting shake = off stops it)
    int speed = kFullSpeed;        // the game's pace in percent (an assist): 70, 80, 90 or 100
    bool autoRun = false;          // run-mode = auto (an assist): the runner runs with no key held
    bool tapJump = false;          // jump-mode = tap (an assist): a tap of the jump key is a full charge
    bool reducedMotion = false;    // motion = reduced (an assist): no shake, no flash, sparks that stay put
    bool shotCue = false;          // shot-cue = on (an assist): a short sound as each shot enters
    bool showKeys = false;         // --keys: print the keys in use and end
    bool resetSettings = false;    // --reset-settings: write the default settings and end

    // Frames run without waiting for the clock (--timedemo).
    bool Unpaced() const { return !timedemoFile.empty(); }
    // The ghost is a comfort: never drawn in the designed game.
    bool ShowGhost() const { return comfort && ghost; }
    // The assists belong to the default game: the designed game plays as designed.
    int Speed() const { return comfort ? speed : kFullSpeed; }
    bool AutoRun() const { return comfort && autoRun; }
    bool TapJump() const { return comfort && tapJump; }
    bool ReducedMotion() const { return comfort && reducedMotion; }
    bool ShotCue() const { return comfort && shotCue; }
    // A game played slower than full speed is assisted: never a best score or a best run. The
    // other assists change which keys must be held, not what the player must do.
    bool Assisted() const { return Speed() < kFullSpeed; }
};

constexpr int kMinScale = 1;
constexpr int kMaxScale = 8;

// What the program plays with before its command line is read: the comforts on. A
// default-constructed Options, which every other caller of the game's classes gets, is the
// designed game.
Options ProgramDefaults();

// What main does after parsing: play, end at once with status 0 (--help, --version), or end
// with status 2 after a line on standard error (an unknown option or a bad value).
enum class ParseOutcome { kPlay, kExitOk, kExitUsage };
constexpr int kExitUsageStatus = 2;

// Parses argv into *options with the C library's getopt_long; prints --help and --version to
// standard output and a bad option's line to standard error. Safe to call more than once.
ParseOutcome ParseOptions(int argc, char** argv, Options* options);

// The environment variable in which the installed launcher passes the directory the player
// started the program from, before it changes into the data directory.
constexpr const char* kStartDirVariable = "FARRUN_START_DIR";

// Relative file names of the options made absolute against startDir (when it is an absolute
// path): a name means the file the player typed it for, wherever the game then runs.
void ResolveOptionPaths(Options* options, const char* startDir);

#endif
