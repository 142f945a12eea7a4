// libFuzzer target for the game's BMP loading: each input becomes a file that goes through the
// same steps as the game's pictures: the guard (OpenBmp), a CSprite load with its colour key drawn
// whole onto a 16-bit screen, and a panel reload of the terrain, whose list names the file as its
// one panel: converted into the composed image's format, composed and drawn onto the same screen.
// Built by the FARRUN_FUZZ build (scripts/test-fuzz.sh), seeded by bmp_seeds.
//
// One MapClass serves every input, as a game's terrain serves every reload: the scroll moves 421
// pixels an input, just past a panel's width, so each input reloads one panel, the two in turn,
// and the composed image shows it beside the previous input's panel.

#include <SDL.h>

#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzWorkDir.h"
#include "MapClass.h"
#include "SpriteClass.h"

namespace {
constexpr const char* kPicture = "in.bmp";
constexpr int kScrollPerInput = kScreenWidth + 1;
SDL_Surface* screen = nullptr;   // the game's screen format: 16 bits, 5-6-5, in memory
MapClass* terrain = nullptr;     // the terrain, whose reloads read each input as a panel

void WriteFile(const char* name, const uint8_t* data, size_t size)
{
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnterFuzzWorkDir("farrun-fuzz-bmp");
    std::ofstream("map.ini") << kPicture << "\nEOF\n";
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (screen == nullptr) abort();
    terrain = new MapClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFile(kPicture, data, size);
    {
        CSprite sprite;
        if (sprite.LoadImage(kPicture) != 0) {
            sprite.SetColorKey(0);
            sprite.Draw(0, 0, 0, 0, sprite.surface->w, sprite.surface->h, screen);
        }
    }
    // Every input scrolls from a score of 0, so the score never grows past an int.
    terrain->lastScore = 0;
    terrain->UpdateMap(kScrollPerInput);
    terrain->DrawMap(screen);
    return 0;
}
