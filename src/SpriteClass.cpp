#include "SpriteClass.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {
// Windows BMP header fields: the file header (14 bytes), then the info header.
constexpr int kBmpHeaderBytes = 54;
constexpr int kInfoSizeAt = 14, kWidthAt = 18, kHeightAt = 22, kBitsAt = 28, kCompressionAt = 30;
constexpr Uint32 kInfoHeaderMin = 40;   // smaller: the old 16-bit header, which cannot claim much
constexpr Uint32 kUncompressed = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr long long kRleMostPixelsPerByte = 128;   // a 2-byte run gives at most 255 pixels

Uint32 Le32(const Uint8* b) { return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<Uint32>(b[3]) << 24); }

// Whether the file could hold the pixels its header claims.
bool ClaimFitsFile(const Uint8* h, long long fileBytes)
{
    if (Le32(h + kInfoSizeAt) < kInfoHeaderMin) return true;
    const long long width = std::llabs(static_cast<Sint32>(Le32(h + kWidthAt)));
    const long long height = std::llabs(static_cast<Sint32>(Le32(h + kHeightAt)));
    const long long bits = h[kBitsAt] | (h[kBitsAt + 1] << 8);
    const Uint32 compression = Le32(h + kCompressionAt);
    if (compression == kUncompressed || compression == kBitFields)
        return (width * bits + 31) / 32 * 4 * height <= fileBytes;
    if (compression == kRle8 || compression == kRle4) return width * height <= fileBytes * kRleMostPixelsPerByte;
    return true;   // other kinds SDL refuses by itself
}
}

SDL_RWops* OpenBmp(const char* path)
{
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (file == nullptr) return nullptr;
    Uint8 header[kBmpHeaderBytes];
    const bool whole = SDL_RWread(file, header, 1, kBmpHeaderBytes) == kBmpHeaderBytes;
    const long long fileBytes = SDL_RWseek(file, 0, RW_SEEK_END);
    SDL_RWseek(file, 0, RW_SEEK_SET);
    if (whole && header[0] == 'B' && header[1] == 'M' && !ClaimFitsFile(header, fileBytes)) {
        SDL_RWclose(file);
        return nullptr;
    }
    return file;
}

CSprite::CSprite() : surface(nullptr) {}

CSprite::~CSprite()
{
    if (surface != nullptr) SDL_FreeSurface(surface);
}

int CSprite::LoadImage(const char* path)
{
    // The loader closes the stream itself; a file that cannot be opened gives no stream and no surface.
    surface = SDL_LoadBMP_RW(OpenBmp(path), 1);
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
