#include "StatusTime.h"

#include <cmath>

#include "GameBase.h"

namespace {
constexpr int kMsPerSecond = 1000;
// The last seconds of play tick, one tick as each shown second of these goes.
constexpr int kTickSeconds = 10;

// Frames of play left: the time falls by kTimeStep a frame, so this counts them back without
// the float's drift.
int FramesLeft(float time)
{
    const long frames = std::lround(time / kTimeStep);
    return frames > 0 ? static_cast<int>(frames) : 0;
}
}

int StatusTime(float time, bool inSeconds)
{
    if (!inSeconds) return static_cast<int>(time);
    return FramesLeft(time) * kFramePeriodMs / kMsPerSecond;
}

bool TickSounds(float before, float after, bool inSeconds)
{
    const int shownBefore = StatusTime(before, inSeconds);
    return StatusTime(after, inSeconds) < shownBefore && shownBefore <= kTickSeconds;
}
