#include "SpriteClass.h"

#include <cstdio>
#include <limits>

#include "Files.h"

CSprite::CSprite() : surface(nullptr) {}

CSprite::~CSprite() { Free(); }

void CSprite::Free()
{
    SDL_FreeSurface(surface);
    surface = nullptr;
}

int CSprite::LoadImage(const char* path)
{
    Free();
    // The loader closes the stream itself; a file that cannot be opened gives no stream and no surface.
    surface = CheckLoaded(SDL_LoadBMP_RW(OpenBmp(path), 1));
    if (surface != nullptr) return 1;
    printf("Not Found %s\n", path);
    return 0;
}

void CSprite::SetColorKey(int key)
{
    if (surface == nullptr) return;
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY, static_cast<Uint32>(key));
}

void CSprite::Draw(int x, int y, int sx, int sy, int w, int h, SDL_Surface* dst)
{
    if (surface == nullptr) return;
    // A drawing rectangle holds 16-bit positions: one past them (a runner that fell for
    // thousands of frames) would wrap back into the window, so it is not drawn at all.
    constexpr int kRectMin = std::numeric_limits<Sint16>::min();
    constexpr int kRectMax = std::numeric_limits<Sint16>::max();
    if (x < kRectMin || x > kRectMax || y < kRectMin || y > kRectMax) return;
    SDL_Rect src = {static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_Rect at = {static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
    SDL_BlitSurface(surface, &src, dst, &at);
}

Uint32 getpixel(SDL_Surface* surface, int x, int y)
{
    if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return kEmptyPixel;
    const int bpp = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    switch (bpp) {
    case 1:
        return *p;
    case 2:
        return *reinterpret_cast<const Uint16*>(p);
    case 3:
        return p[0] | (p[1] << 8) | (p[2] << 16);
    case 4:
        return *reinterpret_cast<const Uint32*>(p);
    default:
        return 0;
    }
}

int KeyCheck(int keys, int mask)
{
    return keys & mask;
}
