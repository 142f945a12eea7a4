/*
 * Turns the game's command line into an Options value that the caller has already filled, through
 * getopt_long. Only the options actually given are written, so earlier values survive for
 * everything left out. Options apply in the order typed. Each value goes through a small strict
 * parser. The first bad word prints one line to standard error and returns kExitUsage, while
 * --help and --version print and return kExitOk. After the scan, two checks run over the whole
 * line: at most one of the three demo files, and no leftover words. ResolveOptionPaths then
 * anchors relative demo names, and ProgramDefaults gives the starting value with the comforts on.
 */
#include "Options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Version.h"

namespace {
// The codes start at 256, above any byte, so no long-only code can equal a short option letter or
// the ':' and '?' that getopt_long returns. The default case depends on this when it looks optopt
// up among the codes.
enum LongOnly { kOptScale = 256, kOptFullscreen, kOptWindowed, kOptMute, kOptRecord, kOptPlaydemo, kOptTimedemo,
                kOptVersion, kOptClassic, kOptNoGhost, kOptKeys, kOptResetSettings, kOptSpeed, kOptRunMode,
                kOptJumpMode, kOptMotion, kOptShotCue };

// The all-null last entry is the end mark that getopt_long and LongOptionByCode both need. Only
// "help" returns a letter, 'h'; every other entry returns a code from the enum above.
const option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kOptVersion},
    {"scale", required_argument, nullptr, kOptScale},
    {"fullscreen", no_argument, nullptr, kOptFullscreen},
    {"windowed", no_argument, nullptr, kOptWindowed},
    {"mute", no_argument, nullptr, kOptMute},
    {"record", required_argument, nullptr, kOptRecord},
    {"playdemo", required_argument, nullptr, kOptPlaydemo},
    {"timedemo", required_argument, nullptr, kOptTimedemo},
    {"classic", no_argument, nullptr, kOptClassic},
    {"no-ghost", no_argument, nullptr, kOptNoGhost},
    {"keys", no_argument, nullptr, kOptKeys},
    {"reset-settings", no_argument, nullptr, kOptResetSettings},
    {"speed", required_argument, nullptr, kOptSpeed},
    {"run-mode", required_argument, nullptr, kOptRunMode},
    {"jump-mode", required_argument, nullptr, kOptJumpMode},
    {"motion", required_argument, nullptr, kOptMotion},
    {"shot-cue", required_argument, nullptr, kOptShotCue},
    {nullptr, 0, nullptr, 0},
};

// --help: what the command takes and how the game is played. The manual page, dist/farrun.6,
// says the same at more length.
constexpr const char* kUsage =
    "Usage: farrun [OPTION]...\n"
    "A side-scrolling runner: run as far as you can in 64 seconds.\n"
    "\n"
    "Options:\n"
    "  --scale N        show the game enlarged N times (1 to 8); default: the largest that fits\n"
    "  --fullscreen     start fullscreen\n"
    "  --windowed       start in a window (the default)\n"
    "  --mute           start with the sound off\n"
    "  --record FILE    record every game of this run into FILE\n"
    "  --playdemo FILE  show a recorded run\n"
    "  --timedemo FILE  play a recorded run as fast as possible and time it\n"
    "  --classic        play the game exactly as designed, without the comforts\n"
    "  --no-ghost       do not show the ghost of the best run\n"
    "  --keys           show the keys in use and exit\n"
    "  --reset-settings write the default settings (the old file is kept as farrun.conf.old)\n"
    "                   and exit\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "Assists (also in the settings file, e.g. speed = 70; not with --classic):\n"
    "  --speed N        play at N percent of the game's pace: 70, 80, 90 or 100 (the default);\n"
    "                   below 100 the game is ASSISTED: it sets no best score and no best run\n"
    "  --run-mode M     auto: run without holding Right (tap Right to dash); hold (the default)\n"
    "  --jump-mode M    tap: a tap of Up is a full jump; hold (the default): hold to charge\n"
    "  --motion M       reduced: no shake, no flash, sparks that stay put; full (the default)\n"
    "  --shot-cue M     on: a short sound as each shot enters; off (the default)\n"
    "\n"
    "Settings: $XDG_CONFIG_HOME/farrun/farrun.conf (~/.config/farrun/farrun.conf when unset)\n"
    "keeps the window, the sound, the comforts and the keys; F11 and M in the game update it.\n"
    "Options given here win over it for one run and never change it. A line shake = off\n"
    "there keeps the picture still when a shot hits (for players sensitive to motion).\n"
    "\n"
    "Keys in play:\n"
    "  Right            walk; let go and press again quickly to dash\n"
    "  Up               hold to charge a jump, let go to jump; again in the air: second jump\n"
    "  P, Pause, Esc    pause, and resume\n"
    "  Q                quit while paused\n"
    "  F11, Alt+Enter   switch between window and fullscreen\n"
    "  G                show or hide the ghost of the best run\n"
    "  M                sound off and on (on any screen)\n"
    "Title: any key but M starts, Esc or Q quits.  Result: R plays again, E or Esc exits.\n"
    "Closing the window quits.  With --classic: any key starts, R shows the title again,\n"
    "only E exits, and a key held from the title waits to be pressed again.\n"
    "These are the default keys: the settings file can bind others; --keys shows those in use.\n"
    "\n"
    "Gamepad (the first one found):\n"
    "  d-pad, left stick  Right and Up, as the arrow keys\n"
    "  button 0 (A)       Up\n"
    "  Start              pause, and resume\n"
    "Title: any button starts.  Result: button 0 plays again, button 1 exits.\n"
    "\n"
    "Exit status: 1 when the game ends (or --reset-settings cannot write), 0 after --help,\n"
    "--version, --keys or --reset-settings, 2 for a bad option, 255 when no window can be opened.\n";

// A bad command line: one line on standard error, naming what was wrong.
void PrintBad(const char* what)
{
    // Every caller returns kExitUsage straight after this, so a run never goes on past a bad word.
    fprintf(stderr, "farrun: %s; try 'farrun --help'\n", what);
}

// The long option whose code is code; null for none.
const option* LongOptionByCode(int code)
{
    // A linear scan up to the null-name end mark. For example, code kOptSpeed finds the "speed"
    // entry, and 'h' finds "help".
    for (const option* o = kLongOptions; o->name != nullptr; o++)
        if (o->val == code) return o;
    return nullptr;
}

// One of two words, as an assist's value on the command line: *result is whether it was the first.
bool ParseWord(const char* text, const char* yes, const char* no, bool* result)
{
    // The match is exact and case-sensitive, so "Auto" or "on " is refused. On refusal *result is
    // left as it was.
    if (strcmp(text, yes) != 0 && strcmp(text, no) != 0) return false;
    *result = strcmp(text, yes) == 0;
    return true;
}

// One of kSpeeds, written as they are ("70", never "070").
bool ParseSpeed(const char* text, int* speed)
{
    for (int known : kSpeeds) {
        // Comparing against each speed's own decimal text refuses "070", "+70" and "70 ", which a
        // numeric parse would take. For example, "90" matches the third entry. *speed is untouched
        // on failure.
        if (std::to_string(known) == text) {
            *speed = known;
            return true;
        }
    }
    return false;
}

// A whole number in [kMinScale, kMaxScale] written in decimal digits, nothing else (strtol
// alone would take leading blanks and a sign).
bool ParseScale(const char* text, int* scale)
{
    // Requiring a digit first refuses " 3", "+3" and "-3". It also refuses an empty value, whose
    // first character is the terminator.
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    // errno is cleared so that an ERANGE seen afterwards comes from this strtol alone. For
    // example, "99999999999999999999" overflows and is refused, "3x" fails the *end test, and "9"
    // is above kMaxScale.
    errno = 0;
    const long value = strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < kMinScale || value > kMaxScale) return false;
    *scale = static_cast<int>(value);
    return true;
}
}

ParseOutcome ParseOptions(int argc, char** argv, Options* options)
{
    optind = 0;   // glibc: start a fresh scan, so a second call in one process parses again
    opterr = 0;   // the bad option's line is ours
    int code;
    // The leading ':' makes getopt_long return ':' rather than '?' for a missing value, which lets
    // the ':' case say "needs a value". Later options overwrite earlier ones, so "--fullscreen
    // --windowed" ends windowed.
    while ((code = getopt_long(argc, argv, ":h", kLongOptions, nullptr)) != -1) {
        // snprintf cuts any message to the buffer, so an overlong optarg only shortens the line
        // printed.
        char line[256];
        switch (code) {
        case 'h': fputs(kUsage, stdout); return ParseOutcome::kExitOk;
        case kOptVersion: printf("farrun %s\n", FARRUN_VERSION); return ParseOutcome::kExitOk;
        case kOptScale:
            if (!ParseScale(optarg, &options->scale)) {
                snprintf(line, sizeof line, "bad value '%s' for --scale (a whole number from %d to %d)", optarg,
                         kMinScale, kMaxScale);
                PrintBad(line);
                return ParseOutcome::kExitUsage;
            }
            break;
        case kOptFullscreen: options->fullscreen = true; break;
        case kOptWindowed: options->fullscreen = false; break;
        case kOptMute: options->mute = true; break;
        case kOptRecord:
        case kOptPlaydemo:
        case kOptTimedemo:
            // An empty name would read as no option at all: a normal game, without a word.
            if (*optarg == '\0') {
                // The three file options share this message: the code names its own option, giving
                // for instance "option '--playdemo' needs a file name".
                snprintf(line, sizeof line, "option '--%s' needs a file name", LongOptionByCode(code)->name);
                PrintBad(line);
                return ParseOutcome::kExitUsage;
            }
            (code == kOptRecord ? options->recordFile : code == kOptPlaydemo ? options->playdemoFile
                                                                               : options->timedemoFile) = optarg;
            break;
        // Clearing comfort makes Options' accessors ignore the ghost and every assist, even ones
        // given on this same line.
        case kOptClassic: options->comfort = false; break;
        case kOptNoGhost: options->ghost = false; break;
        case kOptSpeed:
            if (!ParseSpeed(optarg, &options->speed)) {
                snprintf(line, sizeof line, "bad value '%s' for --speed (70, 80, 90 or 100)", optarg);
                PrintBad(line);
                return ParseOutcome::kExitUsage;
            }
            break;
        case kOptRunMode:
        case kOptJumpMode:
        case kOptMotion:
        case kOptShotCue: {
            // Each assist's two words, the assist's first.
            struct Words { const char* yes; const char* no; bool Options::*field; };
            // The pointer to member selects which bool ParseWord writes, so four options share one
            // parse and one message. For example, "--motion reduced" sets reducedMotion to true
            // and "--motion full" sets it to false.
            const Words words = code == kOptRunMode    ? Words{"auto", "hold", &Options::autoRun}
                                : code == kOptJumpMode ? Words{"tap", "hold", &Options::tapJump}
                                : code == kOptMotion   ? Words{"reduced", "full", &Options::reducedMotion}
                                                       : Words{"on", "off", &Options::shotCue};
            if (!ParseWord(optarg, words.yes, words.no, &(options->*words.field))) {
                snprintf(line, sizeof line, "bad value '%s' for --%s (%s or %s)", optarg, LongOptionByCode(code)->name,
                         words.yes, words.no);
                PrintBad(line);
                return ParseOutcome::kExitUsage;
            }
            break;
        }
        case kOptKeys: options->showKeys = true; break;
        case kOptResetSettings: options->resetSettings = true; break;
        case ':':
            // Names the option as the player typed it, the one whose value was missing.
            snprintf(line, sizeof line, "option '%s' needs a value", argv[optind - 1]);
            PrintBad(line);
            return ParseOutcome::kExitUsage;
        default: {
            // getopt_long names the trouble in optopt: the code of a known option given a value
            // it does not take (--fullscreen=yes), the letter of an unknown short option (named
            // by the letter, as in a group such as -xh optind still points at the group), or 0
            // for an unknown long option.
            const option* known = LongOptionByCode(optopt);
            if (known != nullptr) {
                snprintf(line, sizeof line, "option '--%s' takes no value", known->name);
            } else if (optopt != 0) {
                snprintf(line, sizeof line, "unknown option '-%c'", optopt);
            } else {
                snprintf(line, sizeof line, "unknown option '%s'", argv[optind - 1]);
            }
            PrintBad(line);
            return ParseOutcome::kExitUsage;
        }
        }
    }
    // Each !empty() counts as 0 or 1, so the sum is how many of the three files were given.
    // "--record a --timedemo b" sums to 2 and is refused. Because this check runs after the loop,
    // a --help anywhere on the line still prints help first.
    if ((!options->recordFile.empty()) + (!options->playdemoFile.empty()) + (!options->timedemoFile.empty()) > 1) {
        PrintBad("--record, --playdemo and --timedemo are one at a time");
        return ParseOutcome::kExitUsage;
    }
    // glibc's getopt_long moves non-option words to the end, so optind points at the first of
    // them. "farrun extra" reports 'extra'.
    if (optind < argc) {
        char line[256];
        snprintf(line, sizeof line, "unexpected argument '%s'", argv[optind]);
        PrintBad(line);
        return ParseOutcome::kExitUsage;
    }
    return ParseOutcome::kPlay;
}

void ResolveOptionPaths(Options* options, const char* startDir)
{
    // With no start directory, or a relative one, the names stay as typed.
    if (startDir == nullptr || startDir[0] != '/') return;
    for (std::string* path : {&options->recordFile, &options->playdemoFile, &options->timedemoFile})
        if (!path->empty() && (*path)[0] != '/') *path = std::string(startDir) + "/" + *path;
}

Options ProgramDefaults()
{
    // Starts from the member defaults, so only the two lines below differ from a
    // default-constructed Options.
    Options options;
    options.comfort = true;
    options.ghost = true;
    return options;
}
