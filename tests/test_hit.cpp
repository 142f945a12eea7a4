#include <gtest/gtest.h>

#include "CharaClass.h"
#include "Enemy.h"
#include "GameBase.h"
#include "HitClass.h"
#include "TestSupport.h"

namespace {
// A character standing still at (110, 100), open to hits, and an empty pool.
struct HitScene {
    TempDir dir;
    CChara chara;
    EnemyShot shots[kShotCount];
    HitClass hit;
    HitScene()
    {
        chara.x = 110;
        chara.y = 100;
        chara.invincibleFlg = 0;
        chara.reviveWait = 0;
        chara.dashDelay = 0;
        for (EnemyShot& s : shots) s = {0.0f, 0.0f, 0, 1.0f};
    }
    void Place(int slot, float x, float y) { shots[slot] = {x, y, 1, 1.0f}; }
};
}

// Both boxes are 32x20 with open right and bottom edges: touching along an edge is no hit.
TEST(Hit, BoxOverlapWithOpenEdges)
{
    struct Case { float x, y; bool hits; };
    const Case cases[] = {
        {78, 100, false}, {79, 100, true},    // left of the character
        {141, 100, true}, {142, 100, false},  // right of it
        {110, 80, false}, {110, 81, true},    // above
        {110, 119, true}, {110, 120, false},  // below
        {79, 81, true}, {78, 81, false}, {141, 119, true}, {142, 120, false},   // corners
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shot at (" << c.x << ", " << c.y << ")");
        HitScene scene;
        scene.Place(9, c.x, c.y);
        scene.hit.HitSystem(&scene.chara, scene.shots);
        EXPECT_EQ(scene.shots[9].active, c.hits ? 0 : 1);
        EXPECT_EQ(scene.chara.damageState, c.hits ? 2 : 0);
    }
}

// Every overlapping shot goes, but the frame costs the character one life.
TEST(Hit, TwoOverlappingShotsBothGoForOneLife)
{
    HitScene scene;
    scene.Place(3, 100, 95);
    scene.Place(17, 120, 105);
    scene.Place(5, 300, 100);
    const int livesBefore = scene.chara.Get_Life();
    scene.hit.HitSystem(&scene.chara, scene.shots);
    EXPECT_EQ(scene.shots[3].active, 0);
    EXPECT_EQ(scene.shots[17].active, 0);
    EXPECT_EQ(scene.shots[5].active, 1);
    EXPECT_EQ(scene.chara.damageState, 2);

    SDL_Surface* map = MakeMapImage();
    int score = 0;
    int gameState = kPlaying;
    scene.chara.UpDate(nullptr, map, &score, 0, &gameState);
    EXPECT_EQ(scene.chara.Get_Life(), livesBefore - 1);
    EXPECT_EQ(scene.chara.damageState, 1);
    EXPECT_EQ(gameState, kPlaying);
    SDL_FreeSurface(map);
}

// Dashing, the lockout after a respawn and the protection each make the character immune:
// the shot flies through and stays in play, and hits once all three have run out.
TEST(Hit, NoHitWhileAnyImmunityCounterRuns)
{
    struct Case { const char* name; int CChara::*counter; int value; };
    const Case cases[] = {{"dashDelay", &CChara::dashDelay, 1},
                          {"dashDelay", &CChara::dashDelay, 17},
                          {"reviveWait", &CChara::reviveWait, 1},
                          {"reviveWait", &CChara::reviveWait, 90},
                          {"invincibleFlg", &CChara::invincibleFlg, 1},
                          {"invincibleFlg", &CChara::invincibleFlg, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.value);
        HitScene scene;
        scene.Place(0, 110, 100);
        scene.chara.*c.counter = c.value;
        scene.hit.HitSystem(&scene.chara, scene.shots);
        EXPECT_EQ(scene.shots[0].active, 1);
        EXPECT_EQ(scene.chara.damageState, 0);

        scene.chara.*c.counter = 0;
        scene.hit.HitSystem(&scene.chara, scene.shots);
        EXPECT_EQ(scene.shots[0].active, 0);
        EXPECT_EQ(scene.chara.damageState, 2);
    }
}

// The test does not look at damageState: a knocked-out character is hit again.
TEST(Hit, KnockedOutCharacterIsHitAgain)
{
    HitScene scene;
    scene.chara.damageState = 1;
    scene.Place(11, 110, 100);
    scene.hit.HitSystem(&scene.chara, scene.shots);
    EXPECT_EQ(scene.shots[11].active, 0);
    EXPECT_EQ(scene.chara.damageState, 2);
}

TEST(Hit, InactiveShotNeverHits)
{
    HitScene scene;
    for (int i = 0; i < kShotCount; i++) scene.shots[i] = {110.0f, 100.0f, 0, 1.0f};
    scene.hit.HitSystem(&scene.chara, scene.shots);
    EXPECT_EQ(scene.chara.damageState, 0);
    for (const EnemyShot& s : scene.shots) EXPECT_EQ(s.active, 0);
}

// In a frame the hit test sees the shots after this frame's move (speed plus the previous
// update's scroll) and the character where the previous frame left it, and the hit costs a
// life in the same frame.
TEST(HitInGame, SeesMovedShotsAndTakesTheLifeInTheSameFrame)
{
    BareGame g;
    GameBase& game = *g.game;
    game.chara.y = 100;
    game.chara.invincibleFlg = 0;
    game.chara.scrollStep = 2;
    game.enemy.shot[5] = {144.0f, 100.0f, 1, 1.0f};   // 141 after the move: overlapping by one column
    const int livesBefore = game.chara.Get_Life();
    game.UpdateTask();
    EXPECT_EQ(game.enemy.shot[5].active, 0);
    EXPECT_EQ(game.chara.damageState, 1);
    EXPECT_EQ(game.chara.Get_Life(), livesBefore - 1);
    EXPECT_EQ(game.enemy.shot[0].active, 1);   // this frame's spawn, far right, untouched
}

// Shots keep knocking the character out; the fourth hit finds no life left and ends the stage.
TEST(HitInGame, FourthHitEndsTheStage)
{
    BareGame g;
    GameBase& game = *g.game;
    int hits = 0;
    int frames = 0;
    while (game.gameState == kPlaying && frames < 2000) {
        CChara& c = game.chara;
        const bool open = c.damageState == 0 && c.dashDelay == 0 && c.reviveWait == 0 && c.invincibleFlg == 0;
        // A shot just right of the character, so that this frame's move brings it into touch.
        if (open) game.enemy.shot[19] = {c.x + 32.0f, static_cast<float>(c.y), 1, 1.0f};
        const int livesBefore = c.Get_Life();
        game.UpdateTask();
        game.Draw();
        frames++;
        if (c.Get_Life() < livesBefore) {
            hits++;
            EXPECT_EQ(c.Get_Life(), livesBefore - 1);
            EXPECT_EQ(game.enemy.shot[19].active, 0);
            if (hits < 4) {
                EXPECT_EQ(game.gameState, kPlaying);
            }
        }
        if (open) {
            EXPECT_EQ(c.Get_Life(), livesBefore - 1) << "frame " << frames;
        }
    }
    EXPECT_EQ(hits, 4);
    EXPECT_EQ(game.chara.Get_Life(), -1);
    EXPECT_EQ(game.gameState, kGameOver);
}

// A window close drained in the frame whose hit takes the last life ends the program, not the
// stage: the quit is what main sees, so it prints "OFF" and shows no result screen.
TEST(HitInGame, CloseInTheFrameOfTheLastHitWins)
{
    BareGame g;
    GameBase& game = *g.game;
    game.chara.life = 0;
    game.chara.damageState = 2;   // a fresh hit, taken in this frame's update
    PushQuit();
    game.DrainEvents();
    game.UpdateTask();
    EXPECT_EQ(game.chara.Get_Life(), -1);
    EXPECT_EQ(game.gameState, kQuit);
}
