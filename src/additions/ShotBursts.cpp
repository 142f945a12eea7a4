#include "ShotBursts.h"

#include "Audio.h"
#include "DataFiles.h"

namespace {
constexpr int kCell = 32;
// The comet's head on the shot's cell (assets/sprites/shot.txt): the part that meets the ground.
constexpr int kHeadLeft = 1;
constexpr int kHeadRight = 13;
constexpr int kHeadTop = 2;
constexpr int kHeadBottom = 16;
constexpr int kProbeStep = 3;         // rows and columns of the head probed: ground is 10 px tiles
// Where a new shot's head is first wholly on the screen: the terrain there decides whether it
// is fired.
constexpr float kFirstSeenX = kScreenWidth - kHeadRight - 2;

bool Solid(SDL_Surface* map, int x, int y) { return getpixel(map, x, y) != kEmptyPixel; }
}

ShotBursts::ShotBursts() : lastScore(0)
{
    for (Burst& b : burst) b.active = false;
}

void ShotBursts::LoadArt()
{
    image.LoadImage(kBurstImageFile);
    image.SetColorKey(0);
}

bool ShotBursts::StartsInGround(const EnemyShot& shot, SDL_Surface* map)
{
    EnemyShot seen = shot;
    seen.x = kFirstSeenX;
    return MeetsGround(seen, map);
}

bool ShotBursts::MeetsGround(const EnemyShot& shot, SDL_Surface* map)
{
    const int x = static_cast<int>(shot.x);
    const int y = static_cast<int>(shot.y);
    for (int dx = kHeadLeft; dx <= kHeadRight; dx += kProbeStep)
        for (int dy = kHeadTop; dy <= kHeadBottom; dy += kProbeStep)
            if (Solid(map, x + dx, y + dy)) return true;
    return false;
}

void ShotBursts::Meet(EnemyShot* shots, SDL_Surface* map)
{
    for (int i = 0; i < kShotCount; i++) {
        EnemyShot& s = shots[i];
        if (s.active != 1 || !MeetsGround(s, map)) continue;
        s.active = 0;
        burst[i] = {static_cast<int>(s.x), static_cast<int>(s.y), 0, true};
        AudioPlay(Sound::Burst);
    }
}

void ShotBursts::Follow(int score)
{
    const int step = score - lastScore;
    lastScore = score;
    for (Burst& b : burst) {
        if (!b.active) continue;
        b.x -= step;
        b.age++;
        if (b.age >= kBurstFrames * kBurstFrameLength) b.active = false;
    }
}

void ShotBursts::Draw(SDL_Surface* screen)
{
    for (const Burst& b : burst)
        if (b.active) image.Draw(b.x, b.y, kCell * (b.age / kBurstFrameLength), 0, kCell, kCell, screen);
}
