// The desktop game's picture at one flip of a timed demo, for the page's screenshot test: runs the
// whole program in-process on the dummy video driver at scale 1 (the page's scale), from the data
// directory, and writes the window at flip FLIP as a binary PPM, each channel of its 5-6-5 pixels
// shifted up to eight bits as SDL 1.2 shows a 16-bit screen in a 24-bit X window.
//
//   web_frame DEMO FLIP OUT.ppm [--classic]
//
// Exits 0 once the picture is written, 1 when it could not be or the run ended before that flip.

#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {
constexpr int kRedShift = 11, kGreenShift = 5;
constexpr Uint16 kFiveBits = 0x1F, kSixBits = 0x3F;
constexpr int kFiveBitLoss = 3, kSixBitLoss = 2;

bool WritePpm(SDL_Surface* window, const std::string& path)
{
    if (window->format->BitsPerPixel != 16) return false;
    std::vector<Uint8> rgb;
    rgb.reserve(static_cast<size_t>(window->w) * window->h * 3);
    SDL_LockSurface(window);
    for (int y = 0; y < window->h; y++) {
        const Uint16* row = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(window->pixels) + y * window->pitch);
        for (int x = 0; x < window->w; x++) {
            const Uint16 p = row[x];
            rgb.push_back(static_cast<Uint8>(((p >> kRedShift) & kFiveBits) << kFiveBitLoss));
            rgb.push_back(static_cast<Uint8>(((p >> kGreenShift) & kSixBits) << kSixBitLoss));
            rgb.push_back(static_cast<Uint8>((p & kFiveBits) << kFiveBitLoss));
        }
    }
    SDL_UnlockSurface(window);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", window->w, window->h);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
    return std::fclose(out) == 0 && written;
}
}

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: web_frame DEMO FLIP OUT.ppm [--classic]\n");
        return 2;
    }
    const std::string demo = argv[1], out = argv[3];
    const int wanted = std::atoi(argv[2]);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    testFlip.onFlip = [&](SDL_Surface* window, int flip) {
        if (flip != wanted) return;
        // The rest of the demo is of no use here: the picture is all this run is for.
        std::fflush(nullptr);
        std::_Exit(WritePpm(window, out) ? 0 : 1);
    };
    std::vector<std::string> words = {"farrun", "--scale", "1", "--timedemo", demo};
    for (int i = 4; i < argc; i++) words.push_back(argv[i]);
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(&w[0]);
    args.push_back(nullptr);
    const std::string printed = CaptureStdout([&] { FarrunMain(static_cast<int>(words.size()), args.data()); });
    std::fprintf(stderr, "web_frame: the run ended before flip %d:\n%s", wanted, printed.c_str());
    return 1;
}
