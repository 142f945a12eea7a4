#include "Enemy.h"

#include "DataFiles.h"

#include "GameRandom.h"

namespace {
constexpr int kShotCell = 32;           // the shot's cell on the sheet
constexpr float kEntryX = 420.0f;       // shots enter at the right edge
constexpr int kShotHeights = 250;       // a shot's top row is one of 0 to 249
constexpr int kShotSpeeds = 2;          // own speed 1.0 or 2.0
constexpr int kMinShotGap = 15;         // frames between shots once the time is nearly out
constexpr float kGoneX = -32.0f;        // a shot left of this has left the screen
}

EnemyClass::EnemyClass() : shotWait(0)
{
    for (EnemyShot& s : shot) s.active = 0;
    image.LoadImage(kShotImageFile);
    image.SetColorKey(0);
    shotWait = 0;
}

void EnemyClass::MakeShot(float time)
{
    shotWait--;
    if (shotWait < 0) shotWait = 0;
    if (shotWait != 0) return;
    for (EnemyShot& s : shot) {
        if (s.active != 0) continue;
        s.active = 1;
        s.x = kEntryX;
        // Height first, then speed: the order of the two draws fixes every run's shots.
        s.y = static_cast<float>(GameRand() % kShotHeights);
        s.speed = static_cast<float>(GameRand() % kShotSpeeds + 1);
        shotWait = static_cast<int>(time) + kMinShotGap;
        return;
    }
}

void EnemyClass::MoveAllShot(int scroll)
{
    for (EnemyShot& s : shot)
        if (s.active != 0) s.x = s.x - (s.speed + scroll);
}

// A shot is drawn once more after it has left the screen, then its slot is freed.
void EnemyClass::DrawAllShot(SDL_Surface* screen)
{
    for (EnemyShot& s : shot) {
        if (s.active == 0) continue;
        image.Draw(static_cast<int>(s.x), static_cast<int>(s.y), 0, 0, kShotCell, kShotCell, screen);
        if (s.x < kGoneX) s.active = 0;
    }
}
