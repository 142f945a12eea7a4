// Recorded runs: a run recorded headless plays back to the same end, in this process (after the
// random generator and the map list have moved on) and in a process of its own; a damaged demo
// or one of other terrain is refused before any window opens.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Course.h"
#include "Demo.h"
#include "GameBase.h"
#include "Options.h"
#include "TestSupport.h"

namespace {
const std::string kStoredDemo = std::string(FARRUN_SOURCE_DIR) + "/tests/data/stage.demo";

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Right held from frame 2; up held for 15 frames of every 120 (jumps over walls, into shots).
void RunAndJump(int, int frame)
{
    if (frame == 2) PushKeyDown(SDLK_RIGHT);
    if (frame % 120 == 0) PushKeyDown(SDLK_UP);
    if (frame % 120 == 15) PushKeyUp(SDLK_UP);
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// Every file under a directory.
std::set<std::string> Files(const std::string& dir)
{
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) files.insert(e.path().string());
    return files;
}

// The built game run in a process of its own, in the working directory; its exit status.
int RunBinary(const std::string& arguments, std::string* out)
{
    FILE* pipe = popen((std::string(FARRUN_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) *out += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}

// Two games of the real game recorded, then timed: each ends as recorded, in this process and
// in a fresh one. The second game starts where the first left the generator and the map list.
// The checksum is zlib's CRC-32 whatever the length and however the bytes are split between
// calls: the standard check value, and every split of a buffer against the CRC taken a bit at a
// time.
TEST(Demo, Crc32IsZlibsAtEveryLengthAndSplit)
{
    EXPECT_EQ(Crc32("", 0), 0u);
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    std::vector<Uint8> bytes(300);
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<Uint8>(i * 151 + (i >> 3) * 7);
    const auto bitwise = [](const Uint8* p, size_t count) {
        Uint32 crc = 0xFFFFFFFFu;
        for (size_t i = 0; i < count; i++) {
            crc ^= p[i];
            for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    for (size_t length = 0; length <= 40; length++) {
        SCOPED_TRACE(length);
        EXPECT_EQ(Crc32(bytes.data(), length), bitwise(bytes.data(), length));
    }
    const Uint32 whole = bitwise(bytes.data(), bytes.size());
    for (size_t split = 0; split <= 17; split++) {
        SCOPED_TRACE(split);
        EXPECT_EQ(Crc32(bytes.data() + split, bytes.size() - split, Crc32(bytes.data(), split)), whole);
    }
}

TEST(Demo, RecordedRunTimesToTheSameEnd)
{
    TempDir dir;
    dir.CopyGameData();
    const std::string demoPath = dir.Path() + "/run.demo";
    const DrivenRun recorded = DriveProgram(ClassicGames(2, {"--record", demoPath}, RunAndJump));
    ASSERT_EQ(recorded.exitCode, 1);
    ASSERT_EQ(recorded.frames.size(), 2u);

    DemoFile demo;
    std::string error;
    ASSERT_TRUE(ReadDemo(demoPath, &demo, &error)) << error;
    ASSERT_EQ(demo.games.size(), 2u);
    EXPECT_EQ(demo.games[0].keys.size(), static_cast<size_t>(recorded.frames[0]));
    EXPECT_EQ(demo.games[1].keys.size(), static_cast<size_t>(recorded.frames[1]));
    EXPECT_GT(demo.games[1].randPosition, demo.games[0].randPosition);
    EXPECT_NE(demo.games[1].listPosition, demo.games[0].listPosition);
    EXPECT_GT(demo.games[0].endScore, 1000);
    ASSERT_FALSE(demo.listNames.empty());
    EXPECT_EQ(FileContents("map.ini").rfind(demo.listNames[0], 0), 0u) << "the list's first name comes first";
    // The keys are what the player held: right, with up now and then.
    EXPECT_EQ(demo.games[0].keys[1], KEY_RIGHT);
    EXPECT_EQ(demo.games[0].keys[120], KEY_RIGHT | KEY_UP);

    testFlip.Reset();
    const ProgramOutput timed = RunFarrun({"--timedemo", demoPath});
    EXPECT_EQ(timed.exitCode, 0) << timed.out << timed.err;
    EXPECT_EQ(Count(timed.out, ", as recorded"), 2) << timed.out;
    const int total = recorded.frames[0] + recorded.frames[1];
    EXPECT_NE(timed.out.find("timedemo: " + std::to_string(total) + " frames"), std::string::npos) << timed.out;
    char ending[96];
    snprintf(ending, sizeof ending, "game 2: score %d time %d lives %d, as recorded", demo.games[1].endScore,
             demo.games[1].endTime, demo.games[1].endLives);
    EXPECT_NE(timed.out.find(ending), std::string::npos) << timed.out;
    EXPECT_EQ(testFlip.flips, total) << "a timed demo flips once a frame: no title, no result screen";
    EXPECT_EQ(timed.err, "");

    std::string out;
    EXPECT_EQ(RunBinary("--timedemo " + demoPath, &out), 0) << out;
    EXPECT_EQ(Count(out, ", as recorded"), 2) << out;
}

// The default game runs the same course every game: two games through R both start at the map
// list's first entry with the shots from the start of their sequence, so the same keys end them
// alike; the record says it was played so, and plays back as recorded.
TEST(Demo, DefaultGameRunsTheSameCourseEveryGame)
{
    TempDir dir;
    dir.CopyGameData();
    const std::string demoPath = dir.Path() + "/run.demo";
    const DrivenRun recorded = DriveProgram(ComfortGames(2, {"--record", demoPath}, RunAndJump));
    ASSERT_EQ(recorded.exitCode, 1);
    ASSERT_EQ(recorded.frames.size(), 2u);

    DemoFile demo;
    std::string error;
    ASSERT_TRUE(ReadDemo(demoPath, &demo, &error)) << error;
    EXPECT_EQ(demo.rules, CourseRules::kSameCourse);
    ASSERT_EQ(demo.games.size(), 2u);
    for (const DemoGame& game : demo.games) {
        EXPECT_EQ(game.listPosition, 0u);
        EXPECT_EQ(game.randPosition, 0u);
    }
    EXPECT_EQ(demo.games[0].keys, demo.games[1].keys);
    EXPECT_EQ(demo.games[0].checks, demo.games[1].checks) << "the same keys on the same course play the same game";
    EXPECT_EQ(demo.games[1].endScore, demo.games[0].endScore);

    const ProgramOutput timed = RunFarrun({"--timedemo", demoPath});
    EXPECT_EQ(timed.exitCode, 0) << timed.out << timed.err;
    EXPECT_EQ(Count(timed.out, ", as recorded"), 2) << timed.out;
}

// A file of the first format (made before runs said their rules) reads as played on the
// continuing list, its games bounded from the game before as they always were.
TEST(Demo, FirstVersionFilesReadAsTheContinuingList)
{
    DemoFile demo;
    demo.rules = CourseRules::kSameCourse;
    demo.gameVersion = "1.0";
    demo.listNames = {"Maps/a.bmp", "Maps/b.bmp"};
    DemoGame game;
    game.keys.assign(40, KEY_RIGHT);
    game.checks.assign(40, 0);
    game.randPosition = 10;
    demo.games = {game, game};
    demo.games[1].randPosition = 0;
    std::string bytes = EncodeDemo(demo);
    DemoFile read;
    std::string error;
    ASSERT_TRUE(DecodeDemo(bytes, &read, &error)) << "each game of the same course starts afresh: " << error;
    EXPECT_EQ(read.rules, CourseRules::kSameCourse);

    // The same run as the first version wrote it: no rules byte, version 1.
    bytes = OlderDemoBytes(demo, kDemoFormatFirstVersion);
    EXPECT_FALSE(DecodeDemo(bytes, &read, &error));
    EXPECT_NE(error.find("game 2's rand position 0"), std::string::npos) << error;
    EXPECT_EQ(read.rules, CourseRules::kContinuingList);
}

// Another part of the process draws from the C library's generator from a thread of its own all
// the while (as PulseAudio's client library does): the shots are the game's own, so recordings of
// the default game and of --classic both play back as recorded.
TEST(Demo, ForeignRandCallsLeaveTheShotsAlone)
{
    std::atomic<bool> stop{false};
    std::atomic<long> foreignCalls{0};
    std::thread foreign([&] {
        while (!stop) {
            rand();
            foreignCalls++;
            std::this_thread::yield();
        }
    });
    struct Case { const char* name; bool classic; };
    for (const Case c : {Case{"default", false}, Case{"classic", true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.CopyGameData();
        const std::string demoPath = dir.Path() + "/run.demo";
        std::vector<std::string> arguments = {"--record", demoPath};
        if (c.classic) arguments.push_back("--classic");
        const long before = foreignCalls;
        const DrivenRun recorded = c.classic ? DriveProgram(ClassicGames(2, arguments, RunAndJump))
                                            : DriveProgram(ComfortGames(2, arguments, RunAndJump));
        ASSERT_EQ(recorded.exitCode, 1) << recorded.output;
        EXPECT_GT(foreignCalls, before) << "the other thread drew while the games were recorded";
        const ProgramOutput timed = RunFarrun({"--timedemo", demoPath});
        EXPECT_EQ(timed.exitCode, 0) << timed.out << timed.err;
        EXPECT_EQ(Count(timed.out, ", as recorded"), 2) << timed.out;
    }
    stop = true;
    foreign.join();
}

// --playdemo at normal pace ends on the result screen; the keyboard has no say in the play.
TEST(Demo, PlaydemoIgnoresTheKeyboardAndEndsOnTheResult)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    const std::string demoPath = dir.Path() + "/run.demo";
    const DrivenRun recorded = DriveProgram(ClassicGames(1, {"--record", demoPath}, RunAndJump));
    ASSERT_EQ(recorded.exitCode, 1);
    DemoFile demo;
    std::string error;
    ASSERT_TRUE(ReadDemo(demoPath, &demo, &error)) << error;

    // Left held and right pressed through the whole playback.
    testClock.Reset();
    const DrivenRun shown = DriveProgram(ClassicGames(1, {"--playdemo", demoPath}, [](int, int frame) {
        if (frame == 2) PushKeyDown(SDLK_LEFT);
        if (frame % 50 == 0) PushKeyDown(SDLK_RIGHT);
    }));
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    ASSERT_EQ(shown.frames.size(), 1u);
    EXPECT_EQ(shown.frames[0], recorded.frames[0]);
    EXPECT_NE(shown.output.find(", as recorded"), std::string::npos) << shown.output;
    // Paced like play: 16 ms a frame.
    EXPECT_GE(testClock.now, static_cast<Uint32>(16 * (recorded.frames[0] - 1)));
}

// Keys changed after the fact: the playback says where it first left the record and fails.
TEST(Demo, DepartureIsReportedAtItsFrame)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    const std::string demoPath = dir.Path() + "/run.demo";
    ASSERT_EQ(DriveProgram(ClassicGames(1, {"--record", demoPath}, RunAndJump)).exitCode, 1);
    DemoFile demo;
    std::string error;
    ASSERT_TRUE(ReadDemo(demoPath, &demo, &error)) << error;
    constexpr int kChangedFrame = 300;
    demo.games[0].keys[kChangedFrame - 1] = 0;   // right let go for one frame
    Put(demoPath, EncodeDemo(demo));
    const ProgramOutput timed = RunFarrun({"--timedemo", demoPath});
    EXPECT_EQ(timed.exitCode, 1);
    EXPECT_NE(timed.out.find("departed from its record at frame " + std::to_string(kChangedFrame) + ":"),
              std::string::npos)
        << timed.out;
}

// One panel changed by one pixel after the recording: status 2 and one line before any window,
// and nothing written anywhere.
TEST(Demo, OtherTerrainIsRefusedBeforeAnyWindow)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    const std::string demoPath = dir.Path() + "/run.demo";
    ASSERT_EQ(DriveProgram(ClassicGames(1, {"--record", demoPath}, RunAndJump)).exitCode, 1);
    std::vector<Uint8> panel = BmpBytes(420, 250, 24, StripPanel());
    panel[panel.size() - 1] ^= 0x40;
    ASSERT_TRUE(WriteBytes(dir.Path() + "/Maps/b.bmp", panel));

    std::filesystem::remove_all(TestDataHome() + "/farrun");
    const std::set<std::string> before = Files(dir.Path());
    const std::string demoBytes = FileContents(demoPath);
    for (const char* option : {"--timedemo", "--playdemo"}) {
        SCOPED_TRACE(option);
        testFlip.Reset();
        const ProgramOutput run = RunFarrun({option, demoPath});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(Count(run.err, "\n"), 1) << run.err;
        EXPECT_NE(run.err.find("other terrain"), std::string::npos) << run.err;
        EXPECT_EQ(testFlip.flips, 0);
        EXPECT_EQ(SDL_GetVideoSurface(), nullptr) << "a window was opened";
        EXPECT_EQ(Files(dir.Path()), before);
        EXPECT_EQ(FileContents(demoPath), demoBytes);
        EXPECT_TRUE(Files(TestDataHome()).empty());
    }
}

// Damaged files of every kind: one line saying what is wrong, status 2, no window.
TEST(Demo, DamagedFilesAreRefusedWithOneLine)
{
    TempDir dir;
    DemoFile demo;
    demo.gameVersion = "1.0";
    demo.listNames = {"Maps/a.bmp", "Maps/b.bmp"};
    demo.terrainChecksum = 0x12345678;
    DemoGame game;
    game.keys.assign(40, KEY_RIGHT);
    game.checks.assign(40, 0);
    demo.games = {game, game};
    const std::string good = EncodeDemo(demo);
    // The byte after the magic word, the version and the rules: the game version's length.
    constexpr size_t kRulesAt = 12;
    constexpr size_t kAfterVersion = kRulesAt + 1;
    const size_t firstName = kAfterVersion + 2 + 3 + 2;   // the first name's length byte
    const size_t sectionsAt = firstName + 1 + 10 + 1 + 10 + 4;   // the sections' count (none here)
    const size_t modeAt = sectionsAt + 1;
    const size_t gameCountAt = modeAt + 1;
    const size_t speedAt = gameCountAt + 4 + 20;         // the first game's assists
    const size_t framesAt = speedAt + 2;                 // the first game's frame count

    auto withByte = [&](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    auto withU32 = [&](size_t at, Uint32 value) {
        std::string bytes = good;
        for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    // The course or the mode changed, the checksums made right again.
    auto withCourse = [&](const std::function<void(DemoFile&)>& change) {
        DemoFile changed = demo;
        change(changed);
        return EncodeDemo(changed);
    };
    // A field a real run could not hold, with the checksums made right again.
    auto withGame = [&](size_t index, Uint32 DemoGame::*field, Uint32 value) {
        DemoFile changed = demo;
        changed.games[index].*field = value;
        return EncodeDemo(changed);
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"empty", "", "truncated"},
        {"cut in the magic word", good.substr(0, 5), "truncated"},
        {"wrong magic", "RIFF" + good.substr(4), "wrong magic"},
        {"a text file", "hello, this is not a demo\n", "wrong magic"},
        {"newer version", withU32(8, 4), "version 4"},
        {"unknown rules", withByte(kRulesAt, 2), "rules 2"},
        {"cut in the header", good.substr(0, firstName + 4), "truncated"},
        {"cut in the keys", good.substr(0, framesAt + 4 + 20), "truncated"},
        {"cut before the checksum", good.substr(0, good.size() - 4), "truncated"},
        {"a key byte changed", withByte(framesAt + 4 + 7, 0x7f), "checksum"},
        {"checksum changed", withByte(good.size() - 1, static_cast<char>(good.back() ^ 1)), "checksum"},
        {"bytes after the end", good + "x", "after its end"},
        {"no games", withU32(gameCountAt, 0), "0 games"},
        {"absurd game count", withU32(gameCountAt, 0xFFFFFFFF), "games"},
        {"absurd frame count", withU32(framesAt, 0x7FFFFFFF), "frames"},
        {"unknown mode", withByte(modeAt, 3), "mode 3"},
        {"seventeen sections", withByte(sectionsAt, 17), "17 sections"},
        {"speed below 70", withByte(speedAt, 69), "speed of 69"},
        {"speed above 100", withByte(speedAt, 101), "speed of 101"},
        {"reserved assist bits", withByte(speedAt + 1, 0x10), "reserved assist bits"},
        {"a section past the list", withCourse([](DemoFile& d) { d.sections = {{"meadow", 2, "x"}}; }), "entry 2"},
        {"a section name of 16", withCourse([](DemoFile& d) { d.sections = {{std::string(16, 'a'), 0, "x"}}; }),
         "section name of 16"},
        {"sections out of order",
         withCourse([](DemoFile& d) { d.sections = {{"ruins", 1, "x"}, {"meadow", 0, "y"}}; }), "out of order"},
        {"a practice of a section not there", withCourse([](DemoFile& d) { d.mode.mode = CourseMode::kPractice; }),
         "practice of section 1 of a course of 0"},
        {"a daily course of 30 February", withCourse([](DemoFile& d) {
             d.mode.mode = CourseMode::kDaily;
             d.mode.date = {2028, 2, 30};
             d.mode.dailyPanels = {0, 1};
         }), "date that is none"},
        {"a daily course of no panels", withCourse([](DemoFile& d) {
             d.mode.mode = CourseMode::kDaily;
             d.mode.date = {2026, 12, 14};
         }), "0 panels"},
        {"a daily panel past the list", withCourse([](DemoFile& d) {
             d.mode.mode = CourseMode::kDaily;
             d.mode.date = {2026, 12, 14};
             d.mode.dailyPanels = {0, 2};
         }), "panel at entry 2"},
        {"empty name", withByte(firstName, 0), "name of 0"},
        {"long name", withByte(firstName, 40), "name of 40"},
        {"list position 2^31", withGame(0, &DemoGame::listPosition, 0x80000000u), "game 1's map-list position 2147483648"},
        {"list position -1", withGame(1, &DemoGame::listPosition, 0xFFFFFFFFu), "game 2's map-list position"},
        {"list position -1000", withGame(0, &DemoGame::listPosition, static_cast<Uint32>(-1000)), "map-list position"},
        {"list position past the list", withGame(0, &DemoGame::listPosition, 2), "map-list position 2 is outside"},
        {"first rand position 2^32-1", withGame(0, &DemoGame::randPosition, 0xFFFFFFFFu), "game 1's rand position"},
        {"rand position beyond the game before", withGame(1, &DemoGame::randPosition, 2 * 40 + 1), "game 2's rand position 81"},
        {"rand position going back", [&] {
             DemoFile changed = demo;
             changed.games[0].randPosition = 10;
             changed.games[1].randPosition = 9;
             return EncodeDemo(changed);
         }(), "game 2's rand position 9"},
    };
    // The layout the offsets assume.
    ASSERT_EQ(good.substr(firstName + 1, 10), "Maps/a.bmp");
    ASSERT_EQ(static_cast<Uint8>(good[framesAt]), 40);
    ASSERT_EQ(static_cast<Uint8>(good[speedAt]), 100);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(dir.Path() + "/bad.demo", c.bytes);
        testFlip.Reset();
        const ProgramOutput run = RunFarrun({"--timedemo", dir.Path() + "/bad.demo"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Count(run.err, "\n"), 1) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("bad.demo"), std::string::npos) << run.err;
        EXPECT_EQ(testFlip.flips, 0);
    }
    const ProgramOutput missing = RunFarrun({"--playdemo", dir.Path() + "/no-such.demo"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
    const ProgramOutput both = RunFarrun({"--record", "a", "--timedemo", "b"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.err.find("one at a time"), std::string::npos) << both.err;
}

// Which fire a run was played with follows from the rules it keeps: the default game's rules
// play its eased fire back whatever the playback's own choice, the continuing list the designed
// fire, and a file of the first version (which reads as the continuing list) the designed fire.
TEST(Demo, TheRulesSayWhichFireItWasPlayedWith)
{
    DemoFile demo;
    demo.gameVersion = "1.0";
    demo.listNames = {"Maps/a.bmp", "Maps/b.bmp"};
    DemoGame game;
    game.keys.assign(3, KEY_RIGHT);
    game.checks.assign(3, 0);
    demo.games = {game};
    const struct { CourseRules rules; bool eased; } cases[] = {
        {CourseRules::kSameCourse, true},
        {CourseRules::kContinuingList, false},
    };
    for (const auto& c : cases) {
        demo.rules = c.rules;
        DemoFile back;
        std::string error;
        ASSERT_TRUE(DecodeDemo(EncodeDemo(demo), &back, &error)) << error;
        EXPECT_EQ(EasedFireOf(back.rules), c.eased);
    }
    // The first version: no rules byte after the version.
    demo.rules = CourseRules::kSameCourse;
    const std::string old = OlderDemoBytes(demo, kDemoFormatFirstVersion);
    DemoFile back;
    std::string error;
    ASSERT_TRUE(DecodeDemo(old, &back, &error)) << error;
    EXPECT_FALSE(EasedFireOf(back.rules));
    EXPECT_EQ(back.listNames, demo.listNames);
}

// A run of the default game, with its eased fire, times to the end it was recorded with.
TEST(Demo, DefaultGameRunTimesToTheSameEnd)
{
    TempDir dir;
    dir.CopyGameData();
    const std::string demoPath = dir.Path() + "/run.demo";
    ASSERT_EQ(DriveProgram(ComfortGames(1, {"--record", demoPath}, RunAndJump)).exitCode, 1);
    DemoFile demo;
    std::string error;
    ASSERT_TRUE(ReadDemo(demoPath, &demo, &error)) << error;
    EXPECT_TRUE(EasedFireOf(demo.rules));
    const ProgramOutput timed = RunFarrun({"--timedemo", demoPath, "--classic"});
    EXPECT_EQ(timed.exitCode, 0) << timed.out << timed.err;
    EXPECT_EQ(Count(timed.out, ", as recorded"), 1) << timed.out;
}

// A recorded game keeps the assists it was played with: a slower game says it was assisted, and
// the designed game, which plays without assists whatever is asked, keeps none.
TEST(Demo, RecordedGameKeepsItsAssists)
{
    struct Case { bool classic; std::vector<std::string> asked; int speed; Uint32 flags; };
    const Case cases[] = {
        {false, {}, kFullSpeedPercent, 0},
        {false, {"--speed", "70", "--run-mode", "auto", "--shot-cue", "on"}, 70, kAssistAutoRun | kAssistShotCue},
        {false, {"--jump-mode", "tap", "--motion", "reduced"}, kFullSpeedPercent, kAssistTapJump | kAssistReducedMotion},
        {true, {"--speed", "70", "--run-mode", "auto"}, kFullSpeedPercent, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.classic << " " << c.asked.size());
        TempDir dir;
        dir.CopyGameData();
        const std::string demoPath = dir.Path() + "/run.demo";
        std::vector<std::string> arguments = {"--record", demoPath};
        arguments.insert(arguments.end(), c.asked.begin(), c.asked.end());
        const DrivenRun recorded = DriveProgram(c.classic ? ClassicGames(1, arguments, RunAndJump) : ComfortGames(1, arguments, RunAndJump));
        ASSERT_EQ(recorded.exitCode, 1);
        DemoFile demo;
        std::string error;
        ASSERT_TRUE(ReadDemo(demoPath, &demo, &error)) << error;
        ASSERT_EQ(demo.games.size(), 1u);
        EXPECT_EQ(demo.games[0].assists.speedPercent, c.speed);
        EXPECT_EQ(demo.games[0].assists.flags, c.flags);
        EXPECT_EQ(demo.games[0].assists.Assisted(), c.speed < kFullSpeedPercent);
    }
}

// A demo kept with the tests, recorded on the built game data: it must end as recorded on
// whichever SDL 1.2 runtime runs this test (scripts/test-compat.sh runs it on sdl12-compat).
//   FARRUN_RECORD_DEMO=1 ctest --test-dir build -R Demo.StoredRunEndsAsRecorded
// records it again (after a deliberate change of the terrain or the play).
TEST(Demo, StoredRunEndsAsRecorded)
{
    TempDir dir;
    dir.CopyGameData();
    if (getenv("FARRUN_RECORD_DEMO") != nullptr) {
        ASSERT_EQ(DriveProgram(ClassicGames(1, {"--record", kStoredDemo}, RunAndJump)).exitCode, 1);
        GTEST_SKIP() << "recorded " << kStoredDemo;
    }
    const ProgramOutput timed = RunFarrun({"--timedemo", kStoredDemo});
    EXPECT_EQ(timed.exitCode, 0) << timed.out << timed.err;
    EXPECT_EQ(Count(timed.out, ", as recorded"), 1) << timed.out;
}

// The sections as read belong to the course: the stored run of the default game (a file of the
// format before sections were kept, so counted as run on the shipped ones) is refused as a run of
// another course, with one line and status 2 before any window opens, when sections.ini is
// missing, empty, refused or names its sections otherwise; the same sections behind a byte-order
// mark or a long comment play it as recorded.
TEST(Demo, TheSectionsAsReadBelongToTheCourse)
{
    const std::string stored = std::string(FARRUN_SOURCE_DIR) + "/tests/data/default.demo";
    const std::string shipped = "meadow Maps/meadow.bmp\nruins  Maps/gate.bmp\nworks  Maps/yard.bmp\n";
    const struct {
        const char* what;
        bool present;
        std::string text;
        bool asRecorded;
    } cases[] = {
        {"missing", false, "", false},
        {"empty", true, "", false},
        {"a name in upper case", true, "MEADOW Maps/meadow.bmp\nruins Maps/gate.bmp\nworks Maps/yard.bmp\n", false},
        {"refused: a panel not in the list", true, shipped + "more Maps/none.bmp\n", false},
        {"another section", true, "meadow Maps/meadow.bmp\nruins Maps/gate.bmp\n", false},
        {"with a byte-order mark", true, "\xEF\xBB\xBF" + shipped, true},
        {"after a 4,100-byte comment", true, "# " + std::string(4100, '-') + "\n" + shipped, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.CopyGameData();
        std::filesystem::remove(dir.Path() + "/sections.ini");
        if (c.present) dir.WriteText("sections.ini", c.text);
        testFlip.Reset();
        const ProgramOutput timed = RunFarrun({"--timedemo", stored});
        if (c.asRecorded) {
            EXPECT_EQ(timed.exitCode, 0) << timed.out << timed.err;
            EXPECT_EQ(Count(timed.out, ", as recorded"), 1) << timed.out;
            continue;
        }
        EXPECT_EQ(timed.exitCode, 2) << timed.out << timed.err;
        EXPECT_EQ(Count(timed.err, "a run of another course (its sections: meadow ruins works; here: "), 1) << timed.err;
        EXPECT_EQ(timed.out.find("game 1"), std::string::npos) << timed.out;
        EXPECT_EQ(testFlip.flips, 0);
    }
}

// Every mode and assist survives the file; a run of a mode this game cannot play yet (practice, a
// daily course) is named and refused with status 2, before any window opens.
TEST(Demo, EveryModeRoundTripsAndOnlyTheWholeCoursePlays)
{
    TempDir dir;
    DemoFile demo;
    demo.gameVersion = "1.0";
    demo.rules = CourseRules::kSameCourse;
    demo.listNames = {"Maps/a.bmp", "Maps/b.bmp", "Maps/c.bmp"};
    demo.sections = {{"meadow", 0, "Maps/a.bmp"}, {"works", 2, "Maps/c.bmp"}};
    DemoGame game;
    game.keys.assign(5, KEY_RIGHT);
    game.checks.assign(5, 0);
    game.assists = {70, kAssistAutoRun | kAssistShotCue};
    demo.games = {game};
    RunMode practice;
    practice.mode = CourseMode::kPractice;
    practice.practiceSection = 1;
    RunMode daily;
    daily.mode = CourseMode::kDaily;
    daily.date = {2028, 2, 29};
    daily.dailyPanels = {0, 1, 2, 2, 1};
    const struct {
        RunMode mode;
        const char* said;
    } cases[] = {{RunMode(), ""}, {practice, "a practice of works"}, {daily, "the daily course of 2028-02-29"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        demo.mode = c.mode;
        const std::string bytes = EncodeDemo(demo);
        DemoFile back;
        std::string error;
        ASSERT_TRUE(DecodeDemo(bytes, &back, &error)) << error;
        EXPECT_TRUE(back.mode == c.mode);
        EXPECT_TRUE(back.Course() == demo.Course());
        EXPECT_TRUE(back.games[0].assists == game.assists);
        EXPECT_TRUE(back.games[0].assists.Assisted());
        if (c.mode.mode == CourseMode::kWholeCourse) continue;
        Put(dir.Path() + "/mode.demo", bytes);
        testFlip.Reset();
        const ProgramOutput run = RunFarrun({"--timedemo", dir.Path() + "/mode.demo"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(std::string(c.said) + ", which this game cannot play back yet"), std::string::npos)
            << run.err;
        EXPECT_EQ(testFlip.flips, 0);
    }
    // A file of the format before: the shipped sections, the whole course, no assists.
    DemoFile back;
    std::string error;
    ASSERT_TRUE(DecodeDemo(OlderDemoBytes(demo, kDemoFormatRulesVersion), &back, &error)) << error;
    EXPECT_EQ(back.sections, ShippedSections(CourseRules::kSameCourse));
    EXPECT_EQ(back.mode.mode, CourseMode::kWholeCourse);
    EXPECT_FALSE(back.games[0].assists.Assisted());
    EXPECT_EQ(back.games[0].assists.flags, 0u);
}

// FIFOs never hold the run: a FIFO panel counts as a panel that cannot be read when the terrain
// is checked, as recorded and as played; a FIFO demo is refused at once.
TEST(Demo, FifosAreNeverWaitedOn)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    std::filesystem::remove(dir.Path() + "/Maps/b.bmp");
    ASSERT_EQ(mkfifo((dir.Path() + "/Maps/b.bmp").c_str(), 0644), 0);
    const std::string demoPath = dir.Path() + "/run.demo";
    ASSERT_EQ(DriveProgram(ClassicGames(1, {"--record", demoPath}, RunAndJump)).exitCode, 1);
    const ProgramOutput timed = RunFarrun({"--timedemo", demoPath});
    EXPECT_EQ(timed.exitCode, 0) << timed.out << timed.err;
    EXPECT_EQ(Count(timed.out, ", as recorded"), 1) << timed.out;

    ASSERT_EQ(mkfifo((dir.Path() + "/fifo.demo").c_str(), 0644), 0);
    for (const char* option : {"--timedemo", "--playdemo"}) {
        SCOPED_TRACE(option);
        const ProgramOutput run = RunFarrun({option, dir.Path() + "/fifo.demo"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, "farrun: " + dir.Path() + "/fifo.demo: not a regular file\n");
    }
}

// --record onto what cannot take a recording: refused at start with one line and status 2, before
// any window, and the thing named is left as it was.
TEST(Demo, RecordOutputThatCannotBeWrittenIsRefusedAtStart)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    dir.MakeDir("a-directory");
    ASSERT_EQ(mkfifo((dir.Path() + "/a-fifo").c_str(), 0644), 0);
    struct Case {
        std::string path;
        const char* said;
    } cases[] = {
        {dir.Path() + "/a-directory", "is a directory"},
        {dir.Path() + "/a-fifo", "is not a regular file"},
        {dir.Path() + "/no-such-dir/run.demo", "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        testFlip.Reset();
        const ProgramOutput run = RunFarrun({"--record", c.path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(Count(run.err, "\n"), 1) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(testFlip.flips, 0);
    }
    struct stat st {};
    ASSERT_EQ(stat((dir.Path() + "/a-fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/a-directory"));
}

// A file name on the command line means the file where the player started the program, which the
// launcher passes on before it changes into the data directory.
TEST(Demo, RelativeNamesAreTheStartDirectorys)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    const std::string start = dir.Path() + "/start";
    dir.MakeDir("start");
    setenv(kStartDirVariable, start.c_str(), 1);
    const DrivenRun recorded = DriveProgram(ClassicGames(1, {"--record", "run.demo"}, RunAndJump));
    EXPECT_EQ(recorded.exitCode, 1);
    EXPECT_TRUE(std::filesystem::exists(start + "/run.demo"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/run.demo")) << "written into the data directory";
    const ProgramOutput timed = RunFarrun({"--timedemo", "run.demo"});
    unsetenv(kStartDirVariable);
    EXPECT_EQ(timed.exitCode, 0) << timed.out << timed.err;
}

// The terrain edited while a playback runs: the games played so far are summed up, one line says
// why the run ended, and the status is that of a playback that did not end as recorded.
TEST(Demo, TerrainChangedMidRunEndsWithTheSummarySoFar)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    const std::string demoPath = dir.Path() + "/run.demo";
    const DrivenRun recorded = DriveProgram(ClassicGames(2, {"--record", demoPath}, RunAndJump));
    ASSERT_EQ(recorded.exitCode, 1);
    ASSERT_EQ(recorded.frames.size(), 2u);
    std::vector<Uint8> panel = BmpBytes(420, 250, 24, StripPanel());
    panel[panel.size() - 1] ^= 0x40;
    testFlip.Reset();
    testFlip.onFlip = [&](SDL_Surface*, int flip) {
        if (flip == 10) WriteBytes(dir.Path() + "/Maps/b.bmp", panel);
    };
    const ProgramOutput timed = RunFarrun({"--timedemo", demoPath});
    testFlip.Reset();
    EXPECT_EQ(timed.exitCode, 1) << timed.out << timed.err;
    EXPECT_NE(timed.out.find("\ngame 1"), std::string::npos) << timed.out;
    EXPECT_EQ(timed.out.find("\ngame 2"), std::string::npos) << timed.out;
    EXPECT_NE(timed.out.find("the terrain changed after game 1"), std::string::npos) << timed.out;
    EXPECT_NE(timed.out.find("timedemo: " + std::to_string(recorded.frames[0]) + " frames"), std::string::npos)
        << timed.out;
    EXPECT_NE(timed.err.find("other terrain"), std::string::npos) << timed.err;
}
