/*
 * Makes a 32-bit copy of a glyph sheet and recolours only its bright pixels, scaling the tint by
 * each pixel's own brightness; darker pixels stay as blitted. The caller's sprite is freed first
 * and stays empty when the sheet has no surface or the copy cannot be made.
 */
#include "GlyphTint.h"

namespace {
// The sheet's lettering is pale (its darkest ink is far brighter than the background and the
// drop shadow); only pixels this bright are lettering.
constexpr int kLetteringLeast = 160;
constexpr int kFull = 255;

// Brightness is the largest channel: (200, 90, 30) gives 200.
int Brightness(Uint8 r, Uint8 g, Uint8 b) { return r > g ? (r > b ? r : b) : (g > b ? g : b); }
}

void TintGlyphs(const CSprite& sheet, Tint tint, CSprite* tinted)
{
    tinted->Free();
    if (sheet.surface == nullptr) return;
    SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, sheet.surface->w, sheet.surface->h, 32, 0x00FF0000,
                                             0x0000FF00, 0x000000FF, 0);
    if (copy == nullptr) return;
    SDL_BlitSurface(sheet.surface, nullptr, copy, nullptr);
    if (SDL_LockSurface(copy) == 0) {
        for (int y = 0; y < copy->h; y++) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
            for (int x = 0; x < copy->w; x++) {
                Uint8 r, g, b;
                SDL_GetRGB(row[x], copy->format, &r, &g, &b);
                const int bright = Brightness(r, g, b);
                if (bright < kLetteringLeast) continue;
                // With tint (255, 128, 0) and brightness 204, the pixel becomes (204, 102, 0).
                row[x] = SDL_MapRGB(copy->format, static_cast<Uint8>(tint.r * bright / kFull),
                                    static_cast<Uint8>(tint.g * bright / kFull), static_cast<Uint8>(tint.b * bright / kFull));
            }
        }
        SDL_UnlockSurface(copy);
    }
    tinted->surface = copy;
}
