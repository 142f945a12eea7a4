#ifndef FARRUN_PIXELFORMAT_H
#define FARRUN_PIXELFORMAT_H

#include <SDL.h>

// The play area: the window, and the composed map image that the character probes.
constexpr int kScreenWidth = 420;
constexpr int kScreenHeight = 250;

// The game's two pixel layouts.

// The screen: 16 bits, 5-6-5.
constexpr int kScreenDepth = 16;
constexpr Uint32 kRed565 = 0xF800;
constexpr Uint32 kGreen565 = 0x07E0;
constexpr Uint32 kBlue565 = 0x001F;

// The composed map image: 32 bits, red in the top byte and alpha in the bottom one, so opaque
// black reads 255, which is empty.
constexpr int kImageDepth = 32;
constexpr Uint32 kImageRedMask = 0xFF000000;
constexpr Uint32 kImageGreenMask = 0x00FF0000;
constexpr Uint32 kImageBlueMask = 0x0000FF00;
constexpr Uint32 kImageAlphaMask = 0x000000FF;

#endif
