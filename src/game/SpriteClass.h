#ifndef FARRUN_SPRITECLASS_H
#define FARRUN_SPRITECLASS_H

#include <SDL.h>

#include "BmpFile.h"
#include "KeyBits.h"
#include "PixelFormat.h"

// What the probe returns for an empty pixel: opaque black in the RGBA map image,
// and everything outside the play area.
constexpr Uint32 kEmptyPixel = 255;

// An owned image loaded from a BMP file. Empty when the load failed; it then draws nothing.
class CSprite {
public:
    SDL_Surface* surface;   // the loaded image, in the file's own pixel format; null while empty

    CSprite();
    ~CSprite();
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Reads the picture, in place of any read before.
    int LoadImage(const char* path);
    // Empties the sprite.
    void Free();
    void SetColorKey(int key);
    void Draw(int x, int y, int sx, int sy, int w, int h, SDL_Surface* dst);
};

// The raw value of one pixel; everything outside the play area reads as empty.
Uint32 getpixel(SDL_Surface* surface, int x, int y);

// Non-zero when at least one bit of mask is held in keys.
int KeyCheck(int keys, int mask);

#endif
