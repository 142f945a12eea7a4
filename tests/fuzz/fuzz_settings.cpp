// libFuzzer target for the settings file: each input is read as farrun.conf; the settings it
// gives, written back as the game writes them (its own lines edited in place) and read again,
// must be the same settings, complained of no more than the first time. Every complaint is one line of printable
// ASCII.
// Built by the FARRUN_FUZZ build (scripts/test-fuzz.sh), seeded by tests/fuzz/settings.

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Settings.h"

namespace {
constexpr const char* kFileName = "fuzz.conf";

bool Printable(const std::string& line)
{
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    return !line.empty();
}

bool Same(const Settings& a, const Settings& b)
{
    return a.scale == b.scale && a.fullscreen == b.fullscreen && a.sound == b.sound && a.classic == b.classic &&
           a.ghost == b.ghost && a.bindings == b.bindings;
}

// The file as the game leaves it when it writes settings read from text: the window's and the
// sound's lines edited in place, every other line as it was.
std::string WrittenBack(const Settings& settings, const std::string& text)
{
    return EditSettings(text, settings, {"fullscreen", "sound"});
}

// A reading of the written file complains only of what the first reading did: the edit gives
// its own settings good lines (a bad one it rewrites is mended) and leaves every other line.
bool OnlyKeptComplaints(std::vector<std::string> again, std::vector<std::string> first)
{
    std::sort(again.begin(), again.end());
    std::sort(first.begin(), first.end());
    return std::includes(first.begin(), first.end(), again.begin(), again.end());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> complaints;
    const Settings read = ParseSettings(text, kFileName, &complaints);
    for (const std::string& c : complaints)
        if (!Printable(c)) abort();
    std::vector<std::string> again;
    const Settings reread = ParseSettings(WrittenBack(read, text), kFileName, &again);
    if (!Same(read, reread) || !OnlyKeptComplaints(again, complaints)) abort();
    return 0;
}
