// The ghost through the whole program: the best run kept beside the best score, raced by the
// next game and named on its result screen; the designed picture untouched without a best run
// and in --classic. Whole stages: the stage tier.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BestScore.h"
#include "Demo.h"
#include "GameRandom.h"
#include "Ghost.h"
#include "MapClass.h"
#include "StatusText.h"
#include "TestSupport.h"

namespace {
std::string BestRunFile() { return TestDataHome() + "/farrun/best-run"; }

void RemoveSavedState()
{
    std::filesystem::remove(BestRunFile());
    std::filesystem::remove(TestDataHome() + "/farrun/best-score");
}

void PutFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
}

namespace {
// A hash of every play frame's picture, from a one-game run of the program with these arguments.
std::vector<Uint32> PlayFramePictures(const std::vector<std::string>& args, std::string* output = nullptr)
{
    std::vector<Uint32> pictures;
    // The same shots and terrain in every run of the process.
    SeekGameRand(0);
    MapClass::ListPosition() = 0;
    // The ghost is one of the comforts: the program runs without --classic unless args say so.
    const bool classic = std::find(args.begin(), args.end(), "--classic") != args.end();
    const auto plan = classic ? ClassicGames : ComfortGames;
    const DrivenRun run = DriveProgram(Watched(
        plan(1, args,
             [](int, int frame) {
                 if (frame == 2) PushKeyDown(SDLK_RIGHT);
                 if (frame % 60 == 0) PushKeyDown(SDLK_UP);
                 if (frame % 60 == 5) PushKeyUp(SDLK_UP);
             }),
        [&](const DrivenFlip& f) {
            if (!f.Play()) return;
            SDL_Surface* screen = f.screen;
            Uint32 crc = 0;
            for (int y = 0; y < screen->h; y++)
                crc = Crc32(static_cast<const Uint8*>(screen->pixels) + y * screen->pitch, screen->w * 2u, crc);
            pictures.push_back(crc);
        }));
    if (output != nullptr) *output = run.output;
    return pictures;
}
}

// Without a best-run file the ghost draws nothing: the picture of every frame is the one with
// the ghost turned off. With a file, --classic shows the picture it shows without one.
TEST(GhostInPlay, PictureUnchangedWithoutABestRunAndInClassic)
{
    TempDir dir;
    WriteSampleGameData(dir);
    RemoveSavedState();
    const std::vector<Uint32> shown = PlayFramePictures({});
    ASSERT_FALSE(shown.empty());
    GhostRun kept;
    ASSERT_EQ(DecodeBestRun(FileContents(BestRunFile()), &kept), BestRunState::kValid);   // the first best
    EXPECT_EQ(kept.frames.size(), shown.size());
    const std::string runFile = FileContents(BestRunFile());
    const std::string scoreFile = FileContents(BestScorePath());   // the best run's own score

    RemoveSavedState();
    EXPECT_EQ(PlayFramePictures({"--no-ghost"}), shown);

    RemoveSavedState();
    const std::vector<Uint32> classic = PlayFramePictures({"--classic"});
    RemoveSavedState();
    PutFile(BestRunFile(), runFile);
    PutFile(BestScorePath(), scoreFile);
    EXPECT_EQ(PlayFramePictures({"--classic"}), classic);

    // With the files and the ghost on, the same keys draw a different picture: the ghost is there.
    RemoveSavedState();
    PutFile(BestRunFile(), runFile);
    PutFile(BestScorePath(), scoreFile);
    EXPECT_NE(PlayFramePictures({}), shown);
    RemoveSavedState();
}

// The program keeps the run that beat the best, races it in the next game and says on the result
// screen by how much that game missed it. A game that does not beat the best leaves the file be.
TEST(GhostInPlay, ProgramKeepsTheBestRunAndTheResultSaysHowTheGameDid)
{
    TempDir dir;
    WriteSampleGameData(dir);
    ASSERT_TRUE(WriteCodedGlyphSheet(dir.Path() + "/Images/font.bmp"));
    RemoveSavedState();
    const Rgb resultBackground{30, 40, 90};
    // The ghost's line is the story's third (after the ending and the best), the picture at rest at row 1.
    constexpr int kGhostLineY = 1 + kStoryFirstRowOffset + 2 * kStoryLinePitch;
    std::string secondResult;    // the line under the best on the second game's result, as last shown
    int expectedBest = 0;        // the first game's score, read from the best-score file once it is written
    bool secondPlayed = false;   // the second game has begun: its result screen comes next
    const DrivenRun run = DriveProgram(Watched(
        ComfortGames(2, {},
                     [](int game, int frame) {
                         if (game == 1 && frame == 2) PushKeyDown(SDLK_RIGHT);
                         if (game == 2 && frame == 2) PushKeyUp(SDLK_RIGHT);
                     }),
        [&](const DrivenFlip& f) {
            const int game = f.game;
            const bool play = f.Play();
            SDL_Surface* screen = f.screen;
            if (play && game == 2) secondPlayed = true;
            // The last flip of the result screen shows its picture at rest, at row 1.
            if (play || !secondPlayed) return;
            secondResult.clear();
            ParseBestScore(FileContents(TestDataHome() + "/farrun/best-score"), &expectedBest);
            const std::string line = "BEHIND THE GHOST BY " + std::to_string(expectedBest);
            const int left = (kScreenWidth - 8 * static_cast<int>(line.size())) / 2;
            for (size_t i = 0; i < line.size(); i++) {
                const int code = CodedGlyphAt(screen, left + 8 * static_cast<int>(i), kGhostLineY, resultBackground);
                secondResult += code == kGlyphBackground ? ' ' : static_cast<char>(code > 0 ? code : '?');
            }
        }));
    ASSERT_EQ(run.frames.size(), 2u) << run.exitCode << " " << run.output;
    GhostRun kept;
    ASSERT_EQ(DecodeBestRun(FileContents(BestRunFile()), &kept), BestRunState::kValid);
    EXPECT_EQ(kept.frames.size(), static_cast<size_t>(run.frames[0]));
    int best = 0;
    ASSERT_EQ(ParseBestScore(FileContents(TestDataHome() + "/farrun/best-score"), &best), BestFileState::kValid);
    EXPECT_EQ(kept.Score(), best);
    EXPECT_GT(best, 0);
    // The standing second runner scored nothing.
    EXPECT_EQ(secondResult, "BEHIND THE GHOST BY " + std::to_string(best));
    RemoveSavedState();
}
