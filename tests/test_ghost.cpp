// The ghost of the best run: where it stands beside the runner, its file (written, read back,
// refused when bad), and that it changes nothing of play or of the designed picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BestScore.h"
#include "Demo.h"
#include "GameBase.h"
#include "Ghost.h"
#include "Options.h"
#include "RunState.h"
#include "TestSupport.h"

namespace {
// A run that advances `step` pixels a frame for `frames` frames at height y.
GhostRun SteadyRun(int frames, int step, int y, Uint32 terrain = 7)
{
    GhostRun run;
    run.terrainChecksum = terrain;
    for (int i = 0; i < frames; i++)
        run.frames.push_back({step * (i + 1), y, 104 + i % 24, 0, static_cast<Uint8>(KEY_RIGHT | (i % 7 == 0 ? KEY_UP : 0))});
    return run;
}

// A runner whose place and pose the ghost notes; its own files are not needed.
struct Runner {
    TempDir dir;
    CChara chara;
};

std::string BestRunFile() { return TestDataHome() + "/farrun/best-run"; }

void PutFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A 32-bit little-endian value written into bytes at `at`.
void PutU32At(std::string& bytes, size_t at, Uint32 v)
{
    for (int i = 0; i < 4; i++) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}
// The trailer made to match again, so that only the change itself is wrong.
void Reseal(std::string& bytes)
{
    PutU32At(bytes, bytes.size() - 4, Crc32(bytes.data(), bytes.size() - 4));
}

constexpr size_t kVersionAt = 8;
constexpr size_t kStartAt = 20;
constexpr size_t kRulesAt = 24;
constexpr size_t kModeAt = 25;    // the whole course: the mode's one byte
constexpr size_t kSpeedAt = 26;   // then the assists' two
constexpr size_t kScoreAt = 28;
constexpr size_t kFramesAt = 32;
constexpr size_t kFirstFrameAt = 36;
}

// Where the ghost stands, for a run that advances 3 pixels a frame: x is the runner's column plus
// the ghost's lead; a ghost wholly past an edge becomes a marker there with the distance.
TEST(Ghost, WhereTheGhostStands)
{
    struct Case {
        const char* what;
        int frames;        // frames noted: the ghost shows its frame of that number
        int score;         // the runner's score
        int ghostY;
        GhostPlace place;
        int x, y;
        int distance;
        const char* marker;
    };
    const Case cases[] = {
        {"level", 10, 30, 150, GhostPlace::kInView, 110, 150, 0, ""},
        {"ahead", 10, 20, 150, GhostPlace::kInView, 120, 150, 0, ""},
        {"behind", 10, 40, 150, GhostPlace::kInView, 100, 150, 0, ""},
        {"runner knocked out, first frame", 11, 30, 150, GhostPlace::kInView, 113, 150, 0, ""},
        {"runner knocked out, last frame", 25, 30, 150, GhostPlace::kInView, 155, 150, 0, ""},
        {"last column in view ahead", 103, 0, 150, GhostPlace::kInView, 419, 150, 0, ""},
        {"just out of view ahead", 103, -1, 150, GhostPlace::kAhead, 388, 162, 310, "310>"},
        {"far ahead", 200, 100, 150, GhostPlace::kAhead, 388, 162, 500, "500>"},
        {"last column in view behind", 10, 171, 150, GhostPlace::kInView, -31, 150, 0, ""},
        {"just out of view behind", 10, 172, 150, GhostPlace::kBehind, 0, 162, 142, "<142"},
        {"far behind, above the window", 10, 3030, -35, GhostPlace::kBehind, 0, 24, 3000, "<3000"},
        {"ahead, fallen below the window", 200, 0, 900, GhostPlace::kAhead, 388, 242, 600, "600>"},
        {"its run ended: it stands where it ended", 1000, 1100, 150, GhostPlace::kInView, 210, 150, 0, ""},
    };
    Runner runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GhostRun run = SteadyRun(400, 3, c.ghostY);
        Ghost ghost;
        ghost.Race(&run, run.terrainChecksum);
        for (int i = 0; i < c.frames; i++) ghost.NoteFrame(c.score, runner.chara);
        const GhostView view = ghost.View(c.score);
        EXPECT_EQ(view.place, c.place);
        EXPECT_EQ(view.x, c.x);
        EXPECT_EQ(view.y, c.y);
        EXPECT_EQ(view.distance, c.distance);
        EXPECT_EQ(GhostMarkerText(view), c.marker);
        if (c.place == GhostPlace::kInView) {
            const GhostFrame& shown = run.frames[std::min(c.frames, 400) - 1];
            EXPECT_EQ(view.animX, shown.animX);
            EXPECT_EQ(view.animY, shown.animY);
        }
    }
    // Nothing to race, or no frame played yet: nothing shows.
    Ghost none;
    none.Race(nullptr, 7);
    none.NoteFrame(0, runner.chara);
    EXPECT_EQ(none.View(0).place, GhostPlace::kNone);
    const GhostRun run = SteadyRun(10, 3, 150);
    Ghost unplayed;
    unplayed.Race(&run, 7);
    EXPECT_EQ(unplayed.View(0).place, GhostPlace::kNone);
}

// A copy of the file with one byte changed and the CRC-32 made right.
std::string Resealed(std::string bytes, size_t at, int value)
{
    bytes[at] = static_cast<char>(value);
    Reseal(bytes);
    return bytes;
}

// A run survives its file exactly; every kind of bad file is told apart and yields no run.
TEST(BestRunFile, RoundTripAndBadFiles)
{
    GhostRun run = SteadyRun(4000, 2, 160, 0xC0FFEEu);
    run.startEntry = 6;
    run.rules = CourseRules::kContinuingList;
    const std::string good = EncodeBestRun(run);
    GhostRun back;
    ASSERT_EQ(DecodeBestRun(good, &back), BestRunState::kValid);
    EXPECT_EQ(back.terrainChecksum, run.terrainChecksum);
    EXPECT_TRUE(back.SameCourse(run));
    EXPECT_EQ(back.startEntry, 6u);
    EXPECT_EQ(back.frames, run.frames);

    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        BestRunState state;
    };
    const Case cases[] = {
        {"empty", [] { return std::string(); }, BestRunState::kTruncated},
        {"cut in the header", [&] { return good.substr(0, 14); }, BestRunState::kTruncated},
        {"cut in the frames", [&] { return good.substr(0, good.size() / 2); }, BestRunState::kTruncated},
        {"trailer missing", [&] { return good.substr(0, good.size() - 4); }, BestRunState::kTruncated},
        {"another program's file", [] { return std::string("farrun-best-score 1\nscore 5\n"); }, BestRunState::kForeign},
        {"a recorded run", [] { return std::string("FARRUNDM\1\0\0\0", 12); }, BestRunState::kForeign},
        {"another version",
         [&] {
             std::string b = good;
             PutU32At(b, kVersionAt, 4);
             Reseal(b);
             return b;
         },
         BestRunState::kWrongVersion},
        // The first version's run cannot say where it started, whatever follows its version.
        {"the first version", [&] { return good.substr(0, kVersionAt) + std::string("\1\0\0\0", 4); },
         BestRunState::kNoStart},
        {"rules no game has",
         [&] {
             std::string b = good;
             b[kRulesAt] = 2;
             Reseal(b);
             return b;
         },
         BestRunState::kDamaged},
        {"a mode this game does not know", [&] { return Resealed(good, kModeAt, 3); }, BestRunState::kDamaged},
        {"a speed below 70", [&] { return Resealed(good, kSpeedAt, 69); }, BestRunState::kDamaged},
        {"a speed above 100", [&] { return Resealed(good, kSpeedAt, 101); }, BestRunState::kDamaged},
        {"reserved assist bits", [&] { return Resealed(good, kSpeedAt + 1, 0x80); }, BestRunState::kDamaged},
        {"a practice of a section past any course's",
         [&] {
             GhostRun bad = run;
             bad.mode.mode = CourseMode::kPractice;
             bad.mode.practiceSection = static_cast<int>(kMaxSections);
             return EncodeBestRun(bad);
         },
         BestRunState::kDamaged},
        {"a daily course of a date that is none",
         [&] {
             GhostRun bad = run;
             bad.mode.mode = CourseMode::kDaily;
             bad.mode.date = {2027, 2, 29};
             bad.mode.dailyPanels = {0, 1};
             return EncodeBestRun(bad);
         },
         BestRunState::kDamaged},
        {"a daily course of a year past 9999",
         [&] {
             GhostRun bad = run;
             bad.mode.mode = CourseMode::kDaily;
             bad.mode.date = {10000, 1, 1};
             bad.mode.dailyPanels = {0};
             return EncodeBestRun(bad);
         },
         BestRunState::kDamaged},
        {"a byte flipped",
         [&] {
             std::string b = good;
             b[kFirstFrameAt + 100] ^= 0x10;
             return b;
         },
         BestRunState::kDamaged},
        {"a byte after the trailer", [&] { return good + "x"; }, BestRunState::kDamaged},
        {"no frames",
         [&] {
             std::string b = good.substr(0, kFirstFrameAt) + std::string(4, '\0');
             PutU32At(b, kFramesAt, 0);
             Reseal(b);
             return b;
         },
         BestRunState::kDamaged},
        {"a frame count past any stage",
         [&] {
             std::string b = good;
             PutU32At(b, kFramesAt, kMaxGhostFrames + 1);
             return b;
         },
         BestRunState::kDamaged},
        {"an advance no runner makes",
         [&] {
             std::string b = good;
             b[kFirstFrameAt] = static_cast<char>(kMaxGhostAdvance + 1);
             PutU32At(b, kScoreAt, static_cast<Uint32>(run.Score() - 2 + kMaxGhostAdvance + 1));
             Reseal(b);
             return b;
         },
         BestRunState::kDamaged},
        {"a final score the frames do not reach",
         [&] {
             std::string b = good;
             PutU32At(b, kScoreAt, static_cast<Uint32>(run.Score() + 1));
             Reseal(b);
             return b;
         },
         BestRunState::kDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GhostRun read = run;
        read.frames.resize(3);
        const GhostRun before = read;
        EXPECT_EQ(DecodeBestRun(c.bytes(), &read), c.state);
        EXPECT_EQ(read.frames, before.frames);   // a bad file leaves nothing behind
    }
}

// Heights and poses no runner of a stage reaches are damage, as is the file that stood every
// frame at the largest height an int holds; at the bounds themselves the file reads, and the
// ghost's view of it (its marker level with the middle of the sprite) stays on the screen.
TEST(BestRunFile, HeightsAndPosesOutOfReach)
{
    struct Case {
        const char* what;
        bool everyFrame;   // the value in every frame, or in one frame of the middle
        int y, animX, animY;
        BestRunState state;
    };
    const Case cases[] = {
        {"every frame at the largest height an int holds", true, INT_MAX, 104, 0, BestRunState::kDamaged},
        {"every frame at the smallest", true, INT_MIN, 104, 0, BestRunState::kDamaged},
        {"one frame at the lowest reach", false, kGhostLowestY, 104, 0, BestRunState::kValid},
        {"one frame just below it", false, kGhostLowestY + 1, 104, 0, BestRunState::kDamaged},
        {"every frame at the lowest reach", true, kGhostLowestY, 104, 0, BestRunState::kValid},
        {"one frame at the highest reach", false, kGhostHighestY, 104, 0, BestRunState::kValid},
        {"one frame just above it", false, kGhostHighestY - 1, 104, 0, BestRunState::kDamaged},
        {"every frame at the highest reach", true, kGhostHighestY, 104, 0, BestRunState::kValid},
        {"the sheet's last column", false, 150, kGhostMaxAnimX, 0, BestRunState::kValid},
        {"a column past the sheet", false, 150, kGhostMaxAnimX + 1, 0, BestRunState::kDamaged},
        {"the largest column a byte holds", false, 150, 255, 0, BestRunState::kDamaged},
        {"the sheet's last row", false, 150, 0, kGhostMaxAnimY, BestRunState::kValid},
        {"a row past the sheet", false, 150, 0, kGhostMaxAnimY + 1, BestRunState::kDamaged},
    };
    constexpr int kFrames = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GhostRun run = SteadyRun(kFrames, 3, 150);
        for (int i = 0; i < kFrames; i++) {
            if (!c.everyFrame && i != kFrames / 2) continue;
            run.frames[static_cast<size_t>(i)].y = c.y;
            run.frames[static_cast<size_t>(i)].animX = c.animX;
            run.frames[static_cast<size_t>(i)].animY = c.animY;
        }
        GhostRun read;
        ASSERT_EQ(DecodeBestRun(EncodeBestRun(run), &read), c.state);
        if (c.state != BestRunState::kValid) {
            EXPECT_TRUE(read.frames.empty());
            continue;
        }
        EXPECT_EQ(read.frames, run.frames);
        // Raced by a runner far behind, level, and far ahead: every marker stays on the screen.
        Runner runner;
        for (const int score : {0, 600, 3000}) {
            Ghost ghost;
            ghost.Race(&read, read.terrainChecksum);
            for (int i = 0; i < kFrames; i++) {
                ghost.NoteFrame(score, runner.chara);
                const GhostView view = ghost.View(score);
                if (view.place == GhostPlace::kInView) continue;
                EXPECT_GE(view.y, 24);
                EXPECT_LE(view.y, kScreenHeight - 8);
            }
        }
    }
}

// The bounds come from the runner's own motion over the frames a file may hold: the deepest
// fall (a jump that bumps a ceiling at once, over the void for the rest of the game) and the
// highest rise (a respawn arc with a second jump at any of its frames) stay inside them, and a
// game's noted run of either is kept whole and reads back. The fall reaches more than half the
// bound: no screen-sized bound would do.
TEST(BestRunFile, BoundsHoldTheRunnersReach)
{
    TempDir dir;
    SDL_Surface* map = MakeMapImage();
    constexpr int kCeilingRow = 39;
    FillSolid(map, 0, kCeilingRow, kScreenWidth, 1);
    const auto noteAndReadBack = [](const Ghost& ghost) {
        GhostRun back;
        EXPECT_EQ(DecodeBestRun(EncodeBestRun(ghost.Noted()), &back), BestRunState::kValid);
        EXPECT_EQ(back.frames, ghost.Noted().frames);
    };

    long long deepest = 0;
    {
        CChara chara;
        chara.y = kCeilingRow + 1;
        chara.jumpState = 1;
        chara.jumpSpeed = 10.0f;
        Ghost ghost;
        int score = 0, gameState = 0;
        for (Uint32 i = 0; i < kMaxGhostFrames; i++) {
            chara.UpDate(nullptr, map, &score, 0, &gameState);
            ghost.NoteFrame(score, chara);
            deepest = std::max<long long>(deepest, chara.y);
        }
        EXPECT_GT(chara.jumpTime, 1.0f);   // it did bump the ceiling
        noteAndReadBack(ghost);
    }
    EXPECT_LE(deepest, kGhostLowestY);
    EXPECT_GT(deepest, kGhostLowestY / 2);

    long long highest = 0;
    for (int pressAt = 1; pressAt < 40; pressAt++) {
        CChara chara;
        chara.damageState = 2;
        Ghost ghost;
        int score = 0, gameState = 0;
        for (int i = 0; i < 200; i++) {
            chara.UpDate(nullptr, map, &score, i == 16 + pressAt ? KEY_UP : 0, &gameState);
            ghost.NoteFrame(score, chara);
            highest = std::min<long long>(highest, chara.y);
        }
        noteAndReadBack(ghost);
    }
    EXPECT_GE(highest, kGhostHighestY);
    EXPECT_LT(highest, -199);   // higher than the respawn arc alone: the second jump counted
    SDL_FreeSurface(map);
}

// A bad file is named once on standard error and ignored; the next best run replaces it with
// one that reads back. A run of other terrain is named once too, when a game first asks for it.
TEST(BestRunFile, BadFileNamedOnceIgnoredAndReplaced)
{
    const std::string path = BestRunFile();
    const GhostRun good = SteadyRun(50, 3, 150, 11);
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    const std::string encoded = EncodeBestRun(good);
    const Case cases[] = {
        {"damaged", encoded.substr(0, encoded.size() - 1) + "?", "is damaged"},
        {"every frame at the largest height an int holds", EncodeBestRun(SteadyRun(50, 3, INT_MAX, 11)), "is damaged"},
        {"truncated", encoded.substr(0, 40), "is truncated"},
        {"foreign", "hello\n", "is not a best-run file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PutFile(path, c.bytes);
        BestRun best;
        testing::internal::CaptureStderr();
        best.Load(path);
        EXPECT_EQ(best.For(11), nullptr);
        EXPECT_EQ(best.For(11), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "farrun: best-run file " + path + " " + c.says + "; it is ignored until a new best replaces it\n");
        EXPECT_EQ(FileContents(path), c.bytes);   // left as it is until a best replaces it
        best.Keep(good);
        SettleSaves(best);
        GhostRun back;
        EXPECT_EQ(DecodeBestRun(FileContents(path), &back), BestRunState::kValid);
        EXPECT_EQ(back.frames, good.frames);
    }

    PutFile(path, encoded);
    BestRun best;
    testing::internal::CaptureStderr();
    best.Load(path);
    EXPECT_EQ(best.For(12), nullptr);
    EXPECT_EQ(best.For(11), nullptr);   // dropped: the next best replaces it
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "farrun: best-run file " + path + " was run on other terrain; it is ignored until a new best replaces it\n");

    // Another start in the list, other rules, other sections (the file's are none), a run of
    // another mode, or a first-version file: each named once.
    GhostRun practice = good;
    practice.mode.mode = CourseMode::kPractice;
    const struct { Uint32 start; CourseRules rules; Uint32 sections; std::string bytes; const char* says; } others[] = {
        {6, CourseRules::kSameCourse, 0, encoded, "started elsewhere in the map list"},
        {0, CourseRules::kContinuingList, 0, encoded, "was run under other rules (--classic)"},
        {0, CourseRules::kSameCourse, SectionsChecksum(ShippedSections(CourseRules::kSameCourse)), encoded,
         "was run on another course (other sections)"},
        // The format before kept no sections: its runs count as run on the shipped ones.
        {0, CourseRules::kSameCourse, 0, KeylessBestRunBytes(good), "was run on another course (other sections)"},
        {0, CourseRules::kSameCourse, 0, EncodeBestRun(practice), "is not a run of the whole course"},
    };
    for (const auto& other : others) {
        PutFile(path, other.bytes);
        BestRun elsewhere;
        testing::internal::CaptureStderr();
        elsewhere.Load(path);
        EXPECT_EQ(elsewhere.For(11, other.start, other.rules, other.sections), nullptr);
        EXPECT_EQ(elsewhere.For(11), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "farrun: best-run file " + path + " " + other.says + "; it is ignored until a new best replaces it\n");
    }
    // A file of the format before races on the shipped sections, its frames without keys.
    PutFile(path, KeylessBestRunBytes(good));
    BestRun keyless;
    keyless.Load(path);
    const GhostRun* raced = keyless.For(11, 0, CourseRules::kSameCourse, SectionsChecksum(ShippedSections(CourseRules::kSameCourse)));
    ASSERT_NE(raced, nullptr);
    EXPECT_FALSE(raced->hasKeys);
    ASSERT_EQ(raced->frames.size(), good.frames.size());
    EXPECT_EQ(raced->frames.back().score, good.frames.back().score);
    EXPECT_EQ(raced->frames.back().keys, 0);
    std::string firstVersion = encoded;
    PutU32At(firstVersion, kVersionAt, kBestRunFirstVersion);
    PutFile(path, firstVersion);
    BestRun old;
    testing::internal::CaptureStderr();
    old.Load(path);
    EXPECT_EQ(old.For(11), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "farrun: best-run file " + path +
                  " cannot say where its run started (an older game's file); it is ignored until a new best replaces it\n");
    PutFile(path, encoded);

    BestRun same;
    testing::internal::CaptureStderr();
    same.Load(path);
    ASSERT_NE(same.For(11), nullptr);
    EXPECT_EQ(same.For(11)->frames, good.frames);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::filesystem::remove(path);
}

// A best run that scored over the best score on file (the best score deleted to start over, or
// none beside it) is not raced: it is named once and dropped, and the next best replaces its file
// though it scores less. One that matches the best score is raced.
TEST(BestRunFile, ARunOverTheBestScoreIsDropped)
{
    const std::string path = BestRunFile();
    const GhostRun old = SteadyRun(50, 4, 150, 11);   // scores 200
    const GhostRun next = SteadyRun(50, 2, 150, 11);  // scores 100
    struct Case {
        int bestScore;
        bool raced;
    };
    for (const Case& c : {Case{0, false}, Case{199, false}, Case{200, true}, Case{5000, true}}) {
        SCOPED_TRACE(c.bestScore);
        PutFile(path, EncodeBestRun(old));
        BestRun best;
        testing::internal::CaptureStderr();
        best.Load(path);
        best.MatchBestScore(c.bestScore);
        const bool raced = best.For(11) != nullptr;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(raced, c.raced);
        EXPECT_EQ(said, c.raced ? "" : "farrun: best-run file " + path + " scored 200, more than the best score on file (" +
                                           std::to_string(c.bestScore) + "); it is ignored until a new best replaces it\n");
        best.Keep(next);
        SettleSaves(best);
        GhostRun back;
        ASSERT_EQ(DecodeBestRun(FileContents(path), &back), BestRunState::kValid);
        EXPECT_EQ(back.frames, c.raced ? old.frames : next.frames);
    }
    std::filesystem::remove(path);
}

// Two games of one player end close together: the better run kept by the other stays, unless
// it was run on other terrain.
TEST(BestRunFile, ABetterRunKeptMeanwhileStays)
{
    const std::string path = BestRunFile();
    struct Case {
        GhostRun meanwhile;   // kept by the other game after this one loaded the file
        bool replaced;
    };
    const GhostRun ours = SteadyRun(50, 3, 150, 11);
    const Case cases[] = {
        {SteadyRun(50, 4, 150, 11), false},
        {SteadyRun(50, 2, 150, 11), true},
        {SteadyRun(50, 4, 150, 12), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.meanwhile.Score()) + " on terrain " + std::to_string(c.meanwhile.terrainChecksum));
        std::filesystem::remove(path);
        BestRun best;
        best.Load(path);
        PutFile(path, EncodeBestRun(c.meanwhile));
        best.Keep(ours);
        SettleSaves(best);
        GhostRun back;
        ASSERT_EQ(DecodeBestRun(FileContents(path), &back), BestRunState::kValid);
        EXPECT_EQ(back.frames, c.replaced ? ours.frames : c.meanwhile.frames);
    }
    std::filesystem::remove(path);
}

// One game's run, kept and read back from its file, is drawn in a second game: half seen through
// beside the runner while in view, as a marker with the distance at the right edge once ahead of
// it. G hides and shows it without touching the keys of play.
TEST(GhostInPlay, RunWrittenReadBackAndDrawnInASecondGame)
{
    CurrentRun().options = ProgramDefaults();
    TempDir dir;
    WriteSampleGameData(dir);
    ASSERT_TRUE(WriteCodedGlyphSheet(dir.Path() + "/Images/font.bmp"));
    const std::string path = dir.Path() + "/best-run";
    constexpr int kFrames = 150;

    Uint32 terrain = 0;
    {
        testClock.Reset();
        GameBase first;
        ASSERT_TRUE(first.InitGame());
        terrain = TerrainChecksum(MapListNames(first.map));
        first.ghost.Race(nullptr, terrain);
        PushKeyDown(SDLK_RIGHT);
        for (int i = 0; i < kFrames; i++) {
            // Full-charge jumps clear the low walls.
            if (i % 40 == 0) PushKeyDown(SDLK_UP);
            if (i % 40 == 6) PushKeyUp(SDLK_UP);
            first.DrainEvents();
            first.UpdateTask();
            first.Draw();
        }
        ASSERT_GT(first.score, 320);   // far enough for the ghost to leave the window
        BestRun keeper;
        keeper.Load(path);
        keeper.Keep(first.ghost.Noted());
        SettleSaves(keeper);
    }

    BestRun best;
    best.Load(path);
    const GhostRun* raced = best.For(terrain);
    ASSERT_NE(raced, nullptr);
    ASSERT_EQ(raced->frames.size(), static_cast<size_t>(kFrames));

    testClock.Reset();
    GameBase second;
    ASSERT_TRUE(second.InitGame());
    second.ghost.Race(raced, terrain);
    bool sawInView = false, sawMarker = false;
    for (int frame = 1; frame <= kFrames; frame++) {
        second.DrainEvents();
        second.UpdateTask();
        ASSERT_EQ(second.score, 0);   // the second runner stands
        const GhostView view = second.ghost.View(second.score);
        if (view.place == GhostPlace::kInView) {
            EXPECT_EQ(view.x, kCharaColumn + raced->frames[frame - 1].score);
            EXPECT_EQ(view.y, raced->frames[frame - 1].y);
        }
        // The same frame drawn without and with the ghost; no shot in flight covers either.
        for (EnemyShot& shot : second.enemy.shot) shot.active = 0;
        CurrentRun().options.ghost = false;
        second.Draw();
        std::vector<Rgb> without;
        for (int y = 0; y < kScreenHeight; y++)
            for (int x = 0; x < kScreenWidth; x++) without.push_back(ReadRgb(second.present.frame, x, y));
        CurrentRun().options.ghost = true;
        second.Draw();
        int changed = 0, outside = 0, halfBody = 0;
        for (int y = 0; y < kScreenHeight; y++) {
            for (int x = 0; x < kScreenWidth; x++) {
                const Rgb now = ReadRgb(second.present.frame, x, y);
                if (now == without[static_cast<size_t>(y * kScreenWidth + x)]) continue;
                changed++;
                const bool inSprite = view.place == GhostPlace::kInView && x >= view.x && x < view.x + kCharaCell &&
                                      y >= view.y && y < view.y + kCharaCell;
                const bool inMarker = view.place == GhostPlace::kAhead && x >= view.x && y >= view.y && y < view.y + 8;
                if (!inSprite && !inMarker) outside++;
                if (inSprite && NearRgb(now, Rgb{100, 60, 20}, 12)) halfBody++;
            }
        }
        EXPECT_EQ(outside, 0) << "frame " << frame;
        if (view.place == GhostPlace::kInView && view.y >= 0 && view.y + kCharaCell <= kScreenHeight &&
            view.x > kCharaColumn + kCharaCell && view.x + kCharaCell <= kScreenWidth) {
            // Clear of the standing runner, over black: half the body's colour.
            EXPECT_GT(halfBody, 0) << "frame " << frame;
            sawInView = true;
        }
        if (view.place == GhostPlace::kAhead) {
            const std::string text = GhostMarkerText(view);
            for (size_t i = 0; i < text.size(); i++)
                EXPECT_EQ(CodedGlyphAt(second.present.frame, view.x + 8 * static_cast<int>(i), view.y, Rgb{0, 0, 0}), text[i])
                    << "frame " << frame;
            EXPECT_EQ(view.distance, raced->frames[frame - 1].score);
            sawMarker = true;
        }
    }
    EXPECT_TRUE(sawInView);
    EXPECT_TRUE(sawMarker);

    // G shows and hides the ghost; the keys of play never see it.
    const Uint8 keys = second.keyState;
    PushKeyDown(SDLK_g);
    second.DrainEvents();
    EXPECT_FALSE(CurrentRun().options.ghost);
    EXPECT_EQ(second.keyState, keys);
    PushKeyUp(SDLK_g);
    PushKeyDown(SDLK_g);
    second.DrainEvents();
    EXPECT_TRUE(CurrentRun().options.ghost);
    CurrentRun().options = Options();
}
