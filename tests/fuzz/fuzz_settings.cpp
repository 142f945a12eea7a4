// libFuzzer target for the settings file: each input is read as farrun.conf; the settings it
// gives, written back and read again, must be the same settings, and the second reading may
// complain only of what the written file keeps of the first (the writer writes every setting
// afresh: nothing). Every complaint is one line of printable ASCII.
// Built by the FARRUN_FUZZ build (scripts/test-fuzz.sh), seeded by tests/fuzz/settings.

#include <stdlib.h>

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

// The file the game writes for settings read from text, and the complaints a reading of it may
// give.
std::string WrittenBack(const Settings& settings, const std::string&) { return FormatSettings(settings); }
std::vector<std::string> KeptComplaints(const std::vector<std::string>&) { return {}; }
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
    if (!Same(read, reread) || again != KeptComplaints(complaints)) abort();
    return 0;
}
