#ifndef FARRUN_FIRERAMP_H
#define FARRUN_FIRERAMP_H

#include "Enemy.h"

// The default game's fire eases in: shots come three times as far apart as the designed fire's
// at the same moment while a walking runner is in the meadow, two and a half times while it is in
// the ruins, and as designed once it would reach the works. The stage's time stands for the
// course's sections: at the pace of a runner who clears the obstacles without hurry (about 140 px
// a second, the intermediate bot's) the meadow's twelve panels shown take the time from 100 down
// to 45, the ruins' ten the rest, and the works come only in the last seconds. Deterministic: the
// same frames spawn the same shots in a recorded run and its playback.
struct RampStep {
    float fromTime;       // the step holds while the time left is above this
    int gapPercent;       // the gap between shots, in percent of the designed gap at that moment
    const char* section;  // the part of the course a runner at that pace is in meanwhile
};

constexpr RampStep kFireRamp[] = {
    {45.0f, 300, "meadow"},
    {3.0f, 250, "ruins"},
    {-1.0e9f, 100, "works"},
};

// The gap in frames until the next shot may spawn, for a shot spawned with `time` left: the
// designed gap stretched by the ramp's step.
int RampedShotGap(float time);

// After EnemyClass::MakeShot: when it spawned a shot (the wait was due and it set a new one),
// the new wait becomes the ramp's, and the result is true. waitBefore is the wait before
// MakeShot ran.
bool EaseFire(EnemyClass* enemy, int waitBefore, float time);

// The slot MakeShot fills when it spawns: the first free one; kShotCount when all are in play.
int FirstFreeShot(const EnemyClass& enemy);

#endif
