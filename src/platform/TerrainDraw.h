#ifndef FARRUN_TERRAINDRAW_H
#define FARRUN_TERRAINDRAW_H

#include <SDL.h>

// How this run's SDL blends an opaque RGBA pixel onto a 16-bit screen. Classic SDL 1.2 blends
// even at full alpha and its rounding lifts a channel whose dropped low bits are all ones by one
// step where the screen underneath is brighter; SDL 2 under sdl12-compat copies the colour.
enum class TerrainRounding { kRoundsUp, kCopies, kUnknown };

// Asks this run's SDL once, with a small blit, which rounding it uses (kUnknown: neither, and
// every draw goes through SDL's own blit). Works before SDL_Init.
TerrainRounding SdlTerrainRounding();

// Draws the composed RGBA map image onto a 16-bit software screen, byte for byte what
// SDL_UpperBlit draws there, row by row, with the vector loops of ActiveSimdLevel(). Stops at the
// first row holding a pixel neither opaque nor clear, which SDL's blit must draw, and returns the
// number of rows drawn (image->h when all were); returns 0, having drawn nothing, where the
// equivalence is not certain: another depth, a clipped or hardware screen, an unknown rounding.
int DrawTerrainRows(SDL_Surface* image, SDL_Surface* screen);

// The same draw over a backdrop already on the screen: the image's empty pixels (opaque black)
// are left as they are, so the backdrop shows through them; every other pixel is drawn exactly as
// DrawTerrainRows draws it.
int DrawTerrainOverBackdrop(SDL_Surface* image, SDL_Surface* screen);

#endif
