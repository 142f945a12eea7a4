/*
 * Parses the command line with getopt_long into an Options record. Help and version print and ask
 * for a clean exit. Any bad option, value or stray argument prints one line with a hint to stderr
 * and asks for a usage exit. --record, --playdemo and --timedemo exclude one another, and that is
 * checked once every option has been read. RunOptions holds the run's single Options record.
 */
#include "Options.h"

#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifndef FARRUN_VERSION
// The version shown by --version when the build defines none.
#define FARRUN_VERSION "0"
#endif

namespace {
// Long-only codes start at 256, past any character, so none can equal 'h' or ':'.
enum LongOnly { kOptScale = 256, kOptFullscreen, kOptWindowed, kOptMute, kOptRecord, kOptPlaydemo, kOptTimedemo,
                kOptVersion };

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
    {nullptr, 0, nullptr, 0},
};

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
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n";

void PrintBad(const char* what)
{
    // Every usage error goes out through here, to stderr.
    fprintf(stderr, "farrun: %s\nTry 'farrun --help' for more information.\n", what);
}

// A whole number in [kMinScale, kMaxScale], nothing else.
bool ParseScale(const char* text, int* scale)
{
    char* end = nullptr;
    errno = 0;
    const long value = strtol(text, &end, 10);
    // errno catches a number beyond long's range, end == text an empty or digitless value, *end
    // trailing text such as "3x". strtol skips leading white space and takes a sign, so " 3" and
    // "+3" pass.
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
    // The leading ':' makes getopt_long answer ':' for a missing value instead of '?', so a
    // missing value and an unknown option get different lines.
    while ((code = getopt_long(argc, argv, ":h", kLongOptions, nullptr)) != -1) {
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
        // A later option overrides an earlier one: "--fullscreen --windowed" starts windowed, and
        // a repeated file option keeps the last name.
        case kOptFullscreen: options->fullscreen = true; break;
        case kOptWindowed: options->fullscreen = false; break;
        case kOptMute: options->mute = true; break;
        case kOptRecord: options->recordFile = optarg; break;
        case kOptPlaydemo: options->playdemoFile = optarg; break;
        case kOptTimedemo: options->timedemoFile = optarg; break;
        case ':':
            // argv[optind - 1] is the option word that was just scanned.
            snprintf(line, sizeof line, "option '%s' needs a value", argv[optind - 1]);
            PrintBad(line);
            return ParseOutcome::kExitUsage;
        default:
            snprintf(line, sizeof line, "unknown option '%s'", argv[optind - 1]);
            PrintBad(line);
            return ParseOutcome::kExitUsage;
        }
    }
    // The three tests add as 0 or 1 each; more than one given is refused. An empty file name
    // counts as not given.
    if ((!options->recordFile.empty()) + (!options->playdemoFile.empty()) + (!options->timedemoFile.empty()) > 1) {
        PrintBad("--record, --playdemo and --timedemo are one at a time");
        return ParseOutcome::kExitUsage;
    }
    // With glibc's default permuting, plain arguments anywhere on the line end up at and after
    // optind.
    if (optind < argc) {
        char line[256];
        snprintf(line, sizeof line, "unexpected argument '%s'", argv[optind]);
        PrintBad(line);
        return ParseOutcome::kExitUsage;
    }
    // Fields no option named keep the values they already had.
    return ParseOutcome::kPlay;
}

Options& RunOptions()
{
    // The run's one copy of the command line's choices.
    static Options options;
    // Built on first use and kept until the program ends.
    return options;
}
