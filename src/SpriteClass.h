#ifndef FARRUN_SPRITECLASS_H
#define FARRUN_SPRITECLASS_H

#include <SDL.h>

#include "PixelFormat.h"

// The play area: the window, and the composed map image that the character probes.
constexpr int kScreenWidth = 420;
constexpr int kScreenHeight = 250;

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

// The most pixels a side of a picture may have: far above the game's own (420 at most), far below
// what would make loading it take seconds (a panel is read again at every turn of the ring).
constexpr int kPictureMostSide = 4096;
// A window icon is small; X refuses the pixmap of a very tall one and ends the game.
constexpr int kIconMostSide = 256;

// A surface SDL's loader gave, kept when its format, pitch and palette (where one is needed) are
// sound, freed (null) otherwise: what the game converts or draws must be one SDL can handle.
SDL_Surface* CheckLoaded(SDL_Surface* loaded);

// Opens a BMP file for SDL_LoadBMP_RW. Null when it cannot be opened, is no regular file (see
// OpenDataFile), is shorter than a whole header, has a header kind or compression SDL 1.2 does not
// read, claims more pixels than the file holds (SDL 2 under sdl12-compat allocates and clears the
// whole claimed surface before it reads a row, gigabytes for a broken header; classic SDL 1.2 gives
// up at once), or is more than mostPerSide pixels on a side (with a line naming it).
// *why (when given) says, for a file that gives no stream, what kept it out; for one that does, what
// it is when the loader then refuses it.
constexpr const char* kRefusedMissing = "is missing or not a regular file";
constexpr const char* kRefusedShort = "is too short to hold a picture's header";
constexpr const char* kRefusedUnread = "cannot be read";
constexpr const char* kRefusedKind = "is of a depth, plane count or compression this game does not read";
constexpr const char* kRefusedMasks = "has bit-field masks this game does not read";
constexpr const char* kRefusedClaim = "claims more pixels than the file holds";
constexpr const char* kRefusedSize = "is larger than a picture may be";
constexpr const char* kRefusedByLoader = "is not a picture this game reads";
SDL_RWops* OpenBmp(const char* path, int mostPerSide = kPictureMostSide, const char** why = nullptr);

// The raw value of one pixel; everything outside the play area reads as empty.
Uint32 getpixel(SDL_Surface* surface, int x, int y);

// Key bits of the key state.
constexpr int KEY_UP = 0x01;
constexpr int KEY_DOWN = 0x02;
constexpr int KEY_LEFT = 0x04;
constexpr int KEY_RIGHT = 0x08;
constexpr int KEY_Z = 0x10;
constexpr int KEY_X = 0x20;

// Non-zero when at least one bit of mask is held in keys.
int KeyCheck(int keys, int mask);

#endif
