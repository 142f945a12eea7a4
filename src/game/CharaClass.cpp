#include "CharaClass.h"

#include <cstdlib>

#include "Audio.h"
#include "DataFiles.h"

namespace {
// Body and probes.
constexpr int kBodyWidth = 27;         // probed width of the body, from the sprite's left edge
constexpr int kFrontProbeRows = 31;    // rows of the front column: every row but the bottom one
constexpr int kFeetRow = 31;           // the sprite's bottom row, where it stands
constexpr int kBelowFeetRow = 32;      // the row just under the sprite

// Walking and dashing.
constexpr int kWalkStep = 3;           // pixels a walking update may advance
constexpr int kWalkAnimStep = 2;
constexpr int kWalkAnimLast = 32;      // past this the walk cycle starts again at 0
constexpr int kDashLength = 17;        // updates of one dash
constexpr int kDashStep = 5;           // pixels a dashing update may advance
constexpr int kDashAnimFirst = 48;
constexpr int kDashAnimLast = 72;      // past this the dash cycle starts again at kDashAnimFirst
constexpr int kDashAnimFinal = 80;     // pose of the dash's last moving update
constexpr int kDashAnimRow = 56;
constexpr int kDashCoolTime = 40;
constexpr int kTapFresh = 100;         // dashTapTimer while the right key counts
constexpr int kTapWindowLow = 94;      // a new press with the timer in this window dashes
constexpr int kTapWindowHigh = 99;

// Jumping and falling; single precision throughout, as the feel of the jump depends on it.
constexpr float kStandFallSpeed = 3.0f;
constexpr float kFallGrowth = 0.01f;
constexpr float kFallFactor = 2.8f;
constexpr float kChargeStep = 1.5f;
constexpr float kFullCharge = 6.0f;    // charging past this starts the jump at once
constexpr float kGravity = -2.8f;
constexpr float kJumpTimeStep = 0.01f;
constexpr float kCeilingBumpTime = 1.0f;
constexpr float kSecondJumpAfter = 0.08f;
constexpr float kSecondJumpSpeed = 6.0f;
constexpr float kJumpPitchBase = 0.8f;   // the jump sound's pitch at no charge...
constexpr float kJumpPitchPerCharge = 0.08f;  // ...rising this much per unit of charge
constexpr int kJumpAnim = 104;         // jump start, landing and respawn pose
constexpr int kRiseAnimLast = 112;
constexpr int kFallAnimLast = 128;

// Damage and respawn.
constexpr int kStartLives = 3;
constexpr int kStartProtection = 100;
constexpr int kHitAnimX = 72;
constexpr int kHitAnimY = 8;
constexpr int kKnockOutAnimStep = 2;
constexpr float kRespawnSpeed = 10.0f;
constexpr int kReviveWait = 90;
constexpr int kReviveProtection = 70;  // protection lasts this much longer than the lockout

// Drawing.
constexpr int kOpaque = 255;
constexpr int kTrailAlphaSum = 200;    // copy i is drawn at alpha 200 / (10 - i)
}

CChara::CChara()
{
    image.LoadImage(kRunnerImageFile);
    image.SetColorKey(0);
    animX = 0;
    animY = 0;
    jumpState = 0;
    jumpSpeed = 0.0f;
    jumpTime = 0.0f;
    secondJumpReady = 0;
    x = kCharaColumn;
    y = kCharaStartY;
    fallSpeed = kStandFallSpeed;
    dashDelay = 0;
    dashTapTimer = 0;
    invincibleFlg = kStartProtection;
    life = kStartLives;
    dashCoolTime = 0;
    reviveWait = 0;
    damageState = 0;
    scrollStep = 0;
    for (TrailRecord& t : trail) t = {x, y, animX, animY};
}

void CChara::UpDate(SDL_Surface*, SDL_Surface* mapImage, int* score, int keyState, int* gameState)
{
    int advance = 0;
    TakeHit(gameState);
    if (KnockOut()) return;
    if (reviveWait > 0) reviveWait--;
    Walk(mapImage, keyState, advance);
    if (jumpState == 0) FreeFall(mapImage);
    ChargeJump(keyState);
    if (jumpState != 0 && beam.firing == 0) JumpMotion(mapImage, advance);
    // The lockout after a respawn counts as the up key being up: the arc arms the second jump.
    if (jumpState == 1 && (KeyCheck(keyState, KEY_UP) == 0 || reviveWait > 0)) secondJumpReady = 1;
    SecondJump(keyState);
    DashTrigger(keyState);
    if (dashDelay > 0) DashMotion(mapImage, advance);
    if (dashCoolTime > 0) dashCoolTime--;
    RecordTrail(advance);
    invincibleFlg--;
    if (invincibleFlg < 0) invincibleFlg = 0;
    *score += advance;
    scrollStep = advance;
}

// A fresh hit costs a life and starts the knock-out; losing the last one ends the game.
void CChara::TakeHit(int* gameState)
{
    if (damageState != 2) return;
    animX = kHitAnimX;
    animY = kHitAnimY;
    damageState = 1;
    life--;
    if (life < 0) *gameState = 1;
    AudioPlay(life < 0 ? Sound::LastLife : Sound::Hit);
}

// While knocked out nothing else moves; the tumble ends in a respawn above the window.
// Returns true when the update ends here.
bool CChara::KnockOut()
{
    if (damageState != 1) return false;
    animX += kKnockOutAnimStep;
    if (animX == kJumpAnim) Respawn();
    return true;
}

void CChara::Respawn()
{
    damageState = 0;
    x = kCharaColumn;
    y = kCharaStartY;
    jumpState = 1;
    jumpTime = 0.0f;
    jumpSpeed = kRespawnSpeed;
    reviveWait = kReviveWait;
    invincibleFlg = reviveWait + kReviveProtection;
    animX = kJumpAnim;
    animY = 0;
    AudioPlay(Sound::Respawn);
}

void CChara::Walk(SDL_Surface* map, int keys, int& advance)
{
    if (KeyCheck(keys, KEY_RIGHT) == 0 || dashDelay != 0 || reviveWait != 0 || beam.firing != 0) return;
    for (int i = 0; i < kWalkStep && !FrontBlocked(map, advance); i++) advance++;
    // The legs run even against a wall.
    if (jumpState == 0) {
        animX += kWalkAnimStep;
        animY = 0;
        if (animX > kWalkAnimLast) animX = 0;
    }
}

void CChara::FreeFall(SDL_Surface* map)
{
    if (RowSolid(map, x, y + kFeetRow)) {
        fallSpeed = kStandFallSpeed;
        return;
    }
    fallSpeed += kFallGrowth;
    const int steps = static_cast<int>(fallSpeed * kFallFactor);
    for (int n = 0; n < steps; n++) {
        // Below the window nothing is solid: the rest of the fall needs no probing.
        if (y + kFeetRow >= kScreenHeight) {
            y += steps - n;
            break;
        }
        if (RowSolid(map, x, y + kFeetRow)) {
            Land();
            break;
        }
        y++;
    }
}

void CChara::ChargeJump(int keys)
{
    if (jumpState != 0 || reviveWait != 0 || beam.firing != 0) return;
    if (KeyCheck(keys, KEY_UP) != 0) {
        jumpSpeed += kChargeStep;
        if (jumpSpeed > kFullCharge) StartJump();
    } else if (jumpSpeed > 0.0f) {
        StartJump();
    }
}

// The charge becomes the jump's starting speed.
void CChara::StartJump()
{
    jumpState = 1;
    jumpTime = 0.0f;
    animX = kJumpAnim;
    animY = 0;
    AudioPlay(Sound::Jump, kJumpPitchBase + kJumpPitchPerCharge * jumpSpeed);
}

void CChara::JumpMotion(SDL_Surface* map, int advance)
{
    jumpSpeed = jumpSpeed + jumpTime * kGravity;
    jumpTime += kJumpTimeStep;
    if (jumpSpeed > 0.0f) {
        animX++;
        if (animX > kRiseAnimLast) animX = kRiseAnimLast;
        animY = 0;
    } else if (jumpSpeed < 0.0f) {
        animX++;
        if (animX > kFallAnimLast) animX = kFallAnimLast;
        animY = 0;
    }
    const int steps = std::abs(static_cast<int>(jumpSpeed));
    const bool falling = jumpSpeed < 0.0f;
    for (int n = 0; n < steps; n++) {
        // A probed row outside the window is empty, and stays outside as the move goes on.
        if (falling && y + kBelowFeetRow >= kScreenHeight) {
            y += steps - n;
            break;
        }
        if (!falling && y < 0) {
            y -= steps - n;
            break;
        }
        if (falling) {
            if (RowSolid(map, x + advance, y + kBelowFeetRow)) {
                Land();
                break;
            }
        } else if (RowSolid(map, x + advance, y)) {
            jumpTime = kCeilingBumpTime;
            break;
        }
        y += falling ? 1 : -1;
    }
}

void CChara::SecondJump(int keys)
{
    if (jumpState != 1 || !(jumpTime > kSecondJumpAfter) || KeyCheck(keys, KEY_UP) == 0 || secondJumpReady != 1)
        return;
    jumpSpeed = kSecondJumpSpeed;
    jumpTime = 0.0f;
    jumpState = 2;
    animX = kJumpAnim;
    animY = 0;
    AudioPlay(Sound::SecondJump);
}

// A double tap of the right key: released for 1 to 6 updates after an update in which it counted.
void CChara::DashTrigger(int keys)
{
    const bool counts = KeyCheck(keys, KEY_RIGHT) != 0 && reviveWait == 0 && beam.firing == 0 && dashCoolTime == 0;
    if (!counts) {
        dashTapTimer--;
        return;
    }
    if (dashTapTimer >= kTapWindowLow && dashTapTimer <= kTapWindowHigh && dashDelay == 0) {
        dashDelay = kDashLength;
        animX = kDashAnimFirst;
        animY = kDashAnimRow;
        AudioPlay(Sound::Dash);
    }
    dashTapTimer = kTapFresh;
}

void CChara::DashMotion(SDL_Surface* map, int& advance)
{
    for (int i = 0; i < kDashStep && !FrontBlocked(map, advance); i++) advance++;
    dashDelay--;
    animX++;
    animY = kDashAnimRow;
    if (animX > kDashAnimLast) animX = kDashAnimFirst;
    if (dashDelay == 1) {
        animX = kDashAnimFinal;
        animY = kDashAnimRow;
    } else if (dashDelay == 0) {
        animX = 0;
        animY = 0;
        dashCoolTime = kDashCoolTime;
    }
}

// The copies keep their place in the world: each moves left by this update's advance.
void CChara::RecordTrail(int advance)
{
    for (int i = 0; i < kTrailLength - 1; i++) {
        trail[i] = trail[i + 1];
        trail[i].x -= advance;
    }
    trail[kTrailLength - 1] = {x - advance, y, animX, animY};
}

void CChara::Land()
{
    animX = kJumpAnim;
    jumpState = 0;
    jumpTime = 0.0f;
    jumpSpeed = 0.0f;
    secondJumpReady = 0;
}

// The column just right of the body, every row but the bottom one.
bool CChara::FrontBlocked(SDL_Surface* map, int advance) const
{
    const int column = x + advance + kBodyWidth;
    for (int r = 0; r < kFrontProbeRows; r++)
        if (getpixel(map, column, y + r) != kEmptyPixel) return true;
    return false;
}

bool CChara::RowSolid(SDL_Surface* map, int left, int row) const
{
    // A row outside the image reads empty in every pixel.
    if (row < 0 || row >= kScreenHeight) return false;
    for (int k = 0; k < kBodyWidth; k++)
        if (getpixel(map, left + k, row) != kEmptyPixel) return true;
    return false;
}

void CChara::Draw(SDL_Surface* screen)
{
    if ((dashDelay > 0 || jumpState != 0) && reviveWait == 0) {
        for (int i = 0; i < kTrailLength; i++) {
            if (image.surface != nullptr) SDL_SetAlpha(image.surface, SDL_SRCALPHA, kTrailAlphaSum / (kTrailLength - i));
            DrawPose(trail[i].x, trail[i].y, trail[i].animX, trail[i].animY, screen);
        }
    }
    if (image.surface != nullptr) SDL_SetAlpha(image.surface, SDL_SRCALPHA, kOpaque);
    const bool blinkedOut = (invincibleFlg & 1) != 0 && dashDelay == 0;
    if (!blinkedOut) DrawPose(x, y, animX, animY, screen);
    beam.DrawBeam(screen);
}

void CChara::DrawPose(int px, int py, int ax, int ay, SDL_Surface* screen)
{
    image.Draw(px, py, (ax / kAnimPerCell) * kCharaCell, (ay / kAnimPerCell) * kCharaCell, kCharaCell, kCharaCell, screen);
}

void CChara::DrawSeeThrough(int px, int py, int ax, int ay, int alpha, SDL_Surface* screen)
{
    if (image.surface == nullptr) return;
    SDL_SetAlpha(image.surface, SDL_SRCALPHA, static_cast<Uint8>(alpha));
    DrawPose(px, py, ax, ay, screen);
    SDL_SetAlpha(image.surface, SDL_SRCALPHA, kOpaque);
}
