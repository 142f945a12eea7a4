// The command line: the built game run as a process of its own, in a directory holding its data,
// and the options parsed in-process. A bad command line must end the run before any file is
// read, so its standard output stays empty: reading map.ini would print "open".

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Options.h"
#include "TestSupport.h"

namespace {
struct GameRun {
    int status = -1;
    std::string out, err;
};

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Runs the built game with args in the working directory, which holds the game's data. SDL is
// given a video driver that does not exist, so a command line that reaches the game ends at once
// with "Can Not Init" and status 255 instead of opening a window.
GameRun RunGame(const TempDir& dir, const std::vector<std::string>& args)
{
    const std::string outPath = dir.Path() + "/out.txt", errPath = dir.Path() + "/err.txt";
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(100);
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        std::vector<char*> argv = {const_cast<char*>(FARRUN_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(FARRUN_BINARY, argv.data());
        _exit(101);
    }
    GameRun run;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        ADD_FAILURE() << "the game did not run to an exit";
        return run;
    }
    run.status = WEXITSTATUS(status);
    run.out = FileContents(outPath);
    run.err = FileContents(errPath);
    return run;
}

const std::string kBadTail = "; try 'farrun --help'";
}

// Each command line's exit status and the first line it prints, on the stream it should.
TEST(Options, CommandLinesEndAsTheyShould)
{
    enum Stream { kOut, kErr };
    struct Case { std::vector<std::string> args; int status; Stream stream; std::string firstLine; };
    const std::string version = std::string("farrun ") + FARRUN_VERSION;
    const Case cases[] = {
        {{"--help"}, 0, kOut, "Usage: farrun [OPTION]..."},
        {{"-h"}, 0, kOut, "Usage: farrun [OPTION]..."},
        {{"--version"}, 0, kOut, version},
        {{"--he"}, 0, kOut, "Usage: farrun [OPTION]..."},   // an unambiguous abbreviation
        // The first word that ends the run decides.
        {{"--version", "--scale", "0"}, 0, kOut, version},
        {{"--scale", "0", "--help"}, 2, kErr, "farrun: bad value '0' for --scale (a whole number from 1 to 8)" + kBadTail},
        // Command lines that play: the game starts, reads map.ini ("open") and finds no video.
        {{}, 255, kOut, "open"},
        {{"--scale", "1"}, 255, kOut, "open"},
        {{"--scale=8"}, 255, kOut, "open"},
        {{"--scale", "08"}, 255, kOut, "open"},
        {{"--fullscreen"}, 255, kOut, "open"},
        {{"--fullscreen", "--windowed", "--scale", "3"}, 255, kOut, "open"},
        {{"--"}, 255, kOut, "open"},
        // Bad values.
        {{"--scale", "0"}, 2, kErr, "farrun: bad value '0' for --scale (a whole number from 1 to 8)" + kBadTail},
        {{"--scale", "9"}, 2, kErr, "farrun: bad value '9' for --scale (a whole number from 1 to 8)" + kBadTail},
        {{"--scale", "99"}, 2, kErr, "farrun: bad value '99' for --scale (a whole number from 1 to 8)" + kBadTail},
        {{"--scale", "x"}, 2, kErr, "farrun: bad value 'x' for --scale (a whole number from 1 to 8)" + kBadTail},
        {{"--scale=-1"}, 2, kErr, "farrun: bad value '-1' for --scale (a whole number from 1 to 8)" + kBadTail},
        {{"--scale", "3x"}, 2, kErr, "farrun: bad value '3x' for --scale (a whole number from 1 to 8)" + kBadTail},
        {{"--scale", " 3"}, 2, kErr, "farrun: bad value ' 3' for --scale (a whole number from 1 to 8)" + kBadTail},
        {{"--scale", "+3"}, 2, kErr, "farrun: bad value '+3' for --scale (a whole number from 1 to 8)" + kBadTail},
        {{"--scale="}, 2, kErr, "farrun: bad value '' for --scale (a whole number from 1 to 8)" + kBadTail},
        {{"--scale", "99999999999999999999"}, 2, kErr,
         "farrun: bad value '99999999999999999999' for --scale (a whole number from 1 to 8)" + kBadTail},
        // An assist's value out of range.
        {{"--speed", "75"}, 2, kErr, "farrun: bad value '75' for --speed (70, 80, 90 or 100)" + kBadTail},
        {{"--speed", "070"}, 2, kErr, "farrun: bad value '070' for --speed (70, 80, 90 or 100)" + kBadTail},
        {{"--speed=-70"}, 2, kErr, "farrun: bad value '-70' for --speed (70, 80, 90 or 100)" + kBadTail},
        {{"--run-mode", "fast"}, 2, kErr, "farrun: bad value 'fast' for --run-mode (auto or hold)" + kBadTail},
        {{"--jump-mode", "on"}, 2, kErr, "farrun: bad value 'on' for --jump-mode (tap or hold)" + kBadTail},
        {{"--motion", "Reduced"}, 2, kErr, "farrun: bad value 'Reduced' for --motion (reduced or full)" + kBadTail},
        {{"--shot-cue", ""}, 2, kErr, "farrun: bad value '' for --shot-cue (on or off)" + kBadTail},
        {{"--speed", "70", "--motion", "reduced"}, 255, kOut, "open"},
        // Unknown options, missing values, stray words.
        {{"--scale"}, 2, kErr, "farrun: option '--scale' needs a value" + kBadTail},
        {{"--record"}, 2, kErr, "farrun: option '--record' needs a value" + kBadTail},
        // An empty file name is no file: never a normal game without a word.
        {{"--record="}, 2, kErr, "farrun: option '--record' needs a file name" + kBadTail},
        {{"--record", ""}, 2, kErr, "farrun: option '--record' needs a file name" + kBadTail},
        {{"--playdemo", ""}, 2, kErr, "farrun: option '--playdemo' needs a file name" + kBadTail},
        {{"--timedemo", ""}, 2, kErr, "farrun: option '--timedemo' needs a file name" + kBadTail},
        {{"--playdemo", "", "--timedemo", ""}, 2, kErr, "farrun: option '--playdemo' needs a file name" + kBadTail},
        {{"--bogus"}, 2, kErr, "farrun: unknown option '--bogus'" + kBadTail},
        {{"--bogus=1"}, 2, kErr, "farrun: unknown option '--bogus=1'" + kBadTail},
        {{"--fullscreen=yes"}, 2, kErr, "farrun: option '--fullscreen' takes no value" + kBadTail},
        {{"--help=1"}, 2, kErr, "farrun: option '--help' takes no value" + kBadTail},
        {{"--fullscreen", "-yz"}, 2, kErr, "farrun: unknown option '-y'" + kBadTail},
        {{"-x"}, 2, kErr, "farrun: unknown option '-x'" + kBadTail},
        {{"-hx"}, 0, kOut, "Usage: farrun [OPTION]..."},
        {{"-xh"}, 2, kErr, "farrun: unknown option '-x'" + kBadTail},
        {{"level1"}, 2, kErr, "farrun: unexpected argument 'level1'" + kBadTail},
        {{"--scale", "3", "extra"}, 2, kErr, "farrun: unexpected argument 'extra'" + kBadTail},
        {{"-"}, 2, kErr, "farrun: unexpected argument '-'" + kBadTail},
    };
    TempDir dir;
    dir.CopyGameData();
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "] ";
        SCOPED_TRACE(shown);
        const GameRun run = RunGame(dir, c.args);
        EXPECT_EQ(run.status, c.status);
        if (c.stream == kOut) {
            EXPECT_EQ(FirstLine(run.out), c.firstLine);
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_EQ(run.err, c.firstLine + "\n");   // one line, and nothing read or opened
            EXPECT_EQ(run.out, "");
        }
        if (c.status == 255) {
            EXPECT_EQ(run.out, "open\nCan Not Init");
        }
        if (c.firstLine == version) {
            EXPECT_EQ(run.out, version + "\n");
        }
    }
}

namespace {
// Parses the words after the program's name, in-process.
ParseOutcome ParseWords(const std::vector<std::string>& args, Options* options)
{
    std::vector<std::string> words = {"farrun"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return ParseOptions(static_cast<int>(words.size()), argv.data(), options);
}
}

// What the options set, parsed in-process; the last of --fullscreen and --windowed wins.
TEST(Options, ParsedValues)
{
    struct Case { std::vector<std::string> args; int scale; bool fullscreen; bool mute; std::string record; };
    const Case cases[] = {
        {{}, 0, false, false, ""},
        {{"--scale", "3"}, 3, false, false, ""},
        {{"--scale=1", "--scale", "8"}, 8, false, false, ""},
        {{"--fullscreen"}, 0, true, false, ""},
        {{"--fullscreen", "--windowed"}, 0, false, false, ""},
        {{"--windowed", "--fullscreen", "--mute"}, 0, true, true, ""},
        {{"--record", "run.txt", "--scale", "2"}, 2, false, false, "run.txt"},
        {{"--record=--scale"}, 0, false, false, "--scale"},
    };
    for (const Case& c : cases) {
        Options options;
        const std::string out = CaptureStdout([&] { EXPECT_EQ(ParseWords(c.args, &options), ParseOutcome::kPlay); });
        EXPECT_EQ(out, "");
        EXPECT_EQ(options.scale, c.scale);
        EXPECT_EQ(options.fullscreen, c.fullscreen);
        EXPECT_EQ(options.mute, c.mute);
        EXPECT_EQ(options.recordFile, c.record);
    }
}

// The assists from the command line, over what the settings gave; the designed game plays
// without them, and only a speed below 100 makes a game assisted.
TEST(Options, Assists)
{
    struct Case { std::vector<std::string> args; int speed; bool autoRun, tapJump, reduced, cue, assisted; };
    const Case cases[] = {
        {{}, 100, false, false, false, false, false},
        {{"--speed", "70"}, 70, false, false, false, false, true},
        {{"--speed=90", "--speed", "100"}, 100, false, false, false, false, false},
        {{"--run-mode", "auto", "--jump-mode", "tap", "--motion", "reduced", "--shot-cue", "on"}, 100, true, true, true,
         true, false},
        {{"--run-mode", "auto", "--run-mode", "hold", "--speed", "80"}, 80, false, false, false, false, true},
        // --classic plays as designed, the assists kept for the next default game.
        {{"--classic", "--speed", "70", "--run-mode", "auto", "--jump-mode", "tap", "--motion", "reduced",
          "--shot-cue", "on"}, 100, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Options options = ProgramDefaults();
        EXPECT_EQ(ParseWords(c.args, &options), ParseOutcome::kPlay);
        EXPECT_EQ(options.Speed(), c.speed);
        EXPECT_EQ(options.AutoRun(), c.autoRun);
        EXPECT_EQ(options.TapJump(), c.tapJump);
        EXPECT_EQ(options.ReducedMotion(), c.reduced);
        EXPECT_EQ(options.ShotCue(), c.cue);
        EXPECT_EQ(options.Assisted(), c.assisted);
    }
}

// The program starts with the comforts and the ghost on; --classic is the designed game, which is
// also what every other caller of the game's classes gets from a default Options.
TEST(Options, ClassicAndGhostSwitches)
{
    struct Case { std::vector<std::string> args; bool comfort; bool showGhost; };
    const Case cases[] = {
        {{}, true, true},
        {{"--classic"}, false, false},
        {{"--no-ghost"}, true, false},
        {{"--classic", "--no-ghost"}, false, false},
    };
    for (const Case& c : cases) {
        Options options = ProgramDefaults();
        EXPECT_EQ(ParseWords(c.args, &options), ParseOutcome::kPlay);
        EXPECT_EQ(options.comfort, c.comfort);
        EXPECT_EQ(options.ShowGhost(), c.showGhost);
    }
    EXPECT_FALSE(Options().comfort);
    EXPECT_FALSE(Options().ShowGhost());
}

namespace {
// The long option names written in text: every "--name".
std::set<std::string> OptionNames(const std::string& text)
{
    std::set<std::string> names;
    const std::regex option(R"(--([a-z][a-z-]*))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
    return names;
}

// A section of the manual page's source, from its .SH line to the next, with roff's escaped
// hyphens made plain.
std::string ManSection(const std::string& page, const std::string& name)
{
    const size_t start = page.find(".SH " + name + "\n");
    if (start == std::string::npos) return "";
    const size_t end = page.find("\n.SH ", start + 1);
    std::string text = page.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.erase(at, 1);
    return text;
}

// The part of --help from a heading line to the next blank line.
std::string HelpPart(const std::string& help, const std::string& heading)
{
    const size_t start = help.find(heading);
    if (start == std::string::npos) return "";
    return help.substr(start, help.find("\n\n", start) - start);
}
}

// The manual page and --help list the same options and the same keys and pad buttons, and the
// page names the version that --version prints.
TEST(Options, ManualPageAgreesWithHelp)
{
    TempDir dir;
    dir.CopyGameData();
    const GameRun help = RunGame(dir, {"--help"});
    ASSERT_EQ(help.status, 0);
    const std::string page = FileContents(std::string(FARRUN_SOURCE_DIR) + "/dist/farrun.6");
    ASSERT_FALSE(page.empty());

    const std::set<std::string> helpOptions = OptionNames(HelpPart(help.out, "Options:"));
    EXPECT_EQ(OptionNames(ManSection(page, "OPTIONS")), helpOptions);
    EXPECT_EQ(OptionNames(ManSection(page, "SYNOPSIS")), helpOptions);
    EXPECT_EQ(helpOptions.count("scale") + helpOptions.count("fullscreen") + helpOptions.count("windowed") +
                  helpOptions.count("help") + helpOptions.count("version"),
              5u);

    const std::string helpKeys = HelpPart(help.out, "Keys in play:");
    const std::string helpPad = HelpPart(help.out, "Gamepad");
    for (const char* key : {"Right", "Up", "P, Pause, Esc", "Q", "F11, Alt+Enter", "M ", "R ", "E ", "Esc or Q", "\n  G "}) {
        SCOPED_TRACE(key);
        EXPECT_NE(helpKeys.find(key), std::string::npos);
    }
    for (const char* key : {"Right", "Up", "P", "Pause", "Esc", "Q", "F11", "Alt+Enter", ".B M\n", ".B R\n",
                            ".BR E \" or \" Esc", ".BR Esc \" or \" Q", "\n.B G\n"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(ManSection(page, "KEYS").find(key), std::string::npos);
    }
    for (const char* pad : {"d-pad", "left stick", "button 0", "button 1", "Start"}) {
        SCOPED_TRACE(pad);
        EXPECT_NE(helpPad.find(pad), std::string::npos);
        EXPECT_NE(ManSection(page, "GAMEPAD").find(pad), std::string::npos);
    }
    for (const char* status : {"\n.B 0\n", "\n.B 1\n", "\n.B 2\n", "\n.B 255\n"}) {
        SCOPED_TRACE(status);
        EXPECT_NE(ManSection(page, "\"EXIT STATUS\"").find(status), std::string::npos);
    }
    EXPECT_NE(page.find(std::string("\"Farrun ") + FARRUN_VERSION + "\""), std::string::npos);
}
