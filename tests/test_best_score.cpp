// The best score: read from the user's data directory at start, shown on the title and result
// screens, written only when beaten. Whatever the file holds, the game plays on.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BestScore.h"
#include "PendingSaves.h"
#include "RunState.h"
#include "TestSupport.h"

namespace {
bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string BestFile() { return TestDataHome() + "/farrun/best-score"; }

void PutBestFile(const std::string& text)
{
    std::filesystem::create_directories(TestDataHome() + "/farrun");
    std::ofstream(BestFile(), std::ios::binary | std::ios::trunc) << text;
}

// Loads the file, capturing what Load says on standard error.
std::string LoadBest(BestScore& best, const std::string& path)
{
    testing::internal::CaptureStderr();
    best.Load(path);
    return testing::internal::GetCapturedStderr();
}
}

TEST(BestScore, PathFollowsTheDataDirectory)
{
    EXPECT_EQ(BestScorePath(), TestDataHome() + "/farrun/best-score");
    const std::string saved = TestDataHome();
    setenv("XDG_DATA_HOME", "relative/path", 1);   // not absolute: ignored, as XDG asks
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(BestScorePath(), "/home/someone/.local/share/farrun/best-score");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    EXPECT_EQ(BestScorePath(), "");
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

// What each kind of file shows as the best, what is said about it, and what is on disk after a
// game that does not beat the best shown (nothing changes) and after one that does.
TEST(BestScore, FileTable)
{
    struct Case {
        const char* name;
        bool present;
        std::string text;
        int shown;
        const char* said;   // a part of the line on standard error; "" for none
    } cases[] = {
        {"none", false, "", 0, ""},
        {"valid", true, "farrun-best-score 1\nscore 4321\n", 4321, ""},
        {"zero", true, "farrun-best-score 1\nscore 0\n", 0, ""},
        {"six digits", true, "farrun-best-score 1\nscore 999999\n", 999999, ""},
        {"empty", true, "", 0, "is not a best score file"},
        {"truncated in the version line", true, "farrun-best-sc", 0, "is not a best score file"},
        {"truncated after the version line", true, "farrun-best-score 1\n", 0, "is damaged"},
        {"truncated in the score", true, "farrun-best-score 1\nscore 43", 0, "is damaged"},
        {"corrupt digits", true, "farrun-best-score 1\nscore 4x21\n", 0, "is damaged"},
        {"negative", true, "farrun-best-score 1\nscore -5\n", 0, "is damaged"},
        {"seven digits", true, "farrun-best-score 1\nscore 1000000\n", 0, "is damaged"},
        {"a second score", true, "farrun-best-score 1\nscore 1\nscore 2\n", 0, "is damaged"},
        {"huge", true, "farrun-best-score 1\nscore 5\n" + std::string(1 << 20, '\n'), 0, "too large"},
        {"wrong version", true, "farrun-best-score 2\nscore 4321\n", 0, "version"},
        {"foreign", true, "\x89PNG\r\n\x1a\n", 0, "is not a best score file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(TestDataHome() + "/farrun");
        if (c.present) PutBestFile(c.text);
        BestScore best;
        const std::string said = LoadBest(best, BestScorePath());
        EXPECT_EQ(best.Best(), c.shown);
        if (c.said[0] == '\0') {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_NE(said.find(BestFile()), std::string::npos) << "the line names the file: " << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        // Not beaten: the file stays as it was, ignored or not.
        EXPECT_FALSE(best.Offer(c.shown));
        EXPECT_EQ(Exists(BestFile()), c.present);
        if (c.present) {
            EXPECT_EQ(FileContents(BestFile()), c.text);
        }
        // Beaten: the new best replaces whatever was there.
        if (c.shown < 999999) {
            EXPECT_TRUE(best.Offer(c.shown + 1));
            SettleSaves(best);
            EXPECT_EQ(FileContents(BestFile()), FormatBestScore(c.shown + 1));
            BestScore again;
            EXPECT_EQ(LoadBest(again, BestScorePath()), "");
            EXPECT_EQ(again.Best(), c.shown + 1);
        }
    }
}

// The data directory cannot be made (a file stands where it would be): one line, the best is
// kept for the rest of the run, and the game goes on.
TEST(BestScore, UnwritableDirectorySaysSoOnce)
{
    TempDir dir;
    dir.WriteText("not-a-directory", "x");
    const std::string path = dir.Path() + "/not-a-directory/farrun/best-score";
    BestScore best;
    EXPECT_NE(LoadBest(best, path), "");   // cannot be read: said, and counted as no best
    EXPECT_EQ(best.Best(), 0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(best.Offer(500));
    SettleSaves(best);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("not saved"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(best.Best(), 500);
    EXPECT_FALSE(best.Offer(400));
}

namespace {
// Glyph cells of the status line's sheet at (x, y) on the screen spell text.
bool ShowsText(SDL_Surface* screen, SDL_Surface* font, int x, int y, const std::string& text)
{
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == ' ') continue;   // the space's cell is the life marker: never drawn as text
        const int cell = static_cast<unsigned char>(text[i]) - 32;
        for (int dy = 0; dy < 8; dy++)
            for (int dx = 0; dx < 8; dx++) {
                const Rgb want = ReadRgb(font, 8 * (cell % 16) + dx, 8 * (cell / 16) + dy);
                const Rgb got = ReadRgb(screen, x + 8 * static_cast<int>(i) + dx, y + dy);
                if (!NearRgb(want, got)) return false;
            }
    }
    return true;
}

// Where the pictures stand at rest, and the best line on each: on the title below the hints, on
// the default game's result centred between the heading and the score's plate.
constexpr int kRestRow = 1;
constexpr int kTitleBestX = 166, kTitleBestY = kRestRow + 168;
constexpr int kResultBestY = kRestRow + 36;   // the result story's second line, under the ending
constexpr int kClassicResultBestX = 140, kClassicResultBestY = kRestRow + 178;   // where --classic once drew it
int CentredX(const std::string& line) { return (420 - 8 * static_cast<int>(line.size())) / 2; }
std::string Line(int best, bool beaten)
{
    char line[32];
    snprintf(line, sizeof line, "BEST %06d%s", best, beaten ? " NEW" : "");
    return line;
}
int SavedBest()
{
    int best = 0;
    ParseBestScore(FileContents(BestFile()), &best);
    return best;
}
}

// Two games of the default game in one run on the real glyphs: the first sets a best and says so
// on its result screen already, the second beats it and says so; the file follows. A new run
// shows the best on its title and, not beaten, on its result without the mark. --classic keeps
// no best: its screens are the designed pictures and the file is left as it is.
TEST(BestScore, TwoGamesTheSecondBeatingTheFirst)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    std::filesystem::copy_file(std::string(FARRUN_DATA_DIR) + "/Images/font.bmp", dir.Path() + "/Images/font.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    SDL_Surface* font = SDL_LoadBMP("Images/font.bmp");
    ASSERT_NE(font, nullptr);
    std::filesystem::remove_all(TestDataHome() + "/farrun");

    // Right held from frame 2; the first game lets go at frame 1000. Each screen's last flip is
    // its picture at rest.
    struct Seen {
        bool titleBest = false;      // the title showed a BEST line
        int resultBest = -1;         // the best file's score when the result showed its line, or -1
        bool resultShowsLine = false;
    };
    int score1 = 0;
    Seen seen[3];
    bool played[3] = {false, false, false};
    const DrivenRun run = DriveProgram(Watched(
        ComfortGames(2, {},
                     [&](int game, int frame) {
                         if (frame == 2) PushKeyDown(SDLK_RIGHT);
                         if (game == 1 && frame == 1000) PushKeyUp(SDLK_RIGHT);
                     }),
        [&](const DrivenFlip& f) {
            const int game = f.game;
            const bool play = f.Play();
            SDL_Surface* screen = f.screen;
            played[game] = played[game] || play;
            if (play) return;
            if (!played[game]) {
                seen[game].titleBest = ShowsText(screen, font, kTitleBestX, kTitleBestY, "BEST");
                return;
            }
            SettleSaves();   // the save is made beside the game: read the file once it is
            const int best = SavedBest();
            if (game == 1) score1 = best;
            const std::string line = Line(best, true);
            seen[game].resultBest = best;
            seen[game].resultShowsLine = ShowsText(screen, font, CentredX(line), kResultBestY, line);
        }));
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.frames.size(), 2u);
    EXPECT_GT(score1, 0);
    EXPECT_FALSE(seen[1].titleBest) << "a first title with no best shows none";
    EXPECT_TRUE(seen[1].resultShowsLine) << "the first game's result shows the best it set, marked new";
    EXPECT_GT(seen[2].resultBest, score1);
    EXPECT_TRUE(seen[2].resultShowsLine) << "the second result shows the new best and its mark";
    SettleSaves();
    const int best = SavedBest();
    EXPECT_EQ(FileContents(BestFile()), FormatBestScore(best));

    // A new run: the title shows the best; a standing game does not beat it.
    bool titleShows = false, resultShows = false, playedAgain = false;
    DriveProgram(Watched(ComfortGames(1), [&](const DrivenFlip& f) {
        playedAgain = playedAgain || f.Play();
        if (f.Play()) return;
        if (!playedAgain) titleShows = ShowsText(f.screen, font, kTitleBestX, kTitleBestY, Line(best, false));
        else resultShows = ShowsText(f.screen, font, CentredX(Line(best, false)), kResultBestY, Line(best, false));
    }));
    EXPECT_TRUE(titleShows);
    EXPECT_TRUE(resultShows);

    // --classic: no best read or kept.
    bool classicShows = false, classicPlayed = false;
    const DrivenRun classic = DriveProgram(Watched(
        ClassicGames(1, {}, [](int, int frame) { if (frame == 2) PushKeyDown(SDLK_RIGHT); }),
        [&](const DrivenFlip& f) {
            const bool play = f.Play();
            SDL_Surface* screen = f.screen;
            classicPlayed = classicPlayed || play;
            if (play || f.count < kTitleKeyPass) return;
            classicShows = classicShows || ShowsText(screen, font, kTitleBestX, kTitleBestY, "BEST") ||
                           ShowsText(screen, font, CentredX(Line(best, false)), kResultBestY, "BEST") ||
                           ShowsText(screen, font, kClassicResultBestX, kClassicResultBestY, "BEST");
        }));
    EXPECT_EQ(classic.exitCode, 1);
    EXPECT_FALSE(classicShows);
    EXPECT_EQ(SavedBest(), best) << "a --classic game never replaces the default game's best";
    SDL_FreeSurface(font);
}

// A damaged best score file: one line, then the run plays as ever, and its best replaces the file.
TEST(BestScore, DamagedFileLetsTheGamePlay)
{
    TempDir dir;
    WriteSampleGameData(dir);
    PutBestFile("farrun-best-score 1\nscore 12x\n");
    testing::internal::CaptureStderr();
    const DrivenRun run = DriveProgram(ComfortGames(1, {}, [](int, int frame) {
        if (frame == 2) PushKeyDown(SDLK_RIGHT);
    }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.frames.size(), 1u);
    EXPECT_GT(run.frames[0], 1);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("is damaged"), std::string::npos) << said;
    int best = 0;
    EXPECT_EQ(ParseBestScore(FileContents(BestFile()), &best), BestFileState::kValid);
    EXPECT_GT(best, 0);
}

// Two games running side by side against one file: the one that ends later with a lower score
// leaves the higher one in place and shows it as the best. Games in processes of their own, all
// ending at once, leave the highest of their scores.
TEST(BestScore, TwoRunningGamesKeepTheHigherScore)
{
    std::filesystem::remove_all(TestDataHome() + "/farrun");
    BestScore first, second;
    LoadBest(first, BestScorePath());
    LoadBest(second, BestScorePath());
    EXPECT_TRUE(first.Offer(433));
    SettleSaves(first);
    // 186 beats the best this game read at its start; the save's answer brings the better one.
    EXPECT_TRUE(second.Offer(186));
    SettleSaves(second);
    EXPECT_FALSE(second.Beaten());
    EXPECT_EQ(second.Best(), 433);
    EXPECT_EQ(FileContents(BestFile()), FormatBestScore(433));

    std::filesystem::remove_all(TestDataHome() + "/farrun");
    constexpr int kGames = 8;
    fflush(stdout);
    std::vector<pid_t> children;
    for (int i = 0; i < kGames; i++) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // As the program ends: a save that found another's lock is tried again on the way out.
            RunState game;
            game.bestScore.Load(BestScorePath());
            game.bestScore.Offer(100 + (i * 37) % kGames);
            FinishSaves(game);
            _exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) waitpid(child, nullptr, 0);
    EXPECT_EQ(FileContents(BestFile()), FormatBestScore(100 + kGames - 1));
}

// A FIFO where the file would be: named once, read as no best without waiting for a writer, and
// left as it is by a new best; the temporary files of saves killed midway go at the next save.
TEST(BestScore, SpecialFileAndStaleTemporaries)
{
    std::filesystem::remove_all(TestDataHome() + "/farrun");
    std::filesystem::create_directories(TestDataHome() + "/farrun");
    ASSERT_EQ(mkfifo(BestFile().c_str(), 0644), 0);
    BestScore best;
    const std::string said = LoadBest(best, BestScorePath());
    EXPECT_EQ(best.Best(), 0);
    EXPECT_NE(said.find("is not a regular file"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    testing::internal::CaptureStderr();
    best.Offer(50);
    SettleSaves(best);
    const std::string saved = testing::internal::GetCapturedStderr();
    EXPECT_NE(saved.find("not a regular file"), std::string::npos) << saved;
    struct stat st {};
    ASSERT_EQ(stat(BestFile().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";

    std::filesystem::remove(BestFile());
    const std::string dir = TestDataHome() + "/farrun/";
    for (const char* stale : {".best-score.aB3xYz", ".best-score.000000"}) std::ofstream(dir + stale) << "farrun-best";
    std::ofstream(dir + ".best-score.keep-me") << "not a temporary file of ours";
    BestScore again;
    LoadBest(again, BestScorePath());
    EXPECT_TRUE(again.Offer(60));
    SettleSaves(again);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".best-score.keep-me", "best-score"}));
}

// Another program holds the lock on the data directory as a game sets a new best: the save
// neither waits nor is lost. It is named once, kept, and made by a later try once the lock is let
// go; the best shows at once.
TEST(BestScore, ALockHeldElsewhereDelaysTheSaveOnly)
{
    std::filesystem::remove_all(TestDataHome() + "/farrun");
    std::filesystem::create_directories(TestDataHome() + "/farrun");
    const int lock = open((TestDataHome() + "/farrun").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    BestScore best;
    best.Load(BestScorePath());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(best.Offer(321));
    SettleSaves(best);
    SettleSaves(best);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(best.Best(), 321);
    EXPECT_TRUE(best.Unsaved());
    EXPECT_FALSE(std::filesystem::exists(BestFile()));
    EXPECT_EQ(said, "farrun: the best score was not saved yet: " + TestDataHome() +
                        "/farrun is locked by another program\n");
    close(lock);
    SettleSaves(best);
    SettleSaves(best);
    EXPECT_FALSE(best.Unsaved());
    EXPECT_EQ(FileContents(BestFile()), FormatBestScore(321));
    std::filesystem::remove_all(TestDataHome() + "/farrun");
}

// A game played slower (--speed 70) is assisted: its result says so, marks nothing new and plays
// no best's tune, and neither the best score nor the best run is written. The same game at full
// speed sets both.
TEST(BestScore, AnAssistedGameIsKeptApart)
{
    TempDir dir;
    WriteFallThroughGame(dir);
    std::filesystem::copy_file(std::string(FARRUN_DATA_DIR) + "/Images/font.bmp", dir.Path() + "/Images/font.bmp",
                               std::filesystem::copy_options::overwrite_existing);
    SDL_Surface* font = SDL_LoadBMP("Images/font.bmp");
    ASSERT_NE(font, nullptr);
    struct Case { std::vector<std::string> args; bool assisted; };
    const Case cases[] = {{{"--speed", "70"}, true}, {{"--speed", "100"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assisted ? "assisted" : "full speed");
        std::filesystem::remove_all(TestDataHome() + "/farrun");
        bool markShown = false, newShown = false, played = false;
        const DrivenRun run = DriveProgram(Watched(
            ComfortGames(1, c.args, [&](int, int frame) {
                if (frame == 2) PushKeyDown(SDLK_RIGHT);
            }),
            [&](const DrivenFlip& f) {
                played = played || f.Play();
                if (f.Play() || !played) return;
                // The story's lines from under the heading; the mark is the last.
                markShown = false;
                newShown = false;
                for (int y = kRestRow + 27; y < kRestRow + 27 + 9 * 7; y += 9) {
                    markShown = markShown || ShowsText(f.screen, font, CentredX("ASSISTED"), y, "ASSISTED");
                    // A new best's line: every "BEST nnnnnn NEW" is as long as this one.
                    newShown = newShown || ShowsText(f.screen, font, CentredX(Line(0, true)), y, "BEST");
                }
            }));
        ASSERT_EQ(run.frames.size(), 1u);
        SettleSaves();
        EXPECT_EQ(markShown, c.assisted);
        EXPECT_EQ(newShown, !c.assisted);
        EXPECT_EQ(Exists(BestFile()), !c.assisted);
        EXPECT_EQ(Exists(TestDataHome() + "/farrun/best-run"), !c.assisted);
    }
    SDL_FreeSurface(font);
    std::filesystem::remove_all(TestDataHome() + "/farrun");
}
