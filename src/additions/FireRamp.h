#ifndef FARRUN_FIRERAMP_H
#define FARRUN_FIRERAMP_H

#include "CourseSections.h"
#include "Enemy.h"

// The default game's fire eases in along the course's sections: shots come seven times as far
// apart as the designed fire's at the same moment while the runner is in the meadow, five times
// while it is in the ruins, and as designed in the works (and in any section the table
// does not name, or on a course without sections). The section is the one under the runner's
// score, so the same frames spawn the same shots in a recorded run and its playback.
struct RampStep {
    const char* section;  // the section's name as the sections file writes it
    int gapPercent;       // the gap between shots there, in percent of the designed gap at that moment
};

constexpr RampStep kFireRamp[] = {
    {"meadow", 700},
    {"ruins", 500},
};

// The name of the section under the runner at score; "" on a course without sections.
const char* RampSectionAt(const CourseSections& sections, int score);

// The gap in frames until the next shot may spawn, for a shot spawned with `time` left while the
// runner is in section: the designed gap stretched by the section's step.
int RampedShotGap(float time, const char* section);

// After EnemyClass::MakeShot: when it spawned a shot (the wait was due and it set a new one),
// the new wait becomes the ramp's, and the result is true. waitBefore is the wait before
// MakeShot ran.
bool EaseFire(EnemyClass* enemy, int waitBefore, float time, const char* section);

// The slot MakeShot fills when it spawns: the first free one; kShotCount when all are in play.
int FirstFreeShot(const EnemyClass& enemy);

#endif
