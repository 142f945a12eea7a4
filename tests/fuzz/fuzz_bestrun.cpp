// libFuzzer target for the best-run file. The first byte of an input is a mode, the rest a file:
// mode 0 reads the rest as it is; any other mode seals it first (the magic word, the current
// version, rules, a whole course and assists a game could have, the frame count its length holds, the score its advances sum to and the CRC made
// right), so that hostile frames reach the checks of their content. A file that reads must
// encode back to the same bytes, and is then raced frame by frame by a runner near it (the mode
// byte sets how far behind, as a signed number) and drawn as the game draws it: the ghost with
// the runner's sheet half seen through, or its marker.
// Built by the FARRUN_FUZZ build (scripts/test-fuzz.sh), seeded by bestrun_seeds.

#include <SDL.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "CharaClass.h"
#include "DataFiles.h"
#include "Demo.h"
#include "FuzzWorkDir.h"
#include "Ghost.h"
#include "SpriteClass.h"

namespace {
// The header of a whole course's run: magic, version, terrain, sections, start, rules, mode, the
// assists, score, frame count.
constexpr size_t kHeaderBytes = 36;
constexpr size_t kFrameBytes = 8;     // advance, height, two pose counters, keys
constexpr size_t kTrailerBytes = 4;
constexpr size_t kRulesAt = 24, kModeAt = 25, kSpeedAt = 26, kFlagsAt = 27, kScoreAt = 28, kFramesAt = 32;
constexpr int kSeeThrough = 128;
constexpr int kMarkerGlyph = 8;       // a marker is one row of glyphs this tall
SDL_Surface* screen = nullptr;   // the game's screen format: 16 bits, 5-6-5, in memory
CChara* runner = nullptr;        // its sheet draws the ghost

void PutU32(std::string& bytes, size_t at, Uint32 v)
{
    for (int i = 0; i < 4; i++) bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

std::string Sealed(const std::string& body)
{
    const size_t frames = body.size() < kHeaderBytes ? 0 : (body.size() - kHeaderBytes) / kFrameBytes;
    std::string bytes = body.substr(0, kHeaderBytes + frames * kFrameBytes);
    bytes.resize(kHeaderBytes + frames * kFrameBytes, '\0');
    bytes.replace(0, 8, "FARRUNGH");
    PutU32(bytes, 8, kBestRunVersion);
    // Rules, mode and assists a game could have played with: the whole course, a speed of 70 to 100.
    bytes[kRulesAt] = static_cast<char>(static_cast<Uint8>(bytes[kRulesAt]) % kCourseRulesCount);
    bytes[kModeAt] = static_cast<char>(CourseMode::kWholeCourse);
    bytes[kSpeedAt] = static_cast<char>(kSlowestSpeedPercent +
                                        static_cast<Uint8>(bytes[kSpeedAt]) % (kFullSpeedPercent - kSlowestSpeedPercent + 1));
    bytes[kFlagsAt] = static_cast<char>(static_cast<Uint8>(bytes[kFlagsAt]) & kAssistFlagsKnown);
    Uint32 sum = 0;
    for (size_t f = 0; f < frames; f++) sum += static_cast<Uint8>(bytes[kHeaderBytes + f * kFrameBytes]);
    PutU32(bytes, kScoreAt, sum);
    PutU32(bytes, kFramesAt, static_cast<Uint32>(frames));
    bytes.resize(bytes.size() + kTrailerBytes);
    PutU32(bytes, bytes.size() - kTrailerBytes, Crc32(bytes.data(), bytes.size() - kTrailerBytes));
    return bytes;
}

// The runner's sheet: every cell a colour of its own, black around a square.
void WriteSheet()
{
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, kCharaSheetColumns * kCharaCell,
                                              kCharaSheetRows * kCharaCell, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    if (sheet == nullptr) abort();
    for (int r = 0; r < kCharaSheetRows; r++) {
        for (int c = 0; c < kCharaSheetColumns; c++) {
            SDL_Rect square = {static_cast<Sint16>(c * kCharaCell + 4), static_cast<Sint16>(r * kCharaCell + 4), 24, 24};
            SDL_FillRect(sheet, &square, SDL_MapRGB(sheet->format, 40 + 12 * c, 30 * r, 200));
        }
    }
    std::filesystem::create_directory("Images");
    if (SDL_SaveBMP(sheet, kRunnerImageFile) != 0) abort();
    SDL_FreeSurface(sheet);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnterFuzzWorkDir("farrun-fuzz-bestrun");
    WriteSheet();
    screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (screen == nullptr) abort();
    runner = new CChara();
    if (runner->image.surface == nullptr) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int mode = static_cast<int8_t>(data[0]);
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string bytes = mode == 0 ? body : Sealed(body);
    GhostRun run;
    const BestRunState state = DecodeBestRun(bytes, &run);
    if (state != BestRunState::kValid) {
        if (DescribeBestRun(state)[0] == '\0') abort();
        return 0;
    }
    // A file of this version encodes back to its bytes; one of the version before to a file of
    // this one that reads back the same.
    const std::string encoded = EncodeBestRun(run);
    if (run.hasKeys && encoded != bytes) abort();
    GhostRun again;
    if (DecodeBestRun(encoded, &again) != BestRunState::kValid || EncodeBestRun(again) != encoded ||
        !again.SameCourse(run) || !(again.frames == run.frames))
        abort();
    Ghost ghost;
    ghost.Race(&run, run.terrainChecksum, run.startEntry, run.rules, run.sectionsChecksum);
    for (const GhostFrame& f : run.frames) {
        const int score = f.score + mode;
        ghost.NoteFrame(score, *runner, f.keys);
        const GhostView view = ghost.View(score);
        if (view.place == GhostPlace::kInView)
            runner->DrawSeeThrough(view.x, view.y, view.animX, view.animY, kSeeThrough, screen);
        else if (view.place != GhostPlace::kNone && (GhostMarkerText(view).empty() || view.y < 0 ||
                                                     view.y > kScreenHeight - kMarkerGlyph))
            abort();
    }
    return 0;
}
