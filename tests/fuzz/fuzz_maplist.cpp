// libFuzzer target for the map list reader: each input becomes ./map.ini, a MapClass reads it
// and loads its panels, and 300 frames of terrain scroll by with a growing score, so the ring of
// panel reloads runs over whatever the list held. Built by the FARRUN_FUZZ build
// (scripts/test-fuzz.sh).
//
// The working directory is a temporary one holding the files the seed lists name: two small
// panels, a panel whose file is cut short, a directory and a text file. The list position in
// UpdateMap outlives each MapClass, as it outlives a game: one input continues where the last
// stopped, and a position past the end of a shorter list must start it over.

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzWorkDir.h"
#include "artimage.h"
#include "MapClass.h"

namespace {
constexpr int kFrames = 300;

void WriteFile(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

// A 24-bit BMP of w x h pixels, all of one colour.
std::string Bmp24(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    const std::vector<uint8_t> bytes = EncodeBmp(Image(w, h, Rgb{r, g, b}));
    return std::string(bytes.begin(), bytes.end());
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnterFuzzWorkDir("farrun-fuzz");
    // Small panels keep each run short; the reload logic does not care about their size.
    std::filesystem::create_directory("Maps");
    WriteFile("a.bmp", Bmp24(24, 16, 200, 60, 60));
    WriteFile("b.bmp", Bmp24(24, 16, 60, 200, 60));
    WriteFile("Maps/c.bmp", Bmp24(420, 4, 60, 60, 200));
    const std::string whole = Bmp24(24, 16, 90, 90, 90);
    WriteFile("cut.bmp", whole.substr(0, whole.size() / 2));
    WriteFile("notes.txt", "not a picture\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFile("map.ini", std::string(reinterpret_cast<const char*>(data), size));
    // The last byte sets the scroll speed, so reloads come with every overshoot from 1 to 32.
    const int stride = size > 0 ? 1 + data[size - 1] % 32 : 3;
    MapClass map;
    int score = 0;
    for (int frame = 0; frame < kFrames; frame++) {
        map.UpdateMap(score);
        score += stride;
    }
    return 0;
}
