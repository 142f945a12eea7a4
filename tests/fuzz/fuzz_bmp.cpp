// libFuzzer target for the game's BMP loading: each input becomes a file that goes through the
// same steps as the game's pictures: the guard (OpenBmp), a CSprite load with its colour key drawn
// whole onto a 16-bit screen, and a MapClass whose list names it as the one panel, converted into
// the composed image, composed and drawn onto the same screen. Built by the FARRUN_FUZZ build
// (scripts/test-fuzz.sh), seeded by bmp_seeds.

#include <SDL.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "MapClass.h"
#include "SpriteClass.h"

namespace {
constexpr const char* kPicture = "in.bmp";
std::string workDir;
SDL_Surface* screen = nullptr;   // the game's screen format: 16 bits, 5-6-5, in memory

void WriteFile(const char* name, const uint8_t* data, size_t size)
{
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void CleanUp()
{
    SDL_FreeSurface(screen);
    std::error_code ignored;
    std::filesystem::remove_all(workDir, ignored);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char templ[] = "/tmp/farrun-fuzz-bmp-XXXXXX";
    workDir = mkdtemp(templ);
    if (chdir(workDir.c_str()) != 0) abort();
    std::ofstream("map.ini") << kPicture << "\nEOF\n";
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (screen == nullptr) abort();
    atexit(CleanUp);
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
    MapClass map;
    map.UpdateMap(0);
    map.DrawMap(screen);
    return 0;
}
