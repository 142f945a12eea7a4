// makesound: renders the game's sounds from the text sources under assets/sounds/.
//
//   makesound SOUND_DIR DATA_DIR
//
// Writes DATA_DIR/Sounds/<name>.wav for every SOUND_DIR/effects/<name>.txt and
// SOUND_DIR/tunes/<name>.txt (docs/sounds.md). The same sources always give the same bytes.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "soundsynth.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Stop(const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "makesound: %s: %s\n", where.c_str(), message.c_str());
    std::exit(1);
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) Stop(path.string(), "cannot be read");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The .txt sources of one folder in name order, so the build does not depend on directory order.
std::vector<fs::path> Sources(const fs::path& dir)
{
    std::vector<fs::path> sources;
    if (!fs::is_directory(dir)) return sources;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".txt") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    return sources;
}

void Save(const fs::path& path, const std::vector<int16_t>& samples)
{
    const std::vector<uint8_t> bytes = EncodeWav(samples);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) Stop(path.string(), "cannot be written");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makesound SOUND_DIR DATA_DIR\n");
        return 2;
    }
    const fs::path soundDir = argv[1];
    const fs::path outDir = fs::path(argv[2]) / "Sounds";
    std::error_code made;
    fs::create_directories(outDir, made);
    if (made) Stop(outDir.string(), "cannot be made: " + made.message());

    std::set<std::string> names;  // a name may be an effect or a tune, not both
    auto claim = [&](const fs::path& source) {
        const std::string name = source.stem().string();
        if (!names.insert(name).second) Stop(source.string(), "a second sound named \"" + name + "\"");
        return outDir / (name + ".wav");
    };
    for (const fs::path& source : Sources(soundDir / "effects")) {
        Effect effect;
        std::string error;
        if (!ParseEffect(ReadText(source), &effect, &error)) Stop(source.string(), error);
        Save(claim(source), RenderEffect(effect));
    }
    for (const fs::path& source : Sources(soundDir / "tunes")) {
        Tune tune;
        std::string error;
        if (!ParseTune(ReadText(source), &tune, &error)) Stop(source.string(), error);
        Save(claim(source), RenderTune(tune));
    }
    return 0;
}
