// The settings file: read at start between the program's defaults and the command line, written
// back when the player switches the window or the sound, and never in the way of a start.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Audio.h"
#include "GameBase.h"
#include "Input.h"
#include "KeyBindings.h"
#include "Options.h"
#include "Pause.h"
#include "RunState.h"
#include "Settings.h"
#include "TestSupport.h"

namespace {
std::string ConfDir() { return TestConfigHome() + "/farrun"; }
std::string ConfFile() { return ConfDir() + "/farrun.conf"; }

void PutConf(const std::string& text)
{
    std::filesystem::create_directories(ConfDir());
    std::ofstream(ConfFile(), std::ios::binary | std::ios::trunc) << text;
}

void ClearConf()
{
    std::error_code ignored;
    std::filesystem::remove_all(ConfDir(), ignored);
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

std::string Repeated(const std::string& text, int times)
{
    std::string all;
    for (int i = 0; i < times; i++) all += text;
    return all;
}

// Binds a key action in settings, as the file would.
void Bind(Settings& s, KeyAction action, std::vector<BoundKey> keys)
{
    for (int i = 0; i < kMaxBoundKeys; i++)
        s.bindings.keys[static_cast<int>(action)][i] = i < static_cast<int>(keys.size()) ? keys[i] : BoundKey{};
}

// The program on the small sample data: title passes only, each flip seen by script, the window
// closed after flip closeAfter. Standard error comes back too. The title runs as designed (one
// flip a pass) unless asked otherwise, so that flips count passes; the settings are read and
// written alike either way.
struct TitleRun {
    DrivenRun run;
    std::string err;
    Options options;        // the run's options, as the game saw them at the last flip
    KeyBindings bindings;   // the run's key bindings, likewise
};
TitleRun RunTitle(const std::vector<std::string>& args, const std::function<void(int flip)>& script, int closeAfter,
                  bool designedTitle = true)
{
    TempDir dir;
    WriteSolidStage(dir);
    testClock.Reset();
    TitleRun r;
    testing::internal::CaptureStderr();
    std::vector<std::string> classicArgs = args;
    if (designedTitle && std::find(args.begin(), args.end(), "--classic") == args.end())
        classicArgs.push_back("--classic");
    DrivePlan plan;
    plan.arguments = classicArgs;
    plan.closeAfter = closeAfter;
    plan.watch = [&](const DrivenFlip& f) {
        r.options = CurrentRun().options;
        r.bindings = CurrentRun().keyBindings;
        script(f.number);
    };
    r.run = DriveProgram(plan);
    r.err = testing::internal::GetCapturedStderr();
    return r;
}
}

// Each line of a file and the settings it leaves; a line the game cannot use is named in one
// line (the file and the line number) and leaves that setting at its default.
TEST(Settings, EachLineEndsAsItShould)
{
    struct Case {
        const char* name;
        std::string text;
        std::function<void(Settings&)> expect;   // the defaults changed as the text should change them
        std::string complaint;                   // what the one complaint says after "F:LINE: "; "" for none
        int line;                                // its line
    };
    auto none = [](Settings&) {};
    const Case cases[] = {
        {"empty file", "", none, "", 0},
        {"good", "scale = 3\n", [](Settings& s) { s.scale = 3; }, "", 0},
        {"case and blanks", "  FullScreen=YES  \n", [](Settings& s) { s.fullscreen = true; }, "", 0},
        {"on/off and CRLF", "sound = off\r\n", [](Settings& s) { s.sound = false; }, "", 0},
        {"auto scale, no final newline", "scale = 5\nscale = auto", none, "scale is set again (first on line 1)", 2},
        {"comment", "# scale = 3\n", none, "", 0},
        {"empty lines", "\n\n   \n\t\n", none, "", 0},
        {"comforts", "classic = yes\nghost = off\n", [](Settings& s) { s.classic = true; s.ghost = false; }, "", 0},
        {"no shake", "shake = off\n", [](Settings& s) { s.shake = false; }, "", 0},
        {"unknown setting", "\npace = 9\n", none, "unknown setting 'pace'; it is ignored", 2},
        {"assists", "speed = 70\nrun-mode = auto\njump-mode = tap\nmotion = reduced\nshot-cue = on\n",
         [](Settings& s) {
             s.speed = 70;
             s.autoRun = s.tapJump = s.reducedMotion = s.shotCue = true;
         },
         "", 0},
        {"assists at their defaults", "speed = 100\nrun-mode = hold\njump-mode = hold\nmotion = full\nshot-cue = off\n",
         none, "", 0},
        // An assist out of range: one line naming it and its range, and the default.
        {"speed out of range", "speed = 75\n", none,
         "bad value '75' for speed: it takes 70, 80, 90 or 100; the default (100) is used", 1},
        {"speed not a number", "speed = slow\n", none, "bad value 'slow' for speed: it takes 70, 80, 90 or 100", 1},
        {"run mode unknown", "run-mode = fast\n", none,
         "bad value 'fast' for run-mode: it takes auto or hold; the default (hold) is used", 1},
        {"motion unknown", "motion = none\n", none, "bad value 'none' for motion: it takes reduced or full", 1},
        {"bad scale", "scale = 9\n", none, "bad value '9' for scale", 1},
        {"bad value after a good one", "scale = 3\nscale = x\n", [](Settings& s) { s.scale = 3; },
         "bad value 'x' for scale: it takes auto or a whole number from 1 to 8; the value of line 1 (3) is kept", 2},
        {"bad key list after a good one", "key.run = d, right\nkey.run =\n",
         [](Settings& s) { Bind(s, KeyAction::kRun, {{SDLK_d, false}, {SDLK_RIGHT, false}}); },
         "the value of line 1 (d, right) is kept", 2},
        {"byte-order mark", "\xEF\xBB\xBFkey.jump = space\n",
         [](Settings& s) { Bind(s, KeyAction::kJump, {{SDLK_SPACE, false}}); }, "", 0},
        {"byte-order mark alone", "\xEF\xBB\xBF", none, "", 0},
        {"byte-order mark later is no mark", "scale = 2\n\xEF\xBB\xBFscale = 3\n", [](Settings& s) { s.scale = 2; },
         "unknown setting '\\xEF\\xBB\\xBFscale'", 2},
        {"duplicate: the later line counts", "scale = 2\nscale = 3\n", [](Settings& s) { s.scale = 3; },
         "scale is set again (first on line 1); this line counts", 2},
        {"set many times: one line with the count", Repeated("sound = on\nsound = off\n", 250),
         [](Settings& s) { s.sound = false; }, "sound is set 500 times (first on line 1); this line counts", 500},
        {"bad switch", "sound = maybe\n", none, "bad value 'maybe' for sound: it takes on or off; the default (on) is used", 1},
        {"not a setting", "fullscreen\n", none, "'fullscreen' is not a setting (name = value)", 1},
        {"very long line", "key.jump = " + std::string(300, 'x') + "\n", none, "longer than 256 bytes", 1},
        {"very long comment", "#" + std::string(300, 'x') + "\n", none, "", 0},
        {"not UTF-8", "sound = \xff\xfe\n", none, "bad value '\\xFF\\xFE' for sound", 1},
        {"damaged bytes", std::string("\x01\x00\x02 \x7f", 5) + "\nscale = 2\n", [](Settings& s) { s.scale = 2; },
         "'\\x01\\x00\\x02 \\x7F' is not a setting", 1},
        {"keys by name", "key.jump = space, X\nkey.run = D\n",
         [](Settings& s) {
             Bind(s, KeyAction::kJump, {{SDLK_SPACE, false}, {SDLK_x, false}});
             Bind(s, KeyAction::kRun, {{SDLK_d, false}});
         },
         "", 0},
        {"names with blanks and signs", "key.pause = left shift, comma, =\n",
         [](Settings& s) { Bind(s, KeyAction::kPause, {{SDLK_LSHIFT, false}, {SDLK_COMMA, false}, {SDLK_EQUALS, false}}); },
         "", 0},
        {"alt for the window switch", "key.fullscreen = f, alt+return\n",
         [](Settings& s) { Bind(s, KeyAction::kFullscreen, {{SDLK_f, false}, {SDLK_RETURN, true}}); }, "", 0},
        {"unknown key name", "key.jump = nosuchkey\n", none, "unknown key name 'nosuchkey'", 1},
        {"key name missing", "key.jump =\n", none, "a key name is missing", 1},
        {"too many keys", "key.pause = a, b, c, d\n", none, "more than 3 keys", 1},
        {"alt elsewhere", "key.jump = alt+x\n", none, "alt+ counts only for the fullscreen key", 1},
        {"pad buttons", "pad.jump = 2\npad.pause = 11\n",
         [](Settings& s) {
             s.bindings.buttons[static_cast<int>(PadAction::kJump)][0] = 2;
             s.bindings.buttons[static_cast<int>(PadAction::kPause)][0] = 11;
             s.bindings.buttons[static_cast<int>(PadAction::kPause)][1] = kNoButton;
         },
         "", 0},
        {"bad button", "pad.pause = 300\n", none, "'300' is not a button number from 0 to 255", 1},
        {"signed button", "pad.jump = -1\n", none, "'-1' is not a button number", 1},
        {"too many buttons", "pad.exit = 1, 2, 3\n", none, "more than 2 buttons", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> complaints;
        const Settings parsed = ParseSettings(c.text, "F", &complaints);
        Settings expected;
        c.expect(expected);
        EXPECT_EQ(FormatSettings(parsed), FormatSettings(expected));
        EXPECT_TRUE(parsed.bindings == expected.bindings);
        if (c.complaint.empty()) {
            EXPECT_TRUE(complaints.empty()) << complaints.front();
            continue;
        }
        ASSERT_EQ(complaints.size(), 1u) << complaints.back();
        const std::string prefix = "farrun: F:" + std::to_string(c.line) + ": ";
        EXPECT_EQ(complaints[0].rfind(prefix, 0), 0u) << complaints[0];
        EXPECT_NE(complaints[0].find(c.complaint), std::string::npos) << complaints[0];
        EXPECT_EQ(complaints[0].find('\n'), std::string::npos) << complaints[0];
    }
}

// What the game writes reads back as it was, with no complaint, for the defaults and for a
// player's own choices; and a bad value's complaint names the default it falls back to.
TEST(Settings, WrittenFileReadsBack)
{
    Settings own;
    own.scale = 4;
    own.fullscreen = true;
    own.sound = false;
    own.classic = true;
    own.ghost = false;
    own.shake = false;
    Bind(own, KeyAction::kRun, {{SDLK_d, false}, {SDLK_RIGHT, false}});
    Bind(own, KeyAction::kJump, {{SDLK_SPACE, false}, {SDLK_COMMA, false}, {SDLK_KP8, false}});
    Bind(own, KeyAction::kFullscreen, {{SDLK_F12, false}, {SDLK_RETURN, true}});
    own.bindings.buttons[static_cast<int>(PadAction::kExit)][1] = 5;
    for (const Settings& s : {Settings(), own}) {
        std::vector<std::string> complaints;
        const std::string text = FormatSettings(s);
        const Settings back = ParseSettings(text, "F", &complaints);
        EXPECT_TRUE(complaints.empty()) << complaints.front();
        EXPECT_EQ(FormatSettings(back), text);
        EXPECT_TRUE(back.bindings == s.bindings);
    }
    const std::string defaults = FormatSettings(Settings());
    for (const char* line : {"scale = auto\n", "fullscreen = no\n", "sound = on\n", "classic = no\n", "ghost = on\n",
                             "shake = on\n", "key.run = right\n", "key.jump = up\n", "key.pause = p, pause, escape\n",
                             "key.sound = m\n", "key.fullscreen = f11, alt+return, alt+enter\n",
                             "key.quit-paused = q\n", "key.quit-title = escape, q\n", "key.ghost = g\n",
                             "pad.jump = 0\n", "pad.pause = 7, 9\n", "pad.retry = 0\n", "pad.exit = 1\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(defaults.find(line), std::string::npos);
    }
}

// A key the file binds to two actions of one screen is named once, on the line that bound it,
// and the action earlier in the file's list keeps it; the defaults clash nowhere.
TEST(Settings, ClashingKeysNamedOnceAndSettled)
{
    struct Clash {
        int line;
        std::string says;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<Clash> clashes;
        std::function<void(Settings&)> expect;   // the bindings the run plays with
    };
    const Case cases[] = {
        {"the defaults", "", {}, [](Settings&) {}},
        {"run on q and escape, jump on p", "key.run = q, escape\nkey.jump = p\n",
         {{1, "key escape is bound to run and pause, both read in play: run keeps it"},
          {1, "key q is bound to run and quit-paused, both read in play: run keeps it"},
          {2, "key p is bound to jump and pause, both read in play: jump keeps it"},
          {1, "key escape is bound to run and quit-title, both read in the title: run keeps it"},
          {1, "key q is bound to run and quit-title, both read in the title: run keeps it"}},
         [](Settings& s) {
             Bind(s, KeyAction::kRun, {{SDLK_q, false}, {SDLK_ESCAPE, false}});
             Bind(s, KeyAction::kJump, {{SDLK_p, false}});
             Bind(s, KeyAction::kPause, {{}, {SDLK_PAUSE, false}, {}});
             Bind(s, KeyAction::kQuitPaused, {});
             Bind(s, KeyAction::kQuitTitle, {});
         }},
        {"jump on the sound key", "key.jump = m\n",
         {{1, "key m is bound to jump and sound, both read in play: jump keeps it"}},
         [](Settings& s) {
             Bind(s, KeyAction::kJump, {{SDLK_m, false}});
             Bind(s, KeyAction::kSound, {});
         }},
        {"space for jump and pause", "key.jump = space\nkey.pause = space, p\n",
         {{2, "key space is bound to jump and pause, both read in play: jump keeps it"}},
         [](Settings& s) {
             Bind(s, KeyAction::kJump, {{SDLK_SPACE, false}});
             Bind(s, KeyAction::kPause, {{}, {SDLK_p, false}});
         }},
        {"read on three screens, named once", "key.sound = f11\n",
         {{1, "key f11 is bound to sound and fullscreen, both read in play: sound keeps it"}},
         [](Settings& s) {
             Bind(s, KeyAction::kSound, {{SDLK_F11, false}});
             Bind(s, KeyAction::kFullscreen, {{}, {SDLK_RETURN, true}, {SDLK_KP_ENTER, true}});
         }},
        {"keys of other screens are no clash", "key.quit-title = p\npad.retry = 7\n", {},
         [](Settings& s) {
             Bind(s, KeyAction::kQuitTitle, {{SDLK_p, false}});
             s.bindings.buttons[static_cast<int>(PadAction::kRetry)][0] = 7;
         }},
        {"pad jump on start", "\npad.jump = 7\n",
         {{2, "button 7 is bound to jump and pause, both read in play: jump keeps it"}},
         [](Settings& s) {
             s.bindings.buttons[static_cast<int>(PadAction::kJump)][0] = 7;
             s.bindings.buttons[static_cast<int>(PadAction::kPause)][0] = kNoButton;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> complaints;
        std::vector<KeyClash> clashes;
        const Settings parsed = ParseSettings(c.text, "F", &complaints, &clashes);
        Settings expected;
        c.expect(expected);
        EXPECT_TRUE(parsed.bindings == expected.bindings) << FormatSettings(parsed);
        ASSERT_EQ(complaints.size(), c.clashes.size()) << (complaints.empty() ? "" : complaints.back());
        ASSERT_EQ(clashes.size(), c.clashes.size());
        for (size_t i = 0; i < complaints.size(); i++)
            EXPECT_EQ(complaints[i], "farrun: F:" + std::to_string(c.clashes[i].line) + ": " + c.clashes[i].says);
    }
}

// --keys marks each clash on the rows of both actions.
TEST(SettingsFile, KeysListMarksClashes)
{
    PutConf("key.jump = space\nkey.pause = space, p\n");
    const ProgramOutput keys = RunFarrun({"--keys"});
    EXPECT_EQ(keys.exitCode, 0);
    EXPECT_NE(keys.out.find("  jump          space  [clash: space also pause's, kept here]\n"), std::string::npos)
        << keys.out;
    EXPECT_NE(keys.out.find("  pause         p  [clash: space lost to jump]\n"), std::string::npos) << keys.out;
    EXPECT_EQ(keys.err, "farrun: " + ConfFile() +
                            ":2: key space is bound to jump and pause, both read in play: jump keeps it\n");
    ClearConf();
}

// The game's own changes edit the player's file in place: each changed setting on its own line
// (the line its value comes from), a setting the file lacks added at the end, and every other
// byte as it was.
TEST(Settings, EditKeepsThePlayersFile)
{
    Settings changed;
    changed.sound = false;
    changed.fullscreen = true;
    changed.scale = 6;   // not among the names: never written
    const std::string own = "# mine\n\nkey.jump = space   \nwhatever = 1\nsound = on\n  # last\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> names;
        std::string edited;
    };
    const Case cases[] = {
        {"comments, blanks, order and unknown lines stay", own, {"sound"},
         "# mine\n\nkey.jump = space   \nwhatever = 1\nsound = off\n  # last\n"},
        {"a new setting at the end", own, {"fullscreen"}, own + "fullscreen = yes\n"},
        {"both", own, {"fullscreen", "sound"},
         "# mine\n\nkey.jump = space   \nwhatever = 1\nsound = off\n  # last\nfullscreen = yes\n"},
        {"no final newline", "sound = on", {"fullscreen"}, "sound = on\nfullscreen = yes\n"},
        {"empty file", "", {"sound"}, "sound = off\n"},
        {"the line that counts", "sound = on\nSound=on\n", {"sound"}, "sound = on\nsound = off\n"},
        {"a bad later line: the good line counts", "sound = on\nsound = x\n", {"sound"},
         "sound = off\nsound = x\n"},
        {"a bad only line is mended", "sound = x\n", {"sound"}, "sound = off\n"},
        {"line ends and the mark kept", "\xEF\xBB\xBFsound = on\r\n# c\r\n", {"sound"},
         "\xEF\xBB\xBFsound = off\r\n# c\r\n"},
        {"nothing named, nothing changed", own, {}, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditSettings(c.text, changed, c.names), c.edited);
    }
}

TEST(Settings, PathFollowsTheConfigurationDirectory)
{
    EXPECT_EQ(SettingsPath(), ConfFile());
    const std::string saved = TestConfigHome();
    const char* home = getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "relative/path", 1);   // not absolute: ignored, as XDG asks
    EXPECT_EQ(SettingsPath(), "/home/player/.config/farrun/farrun.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsPath(), "/home/player/.config/farrun/farrun.conf");
    unsetenv("HOME");
    EXPECT_EQ(SettingsPath(), "");
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    if (home != nullptr) setenv("HOME", savedHome.c_str(), 1);
}

// The bindings choose which keys and buttons mean what; play's key byte is the same whichever
// physical key it came from, and the keys bound away mean nothing.
TEST(Settings, BoundKeysFeedThePlayByte)
{
    struct Press { SDLKey key; Uint8 bits; };
    struct Case { const char* file; std::vector<Press> presses; };
    const Case cases[] = {
        {"", {{SDLK_RIGHT, KEY_RIGHT}, {SDLK_UP, KEY_UP}, {SDLK_d, 0}, {SDLK_SPACE, 0}, {SDLK_x, KEY_X}}},
        {"key.run = d\nkey.jump = space, x\n",
         {{SDLK_d, KEY_RIGHT}, {SDLK_SPACE, KEY_UP}, {SDLK_x, KEY_UP | KEY_X}, {SDLK_RIGHT, 0}, {SDLK_UP, 0}}},
        {"key.run = left\nkey.jump = right ctrl\n", {{SDLK_LEFT, KEY_RIGHT | KEY_LEFT}, {SDLK_RCTRL, KEY_UP}, {SDLK_RIGHT, 0}}},
    };
    TempDir dir;
    dir.CopyGameData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> complaints;
        CurrentRun().keyBindings = ParseSettings(c.file, "F", &complaints).bindings;
        ASSERT_TRUE(complaints.empty());
        GameBase* game = nullptr;
        CaptureStdout([&] { game = new GameBase(); });
        for (const Press& p : c.presses) {
            SCOPED_TRACE(SDL_GetKeyName(p.key));
            game->SetKeyStateDown(p.key);
            EXPECT_EQ(game->keyState, p.bits);
            game->SetKeyStateUp(p.key);
            EXPECT_EQ(game->keyState, 0);
        }
        delete game;
    }

    std::vector<std::string> complaints;
    CurrentRun().keyBindings =
        ParseSettings("key.pause = k\nkey.quit-paused = w\nkey.sound = n\nkey.fullscreen = f\npad.jump = 3\npad.pause = 4\n",
                      "F", &complaints).bindings;
    ASSERT_TRUE(complaints.empty());
    Input input(&CurrentRun().keyBindings, &CurrentRun().options);
    const auto keyDown = [&](SDLKey key, InputScreen screen) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        return input.Read(e, screen);
    };
    EXPECT_TRUE(keyDown(SDLK_k, InputScreen::kPlay).Has(Command::kPause));
    EXPECT_FALSE(keyDown(SDLK_p, InputScreen::kPlay).Has(Command::kPause));
    EXPECT_FALSE(keyDown(SDLK_ESCAPE, InputScreen::kPlay).Has(Command::kPause));
    EXPECT_TRUE(keyDown(SDLK_w, InputScreen::kPause).Has(Command::kQuit));
    EXPECT_FALSE(keyDown(SDLK_q, InputScreen::kPause).Has(Command::kQuit));
    EXPECT_TRUE(keyDown(SDLK_f, InputScreen::kPlay).Has(Command::kFullscreen));
    EXPECT_FALSE(keyDown(SDLK_F11, InputScreen::kPlay).Has(Command::kFullscreen));
    EXPECT_FALSE(keyDown(SDLK_m, InputScreen::kPlay).Has(Command::kSound));
    EXPECT_TRUE(keyDown(SDLK_n, InputScreen::kPlay).Has(Command::kSound));
    SDL_Event b{};
    b.type = SDL_JOYBUTTONDOWN;
    b.jbutton.button = 3;
    input.Read(b, InputScreen::kPlay);
    EXPECT_EQ(input.pad.Held(), KEY_UP);
    b.jbutton.button = 0;
    input.pad.buttonKeys = 0;
    EXPECT_TRUE(input.Read(b, InputScreen::kResult).Has(Command::kRetry));   // still the result screen's retry
    EXPECT_EQ(input.Read(b, InputScreen::kPlay).Any(), false);
    EXPECT_EQ(input.pad.Held(), 0);
    b.jbutton.button = 4;
    EXPECT_TRUE(input.Read(b, InputScreen::kPlay).Has(Command::kPause));
    b.jbutton.button = 7;
    EXPECT_FALSE(input.Read(b, InputScreen::kPlay).Any());
    CurrentRun().keyBindings = DefaultKeyBindings();
}

// F11 and M in the game are written to the file, and the next start opens fullscreen and
// silent; options on the command line win for their run and leave the file as it was.
TEST(SettingsFile, WindowAndSoundKeptForTheNextStart)
{
    ClearConf();
    const TitleRun first = RunTitle({}, [](int flip) {
        if (flip == 10) PushKeyDown(SDLK_F11);
        if (flip == 11) PushKeyDown(SDLK_m);
    }, 20);
    EXPECT_EQ(first.run.exitCode, 1);
    EXPECT_EQ(first.err, "");
    std::vector<std::string> complaints;
    const Settings kept = ParseSettings(FileContents(ConfFile()), "F", &complaints);
    EXPECT_TRUE(complaints.empty());
    EXPECT_TRUE(kept.fullscreen);
    EXPECT_FALSE(kept.sound);
    const std::string written = FileContents(ConfFile());

    struct Case { std::vector<std::string> args; bool fullscreen; bool mute; };
    const Case cases[] = {
        {{}, true, true},
        {{"--windowed"}, false, true},
        {{"--windowed", "--fullscreen"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no options" : c.args[0]);
        bool shownFullscreen = false;
        const TitleRun next = RunTitle(c.args, [&](int flip) {
            if (flip == 5) shownFullscreen = (SDL_GetVideoSurface()->flags & SDL_FULLSCREEN) != 0;
        }, 10);
        EXPECT_EQ(next.run.exitCode, 1);
        EXPECT_EQ(next.err, "");
        EXPECT_EQ(next.options.fullscreen, c.fullscreen);
        EXPECT_EQ(shownFullscreen, c.fullscreen);
        EXPECT_EQ(next.options.mute, c.mute);
        EXPECT_EQ(FileContents(ConfFile()), written);
    }
}

// Two games on one file: each saves only what it changed, on the file as it is when it saves,
// so neither undoes the other's change, and the player's own lines stay.
TEST(SettingsFile, TwoGamesKeepEachOthersChanges)
{
    PutConf("# my keys\nkey.jump = space\nsound = on\n");
    SettingsFile a, b;
    a.Load(ConfFile());
    b.Load(ConfFile());
    a.NoteSound(false);
    b.NoteFullscreen(true);
    SettleSaves(a, b);
    EXPECT_EQ(FileContents(ConfFile()), "# my keys\nkey.jump = space\nsound = off\nfullscreen = yes\n");
    b.NoteFullscreen(false);
    a.NoteSound(true);
    SettleSaves(a, b);
    EXPECT_EQ(FileContents(ConfFile()), "# my keys\nkey.jump = space\nsound = on\nfullscreen = no\n");
    ClearConf();
}

// Another program holds the lock on the settings directory: M changes the sound at once and the
// game goes on drawing, the wait is named once, and the change is saved at a later frame once
// the lock is let go. Held to the end, SIGTERM still ends the game at once; the way out waits
// about a second for the lock, then names what it could not save.
TEST(SettingsFile, ALockHeldElsewhereNeverStopsTheGame)
{
    const std::string own = "# mine\nsound = on\n";
    struct Case {
        const char* name;
        int releaseAt;   // the flip at which the lock is let go; 0: never
        std::string file;
        std::string lastLine;
    };
    const Case cases[] = {
        {"let go in play", 20, "# mine\nsound = off\n", ""},
        {"held to the end", 0, own,
         "farrun: the settings (sound = off) could not be saved: the directory stayed locked by another program\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutConf(own);
        int lock = open(ConfDir().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        int lastFlip = 0;
        bool mutedAtOnce = false;
        const auto start = std::chrono::steady_clock::now();
        const TitleRun run = RunTitle({}, [&](int flip) {
            lastFlip = flip;
            if (flip == 10) PushKeyDown(SDLK_m);
            if (flip == 12) {
                mutedAtOnce = SoundMuted(CurrentRun());
                // The worker tries the save while the lock is still held.
                WaitForSaves(std::chrono::steady_clock::now() + std::chrono::seconds(kSaveWaitSeconds));
            }
            if (flip == c.releaseAt) close(lock);
            if (flip == 30) raise(SIGTERM);
        }, 100);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (c.releaseAt == 0) close(lock);
        EXPECT_EQ(run.run.exitCode, 1);
        EXPECT_TRUE(mutedAtOnce);
        EXPECT_LE(lastFlip, 32) << "SIGTERM was not answered";
        EXPECT_LT(seconds, 3.0);
        EXPECT_EQ(FileContents(ConfFile()), c.file);
        const std::string waited = "farrun: the settings are not saved yet: " + ConfDir() +
                                   " is locked by another program; they will be when it is free\n";
        EXPECT_EQ(run.err, waited + c.lastLine);
    }
    ClearConf();
}

// The title at rest shows nothing for as long as it stands, yet follows the saves. M is pressed
// while another program holds the lock; once it is let go the save is made within a second, or,
// when the file was made read-only meanwhile, its failure is named within a second: both before
// the screen shows anything again. A line the test prints at that second shows the order.
TEST(SettingsFile, ATitleAtRestFollowsTheSaves)
{
    const std::string own = "# mine\nsound = on\n";
    constexpr Uint32 kPress = 1000;   // the drop-in is over by then: the title is at rest
    constexpr Uint32 kRelease = 2000, kLook = kRelease + 1000, kEnd = kLook + 100;
    constexpr const char* kMark = "a second later\n";
    const std::string waited =
        "farrun: the settings are not saved yet: " + ConfDir() + " is locked by another program; they will be when it is free\n";
    struct Case {
        const char* name;
        mode_t modeAtRelease;
        std::string file;   // at kLook
        std::string err;
    };
    const Case cases[] = {
        {"saved", 0644, "# mine\nsound = off\n", waited + kMark},
        {"refused", 0444, own,
         waited + "farrun: the settings were not saved: " + ConfFile() +
             " is read-only (mode 0444); the change is not kept and the file is left as it is (play goes on; this is "
             "said once)\n" + kMark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutConf(own);
        int lock = open(ConfDir().c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
        int flipsAfterRelease = 0;
        bool pressed = false, released = false, looked = false, ended = false;
        std::string fileThen;
        TempDir dir;
        WriteSolidStage(dir);
        testClock.Reset();
        testing::internal::CaptureStderr();
        DrivePlan plan;
        plan.watch = [&](const DrivenFlip&) {
            if (released && !ended) flipsAfterRelease++;   // the close at the end shows the picture once
        };
        // Each wait lets the worker finish what it was handed, as real time would.
        plan.atWait = [&](Uint32 now) {
            WaitForSaves(std::chrono::steady_clock::now() + std::chrono::seconds(kSaveWaitSeconds));
            if (now >= kPress && !pressed) {
                pressed = true;
                PushKeyDown(SDLK_m);
            }
            if (now >= kRelease && !released) {
                released = true;
                std::filesystem::permissions(ConfFile(), static_cast<std::filesystem::perms>(c.modeAtRelease));
                close(lock);
            }
            if (now >= kLook && !looked) {
                looked = true;
                fileThen = FileContents(ConfFile());
                fprintf(stderr, "%s", kMark);
            }
            if (now >= kEnd && !ended) {
                ended = true;
                PushQuit();
            }
        };
        const DrivenRun run = DriveProgram(plan);
        const std::string err = testing::internal::GetCapturedStderr();
        if (!released) close(lock);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(looked);
        EXPECT_EQ(flipsAfterRelease, 0) << "the title moved: it was not at rest";
        EXPECT_EQ(fileThen, c.file);
        EXPECT_EQ(err, c.err);
    }
    ClearConf();
}

// A settings file that is a symbolic link stays one when M saves through it, however it leads to
// the file; a link to nothing or a loop is named once at start and left as it is.
TEST(SettingsFile, LinksStayLinksAndBrokenOnesAreNamedOnce)
{
    TempDir elsewhere;
    const std::string target = elsewhere.Path() + "/my.conf";
    struct Case {
        const char* name;
        std::string link;   // what the settings file links to
        std::string said;   // the one line at start; "" for none
    };
    const Case cases[] = {
        {"a link to a file", target, ""},
        {"a link to nothing", elsewhere.Path() + "/gone.conf",
         "farrun: settings file " + ConfFile() + " is a link to " + elsewhere.Path() +
             "/gone.conf, which is not there; it is left as it is; the defaults are used\n"},
        {"a loop", "farrun.conf",
         "farrun: settings file " + ConfFile() + " is a loop of links; it is left as it is; the defaults are used\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearConf();
        std::filesystem::create_directories(ConfDir());
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "# kept elsewhere\nsound = on\n";
        std::filesystem::create_symlink(c.link, ConfFile());
        const TitleRun run = RunTitle({}, [](int flip) {
            if (flip == 5) PushKeyDown(SDLK_m);
            if (flip == 7) PushKeyDown(SDLK_m);
            if (flip == 9) PushKeyDown(SDLK_m);
        }, 12);
        EXPECT_EQ(run.run.exitCode, 1);
        EXPECT_EQ(run.err, c.said);
        EXPECT_TRUE(std::filesystem::is_symlink(ConfFile()));
        EXPECT_EQ(std::filesystem::read_symlink(ConfFile()), c.link);
        EXPECT_EQ(FileContents(target), c.said.empty() ? "# kept elsewhere\nsound = off\n" : "# kept elsewhere\nsound = on\n");
    }
    ClearConf();
}

// Every option wins over the file for its run: the window, the sound and --classic, which turns
// the comforts off whatever the file says, while the file's keys still count. The file is left
// as it was.
TEST(SettingsFile, CommandLineWinsAndLeavesTheFile)
{
    const std::string text = "scale = 2\nfullscreen = yes\nsound = on\nclassic = no\nghost = on\nkey.jump = space\n";
    PutConf(text);
    const TitleRun run = RunTitle({"--scale", "3", "--windowed", "--mute", "--classic"}, [](int) {}, 5);
    EXPECT_EQ(run.run.exitCode, 1);
    EXPECT_EQ(run.options.scale, 3);
    EXPECT_FALSE(run.options.fullscreen);
    EXPECT_TRUE(run.options.mute);
    EXPECT_FALSE(run.options.comfort);
    EXPECT_FALSE(run.options.ShowGhost());
    EXPECT_TRUE(run.bindings.Means(KeyAction::kJump, SDLK_SPACE, KMOD_NONE));
    EXPECT_FALSE(run.bindings.Means(KeyAction::kJump, SDLK_UP, KMOD_NONE));
    EXPECT_EQ(FileContents(ConfFile()), text);

    // Without options the file decides, "classic = yes" and the ghost included.
    PutConf("scale = 2\nclassic = yes\n");
    const TitleRun classic = RunTitle({}, [](int) {}, 5, false);
    EXPECT_EQ(classic.options.scale, 2);
    EXPECT_FALSE(classic.options.comfort);
    PutConf("ghost = off\n");
    const TitleRun noGhost = RunTitle({}, [](int) {}, 5, false);
    EXPECT_TRUE(noGhost.options.comfort);
    EXPECT_FALSE(noGhost.options.ShowGhost());
    EXPECT_TRUE(noGhost.options.shake);
    EXPECT_TRUE(noGhost.bindings.Means(KeyAction::kJump, SDLK_UP, KMOD_NONE));
    PutConf("shake = off\n");
    const TitleRun still = RunTitle({}, [](int) {}, 5, false);
    EXPECT_TRUE(still.options.comfort);
    EXPECT_FALSE(still.options.shake);
    ClearConf();
}

// A file the game cannot write (its directory cannot be made: the configuration directory, or
// the game's folder in it, is a file) leaves play as it is: one line names the real reason, however
// many times the window and the sound change.
TEST(SettingsFile, UnwritableDirectorySaysSoOnce)
{
    struct Case {
        const char* name;
        std::string configHome;   // under the blocker's directory
        std::string blocked;      // the directory that cannot be made, there
    };
    const Case cases[] = {
        {"the configuration directory is a file", "/file", "/file"},
        {"the game's folder is a file", "", "/farrun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir blocker;
        blocker.WriteText("file", "not a directory\n");
        blocker.WriteText("farrun", "not a directory\n");
        const std::string saved = TestConfigHome();
        setenv("XDG_CONFIG_HOME", (blocker.Path() + c.configHome).c_str(), 1);
        const TitleRun run = RunTitle({}, [](int flip) {
            if (flip == 10 || flip == 12) PushKeyDown(SDLK_F11);
            if (flip == 11 || flip == 13) PushKeyDown(SDLK_m);
        }, 30);
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        EXPECT_EQ(run.run.exitCode, 1);
        EXPECT_EQ(run.run.flips, 31);
        EXPECT_EQ(run.err, "farrun: the settings were not saved: cannot create directory " + blocker.Path() + c.blocked +
                               ": Not a directory (play goes on; this is said once)\n");
    }
}

// A file near the size limit: M and F11 change their lines when the file stays within it, and when
// a line they would add takes it past, the file is left whole and one line says why. Either way
// the next start reads the player's keys.
TEST(SettingsFile, NeverWritesAFileItWouldRefuse)
{
    constexpr size_t kNearLimit = 65530;
    const auto padded = [&](const std::string& lines) {
        std::string text = "key.jump = z\n" + lines;
        while (text.size() < kNearLimit) text += std::string(std::min<size_t>(100, kNearLimit - text.size()) - 1, '#') + "\n";
        return text;
    };
    struct Case {
        const char* name;
        std::string file;
        std::string after;   // the file after M and F11
        std::string said;
    };
    const std::string withLines = padded("sound = on\nfullscreen = no\n");
    std::string edited = withLines;
    edited.replace(edited.find("sound = on"), 10, "sound = off");
    edited.replace(edited.find("fullscreen = no"), 15, "fullscreen = yes");
    const Case cases[] = {
        {"the edit fits", withLines, edited, ""},
        {"an added line would not", padded(""), padded(""),
         "farrun: the settings were not saved: the change would make " + ConfFile() +
             " larger than 64 KiB, which the game no longer reads; it is left as it is (play goes on; this is said once)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.file.size(), kNearLimit);
        PutConf(c.file);
        const TitleRun run = RunTitle({}, [](int flip) {
            if (flip == 5) PushKeyDown(SDLK_m);
            if (flip == 7) PushKeyDown(SDLK_F11);
        }, 12);
        EXPECT_EQ(run.run.exitCode, 1);
        EXPECT_EQ(run.err, c.said);
        EXPECT_TRUE(FileContents(ConfFile()) == c.after) << "the file is not as it should be";
        const ProgramOutput restart = RunFarrun({"--keys"});
        EXPECT_EQ(restart.err, "");
        EXPECT_NE(restart.out.find("\n  jump          z\n"), std::string::npos) << restart.out;
    }
    ClearConf();
}

// M keeps the settings file's permissions: a private file stays private, and a file made
// read-only is left as it is, with one line saying the change was not kept.
TEST(SettingsFile, RewriteKeepsTheFilesMode)
{
    const std::string own = "# mine\nsound = on\n";
    struct Case {
        mode_t mode;
        std::string after;
        std::string said;
    };
    const Case cases[] = {
        {0600, "# mine\nsound = off\n", ""},
        {0644, "# mine\nsound = off\n", ""},
        {0444, own,
         "farrun: the settings were not saved: " + ConfFile() +
             " is read-only (mode 0444); the change is not kept and the file is left as it is (play goes on; this is said "
             "once)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode));
        PutConf(own);
        std::filesystem::permissions(ConfFile(), static_cast<std::filesystem::perms>(c.mode));
        const TitleRun run = RunTitle({}, [](int flip) {
            if (flip == 5) PushKeyDown(SDLK_m);
        }, 10);
        EXPECT_EQ(run.run.exitCode, 1);
        EXPECT_EQ(run.err, c.said);
        EXPECT_EQ(FileContents(ConfFile()), c.after);
        EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(ConfFile()).permissions()), c.mode);
    }
    ClearConf();
}

// Damaged files of every kind: one line each on standard error naming the file (and the line),
// and the game starts; --keys shows what counts.
TEST(SettingsFile, BadFilesStillStart)
{
    struct Case { const char* name; std::string text; size_t lines; std::string said; std::string jump; };
    const std::string tooLarge(100 * 1024, '#');   // the last case: its file stays for the check below
    const Case cases[] = {
        {"two bad lines among good ones", "key.jump = space\nbogus = 1\nkey.run = ???\n", 2,
         ConfFile() + ":2: unknown setting 'bogus'", "space"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\x00\x00\x00", 10), 1, ConfFile() + ":1: ", "up"},
        {"two settings 500 times each", Repeated("sound = on\nfullscreen = no\n", 500), 2,
         ConfFile() + ":999: sound is set 500 times (first on line 1); this line counts\nfarrun: " + ConfFile() +
             ":1000: fullscreen is set 500 times (first on line 2); this line counts\n",
         "up"},
        {"too large", tooLarge, 1, "settings file " + ConfFile() + " is too large", "up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutConf(c.text);
        const ProgramOutput keys = RunFarrun({"--keys"});
        EXPECT_EQ(keys.exitCode, 0);
        EXPECT_EQ(Count(keys.err, "\n"), c.lines) << keys.err;
        EXPECT_NE(keys.err.find(c.said), std::string::npos) << keys.err;
        EXPECT_NE(keys.out.find("Keys (settings file: " + ConfFile() + "):\n"), std::string::npos) << keys.out;
        EXPECT_NE(keys.out.find("\n  jump          " + c.jump + "\n"), std::string::npos) << keys.out;
        const TitleRun run = RunTitle({}, [](int) {}, 5);
        EXPECT_EQ(run.run.exitCode, 1);
        EXPECT_EQ(run.run.flips, 6);
    }
    // A file too large to read is left as it is, even when F11 changes the window.
    const TitleRun run = RunTitle({}, [](int flip) { if (flip == 2) PushKeyDown(SDLK_F11); }, 5);
    EXPECT_EQ(FileContents(ConfFile()), tooLarge);
    ClearConf();
}

// --reset-settings keeps the old file beside and writes the defaults; with nothing to keep it
// only writes, and where nothing can be written it says so and ends with status 1.
TEST(SettingsFile, ResetKeepsTheOldFile)
{
    ClearConf();
    const ProgramOutput fresh = RunFarrun({"--reset-settings"});
    EXPECT_EQ(fresh.exitCode, 0);
    EXPECT_EQ(fresh.out, "farrun: the default settings are written to " + ConfFile() + "\n");
    EXPECT_EQ(FileContents(ConfFile()), FormatSettings(Settings()));

    const std::string own = "key.jump = space\nnonsense\n";
    PutConf(own);
    const ProgramOutput reset = RunFarrun({"--reset-settings"});
    EXPECT_EQ(reset.exitCode, 0);
    EXPECT_EQ(reset.err, "");   // the old file is kept, not read
    EXPECT_EQ(reset.out, "farrun: the old settings are kept in " + ConfFile() + ".old\n" +
                             "farrun: the default settings are written to " + ConfFile() + "\n");
    EXPECT_EQ(FileContents(ConfFile() + ".old"), own);
    EXPECT_EQ(FileContents(ConfFile()), FormatSettings(Settings()));

    // Each later reset keeps the file under a new name; no kept file is ever overwritten.
    const std::pair<std::string, std::string> laterFiles[] = {{"sound = off\n", ".old.2"}, {"scale = 2\n", ".old.3"}};
    for (const auto& [later, suffix] : laterFiles) {
        const std::string keptAs = ConfFile() + suffix;
        PutConf(later);
        const ProgramOutput again = RunFarrun({"--reset-settings"});
        EXPECT_EQ(again.exitCode, 0);
        EXPECT_EQ(again.out, "farrun: the old settings are kept in " + keptAs + "\n" +
                                 "farrun: the default settings are written to " + ConfFile() + "\n");
        EXPECT_EQ(FileContents(keptAs), later);
        EXPECT_EQ(FileContents(ConfFile() + ".old"), own);
        EXPECT_EQ(FileContents(ConfFile()), FormatSettings(Settings()));
    }

    TempDir blocker;
    blocker.WriteText("file", "not a directory\n");
    const std::string saved = TestConfigHome();
    setenv("XDG_CONFIG_HOME", (blocker.Path() + "/file").c_str(), 1);
    const ProgramOutput failed = RunFarrun({"--reset-settings"});
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(Count(failed.err, "\n"), 1u);
    EXPECT_EQ(failed.err.rfind("farrun: the settings were not reset: ", 0), 0u) << failed.err;
    ClearConf();
}
