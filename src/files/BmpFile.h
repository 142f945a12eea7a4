#ifndef FARRUN_BMPFILE_H
#define FARRUN_BMPFILE_H

#include <SDL.h>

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

#endif
