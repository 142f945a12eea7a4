// The default game's result screen, read back from the screen: the lines that tell how each run
// ended, and that none of them lies over the result picture's art.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BestScore.h"
#include "CourseSections.h"
#include "DataFiles.h"
#include "GameBase.h"
#include "Ghost.h"
#include "Splits.h"
#include "Demo.h"
#include "Medals.h"
#include "ResultStory.h"
#include "SpriteClass.h"
#include "StatusText.h"
#include "TestSupport.h"

namespace {
constexpr int kRestRow = 1;   // the picture's top once it rests
constexpr int kGlyph = 8;
// The result lines' rows, one under the other between the heading and the plate.
constexpr int kFirstLineY = kRestRow + 27, kLinePitch = 9;
constexpr int LineY(int line) { return kFirstLineY + kLinePitch * line; }
// The designed score: its label and six digits on the plate.
constexpr int kScoreLeft = 60, kScoreTop = kRestRow + 100, kScoreRight = 190 + 6 * 21, kScoreBottom = kScoreTop + 32;
// A star of the sky is a few pixels; anything larger that differs from its row's sky is art.
constexpr int kStarMostPixels = 6;
constexpr int kSkyTolerance = 6;

int CentredX(const std::string& line) { return (kScreenWidth - kGlyph * static_cast<int>(line.size())) / 2; }

// Glyph cells of the sheet spell text, centred, at row y of the screen.
bool ShowsCentred(SDL_Surface* screen, SDL_Surface* font, int y, const std::string& text)
{
    const int x = CentredX(text);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == ' ') continue;
        const int cell = static_cast<unsigned char>(text[i]) - 32;
        for (int dy = 0; dy < kGlyph; dy++)
            for (int dx = 0; dx < kGlyph; dx++)
                if (!NearRgb(ReadRgb(font, 8 * (cell % 16) + dx, 8 * (cell / 16) + dy),
                             ReadRgb(screen, x + 8 * static_cast<int>(i) + dx, y + dy)))
                    return false;
    }
    return true;
}

// The art of a picture: pixels that differ from the most common colour of their row (the sky's
// gradient runs down the rows), in patches larger than a star.
std::vector<bool> ArtOf(SDL_Surface* picture)
{
    const int w = picture->w, h = picture->h;
    std::vector<bool> differs(static_cast<size_t>(w * h)), art(static_cast<size_t>(w * h));
    for (int y = 0; y < h; y++) {
        std::map<Uint32, int> counts;
        for (int x = 0; x < w; x++) {
            const Rgb c = ReadRgb(picture, x, y);
            counts[(Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b]++;
        }
        Uint32 sky = 0;
        int most = 0;
        for (const auto& [colour, n] : counts)
            if (n > most) sky = colour, most = n;
        const Rgb skyRgb{static_cast<Uint8>(sky >> 16), static_cast<Uint8>(sky >> 8), static_cast<Uint8>(sky)};
        for (int x = 0; x < w; x++) differs[static_cast<size_t>(y * w + x)] = !NearRgb(ReadRgb(picture, x, y), skyRgb, kSkyTolerance);
    }
    std::vector<bool> seen(differs.size());
    for (size_t start = 0; start < differs.size(); start++) {
        if (!differs[start] || seen[start]) continue;
        std::vector<size_t> patch{start}, todo{start};
        seen[start] = true;
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            const int x = static_cast<int>(at) % w, y = static_cast<int>(at) / w;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[0] >= w || n[1] < 0 || n[1] >= h) continue;
                const size_t i = static_cast<size_t>(n[1] * w + n[0]);
                if (differs[i] && !seen[i]) {
                    seen[i] = true;
                    patch.push_back(i);
                    todo.push_back(i);
                }
            }
        }
        if (patch.size() > static_cast<size_t>(kStarMostPixels))
            for (size_t i : patch) art[i] = true;
    }
    return art;
}

// Right held from frame 2: the runner crosses the course and meets its fire.
void RunRight(int, int frame)
{
    if (frame == 2) PushKeyDown(SDLK_RIGHT);
}
// The first game's runner stops at this frame in the meadow and hops in place, a short jump
// every kHopFrames (up held for half of them), until the default game's eased fire (the same
// every game) knocks it out of all its lives before the clock runs out. Standing still, or with
// hops every 40 to 60 frames, it kept a life at every stopping frame tried (45, 300, 900); with
// hops every 30 frames it lost them all stopping anywhere from frame 100 to 1200.
constexpr int kStandFrame = 400;
constexpr int kHopFrames = 30;
}  // namespace

// Two games of the default game on the built data, recorded so that their endings are known: the
// first runs a little, then hops in place and is knocked out of lives; the second runs and jumps. Each result screen
// at rest says how its run ended, the section reached, the best (the first game's too), the ghost
// (the second game races the first) and the medal; and no line of it covers the picture's art,
// which every line avoids at every scale, as the window enlarges this picture whole.
TEST(ResultScreen, TellsTheStoryClearOfTheArt)
{
    TempDir dir;
    dir.CopyGameData();
    std::filesystem::remove_all(TestDataHome() + "/farrun");
    SDL_Surface* font = SDL_LoadBMP(kFontFile);
    SDL_Surface* picture = SDL_LoadBMP(kResultImageFile);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(picture, nullptr);
    const std::vector<bool> art = ArtOf(picture);

    SDL_Surface* last[3] = {nullptr, nullptr, nullptr};   // each game's last result picture
    bool played[3] = {false, false, false};
    const std::string demoPath = dir.Path() + "/run.demo";
    const DrivenRun run = DriveProgram(Watched(ComfortGames(2, {"--record", demoPath}, [](int game, int frame) {
            RunRight(game, frame);
            if (game == 1 && frame == kStandFrame) PushKeyUp(SDLK_RIGHT);
            if (game == 1 && frame > kStandFrame && frame % kHopFrames == 0) PushKeyDown(SDLK_UP);
            if (game == 1 && frame > kStandFrame && frame % kHopFrames == kHopFrames / 2) PushKeyUp(SDLK_UP);
            if (game == 2 && frame % 90 == 0) PushKeyDown(SDLK_UP);
            if (game == 2 && frame % 90 == 20) PushKeyUp(SDLK_UP);
        }), [&](const DrivenFlip& f) {
            played[f.game] = played[f.game] || f.Play();
            if (f.Play() || !played[f.game]) return;
            SDL_FreeSurface(last[f.game]);
            last[f.game] = SDL_ConvertSurface(f.screen, f.screen->format, SDL_SWSURFACE);
        }));
    ASSERT_EQ(run.frames.size(), 2u) << run.output;
    DemoFile demo;
    std::string error;
    ASSERT_TRUE(ReadDemo(demoPath, &demo, &error)) << error;
    ASSERT_EQ(demo.games.size(), 2u);
    ASSERT_LT(demo.games[0].endLives, 0) << "the standing runner ran out of lives";
    ASSERT_GT(demo.games[0].endScore, 0);
    ASSERT_GT(demo.games[1].endScore, demo.games[0].endScore);

    CourseSections sections;
    sections.Load(kSectionsFile, demo.listNames);
    ASSERT_EQ(sections.Count(), 3);
    for (int game = 1; game <= 2; game++) {
        SCOPED_TRACE("game " + std::to_string(game));
        const DemoGame& ended = demo.games[static_cast<size_t>(game - 1)];
        SDL_Surface* screen = last[game];
        ASSERT_NE(screen, nullptr);
        const int lives = ended.endLives;
        const std::string section = sections.At(sections.OfScore(ended.endScore)).name;
        EXPECT_TRUE(ShowsCentred(screen, font, LineY(0), EndingLine(EndingOf(lives), lives, section)));
        EXPECT_TRUE(ShowsCentred(screen, font, LineY(1), BestLine(ended.endScore, true))) << "each game set a new best";
        // The first game has no best run to race: its medal moves up.
        if (game == 2) {
            EXPECT_TRUE(ShowsCentred(screen, font, LineY(2), GhostLine(ended.endScore - demo.games[0].endScore)));
        }
        EXPECT_TRUE(ShowsCentred(screen, font, LineY(game == 2 ? 3 : 2), MedalLine(ended.endScore)));

        // Every pixel that is not the picture's (the lines, and the designed score on its plate)
        // lies where the picture has no art.
        int drawn = 0, onArt = 0;
        for (int y = kRestRow; y < kScreenHeight; y++)
            for (int x = 0; x < kScreenWidth; x++) {
                if (x >= kScoreLeft && x < kScoreRight && y >= kScoreTop && y < kScoreBottom) continue;
                if (Same565(ReadRgb(screen, x, y), ReadRgb(picture, x, y - kRestRow))) continue;
                drawn++;
                if (art[static_cast<size_t>((y - kRestRow) * kScreenWidth + x)]) onArt++;
            }
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(onArt, 0) << "result lines cover the picture's art";
        // The row above the resting picture keeps a row of the picture from its last bounce, never
        // a strip of a line's lettering.
        bool onePictureRow = false;
        for (int r = 0; r < kScreenHeight && !onePictureRow; r++) {
            onePictureRow = true;
            for (int x = 0; x < kScreenWidth && onePictureRow; x++)
                onePictureRow = Same565(ReadRgb(screen, x, 0), ReadRgb(picture, x, r));
        }
        EXPECT_TRUE(onePictureRow) << "the top row shows more than the picture";
    }
    for (SDL_Surface* s : last) SDL_FreeSurface(s);
    SDL_FreeSurface(font);
    SDL_FreeSurface(picture);
    std::filesystem::remove_all(TestDataHome() + "/farrun");
}

// The result screen has room for every line a run can show, now and to come (a section's best,
// a race against a named best, the day's course, an assisted game's mark): with all seven at
// their longest, each stands clear of the picture's art, at least 2 pixels under the window's top
// edge and 2 pixels away from the score's plate on every side.
TEST(ResultScreen, RoomForEveryLine)
{
    constexpr int kMargin = 2;
    TempDir dir;
    dir.CopyGameData();
    CSprite font;
    ASSERT_TRUE(font.LoadImage(kFontFile));
    SDL_Surface* picture = SDL_LoadBMP(kResultImageFile);
    ASSERT_NE(picture, nullptr);
    const std::vector<bool> art = ArtOf(picture);
    // The plate: the box drawn in its border's colour.
    const Rgb kPlateBorder = {0x70, 0x80, 0xe0};
    int plateLeft = kScreenWidth, plateTop = kScreenHeight, plateRight = -1, plateBottom = -1;
    for (int y = 0; y < picture->h; y++)
        for (int x = 0; x < picture->w; x++)
            if (NearRgb(ReadRgb(picture, x, y), kPlateBorder, 2)) {
                plateLeft = std::min(plateLeft, x), plateRight = std::max(plateRight, x);
                plateTop = std::min(plateTop, y + kRestRow), plateBottom = std::max(plateBottom, y + kRestRow);
            }
    ASSERT_GT(plateRight, plateLeft);
    // The designed score stands on the plate.
    ASSERT_LE(plateTop, kScoreTop);
    ASSERT_GE(plateBottom, kScoreBottom - 1);

    const std::vector<std::string> lines = {
        EndingLine(RunEnding::kFinished, 3, "meadow"), BestLine(999999, true), "MEADOW BEST 31.1 NEW",
        GhostLine(-999999), "AHEAD OF ALEX BY 312", MedalLine(1), "DAILY 2026-12-14  ASSISTED",
    };
    ASSERT_EQ(lines.size(), static_cast<size_t>(kStoryMostLines));
    SDL_Surface* bare = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
    SDL_Rect rest = {0, kRestRow, 0, 0};
    SDL_BlitSurface(picture, nullptr, bare, &rest);
    SDL_BlitSurface(picture, nullptr, screen, &rest);
    DrawStory(font, lines, kRestRow, screen);
    for (size_t i = 0; i < lines.size(); i++)
        EXPECT_TRUE(ShowsCentred(screen, font.surface, LineY(static_cast<int>(i)), lines[i])) << lines[i];
    int drawn = 0, onArt = 0, nearTop = 0, nearPlate = 0;
    for (int y = 0; y < kScreenHeight; y++)
        for (int x = 0; x < kScreenWidth; x++) {
            if (Same565(ReadRgb(screen, x, y), ReadRgb(bare, x, y))) continue;
            drawn++;
            if (y >= kRestRow && art[static_cast<size_t>((y - kRestRow) * kScreenWidth + x)]) onArt++;
            if (y < kMargin) nearTop++;
            if (x >= plateLeft - kMargin && x <= plateRight + kMargin && y >= plateTop - kMargin && y <= plateBottom + kMargin)
                nearPlate++;
        }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(onArt, 0) << "result lines cover the picture's art";
    EXPECT_EQ(nearTop, 0) << "a line touches the window's top edge";
    EXPECT_EQ(nearPlate, 0) << "a line touches the score's plate";
    SDL_FreeSurface(screen);
    SDL_FreeSurface(bare);
    SDL_FreeSurface(picture);
}

// A split in a real game's picture: on reaching a section's start the section and the time stand
// under the status line at the window's right edge in the status line's glyphs, the difference
// after them in green ahead of the best run and in red behind; the status line's row is left as
// it was, and a second later the split is gone.
TEST(SplitsOnScreen, DrawnUnderTheStatusLineAheadAndBehind)
{
    for (bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "ahead" : "behind");
        BareGame g([] {
            std::filesystem::copy(FARRUN_DATA_DIR, ".", std::filesystem::copy_options::recursive |
                                                          std::filesystem::copy_options::overwrite_existing);
        });
        GameBase& game = *g.game;
        ASSERT_EQ(game.sections.Count(), 3);
        const int ruins = game.sections.At(1).startScore;
        GhostRun best;   // 3 pixels a frame: ahead when faster, behind when slower
        for (int i = 1; i <= 4000; i++) best.frames.push_back({3 * i, 150, 0, 0});
        game.splits.Begin(&game.sections, &best);
        const int step = ahead ? 4 : 2;
        int frames = 0;
        for (int score = step; !game.splits.View().shown; score += step) {
            game.splits.NoteFrame(score);
            frames++;
        }
        SDL_Surface* font = SDL_LoadBMP(kFontFile);
        ASSERT_NE(font, nullptr);
        SDL_FillRect(game.present.frame, nullptr, 0);
        game.text.DrawSplits(game.font, game.splits.View(), game.present.frame);
        const std::string label = "RUINS " + SplitTime(frames) + " ";
        const std::string difference = SplitDifference(frames, best.FrameReaching(ruins));
        const int width = 8 * static_cast<int>(label.size() + difference.size());
        const int left = kScreenWidth - 10 - width, top = 10 + 8 + 2;
        // The label reads in the status line's own glyphs.
        for (size_t i = 0; i < label.size(); i++) {
            if (label[i] == ' ') continue;
            const int cell = static_cast<unsigned char>(label[i]) - 32;
            for (int d = 0; d < 64; d++)
                ASSERT_TRUE(NearRgb(ReadRgb(font, 8 * (cell % 16) + d % 8, 8 * (cell / 16) + d / 8),
                                    ReadRgb(game.present.frame, left + 8 * static_cast<int>(i) + d % 8, top + d / 8)))
                    << label;
        }
        // The difference's lettering is green ahead, red behind.
        int green = 0, red = 0;
        for (int y = top; y < top + 8; y++)
            for (int x = left + 8 * static_cast<int>(label.size()); x < left + width; x++) {
                const Rgb c = ReadRgb(game.present.frame, x, y);
                if (c.g > 200 && c.r < 160) green++;
                if (c.r > 200 && c.g < 140) red++;
            }
        EXPECT_GT(ahead ? green : red, 0) << difference;
        EXPECT_EQ(ahead ? red : green, 0) << difference;
        EXPECT_EQ(difference[0], ahead ? '-' : '+');
        // Nothing on the status line's row, nothing left of the split.
        for (int y = 0; y < top; y++)
            for (int x = 0; x < kScreenWidth; x++) ASSERT_EQ(ReadRgb(game.present.frame, x, y), (Rgb{0, 0, 0}));
        // About a second later it is gone.
        for (int i = 0; i < kSplitShownFrames; i++) game.splits.NoteFrame(ruins + 1);
        EXPECT_FALSE(game.splits.View().shown);
        SDL_FreeSurface(font);
    }
}
