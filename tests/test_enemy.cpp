#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Enemy.h"
#include "GameRandom.h"
#include "GameBase.h"
#include "TestSupport.h"

namespace {
constexpr Rgb kShotColour = {255, 0, 0};
constexpr Rgb kBackground = {0, 0, 255};

// A plain 32-bit surface without alpha, so a drawn shot reads back as its own colour.
SDL_Surface* MakeCanvas()
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, kBackground.r, kBackground.g, kBackground.b));
    return s;
}

int ActiveCount(const EnemyClass& e)
{
    int n = 0;
    for (const EnemyShot& s : e.shot) n += s.active != 0;
    return n;
}

void PlaceShot(EnemyShot& s, float x, float y, float speed)
{
    s.active = 1;
    s.x = x;
    s.y = y;
    s.speed = speed;
}
}

// The stage's own time sequence: 100 falling by 0.025 in single precision, one MakeShot per frame.
// Every spawned shot is taken away at once, so the pacing alone decides when the next one comes.
TEST(EnemyPacing, SpawnFramesFollowTheRemainingTime)
{
    TempDir dir;
    EnemyClass enemy;
    float time = kStartTime;
    std::vector<int> spawnFrames;
    std::vector<float> spawnTimes;
    for (int frame = 1; frame <= 4000; frame++) {
        time = time - kTimeStep;
        enemy.MakeShot(time);
        if (enemy.shot[0].active == 0) continue;
        if (spawnFrames.empty()) {
            // The first frame of a stage spawns in slot 0 at the right edge and waits 99 + 15 frames.
            EXPECT_EQ(enemy.shot[0].x, 420.0f);
            EXPECT_EQ(enemy.shotWait, 114);
        }
        EXPECT_EQ(ActiveCount(enemy), 1) << "frame " << frame;
        spawnFrames.push_back(frame);
        spawnTimes.push_back(time);
        enemy.shot[0].active = 0;
    }

    ASSERT_GE(spawnFrames.size(), 5u);
    EXPECT_EQ(std::vector<int>(spawnFrames.begin(), spawnFrames.begin() + 5),
              (std::vector<int>{1, 115, 227, 336, 442}));

    // Gaps only shrink as the time runs down, from 114 frames to 15 once less than 1.0 remains.
    int lastGap = 0;
    bool sawFinalGap = false;
    for (size_t i = 1; i < spawnFrames.size(); i++) {
        const int gap = spawnFrames[i] - spawnFrames[i - 1];
        SCOPED_TRACE(spawnFrames[i]);
        if (i == 1) {
            EXPECT_EQ(gap, 114);
        } else {
            EXPECT_LE(gap, lastGap);
        }
        EXPECT_GE(gap, 15);
        if (spawnTimes[i - 1] < 1.0f) {
            EXPECT_EQ(gap, 15);
            sawFinalGap = true;
        }
        lastGap = gap;
    }
    EXPECT_TRUE(sawFinalGap);
    EXPECT_EQ(lastGap, 15);
}

TEST(EnemyPool, FullPoolSpawnsNothingAndTheLowestFreedSlotIsReused)
{
    TempDir dir;
    EnemyClass enemy;
    for (int i = 0; i < kShotCount; i++) {
        enemy.shotWait = 0;
        enemy.MakeShot(50.0f);
        ASSERT_EQ(enemy.shot[i].active, 1) << "slot " << i;
    }
    for (EnemyShot& s : enemy.shot) s.x = 200.0f;

    // The countdown runs out with the pool full: nothing spawns and the countdown stays run out,
    // so the next free slot is used at once.
    enemy.shotWait = 1;
    enemy.MakeShot(50.0f);
    EXPECT_EQ(enemy.shotWait, 0);
    EXPECT_EQ(ActiveCount(enemy), kShotCount);
    for (const EnemyShot& s : enemy.shot) EXPECT_EQ(s.x, 200.0f);

    enemy.shot[12].active = 0;
    enemy.shot[5].active = 0;
    enemy.MakeShot(50.0f);
    EXPECT_EQ(enemy.shot[5].active, 1);
    EXPECT_EQ(enemy.shot[5].x, 420.0f);
    EXPECT_EQ(enemy.shot[12].active, 0);
    EXPECT_EQ(enemy.shotWait, 65);
}

// A shot is drawn where it stands (truncated) and leaves the pool only once it is left of -32.
TEST(EnemyDraw, ShotIsFreedOnlyAfterBeingDrawnPastTheLeftEdge)
{
    TempDir dir;
    dir.MakeDir("Images");
    WriteSolidBmp("Images/Beam.bmp", 32, 32, kShotColour);
    EnemyClass enemy;
    struct Case { float x; int kept; bool column0Shows; };
    const Case cases[] = {{-31.0f, 1, true}, {-32.0f, 1, false}, {-33.0f, 0, false}, {-200.0f, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SDL_Surface* canvas = MakeCanvas();
        for (EnemyShot& s : enemy.shot) s.active = 0;
        PlaceShot(enemy.shot[7], c.x, 100.0f, 1.0f);
        enemy.DrawAllShot(canvas);
        EXPECT_EQ(enemy.shot[7].active, c.kept);
        EXPECT_EQ(ReadRgb(canvas, 0, 100) == kShotColour, c.column0Shows);
        SDL_FreeSurface(canvas);
    }
}

// Only the 32x32 cell at (0, 0) of the sheet is drawn, and its black pixels are not.
TEST(EnemyDraw, FirstCellOfTheSheetWithBlackTransparent)
{
    TempDir dir;
    dir.MakeDir("Images");
    // Cell (0, 0): left half black, right half red; everything beyond it green.
    WriteBmp24("Images/Beam.bmp", 64, 64, [](int x, int y) -> Rgb {
        if (x >= 32 || y >= 32) return {0, 255, 0};
        return x < 16 ? Rgb{0, 0, 0} : kShotColour;
    });
    EnemyClass enemy;
    SDL_Surface* canvas = MakeCanvas();
    for (EnemyShot& s : enemy.shot) s.active = 0;
    PlaceShot(enemy.shot[0], 100.0f, 50.0f, 2.0f);
    enemy.DrawAllShot(canvas);

    EXPECT_EQ(ReadRgb(canvas, 100, 50), kBackground);   // black is transparent
    EXPECT_EQ(ReadRgb(canvas, 115, 81), kBackground);
    EXPECT_EQ(ReadRgb(canvas, 116, 50), kShotColour);
    EXPECT_EQ(ReadRgb(canvas, 131, 81), kShotColour);
    EXPECT_EQ(ReadRgb(canvas, 132, 50), kBackground);   // nothing past the cell
    EXPECT_EQ(ReadRgb(canvas, 116, 82), kBackground);
    EXPECT_EQ(ReadRgb(canvas, 99, 50), kBackground);
    SDL_FreeSurface(canvas);
}

// From the right edge to the free slot: moved by its speed plus the scroll, drawn, freed past -32.
TEST(EnemyMove, FramesFromEntryUntilFreed)
{
    TempDir dir;
    EnemyClass enemy;
    SDL_Surface* canvas = MakeCanvas();
    struct Case { float speed; int scroll; int frames; float lastX; };
    const Case cases[] = {{1.0f, 0, 453, -33.0f}, {2.0f, 0, 227, -34.0f}, {1.0f, 3, 114, -36.0f}, {2.0f, 5, 65, -35.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " scroll " << c.scroll);
        for (EnemyShot& s : enemy.shot) s.active = 0;
        PlaceShot(enemy.shot[0], 420.0f, 120.0f, c.speed);
        int frames = 0;
        while (enemy.shot[0].active != 0 && frames < 1000) {
            enemy.MoveAllShot(c.scroll);
            enemy.DrawAllShot(canvas);
            frames++;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(enemy.shot[0].x, c.lastX);
    }
    SDL_FreeSurface(canvas);
}

// The game's own generator gives what the C library's rand() gives after the same srand(), the
// unseeded start (1) and seeds that are 0 or do not fit a signed word among them.
TEST(EnemyRandom, OwnGeneratorIsTheCLibrarysSequence)
{
    for (const unsigned seed : {1u, 0u, 2u, 7u, 12345u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        GameRandom own;
        own.Seed(seed);
        srand(seed);
        int differences = 0;
        for (int i = 0; i < 2000; i++) differences += own.Next() != rand();
        EXPECT_EQ(differences, 0);
        own.Restart();
        srand(seed);
        EXPECT_EQ(own.Next(), rand()) << "a restart starts from the same seed";
    }
    GameRandom unseeded;
    srand(1);
    EXPECT_EQ(unseeded.Next(), rand());
}

// rand() is never seeded: the game's heights and speeds are the standard library's default
// sequence (the one srand(1) restarts), and a second EnemyClass continues it.
TEST(EnemyRandom, HeightsAndSpeedsAreTheUnseededSequence)
{
    TempDir dir;
    struct Spawn { int y; int speed; };
    std::vector<Spawn> seen;
    for (int game = 0; game < 2; game++) {
        EnemyClass enemy;
        for (int i = 0; i < 30; i++) {
            enemy.shotWait = 0;
            enemy.MakeShot(10.0f);
            const EnemyShot& s = enemy.shot[i % kShotCount];
            ASSERT_EQ(s.active, 1);
            seen.push_back({static_cast<int>(s.y), static_cast<int>(s.speed)});
            if (i >= kShotCount - 1) enemy.shot[(i + 1) % kShotCount].active = 0;
        }
    }
    srand(1);
    bool bothSpeeds[3] = {false, false, false};
    for (size_t i = 0; i < seen.size(); i++) {
        SCOPED_TRACE(i);
        const int y = rand() % 250;
        const int speed = rand() % 2 + 1;
        EXPECT_EQ(seen[i].y, y);
        EXPECT_EQ(seen[i].speed, speed);
        bothSpeeds[seen[i].speed == 2 ? 2 : 1] = true;
    }
    EXPECT_TRUE(bothSpeeds[1] && bothSpeeds[2]);
}

namespace {
// The only file of a shot game: a one-colour shot sheet, so a drawn shot shows whole.
void WriteShotSheet() { WriteSolidBmp("Images/Beam.bmp", 32, 32, kShotColour); }
}

// The first frame spawns in slot 0 at 420 and moves the shot before the frame is drawn.
TEST(EnemyInGame, FirstFrameSpawnsAndMovesBeforeDrawing)
{
    BareGame g(WriteShotSheet);
    GameBase& game = *g.game;
    game.UpdateTask();
    const EnemyShot& s = game.enemy.shot[0];
    ASSERT_EQ(s.active, 1);
    EXPECT_EQ(game.enemy.shotWait, 114);   // paced by the time after this frame's decrease
    EXPECT_EQ(s.x, 420.0f - s.speed);
    for (int i = 1; i < kShotCount; i++) EXPECT_EQ(game.enemy.shot[i].active, 0);

    game.Draw();
    const int y = static_cast<int>(s.y);
    EXPECT_EQ(ReadRgb(game.present.frame, static_cast<int>(s.x), y), kShotColour);
    EXPECT_NE(ReadRgb(game.present.frame, static_cast<int>(s.x) - 1, y), kShotColour);
}

// Shots are carried by the scroll of the previous update; a knocked-out character keeps its
// last scroll while the score stands still, so the shots go on flying by speed plus that.
TEST(EnemyInGame, KnockedOutCharacterKeepsCarryingTheShots)
{
    BareGame g(WriteShotSheet);
    GameBase& game = *g.game;
    game.chara.damageState = 1;
    game.chara.animX = 80;   // early in the tumble: it lasts longer than this test
    game.chara.scrollStep = 3;
    game.enemy.shotWait = 1000;
    PlaceShot(game.enemy.shot[4], 300.0f, 50.0f, 2.0f);
    for (int frame = 1; frame <= 3; frame++) {
        game.UpdateTask();
        game.Draw();
        EXPECT_EQ(game.enemy.shot[4].x, 300.0f - 5.0f * frame);
        EXPECT_EQ(game.score, 0);
        EXPECT_EQ(game.chara.scrollStep, 3);
    }
}

// Shots are drawn after the character, so a shot passing over it covers it.
TEST(EnemyInGame, ShotsAreDrawnOverTheCharacter)
{
    BareGame g(WriteShotSheet);
    const Rgb charaColour = {0, 255, 255};
    WriteSolidBmp("Images/RAZAVID.bmp", 17 * 32, 8 * 32, charaColour);
    GameBase& game = *g.game;
    ASSERT_EQ(game.chara.image.LoadImage("./Images/RAZAVID.bmp"), 1);
    // Immune, so the shot stays in play, and at an even protection count, so the pose is drawn.
    game.chara.y = 100;
    game.chara.reviveWait = 50;
    game.chara.invincibleFlg = 61;
    game.enemy.shotWait = 1000;
    PlaceShot(game.enemy.shot[2], 127.0f, 105.0f, 1.0f);
    game.UpdateTask();
    game.Draw();
    ASSERT_EQ(game.enemy.shot[2].active, 1);
    const int cx = game.chara.x, cy = game.chara.y;
    EXPECT_EQ(ReadRgb(game.present.frame, cx + 20, cy + 10), kShotColour);
    EXPECT_EQ(ReadRgb(game.present.frame, cx + 2, cy + 2), charaColour);
}
