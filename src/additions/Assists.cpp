#include "Assists.h"

#include "GameBase.h"
#include "Options.h"
#include "SpriteClass.h"

namespace {
// A tap of Right with the runner already running: one frame released, then held again, which the
// runner reads as a double tap.
constexpr int kTapReleaseFrames = 1;
// Up held this many frames charges a jump fully (1.5 a frame past 6).
constexpr int kFullChargeFrames = 5;
}

Uint8 AssistKeys::Apply(Uint8 held)
{
    const Uint8 pressed = static_cast<Uint8>(held & ~heldBefore_);
    heldBefore_ = held;
    Uint8 keys = held;
    if (autoRun) {
        if ((pressed & KEY_RIGHT) != 0) releaseLeft_ = kTapReleaseFrames;
        keys = static_cast<Uint8>(releaseLeft_ > 0 ? keys & ~KEY_RIGHT : keys | KEY_RIGHT);
        if (releaseLeft_ > 0) releaseLeft_--;
    }
    if (tapJump) {
        if ((pressed & KEY_UP) != 0) chargeLeft_ = kFullChargeFrames;
        if (chargeLeft_ > 0) {
            keys = static_cast<Uint8>(keys | KEY_UP);
            chargeLeft_--;
        }
    }
    return keys;
}

int PacedPeriod(int speed, float* carry)
{
    const float period = static_cast<float>(kFramePeriodMs * kFullSpeed) / static_cast<float>(speed) + *carry;
    const int whole = static_cast<int>(period);
    *carry = period - static_cast<float>(whole);
    return whole;
}
