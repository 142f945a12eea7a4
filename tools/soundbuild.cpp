/*
 * Turns each sound source under the sound folder into a WAV in DATA_DIR/Sounds, effects first and
 * then tunes, each folder in name order. The lambda in BuildSounds reads a source, parses it as an
 * effect or a tune, renders its samples, and hands them to Save, which encodes and writes them.
 * Every failure goes through Fail, which fills *error and returns false, so the build stops at the
 * first bad source.
 */
#include "soundbuild.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "soundsynth.h"

namespace fs = std::filesystem;

namespace {

bool ReadText(const fs::path& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives false. Reaching the end sets only eofbit, so just a real
    // read error (badbit) fails after that.
    if (!in) return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The .txt sources of one folder in name order, so the build does not depend on directory order.
std::vector<fs::path> Sources(const fs::path& dir)
{
    std::vector<fs::path> sources;
    // A missing folder gives an empty list, so a sound folder with no effects or no tunes still
    // builds.
    if (!fs::is_directory(dir)) return sources;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".txt") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    return sources;
}

bool Save(const fs::path& path, const std::vector<int16_t>& samples)
{
    const std::vector<uint8_t> bytes = EncodeWav(samples);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open or write leaves the stream failed, so the flushed stream converts to false.
    return static_cast<bool>(out.flush());
}

// Always returns false, so a caller can return its result directly.
bool Fail(const fs::path& where, const std::string& message, std::string* error)
{
    *error = where.string() + ": " + message;
    return false;
}

}  // namespace

bool BuildSounds(const std::string& soundDir, const std::string& dataDir, std::string* error)
{
    const fs::path outDir = fs::path(dataDir) / "Sounds";
    std::error_code made;
    fs::create_directories(outDir, made);
    if (made) return Fail(outDir, "cannot be made: " + made.message(), error);

    // Shared by both passes because both write to the same folder: effects/jump.txt and
    // tunes/jump.txt would both write jump.wav.
    std::set<std::string> names;  // a name may be an effect or a tune, not both
    const auto render = [&](const fs::path& source, bool tune) {
        const std::string name = source.stem().string();
        if (!names.insert(name).second) return Fail(source, "a second sound named \"" + name + "\"", error);
        std::string text, parseError;
        if (!ReadText(source, &text)) return Fail(source, "cannot be read", error);
        std::vector<int16_t> samples;
        if (tune) {
            Tune t;
            if (!ParseTune(text, &t, &parseError)) return Fail(source, parseError, error);
            samples = RenderTune(t);
        } else {
            Effect e;
            if (!ParseEffect(text, &e, &parseError)) return Fail(source, parseError, error);
            samples = RenderEffect(e);
        }
        const fs::path wav = outDir / (name + ".wav");
        // When Save fails, Fail records the WAV's path and returns false.
        return Save(wav, samples) || Fail(wav, "cannot be written", error);
    };
    for (const fs::path& source : Sources(fs::path(soundDir) / "effects"))
        if (!render(source, false)) return false;
    for (const fs::path& source : Sources(fs::path(soundDir) / "tunes"))
        if (!render(source, true)) return false;
    return true;
}
