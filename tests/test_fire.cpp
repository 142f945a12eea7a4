// The default game's fire: the ramp that eases it in, shots fired where there is sky, and shots
// that burst on the ground (the designed fire, --classic, flies on through it).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CourseSections.h"
#include "DataFiles.h"
#include "Demo.h"
#include "FireRamp.h"
#include "MapClass.h"
#include "GameBase.h"
#include "RunState.h"
#include "ShotBursts.h"
#include "TestSupport.h"

namespace {

using MapPtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
MapPtr EmptyMap() { return MapPtr(MakeMapImage(), SDL_FreeSurface); }

EnemyShot ShotAt(float x, float y, float speed = 1.0f) { return EnemyShot{x, y, 1, speed}; }

// The comforts on for one test, put back after it.
struct DefaultGame {
    DefaultGame() { CurrentRun().options.comfort = true; }
    ~DefaultGame() { CurrentRun().options.comfort = false; }
};

}  // namespace

// The gap after each spawn, by the section under the runner: seven times the designed gap in
// the meadow, five times in the ruins, the designed one in the works, in a section the table
// does not name and on a course without sections. The designed gap follows the time left.
TEST(FireRamp, GapPerSectionFromTheTable)
{
    struct Case { float time; const char* section; int designed; int ramped; };
    const Case cases[] = {
        {99.975f, "meadow", 114, 798},   // the first spawn: seven times the designed gap
        {45.1f, "meadow", 60, 420},
        {3.0f, "meadow", 18, 126},       // a slow runner still in the meadow at the end
        {99.975f, "ruins", 114, 570},    // the ruins: five times
        {20.0f, "ruins", 35, 175},
        {70.0f, "works", 85, 85},        // the works: the designed fire
        {0.5f, "works", 15, 15},
        {50.0f, "Meadow", 65, 65},       // names are matched as the file writes them
        {50.0f, "", 65, 65},             // no sections: the designed fire
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + std::to_string(c.time));
        EXPECT_EQ(static_cast<int>(c.time) + 15, c.designed);
        EXPECT_EQ(RampedShotGap(c.time, c.section), c.ramped);
    }
}

// The built course: the ramp's section is the one under the runner's score, from the sections
// file; the first and last score of each section take its gap, and a course without the file
// keeps the designed fire.
TEST(FireRamp, TheBuiltCourseEasesByItsSections)
{
    TempDir dir;
    dir.CopyGameData();
    MapClass map;
    CourseSections sections;
    sections.Load(kSectionsFile, MapListNames(map));
    ASSERT_EQ(sections.Count(), 3);
    const int percent[] = {700, 500, 100};
    const float time = 60.0f;
    const int designed = static_cast<int>(time) + 15;
    for (int i = 0; i < sections.Count(); i++) {
        SCOPED_TRACE(sections.At(i).name);
        const int first = sections.At(i).startScore;
        EXPECT_EQ(RampedShotGap(time, RampSectionAt(sections, first)), designed * percent[i] / 100);
        if (i + 1 < sections.Count()) {
            const int last = sections.At(i + 1).startScore - 1;
            EXPECT_EQ(RampedShotGap(time, RampSectionAt(sections, last)), designed * percent[i] / 100);
        }
    }
    CourseSections none;
    EXPECT_STREQ(RampSectionAt(none, 0), "");
}

// The ramp changes the wait only in a frame that spawned; a full pool (no spawn, wait left at 0)
// and the frames in between keep MakeShot's wait.
TEST(FireRamp, OnlyASpawnTakesTheRampedGap)
{
    EnemyClass enemy;
    int spawns = 0;
    int frames = 0;
    for (float time = 100.0f; time > 60.0f; time -= 0.025f) {
        const int before = enemy.shotWait;
        const int slot = FirstFreeShot(enemy);
        enemy.MakeShot(time);
        const bool spawned = EaseFire(&enemy, before, time, "meadow");
        frames++;
        if (spawned) {
            spawns++;
            EXPECT_EQ(enemy.shot[slot].active, 1);
            EXPECT_EQ(enemy.shotWait, RampedShotGap(time, "meadow"));
        } else {
            EXPECT_EQ(enemy.shotWait, before > 0 ? before - 1 : 0);
        }
    }
    // 1600 frames in the meadow at seven times the designed 75 to 114 frames: three spawns, where the designed
    // fire makes seventeen.
    EXPECT_EQ(spawns, 3) << frames << " frames";

    for (EnemyShot& s : enemy.shot) s.active = 1;
    enemy.shotWait = 0;
    EXPECT_FALSE(EaseFire(&enemy, 0, 50.0f, "meadow"));
    EXPECT_EQ(enemy.shotWait, 0);
    EXPECT_EQ(FirstFreeShot(enemy), kShotCount);
}

// A shot is fired only where the right edge shows sky: one whose head would start inside the
// terrain there is let go. Terrain further left does not count.
TEST(ShotBursts, FiredOnlyWhereThereIsSky)
{
    struct Case { int groundLeft, groundTop; float y; bool fired; };
    const Case cases[] = {
        {420, 250, 249.0f, true},    // no terrain at all
        {300, 200, 0.0f, true},
        {300, 200, 185.0f, true},    // the head's lowest row probed, 199, is sky
        {300, 200, 186.0f, false},   // it would start in the ground
        {300, 60, 45.0f, true},      // a tall wall at the edge
        {300, 60, 46.0f, false},
        {300, 60, 200.0f, false},
        {0, 100, 150.0f, false},
        {0, 100, 80.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.groundTop) + " " + std::to_string(c.y));
        MapPtr map = EmptyMap();
        if (c.groundLeft < 420) FillSolid(map.get(), c.groundLeft, c.groundTop, 420 - c.groundLeft, 250 - c.groundTop);
        EXPECT_EQ(!ShotBursts::StartsInGround(ShotAt(420.0f, c.y), map.get()), c.fired);
    }
    // A wall that ends before the edge leaves the edge's sky free.
    MapPtr wall = EmptyMap();
    FillSolid(wall.get(), 200, 0, 100, 250);
    EXPECT_FALSE(ShotBursts::StartsInGround(ShotAt(420.0f, 100.0f), wall.get()));
}

// A shot flying at a wall bursts where its head meets it, leaves play, and its burst stays on the
// ground as the terrain scrolls, shown for 12 frames.
TEST(ShotBursts, AShotMeetingAWallBurstsThere)
{
    MapPtr map = EmptyMap();
    FillSolid(map.get(), 200, 100, 20, 150);   // a wall from x 200 to 219, rows 100 down
    ShotBursts bursts;
    EnemyClass enemy;
    enemy.shot[3] = ShotAt(260.0f, 120.0f, 2.0f);   // at the wall's height
    enemy.shot[4] = ShotAt(260.0f, 60.0f, 2.0f);    // over it
    int frames = 0;
    while (enemy.shot[3].active == 1 && frames < 100) {
        frames++;
        enemy.MoveAllShot(3);
        bursts.Meet(enemy.shot, map.get());
    }
    // The head's first column is 1 in from the cell: x + 1 reaches 219 after the shot moved
    // 5 px a frame from 260, at x 215 in the 9th frame.
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(enemy.shot[3].active, 0);
    EXPECT_EQ(enemy.shot[4].active, 1) << "the shot over the wall flew on";
    ASSERT_TRUE(bursts.burst[3].active);
    EXPECT_EQ(bursts.burst[3].x, 215);
    EXPECT_EQ(bursts.burst[3].y, 120);
    EXPECT_FALSE(bursts.burst[4].active);
    // The burst moves with the terrain: the score grows by 4 a frame.
    for (int i = 1; i <= kBurstFrames * kBurstFrameLength; i++) {
        bursts.Follow(4 * i);
        if (i < kBurstFrames * kBurstFrameLength) {
            EXPECT_TRUE(bursts.burst[3].active) << i;
            EXPECT_EQ(bursts.burst[3].x, 215 - 4 * i);
        }
    }
    EXPECT_FALSE(bursts.burst[3].active) << "gone after its last cell";
}

// In a whole game on solid ground: the default game never fires a shot inside it; the designed
// game's first shot flies on through it.
TEST(ShotBursts, ClassicShotsFlyOnThroughTheGround)
{
    for (bool comfort : {true, false}) {
        SCOPED_TRACE(comfort ? "default" : "classic");
        testClock.Reset();
        TempDir dir;
        WriteSolidStage(dir);
        CurrentRun().options.comfort = comfort;
        GameBase game;
        for (int frame = 0; frame < 30; frame++) game.UpdateTask();
        EXPECT_EQ(game.enemy.shot[0].active, comfort ? 0 : 1);
        if (!comfort) {
            EXPECT_LT(game.enemy.shot[0].x, 400.0f);
        }
        EXPECT_FALSE(game.bursts.burst[0].active);
        CurrentRun().options.comfort = false;
    }
}
