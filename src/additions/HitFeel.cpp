#include "HitFeel.h"

#include <cstring>

#include "PixelFormat.h"

namespace {
constexpr float kStillSparkFrames = 3.0f;   // reduced motion: the sparks stand where this much flight takes them
constexpr int kCell = 32;
constexpr Uint32 kFeelSeed = 0x2545F491u;    // every game's effects start alike
constexpr int kNoLivesSeen = -1000;          // before the first frame
// Sparks leave the runner's middle, up and back, and fall.
constexpr int kSparkFromX = 16;
constexpr int kSparkFromY = 12;
constexpr int kSparkSize = 2;
constexpr float kSparkGravity = 0.18f;
constexpr int kSparkLifeLeast = 18;
constexpr int kSparkLifeSpread = 14;
constexpr int kSpeedSteps = 64;              // a spark's speed is drawn in steps of a 64th
constexpr float kSparkSpeedX = 5.0f;         // horizontal speeds span this, centred a little back
constexpr float kSparkBackX = 0.6f;
constexpr float kSparkSpeedY = 3.5f;         // upward speeds span this above the least
constexpr float kSparkLeastUp = 0.5f;
struct Shade { Uint8 r, g, b; };
constexpr Shade kSparkShades[] = {{255, 255, 255}, {255, 140, 226}, {232, 48, 184}, {255, 208, 116}};
constexpr int kShadeCount = sizeof kSparkShades / sizeof kSparkShades[0];
}

HitFeel::HitFeel()
    : on(false), shake(true), reduced(false), flashSheet(nullptr), random(kFeelSeed), livesSeen(kNoLivesSeen), flashLeft(0),
      shakeLeft(0), shakeX(0), shakeY(0)
{
    for (Spark& s : sparks) s.life = 0;
}

HitFeel::~HitFeel() { SDL_FreeSurface(flashSheet); }

void HitFeel::MakeFlash(SDL_Surface* runnerSheet)
{
    if (runnerSheet == nullptr || flashSheet != nullptr) return;
    flashSheet = SDL_CreateRGBSurface(SDL_SWSURFACE, runnerSheet->w, runnerSheet->h, kImageDepth, kImageRedMask, kImageGreenMask,
                                      kImageBlueMask, kImageAlphaMask);
    if (flashSheet == nullptr) return;
    // The sheet's colour key leaves its black out of the copy: those pixels keep alpha 0.
    SDL_BlitSurface(runnerSheet, nullptr, flashSheet, nullptr);
    SDL_LockSurface(flashSheet);
    for (int y = 0; y < flashSheet->h; y++) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(flashSheet->pixels) + y * flashSheet->pitch);
        for (int x = 0; x < flashSheet->w; x++)
            if ((row[x] & kImageAlphaMask) != 0) row[x] = 0xFFFFFFFFu;
    }
    SDL_UnlockSurface(flashSheet);
}

int HitFeel::Roll(int below)
{
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return static_cast<int>(random % static_cast<Uint32>(below));
}

void HitFeel::Start(const CChara& chara)
{
    flashLeft = kFlashFrames;
    shakeLeft = kShakeFrames;
    for (Spark& s : sparks) {
        s.x = static_cast<float>(chara.x + kSparkFromX);
        s.y = static_cast<float>(chara.y + kSparkFromY);
        s.vx = kSparkSpeedX * Roll(kSpeedSteps) / kSpeedSteps - kSparkSpeedX / 2 - kSparkBackX;
        s.vy = -(kSparkLeastUp + kSparkSpeedY * Roll(kSpeedSteps) / kSpeedSteps);
        s.life = kSparkLifeLeast + Roll(kSparkLifeSpread);
        s.shade = static_cast<Uint8>(Roll(kShadeCount));
        // With reduced motion the sparks stand at once where a few frames of flight would have
        // taken them, a still ring that fades, and never move.
        if (reduced) {
            s.x += s.vx * kStillSparkFrames;
            s.y += s.vy * kStillSparkFrames;
        }
    }
}

void HitFeel::Notice(const CChara& chara)
{
    if (!on) return;
    if (flashLeft > 0) flashLeft--;
    if (shakeLeft > 0) shakeLeft--;
    for (Spark& s : sparks) {
        if (s.life == 0) continue;
        s.life--;
        if (reduced) continue;   // a spark that does not fly glows where it started
        s.x += s.vx;
        s.y += s.vy;
        s.vy += kSparkGravity;
    }
    const bool hit = livesSeen != kNoLivesSeen && chara.life < livesSeen;
    livesSeen = chara.life;
    if (hit) Start(chara);
    // The shake fades: a few pixels at first, one at the end.
    const int reach = 1 + (kShakePixels - 1) * shakeLeft / kShakeFrames;
    shakeX = shakeLeft > 0 ? Roll(2 * reach + 1) - reach : 0;
    shakeY = shakeLeft > 0 ? Roll(2 * reach + 1) - reach : 0;
}

void HitFeel::Draw(const CChara& chara, SDL_Surface* screen)
{
    if (!on) return;
    if (flashSheet != nullptr && !reduced && flashLeft > 0 && flashLeft % 2 == 0) {
        SDL_Rect from = {static_cast<Sint16>(chara.animX / 8 * kCell), static_cast<Sint16>(chara.animY / 8 * kCell),
                         kCell, kCell};
        SDL_Rect to = {static_cast<Sint16>(chara.x), static_cast<Sint16>(chara.y), 0, 0};
        SDL_BlitSurface(flashSheet, &from, screen, &to);
    }
    for (const Spark& s : sparks) {
        if (s.life == 0) continue;
        const Shade& c = kSparkShades[s.shade];
        SDL_Rect dot = {static_cast<Sint16>(s.x), static_cast<Sint16>(s.y), kSparkSize, kSparkSize};
        if (s.x < -kSparkSize || s.y < -kSparkSize || s.x > kScreenWidth || s.y > kScreenHeight) continue;
        SDL_FillRect(screen, &dot, SDL_MapRGB(screen->format, c.r, c.g, c.b));
    }
}

void HitFeel::Shake(SDL_Surface* screen) const
{
    ShiftPicture(screen, ShiftX(), ShiftY());
}

int HitFeel::ShiftX() const { return on && shake ? shakeX : 0; }

int HitFeel::ShiftY() const { return on && shake ? shakeY : 0; }

void ShiftPicture(SDL_Surface* picture, int dx, int dy)
{
    if (picture == nullptr || (dx == 0 && dy == 0)) return;
    const int bpp = picture->format->BytesPerPixel;
    const int w = picture->w, h = picture->h;
    if (dx <= -w || dx >= w || dy <= -h || dy >= h) {
        SDL_FillRect(picture, nullptr, 0);
        return;
    }
    SDL_LockSurface(picture);
    Uint8* pixels = static_cast<Uint8*>(picture->pixels);
    const int rowBytes = w * bpp;
    const int keep = (w - (dx < 0 ? -dx : dx)) * bpp;
    // Rows in the order that never reads a row already moved.
    for (int i = 0; i < h; i++) {
        const int y = dy > 0 ? h - 1 - i : i;
        Uint8* to = pixels + y * picture->pitch;
        const int fromY = y - dy;
        if (fromY < 0 || fromY >= h) {
            std::memset(to, 0, rowBytes);
            continue;
        }
        const Uint8* from = pixels + fromY * picture->pitch;
        if (dx >= 0) {
            std::memmove(to + dx * bpp, from, keep);
            std::memset(to, 0, dx * bpp);
        } else {
            std::memmove(to, from - dx * bpp, keep);
            std::memset(to + keep, 0, -dx * bpp);
        }
    }
    SDL_UnlockSurface(picture);
}
