#include "FireRamp.h"

#include <cstring>

namespace {
constexpr int kMinShotGap = 15;     // the designed gap once the time is nearly out
constexpr int kWholeGap = 100;      // gapPercent of the designed fire
}

const char* RampSectionAt(const CourseSections& sections, int score)
{
    const int section = sections.OfScore(score);
    return section >= 0 ? sections.At(section).name.c_str() : "";
}

int RampedShotGap(float time, const char* section)
{
    const int designed = static_cast<int>(time) + kMinShotGap;
    for (const RampStep& step : kFireRamp)
        if (std::strcmp(section, step.section) == 0) return designed * step.gapPercent / kWholeGap;
    return designed;
}

bool EaseFire(EnemyClass* enemy, int waitBefore, float time, const char* section)
{
    // MakeShot spawns only when the wait it counts down reaches 0, and then sets a new one.
    const bool spawned = waitBefore <= 1 && enemy->shotWait > 0;
    if (spawned) enemy->shotWait = RampedShotGap(time, section);
    return spawned;
}

int FirstFreeShot(const EnemyClass& enemy)
{
    for (int i = 0; i < kShotCount; i++)
        if (enemy.shot[i].active == 0) return i;
    return kShotCount;
}
