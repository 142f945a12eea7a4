#include "TestSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {
// A data directory of this process's own, named by XDG_DATA_HOME before any test runs.
class ProcessDataHome {
public:
    ProcessDataHome()
    {
        char templ[] = "/tmp/farrun-data-XXXXXX";
        const char* made = mkdtemp(templ);
        path_ = made != nullptr ? made : "/nonexistent/farrun-test-data";
        setenv("XDG_DATA_HOME", path_.c_str(), 1);
        owner_ = getpid();
    }
    ~ProcessDataHome()
    {
        // A forked child leaves the directory to its parent.
        if (getpid() != owner_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;   // the directory
    pid_t owner_;        // the process that made it
};
const ProcessDataHome processDataHome;
}

const std::string& TestDataHome() { return processDataHome.Path(); }

VirtualClock testClock;
FlipHook testFlip;
BlitLog testBlits;

namespace {
template <typename F>
F RealSdl(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}

// These definitions take precedence over libSDL's at link time for the game's code in a test.
extern "C" Uint32 SDL_GetTicks(void)
{
    testClock.reads++;
    if (testClock.useReal) return testClock.lastRead = RealSdl<Uint32 (*)(void)>("SDL_GetTicks")();
    testClock.now += testClock.advancePerTick;
    return testClock.lastRead = testClock.now;
}

extern "C" void SDL_Delay(Uint32 ms)
{
    if (testClock.useReal) {
        RealSdl<void (*)(Uint32)>("SDL_Delay")(ms);
        return;
    }
    testClock.delays.push_back(ms);
    testClock.now += ms;
}

extern "C" int SDL_Init(Uint32 flags)
{
    const int result = RealSdl<int (*)(Uint32)>("SDL_Init")(flags);
    if (testClock.restartsWithSdl) testClock.now = 0;
    return result;
}

extern "C" int SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect)
{
    if (testBlits.on)
        testBlits.blits.push_back({src, dst, dstRect ? dstRect->x : 0, dstRect ? dstRect->y : 0});
    return RealSdl<int (*)(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*)>("SDL_UpperBlit")(src, srcRect, dst,
                                                                                              dstRect);
}

extern "C" int SDL_Flip(SDL_Surface* screen)
{
    testFlip.flips++;
    if (testFlip.onFlip) testFlip.onFlip(screen, testFlip.flips);
    return RealSdl<int (*)(SDL_Surface*)>("SDL_Flip")(screen);
}

namespace {
void PushKey(Uint8 type, SDLKey key)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}
}

void PushKeyDown(SDLKey key) { PushKey(SDL_KEYDOWN, key); }
void PushKeyUp(SDLKey key) { PushKey(SDL_KEYUP, key); }

void PushQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

TempDir::TempDir()
{
    char templ[] = "/tmp/farrun-test-XXXXXX";
    path_ = mkdtemp(templ);
    oldCwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir()
{
    std::filesystem::current_path(oldCwd_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::WriteText(const std::string& name, const std::string& text) const
{
    std::ofstream(path_ + "/" + name, std::ios::binary) << text;
}

void TempDir::MakeDir(const std::string& name) const
{
    std::filesystem::create_directories(path_ + "/" + name);
}

void TempDir::CopyGameData() const
{
    std::filesystem::copy(FARRUN_DATA_DIR, path_,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

bool WriteBmp24(const std::string& path, int w, int h, const std::function<Rgb(int x, int y)>& pixel)
{
    const int rowBytes = (w * 3 + 3) & ~3;
    const Uint32 dataSize = static_cast<Uint32>(rowBytes * h);
    std::vector<Uint8> file(54 + dataSize, 0);
    auto put32 = [&](int at, Uint32 v) {
        for (int i = 0; i < 4; i++) file[at + i] = static_cast<Uint8>(v >> (8 * i));
    };
    auto put16 = [&](int at, Uint16 v) {
        file[at] = static_cast<Uint8>(v);
        file[at + 1] = static_cast<Uint8>(v >> 8);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, 54 + dataSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<Uint32>(w));
    put32(22, static_cast<Uint32>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, dataSize);
    for (int y = 0; y < h; y++) {
        Uint8* row = &file[54 + (h - 1 - y) * rowBytes];  // rows are stored bottom-up
        for (int x = 0; x < w; x++) {
            const Rgb c = pixel(x, y);
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

bool WriteSolidBmp(const std::string& path, int w, int h, Rgb colour)
{
    return WriteBmp24(path, w, h, [colour](int, int) { return colour; });
}

SDL_Surface* MakeMapImage()
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 420, 250, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
    SDL_FillRect(s, nullptr, 0x000000FF);
    return s;
}

Uint32 MapPixel(Rgb c)
{
    return (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | 0xFF;
}

void FillSolid(SDL_Surface* map, int x, int y, int w, int h, Rgb colour)
{
    SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(map, &r, MapPixel(colour));
}

void WriteSampleGameData(const TempDir& dir, int panels)
{
    const Rgb ground{90, 160, 60};
    const Rgb body{200, 120, 40};
    const Rgb shot{240, 40, 40};
    const Rgb ink{250, 250, 250};
    const Rgb sky{30, 40, 90};
    const int floorRow = 200;
    dir.MakeDir("Maps");
    dir.MakeDir("Images");
    std::string list;
    for (int i = 0; i < panels; i++) {
        const std::string name = "Maps/panel" + std::to_string(i) + ".bmp";
        // Walls 12 pixels high and 8 wide, a few to a panel, shifted from panel to panel.
        WriteBmp24(dir.Path() + "/" + name, 420, 250, [&](int x, int y) {
            if (y >= floorRow) return ground;
            const int wallX = (x + 60 * i) % 140;
            if (y >= floorRow - 12 && wallX >= 100 && wallX < 108) return ground;
            return Rgb{0, 0, 0};
        });
        list += name + "\n";
    }
    dir.WriteText("map.ini", list + "EOF\n");
    // Sheets: coloured cells with a black (transparent) border, so keyed blits do real work.
    auto cells = [](Rgb c, int cell) {
        return [c, cell](int x, int y) {
            const int cx = x % cell, cy = y % cell;
            return (cx < 2 || cy < 2 || cx >= cell - 2 || cy >= cell - 2) ? Rgb{0, 0, 0} : c;
        };
    };
    WriteBmp24(dir.Path() + "/Images/RAZAVID.bmp", 17 * 32, 8 * 32, cells(body, 32));
    WriteBmp24(dir.Path() + "/Images/Beam.bmp", 32, 32, cells(shot, 32));
    WriteBmp24(dir.Path() + "/Images/BEAM1.bmp", 96, 32, cells(shot, 32));
    WriteBmp24(dir.Path() + "/Images/font.bmp", 128, 32, cells(ink, 8));
    WriteBmp24(dir.Path() + "/Images/num.bmp", 335, 32, cells(ink, 21));
    WriteSolidBmp(dir.Path() + "/Images/StartImage.bmp", 420, 250, sky);
    WriteSolidBmp(dir.Path() + "/Images/End.bmp", 420, 250, sky);
    WriteSolidBmp(dir.Path() + "/p.bmp", 32, 32, body);
}

Rgb ReadRgb(SDL_Surface* surface, int x, int y)
{
    const int bpp = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    Uint32 value = 0;
    switch (bpp) {
    case 1: value = *p; break;
    case 2: value = *reinterpret_cast<const Uint16*>(p); break;
    case 3: value = p[0] | (p[1] << 8) | (p[2] << 16); break;
    default: value = *reinterpret_cast<const Uint32*>(p); break;
    }
    Rgb c{};
    SDL_GetRGB(value, surface->format, &c.r, &c.g, &c.b);
    return c;
}

std::string CaptureStdout(const std::function<void()>& f)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void WriteSolidStage(const TempDir& dir, Rgb colour)
{
    WriteSolidBmp(dir.Path() + "/ground.bmp", 8, 8, colour);
    dir.WriteText("map.ini", "ground.bmp\nground.bmp\nEOF\n");
}

// --- Bad-file fixtures and scripted whole games ---

void PutLe32(std::vector<Uint8>& bytes, int at, Uint32 value)
{
    for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<Uint8>(value >> (8 * i));
}

namespace {
void PutLe16(std::vector<Uint8>& bytes, int at, Uint16 value)
{
    bytes[at] = static_cast<Uint8>(value);
    bytes[at + 1] = static_cast<Uint8>(value >> 8);
}

bool SameRgb(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
}

std::vector<Uint8> BmpBytes(int w, int h, int bitsPerPixel, const std::function<Rgb(int x, int y)>& pixel)
{
    const bool paletted = bitsPerPixel <= 8;
    std::vector<Rgb> palette;
    auto index = [&](Rgb c) {
        for (size_t i = 0; i < palette.size(); i++)
            if (SameRgb(palette[i], c)) return static_cast<int>(i);
        palette.push_back(c);
        return static_cast<int>(palette.size() - 1);
    };
    const int paletteSize = paletted ? (1 << bitsPerPixel) : 0;
    const int rowBytes = ((w * bitsPerPixel + 31) / 32) * 4;
    const int dataAt = 54 + 4 * paletteSize;
    std::vector<Uint8> file(static_cast<size_t>(dataAt) + static_cast<size_t>(rowBytes) * h, 0);
    for (int y = 0; y < h; y++) {
        Uint8* row = &file[dataAt + static_cast<size_t>(h - 1 - y) * rowBytes];   // bottom-up
        for (int x = 0; x < w; x++) {
            const Rgb c = pixel(x, y);
            switch (bitsPerPixel) {
            case 1: row[x / 8] |= static_cast<Uint8>(index(c) << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<Uint8>(index(c) << (x % 2 == 0 ? 4 : 0)); break;
            case 8: row[x] = static_cast<Uint8>(index(c)); break;
            case 16: {
                const Uint16 v = static_cast<Uint16>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
                row[2 * x] = static_cast<Uint8>(v);
                row[2 * x + 1] = static_cast<Uint8>(v >> 8);
                break;
            }
            default: {
                const int bytes = bitsPerPixel / 8;
                row[bytes * x] = c.b;
                row[bytes * x + 1] = c.g;
                row[bytes * x + 2] = c.r;
            }
            }
        }
    }
    EXPECT_LE(static_cast<int>(palette.size()), paletted ? paletteSize : 1 << 30) << "too many colours for the depth";
    for (size_t i = 0; i < palette.size() && paletted; i++) {
        file[54 + 4 * i] = palette[i].b;
        file[54 + 4 * i + 1] = palette[i].g;
        file[54 + 4 * i + 2] = palette[i].r;
    }
    file[0] = 'B';
    file[1] = 'M';
    PutLe32(file, kBmpFileSizeAt, static_cast<Uint32>(file.size()));
    PutLe32(file, kBmpDataAt, static_cast<Uint32>(dataAt));
    PutLe32(file, 14, 40);
    PutLe32(file, kBmpWidthAt, static_cast<Uint32>(w));
    PutLe32(file, kBmpHeightAt, static_cast<Uint32>(h));
    PutLe16(file, 26, 1);
    PutLe16(file, kBmpDepthAt, static_cast<Uint16>(bitsPerPixel));
    PutLe32(file, 34, static_cast<Uint32>(file.size() - dataAt));
    return file;
}

bool WriteBytes(const std::string& path, const std::vector<Uint8>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::function<Rgb(int, int)> StripPanel()
{
    return [](int x, int y) { return (y < 8 && x >= 200) ? kStripColour : Rgb{0, 0, 0}; };
}

bool NearRgb(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::vector<std::string> SpriteSheetFiles()
{
    return {"Images/StartImage.bmp", "Images/End.bmp",   "Images/num.bmp",  "Images/font.bmp",
            "Images/RAZAVID.bmp",    "Images/BEAM1.bmp", "Images/Beam.bmp", "p.bmp"};
}

void WriteFallThroughGame(const TempDir& dir)
{
    const std::string at = dir.Path() + "/";
    const Rgb black{0, 0, 0};
    const Rgb blue{0, 0, 248};
    dir.MakeDir("Maps");
    dir.MakeDir("Images");
    WriteBmp24(at + "Maps/a.bmp", 420, 250, StripPanel());
    WriteBmp24(at + "Maps/b.bmp", 420, 250, StripPanel());
    dir.WriteText("map.ini", "Maps/a.bmp\nMaps/b.bmp\nEOF\n");
    WriteSolidBmp(at + "Images/StartImage.bmp", 420, 250, blue);
    WriteSolidBmp(at + "Images/End.bmp", 420, 250, blue);
    WriteSolidBmp(at + "Images/num.bmp", 335, 32, black);
    WriteSolidBmp(at + "Images/font.bmp", 128, 32, black);
    WriteSolidBmp(at + "Images/RAZAVID.bmp", 17 * 32, 8 * 32, black);
    WriteSolidBmp(at + "Images/BEAM1.bmp", 96, 32, black);
    WriteSolidBmp(at + "Images/Beam.bmp", 32, 32, black);
    WriteSolidBmp(at + "p.bmp", 32, 32, blue);
}

ScriptedRun PlayGames(int games, const std::function<void(int game, int flip, SDL_Surface* screen)>& watch,
                      int shownFlip)
{
    ScriptedRun run;
    testClock.Reset();
    testFlip.Reset();
    testFlip.onFlip = [&](SDL_Surface* screen, int flip) {
        const int game = (flip - 1) / kGameFlips + 1;
        const int inGame = (flip - 1) % kGameFlips + 1;
        // The clock logs every delay: 16 KB a game that a long run would otherwise pile up.
        if (inGame == 1) std::vector<Uint32>().swap(testClock.delays);
        if (watch) watch(game, inGame, screen);
        SDL_Rect nothing = {0, 0, 0, 0};
        if (inGame == shownFlip - 1) SDL_SetClipRect(screen, nullptr);
        else if (inGame == 1 || inGame == shownFlip) SDL_SetClipRect(screen, &nothing);
        if (inGame == kTitleFlips - 1) PushKeyDown(SDLK_SPACE);
        // The title swallowed its key: the right arrow goes down again once play has begun.
        if (inGame == kFirstPlayFlip) PushKeyDown(SDLK_RIGHT);
        if (inGame == kGameFlips - 1) PushKeyDown(game < games ? SDLK_r : SDLK_e);
        // A stage cut short puts the plan out of step: close the window rather than hang.
        if (flip > games * kGameFlips) PushQuit();
    };
    run.output = CaptureStdout([&] {
        char name[] = "farrun";
        char* argv[] = {name, nullptr};
        run.exitCode = FarrunMain(1, argv);
    });
    run.flips = testFlip.flips;
    testFlip.Reset();
    return run;
}

namespace {
// argv for FarrunMain: the program's name, then the arguments; the strings stay with the caller.
std::vector<char*> Argv(std::vector<std::string>& words)
{
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    return argv;
}
}

KeyedRun PlayKeyedGames(int games, const std::vector<std::string>& arguments,
                        const std::function<void(int game, int frame)>& keys,
                        const std::function<void(int game, bool play, int count, SDL_Surface* screen)>& watch)
{
    constexpr int kTitleKeyPass = 501;
    constexpr int kResultKeyPass = 601;
    constexpr int kGiveUpFlips = 20000;   // a plan out of step closes the window rather than hang
    KeyedRun run;
    testClock.Reset();
    testFlip.Reset();
    int game = 1, passes = 0, frames = 0, readsBefore = 0;
    bool inPlay = false, pastPlay = false;
    testFlip.onFlip = [&](SDL_Surface* screen, int) {
        const bool play = testClock.reads != readsBefore;
        readsBefore = testClock.reads;
        if (play && !inPlay) frames = 0;
        if (!play && inPlay) {
            run.frames.push_back(frames);
            pastPlay = true;
            passes = 0;
        }
        inPlay = play;
        if (play) frames++;
        else passes++;
        if (watch) watch(game, play, play ? frames : passes, screen);
        if (play) {
            keys(game, frames + 1);
        } else if (!pastPlay && passes == kTitleKeyPass) {
            PushKeyDown(SDLK_SPACE);
        } else if (pastPlay && passes == kResultKeyPass) {
            PushKeyDown(game < games ? SDLK_r : SDLK_e);
            // The last game's result screen keeps its number for its remaining pass.
            if (game < games) game++;
            pastPlay = false;
            passes = 0;
        }
        if (testFlip.flips > games * kGiveUpFlips) PushQuit();
    };
    std::vector<std::string> words = {"farrun"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    run.output = CaptureStdout([&] {
        std::vector<char*> argv = Argv(words);
        run.exitCode = FarrunMain(static_cast<int>(words.size()), argv.data());
    });
    testFlip.Reset();
    return run;
}

ProgramOutput RunFarrun(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {"farrun"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    ProgramOutput result;
    testing::internal::CaptureStderr();
    result.out = CaptureStdout([&] {
        std::vector<char*> argv = Argv(words);
        result.exitCode = FarrunMain(static_cast<int>(words.size()), argv.data());
    });
    result.err = testing::internal::GetCapturedStderr();
    return result;
}
