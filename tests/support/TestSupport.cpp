/*
 * Test support shared by the game's tests: per-process XDG directories, a virtual clock, a flip
 * hook and a blit log put in the game's place before any test runs, temporary working directories
 * filled with generated game data and BMP fixtures, pixel and audio readers, and a driver that
 * runs the whole program under a plan of keys. DriveProgram hangs a Driver on the flip hook and on
 * the clock's delay callback. On each flip the driver counts game, phase and frame from the phase
 * the game last reported through NotePhase, then pushes the planned keys. testClock, testFlip and
 * toldPhase are shared globals, so DriveProgram resets them before a run and takes its hooks down
 * afterwards.
 */
#include "TestSupport.h"

#include "Clock.h"
#include "GameBase.h"
#include "PixelFormat.h"
#include "Present.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <chrono>
#include <algorithm>

#include <gtest/gtest.h>

namespace {
// A directory of this process's own, named by an XDG variable before any test runs.
class ProcessXdgHome {
public:
    // mkdtemp rewrites the XXXXXX in place, so the pattern is copied into a writable,
    // NUL-terminated buffer. If mkdtemp fails, the path names a directory that does not exist, but
    // the variable is still set.
    ProcessXdgHome(const char* variable, const char* kind)
    {
        std::string pattern = std::string("/tmp/farrun-") + kind + "-XXXXXX";
        std::vector<char> templ(pattern.begin(), pattern.end());
        templ.push_back('\0');
        const char* made = mkdtemp(templ.data());
        path_ = made != nullptr ? made : std::string("/nonexistent/farrun-test-") + kind;
        setenv(variable, path_.c_str(), 1);
        // The pid is kept so that the destructor can tell the process that made the directory from
        // a forked child that holds the same object.
        owner_ = getpid();
    }
    ~ProcessXdgHome()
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
// Namespace-scope objects are built during static initialisation, so both variables are set before
// main and before any test, and each test process gets its own pair.
const ProcessXdgHome processDataHome("XDG_DATA_HOME", "data");
const ProcessXdgHome processConfigHome("XDG_CONFIG_HOME", "config");
}

const std::string& TestDataHome() { return processDataHome.Path(); }
const std::string& TestConfigHome() { return processConfigHome.Path(); }

VirtualClock testClock;
FlipHook testFlip;
BlitLog testBlits;

namespace {
template <typename F>
F RealSdl(const char* name)
{
    // RTLD_NEXT searches the libraries loaded after this one, so it finds SDL's own function
    // behind one this file defines under the same name.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Tests run the game's sound on SDL's dummy audio driver (its thread and callback, no device and
// no file) unless the environment names another driver.
const bool kAudioDriverSet = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Every read is counted. On the virtual clock, time moves forward by advancePerTick before it is
// returned, so a loop that polls the ticks still sees time pass. For example, with now at 100 and
// advancePerTick at 2, three reads return 102, 104 and 106. lastRead keeps the value returned on
// either clock.
Uint32 VirtualTicks()
{
    testClock.reads++;
    if (testClock.useReal) return testClock.lastRead = SDL_GetTicks();
    testClock.now += testClock.advancePerTick;
    return testClock.lastRead = testClock.now;
}

// On the virtual clock a delay does not sleep at all. It is recorded, added to now and handed to
// onDelay, which DriveProgram uses to push the keys planned for waits.
void VirtualDelay(Uint32 ms)
{
    if (testClock.useReal) {
        SDL_Delay(ms);
        return;
    }
    testClock.delays.push_back(ms);
    testClock.now += ms;
    if (testClock.onDelay) testClock.onDelay(ms);
}

// Runs when the game starts SDL: with restartsWithSdl, virtual time starts over at 0, as SDL's
// tick count does.
void VirtualSdlStarted()
{
    if (testClock.restartsWithSdl) testClock.now = 0;
}

// The phase the game told last, for the driver.
struct ToldPhase {
    GamePhase phase = GamePhase::kTitle;   // the latest told
    bool told = false;                     // one was told since the driver began
};
ToldPhase toldPhase;

// told marks that a phase has been reported since toldPhase was last reset; Driver::Wait checks it
// before it trusts the phase.
void NotePhase(GamePhase phase) { toldPhase = {phase, true}; }

// The hook runs before the real flip, so onFlip sees the frame before it is shown, along with the
// number of this flip.
int HookedFlip(SDL_Surface* window)
{
    testFlip.flips++;
    if (testFlip.onFlip) testFlip.onFlip(window, testFlip.flips);
    return SDL_Flip(window);
}

// The game's clock, flip and phase report are the tests' own in every test process, from before
// any test runs.
const bool kSeamsSet = [] {
    // Runs once during static initialisation, putting the hooks above in place of the game's
    // clock, flip and phase report before main runs.
    GameClock() = ClockFunctions{VirtualTicks, VirtualDelay, VirtualSdlStarted};
    WindowFlip() = HookedFlip;
    PhaseReport() = NotePhase;
    return true;
}();
}

// The blit log stays a link-time stand-in for SDL's own blit: it only watches, and every draw of
// the game goes through SDL's blit, so a seam there would sit on every draw of the game for one
// test's sake.
extern "C" int SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcRect, SDL_Surface* dst, SDL_Rect* dstRect)
{
    // A blit is logged only while testBlits.on is set. The entry keeps the destination position
    // (0,0 when no rectangle is given), whether the source has an alpha mask, and whether it is a
    // full-screen surface with alpha. The real SDL_UpperBlit then draws, so logging never changes
    // what is drawn.
    if (testBlits.on)
        testBlits.blits.push_back({src, dst, dstRect ? dstRect->x : 0, dstRect ? dstRect->y : 0,
                                   src != nullptr && src->format->Amask != 0,
                                   src != nullptr && src->format->Amask != 0 && src->w == kScreenWidth &&
                                       src->h == kScreenHeight});
    return RealSdl<int (*)(SDL_Surface*, SDL_Rect*, SDL_Surface*, SDL_Rect*)>("SDL_UpperBlit")(src, srcRect, dst,
                                                                                              dstRect);
}

// The fresh directory becomes the working directory for the object's life, so the game's relative
// paths (map.ini, Images/...) resolve inside it.
TempDir::TempDir()
{
    char templ[] = "/tmp/farrun-test-XXXXXX";
    path_ = mkdtemp(templ);
    oldCwd_ = std::filesystem::current_path().string();
    std::filesystem::current_path(path_);
}

TempDir::~TempDir()
{
    // The old directory is restored first, so the tree is never removed while it is the working
    // directory. Removal errors are ignored.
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

void TempDir::CopyGameSounds() const
{
    MakeDir("Sounds");
    // Copies the real sounds from FARRUN_DATA_DIR, overwriting any file of the same name.
    std::filesystem::copy(std::string(FARRUN_DATA_DIR) + "/Sounds", path_ + "/Sounds",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void TempDir::CopyGameData() const
{
    // Copies the whole data directory into this one, with files of the same name overwritten.
    std::filesystem::copy(FARRUN_DATA_DIR, path_,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// pixel is called once for every (x, y). The result is whether WriteBytes succeeded.
bool WriteBmp24(const std::string& path, int w, int h, const std::function<Rgb(int x, int y)>& pixel)
{
    return WriteBytes(path, BmpBytes(w, h, 24, pixel));
}

bool WriteSolidBmp(const std::string& path, int w, int h, Rgb colour)
{
    return WriteBmp24(path, w, h, [colour](int, int) { return colour; });
}

SDL_Surface* MakeMapImage()
{
    // A blank 420x250 surface in the composed image's format. 0x000000FF is what MapPixel gives
    // for black, Rgb{0,0,0}.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 420, 250, kImageDepth, kImageRedMask, kImageGreenMask,
                                          kImageBlueMask, kImageAlphaMask);
    SDL_FillRect(s, nullptr, 0x000000FF);
    return s;
}

Uint32 MapPixel(Rgb c)
{
    // Puts red, green and blue in bits 31 to 8 and sets the low byte to 0xFF; for example,
    // Rgb{90,160,60} becomes 0x5AA03CFF.
    return (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | 0xFF;
}

void FillSolid(SDL_Surface* map, int x, int y, int w, int h, Rgb colour)
{
    // The rectangle is narrowed to SDL 1.2's Sint16 and Uint16 fields.
    SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(map, &r, MapPixel(colour));
}

// Writes a whole data set the game can load: `panels` generated panels with a floor from row 200,
// map.ini listing them and ending with EOF, the copied sounds, a sheet for each Images file, and
// p.bmp.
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
    dir.CopyGameSounds();
    std::string list;
    for (int i = 0; i < panels; i++) {
        const std::string name = "Maps/panel" + std::to_string(i) + ".bmp";
        // Walls 12 pixels high and 8 wide, a few to a panel, shifted from panel to panel.
        WriteBmp24(dir.Path() + "/" + name, 420, 250, [&](int x, int y) {
            if (y >= floorRow) return ground;
            // A wall stands wherever wallX falls in [100,108) and y in [188,200). In panel 0 that
            // is at x 100–107, 240–247 and 380–387. Panel 1 is shifted 60 to the left: x 40–47,
            // 180–187 and 320–327.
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
            // Each cell has a 2-pixel black border; with a cell of 32, cx 0, 1, 30 and 31 are
            // black and 2 to 29 are coloured.
            const int cx = x % cell, cy = y % cell;
            return (cx < 2 || cy < 2 || cx >= cell - 2 || cy >= cell - 2) ? Rgb{0, 0, 0} : c;
        };
    };
    WriteBmp24(dir.Path() + "/Images/RAZAVID.bmp", 17 * 32, 8 * 32, cells(body, 32));
    WriteBmp24(dir.Path() + "/Images/Beam.bmp", 32, 32, cells(shot, 32));
    WriteBmp24(dir.Path() + "/Images/Burst.bmp", 128, 32, cells(shot, 32));
    WriteBmp24(dir.Path() + "/Images/BEAM1.bmp", 96, 32, cells(shot, 32));
    WriteBmp24(dir.Path() + "/Images/font.bmp", 128, 32, cells(ink, 8));
    WriteBmp24(dir.Path() + "/Images/num.bmp", 335, 32, cells(ink, 21));
    WriteSolidBmp(dir.Path() + "/Images/StartImage.bmp", 420, 250, sky);
    WriteSolidBmp(dir.Path() + "/Images/End.bmp", 420, 250, sky);
    WriteSolidBmp(dir.Path() + "/p.bmp", 32, 32, body);
}

BareGame::BareGame(const std::function<void()>& writeFiles)
{
    // The files are written first so they exist when InitGame runs, and the clock is reset before
    // the game is made so the game starts on a fresh clock.
    if (writeFiles) writeFiles();
    testClock.Reset();
    game = new GameBase();
    EXPECT_TRUE(game->InitGame());
}

BareGame::~BareGame() { delete game; }

Rgb ReadRgb(SDL_Surface* surface, int x, int y)
{
    // Reads the raw pixel by its width in bytes and lets SDL_GetRGB convert it through the
    // surface's format. A 3-byte pixel is assembled low byte first.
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


bool WriteCodedGlyphSheet(const std::string& path)
{
    // The sheet holds 16 columns by 4 rows of 8x8 cells. Each cell is one colour that codes its
    // place (red 16 × column, green 64 × row, blue 200) and has a black dot at (4,4).
    return WriteBmp24(path, 128, 32, [](int x, int y) {
        if (x % 8 == 4 && y % 8 == 4) return Rgb{0, 0, 0};
        return Rgb{Uint8(16 * (x / 8)), Uint8(64 * (y / 8)), 200};
    });
}

// Background gives kGlyphBackground. Three other corners that differ from the top-left, a colour
// that is not a cell's, or a missing dot give kGlyphNone. For example, the cell at column 3, row 2
// has red 48 and green 128: (48>>3)/2 is 3 and (128>>2)/16 is 2, so the result is 32 + 32 + 3 =
// 67.
int CodedGlyphAt(SDL_Surface* screen, int x, int y, Rgb background)
{
    const Rgb c = ReadRgb(screen, x, y);
    if (Same565(c, background)) return kGlyphBackground;
    for (const Rgb& k : {ReadRgb(screen, x + 7, y), ReadRgb(screen, x, y + 7), ReadRgb(screen, x + 7, y + 7)})
        if (!Same565(k, c)) return kGlyphNone;
    const int column = (c.r >> 3) / 2, row = (c.g >> 2) / 16;
    // Black in the middle of the glyph is drawn too: the cells are opaque.
    if (!Same565(c, {Uint8(16 * column), Uint8(64 * row), 200}) || !Same565(ReadRgb(screen, x + 4, y + 4), {0, 0, 0}))
        return kGlyphNone;
    return 32 + 16 * row + column;
}

void UseDiskAudio(const std::string& path)
{
    // SDL reads these variables when audio is opened, so this call must come before the game
    // starts its sound. Overwrite 1 replaces the dummy driver set when the process starts.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);   // classic SDL 1.2 waits this long between writes
}

long WaitForAudio(const std::string& path, long bytes)
{
    // Polls every 5 ms until the file has grown `bytes` past its size at the call, giving up after
    // about 20 s. The size returned can fall short of the target when it gives up.
    const long until = FileSize(path) + bytes;
    for (int waited = 0; FileSize(path) < until && waited < 20000; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return FileSize(path);
}

long FileSize(const std::string& path)
{
    struct stat st {};
    // A missing file counts as size 0, so a wait can begin before the driver has created its file.
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

std::vector<Sint16> ReadSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole file is read as 16-bit samples in native order; an odd last byte is dropped.
    std::vector<Sint16> samples(bytes.size() / sizeof(Sint16));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(samples.size() * sizeof(Sint16)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}

int Loudest(const std::vector<Sint16>& samples, long from, long to)
{
    int loudest = 0;
    // The range is clamped to [0, size), so a negative from or a to past the end is allowed; an
    // empty range gives 0.
    for (long i = std::max(0L, from); i < std::min(static_cast<long>(samples.size()), to); i++)
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[static_cast<size_t>(i)])));
    return loudest;
}

std::string FileContents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<SimdLevel> SimdLevels()
{
    std::vector<SimdLevel> levels;
    // Every level up to the one the CPU reports. The comparison relies on the enum being ordered
    // scalar, SSE2, AVX2.
    for (SimdLevel l : {SimdLevel::kScalar, SimdLevel::kSse2, SimdLevel::kAvx2})
        if (l <= CpuSimdLevel()) levels.push_back(l);
    return levels;
}

std::string CaptureStdout(const std::function<void()>& f)
{
    // Flushing before the capture keeps earlier buffered output out of it, and flushing after f
    // makes sure all of f's output reaches it.
    fflush(stdout);
    testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void WriteSolidStage(const TempDir& dir, Rgb colour)
{
    WriteSolidBmp(dir.Path() + "/ground.bmp", 8, 8, colour);
    // The same 8x8 picture is listed twice, so the list has two panels.
    dir.WriteText("map.ini", "ground.bmp\nground.bmp\nEOF\n");
}

// --- Bad-file fixtures and scripted whole games ---

void PutLe32(std::vector<Uint8>& bytes, int at, Uint32 value)
{
    // Little-endian. The bytes must already be there; the vector never grows.
    for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<Uint8>(value >> (8 * i));
}

std::vector<Uint8> BmpBytes(int w, int h, int bitsPerPixel, const std::function<Rgb(int x, int y)>& pixel)
{
    Image image(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) image.Set(x, y, pixel(x, y));
    std::vector<Uint8> bytes = EncodeBmp(image, bitsPerPixel);
    // When EncodeBmp cannot hold the colours at this depth it returns nothing; the test is marked
    // failed and the empty vector is still returned.
    EXPECT_FALSE(bytes.empty()) << "no " << bitsPerPixel << "-bit BMP holds these colours";
    return bytes;
}

namespace {
void PutLe16(std::vector<Uint8>& bytes, int at, Uint16 value)
{
    bytes[at] = static_cast<Uint8>(value);
    bytes[at + 1] = static_cast<Uint8>(value >> 8);
}
}

std::vector<Uint8> BitFieldsBmpBytes(int w, int h, int bitsPerPixel, Uint32 red, Uint32 green, Uint32 blue)
{
    constexpr int kInfoHeaderSize = 40;
    constexpr int kMasksAt = 14 + kInfoHeaderSize;
    constexpr int dataAt = kMasksAt + 12;
    constexpr Uint32 kBitFields = 3;
    // Rows are padded to 4 bytes; for example, 5 pixels at 16 bits give (80 + 31) / 32 × 4 = 12
    // bytes.
    const size_t rowBytes = static_cast<size_t>((w * bitsPerPixel + 31) / 32 * 4);
    std::vector<Uint8> file(dataAt + rowBytes * h, 0);
    // The pixel bytes vary from byte to byte, so each mask picks out changing bits.
    for (size_t i = 0; i < rowBytes * h; i++) file[dataAt + i] = static_cast<Uint8>(i * 37 + (i / 7) * 11);
    file[0] = 'B';
    file[1] = 'M';
    // The 14-byte file header is followed by the 40-byte info header (planes at 26, compression at
    // 30 set to bit fields), then the three masks at 54 and the pixels at 66.
    PutLe32(file, kBmpFileSizeAt, static_cast<Uint32>(file.size()));
    PutLe32(file, kBmpDataAt, dataAt);
    PutLe32(file, 14, kInfoHeaderSize);
    PutLe32(file, kBmpWidthAt, static_cast<Uint32>(w));
    PutLe32(file, kBmpHeightAt, static_cast<Uint32>(h));
    PutLe16(file, 26, 1);
    PutLe16(file, kBmpDepthAt, static_cast<Uint16>(bitsPerPixel));
    PutLe32(file, 30, kBitFields);
    PutLe32(file, kMasksAt, red);
    PutLe32(file, kMasksAt + 4, green);
    PutLe32(file, kMasksAt + 8, blue);
    return file;
}

std::vector<Uint8> AlphaBmpBytes(int w, int h, const std::function<Rgb(int x, int y)>& pixel)
{
    constexpr int kV5HeaderSize = 124;
    constexpr int dataAt = 14 + kV5HeaderSize;
    constexpr Uint32 kBitFields = 3;
    // At 32 bits a row needs no padding.
    const size_t rowBytes = 4 * static_cast<size_t>(w);
    std::vector<Uint8> file(dataAt + rowBytes * h, 0);
    for (int y = 0; y < h; y++) {
        // A positive height means bottom-up rows in BMP, so y 0 goes into the last row of the
        // data.
        Uint8* row = &file[dataAt + static_cast<size_t>(h - 1 - y) * rowBytes];   // bottom-up
        for (int x = 0; x < w; x++) {
            const Rgb c = pixel(x, y);
            const bool black = c.r == 0 && c.g == 0 && c.b == 0;
            row[4 * x] = c.b;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.r;
            // Black gets alpha 0 and every other colour is opaque.
            row[4 * x + 3] = black ? 0 : 255;
        }
    }
    file[0] = 'B';
    file[1] = 'M';
    PutLe32(file, kBmpFileSizeAt, static_cast<Uint32>(file.size()));
    PutLe32(file, kBmpDataAt, dataAt);
    PutLe32(file, 14, kV5HeaderSize);
    PutLe32(file, kBmpWidthAt, static_cast<Uint32>(w));
    PutLe32(file, kBmpHeightAt, static_cast<Uint32>(h));
    PutLe16(file, 26, 1);
    PutLe16(file, kBmpDepthAt, 32);
    PutLe32(file, 30, kBitFields);
    // The size of the pixel data.
    PutLe32(file, 34, static_cast<Uint32>(file.size() - dataAt));
    // The red, green, blue and alpha masks, then the colour space: sRGB.
    PutLe32(file, 54, 0x00FF0000);
    PutLe32(file, 58, 0x0000FF00);
    PutLe32(file, 62, 0x000000FF);
    PutLe32(file, 66, 0xFF000000);
    PutLe32(file, 70, 0x73524742);
    return file;
}

bool ResaveWithAlpha(const std::string& path)
{
    // Rewrites the same file as a 32-bit BMP with alpha. It returns false when SDL cannot load the
    // file or the write fails.
    SDL_Surface* picture = SDL_LoadBMP(path.c_str());
    if (picture == nullptr) return false;
    const std::vector<Uint8> bytes =
        AlphaBmpBytes(picture->w, picture->h, [&](int x, int y) { return ReadRgb(picture, x, y); });
    SDL_FreeSurface(picture);
    return WriteBytes(path, bytes);
}

std::function<Rgb(int, int)> StripPanel()
{
    // All black except an 8-row strip along the top, from x 200 to the right edge.
    return [](int x, int y) { return (y < 8 && x >= 200) ? kStripColour : Rgb{0, 0, 0}; };
}

bool NearRgb(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

void PrintTo(const Rgb& c, std::ostream* out) { *out << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")"; }

// Compares at 5-6-5 precision: red 200 and 207 match (both shift to 25), but 200 and 208 do not
// (26).
bool Same565(Rgb a, Rgb b) { return a.r >> 3 == b.r >> 3 && a.g >> 2 == b.g >> 2 && a.b >> 3 == b.b >> 3; }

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
    dir.CopyGameSounds();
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

namespace {
constexpr size_t kPhasesReserved = 256;
constexpr size_t kGamesReserved = 64;

// FarrunMain run as the program named farrun with the arguments after its name.
int RunMain(const std::vector<std::string>& arguments)
{
    // argv points into words, which stays alive until FarrunMain returns; the list ends with
    // nullptr, as main expects.
    std::vector<std::string> words = {"farrun"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    return FarrunMain(static_cast<int>(words.size()), argv.data());
}

void PushPlanned(SDLKey key)
{
    // kCloseWindow stands for closing the window and is sent as a quit event.
    if (key == kCloseWindow) PushQuit();
    else PushKeyDown(key);
}

bool Matches(const PlannedKey& k, GamePhase phase, int game, int count)
{
    // A key matches on phase and count, and on its own game or on kEveryGame.
    return k.phase == phase && (k.game == kEveryGame || k.game == game) && k.count == count;
}

// Follows a run flip by flip: which game, which phase and how far into it.
class Driver {
public:
    explicit Driver(const DrivePlan& plan) : plan_(plan)
    {
        // Reserved up front, so that no flip allocates (the allocation test counts).
        run.phases.reserve(kPhasesReserved);
        run.phases.push_back(0);
        run.frames.reserve(kGamesReserved);
    }

    void Flip(SDL_Surface* screen, int number)
    {
        const GamePhase now = toldPhase.phase;
        // Following comes first, so the counts passed on below include this flip.
        Follow(now);
        // On each game's first flip, swapping with an empty vector frees the delays recorded so
        // far, not just their contents.
        if (plan_.forgetDelays && inGame_ == 1) std::vector<Uint32>().swap(testClock.delays);
        if (plan_.watch) plan_.watch({number, game_, now, count_, inGame_, screen});
        if (plan_.skipDrawing) SkipDrawing(screen);
        for (const PlannedKey& k : plan_.keys)
            if (Matches(k, now, game_, count_)) PushPlanned(k.key);
        // playKeys gets the number of the play frame that follows this flip.
        if (now == GamePhase::kPlay && plan_.playKeys) plan_.playKeys(game_, count_ + 1);
        if (number == plan_.closeAfter) PushQuit();
    }

    // A wait of the clock: the keys planned for every wait of the phase last shown.
    void Wait()
    {
        if (plan_.atWait) plan_.atWait(testClock.now);
        // Until some phase is told, toldPhase holds its default, so no wait keys are pushed.
        if (!toldPhase.told) return;
        for (const PlannedKey& k : plan_.keys)
            if (Matches(k, toldPhase.phase, game_, kAtEveryWait)) PushPlanned(k.key);
    }

    DrivenRun run;

private:
    // A title or play after a result screen begins the next game; a play frame counts on from
    // the game's frame before a pause, a screen's pass or a pause's flip from the phase's start.
    void Follow(GamePhase now)
    {
        const bool play = now == GamePhase::kPlay;
        // Leaving a result screen begins the next game. phases counts flips in alternating runs of
        // play and not play: 3 title flips, 100 play frames and 5 result flips give {3,100,5}, and
        // frames gets 100 when play turns to result.
        if (begun_ && phase_ == GamePhase::kResult && now != GamePhase::kResult) {
            game_++;
            inGame_ = 0;
            frames_ = 0;
        }
        if (play != (phase_ == GamePhase::kPlay)) run.phases.push_back(0);
        run.phases.back()++;
        if (phase_ == GamePhase::kPlay && now == GamePhase::kResult) run.frames.push_back(frames_);
        if (!begun_ || now != phase_) count_ = 0;
        // In play, the count continues from frames_ across pauses; elsewhere it starts at 1 in
        // each new phase. For example, 10 play frames, 2 pause flips, then play counts 1 to 10,
        // then 1 and 2, then 11.
        count_ = play ? ++frames_ : count_ + 1;
        inGame_++;
        phase_ = now;
        begun_ = true;
    }

    // Nothing is drawn onto the screen from each game's first flip on but the flip planned.
    void SkipDrawing(SDL_Surface* screen) const
    {
        SDL_Rect nothing = {0, 0, 0, 0};
        // The clip takes effect for the frame drawn after this flip. With drawnFlip 50, flip 1
        // empties the clip, flip 49 clears it and flip 50 empties it again, so only the frame
        // shown by flip 50 is drawn.
        if (inGame_ == plan_.drawnFlip - 1) SDL_SetClipRect(screen, nullptr);
        else if (inGame_ == 1 || inGame_ == plan_.drawnFlip) SDL_SetClipRect(screen, &nothing);
    }

    const DrivePlan& plan_;
    int game_ = 1;                        // the game shown, from 1
    GamePhase phase_ = GamePhase::kTitle; // the phase of the flip before
    bool begun_ = false;                  // a flip was seen
    int count_ = 0;                       // pass, pause flip or play frame of the flip before
    int inGame_ = 0;                      // flips of this game so far
    int frames_ = 0;                      // play frames of this game so far
};
}  // namespace

DrivenRun DriveProgram(const DrivePlan& plan)
{
    if (plan.freshClock) testClock.Reset();
    testFlip.Reset();
    // toldPhase is reset so a phase told in an earlier run does not reach this one.
    toldPhase = ToldPhase();
    Driver driver(plan);
    testFlip.onFlip = [&](SDL_Surface* screen, int flip) { driver.Flip(screen, flip); };
    testClock.onDelay = [&](Uint32) { driver.Wait(); };
    driver.run.output = CaptureStdout([&] { driver.run.exitCode = RunMain(plan.arguments); });
    driver.run.flips = testFlip.flips;
    testFlip.Reset();
    // onDelay is set back to null because its lambda refers to the local driver.
    testClock.onDelay = nullptr;
    return driver.run;
}

namespace {
// The screens' keys of a run of games: the title's, and R on each result but the last, whose key is E.
std::vector<PlannedKey> ScreenKeys(int games, int titleCount, int resultCount)
{
    // For 2 games: space at titleCount on every title, R on game 1's result and E on game 2's.
    std::vector<PlannedKey> keys = {{GamePhase::kTitle, kEveryGame, titleCount, SDLK_SPACE}};
    for (int game = 1; game <= games; game++)
        keys.push_back({GamePhase::kResult, game, resultCount, game < games ? SDLK_r : SDLK_e});
    return keys;
}

std::vector<std::string> Classic(const std::vector<std::string>& arguments)
{
    std::vector<std::string> classic = {"--classic"};
    classic.insert(classic.end(), arguments.begin(), arguments.end());
    return classic;
}

constexpr int kGiveUpFlips = 20000;   // flips of a game: a plan out of step closes the window rather than hang
}  // namespace

DrivePlan ClassicGames(int games, const std::vector<std::string>& arguments,
                       const std::function<void(int game, int frame)>& playKeys)
{
    DrivePlan plan;
    plan.arguments = Classic(arguments);
    plan.keys = ScreenKeys(games, kTitleKeyPass, kResultKeyPass);
    plan.playKeys = playKeys;
    // A plan that falls out of step closes the window instead of hanging; 3 games close after flip
    // 60001.
    plan.closeAfter = games * kGiveUpFlips + 1;
    plan.freshClock = true;
    return plan;
}

DrivePlan ComfortGames(int games, const std::vector<std::string>& arguments,
                       const std::function<void(int game, int frame)>& playKeys)
{
    DrivePlan plan;
    plan.arguments = arguments;
    // The keys are pushed at every wait of the screen, not at a counted pass.
    plan.keys = ScreenKeys(games, kAtEveryWait, kAtEveryWait);
    plan.playKeys = playKeys;
    plan.closeAfter = games * kGiveUpFlips + 1;
    plan.freshClock = true;
    return plan;
}

DrivePlan FullStageGames(int games, int drawnFlip)
{
    DrivePlan plan = ClassicGames(games);
    // The title swallowed its key: the right arrow goes down again once play has begun.
    plan.keys.push_back({GamePhase::kPlay, kEveryGame, 1, SDLK_RIGHT});
    // A full stage gets kGameFlips flips per game before the window closes.
    plan.closeAfter = games * kGameFlips + 1;
    plan.skipDrawing = true;
    plan.drawnFlip = drawnFlip;
    plan.forgetDelays = true;
    return plan;
}

DrivePlan Watched(DrivePlan plan, const std::function<void(const DrivenFlip&)>& watch)
{
    plan.watch = watch;
    return plan;
}

ProgramOutput RunFarrun(const std::vector<std::string>& arguments)
{
    ProgramOutput result;
    // stderr is captured around the stdout capture, so both hold the whole run.
    testing::internal::CaptureStderr();
    result.out = CaptureStdout([&] { result.exitCode = RunMain(arguments); });
    result.err = testing::internal::GetCapturedStderr();
    return result;
}

namespace {
// The CRC covers every byte written so far and is appended as a 32-bit value.
void SealWithCrc(std::string& out) { PutU32(out, Crc32(out.data(), out.size())); }
}

std::string OlderDemoBytes(const DemoFile& demo, Uint32 version)
{
    std::string out = "FARRUNDM";
    PutU32(out, version);
    // The rules byte is written only from kDemoFormatRulesVersion on, so a lower version gives the
    // layout without it.
    if (version >= kDemoFormatRulesVersion) PutU8(out, static_cast<Uint32>(demo.rules));
    PutU16(out, static_cast<Uint32>(demo.gameVersion.size()));
    out += demo.gameVersion;
    PutU16(out, static_cast<Uint32>(demo.listNames.size()));
    for (const std::string& name : demo.listNames) {
        PutU8(out, static_cast<Uint32>(name.size()));
        out += name;
    }
    PutU32(out, demo.terrainChecksum);
    PutU32(out, static_cast<Uint32>(demo.games.size()));
    for (const DemoGame& game : demo.games) {
        for (Uint32 v : {game.randPosition, game.listPosition, static_cast<Uint32>(game.endScore),
                         static_cast<Uint32>(game.endTime), static_cast<Uint32>(game.endLives),
                         static_cast<Uint32>(game.keys.size())})
            PutU32(out, v);
        // The keys and checks are appended raw; only the key count is written.
        out.append(game.keys.begin(), game.keys.end());
        out.append(game.checks.begin(), game.checks.end());
    }
    SealWithCrc(out);
    return out;
}

std::string KeylessBestRunBytes(const GhostRun& run)
{
    std::string out = "FARRUNGH";
    PutU32(out, kBestRunKeylessVersion);
    PutU32(out, run.terrainChecksum);
    PutU32(out, run.startEntry);
    PutU8(out, static_cast<Uint32>(run.rules));
    PutU32(out, static_cast<Uint32>(run.Score()));
    PutU32(out, static_cast<Uint32>(run.frames.size()));
    int before = 0;
    for (const GhostFrame& f : run.frames) {
        // Each frame's score is stored as its step from the frame before, in one byte.
        PutU8(out, static_cast<Uint32>(f.score - before));
        PutU32(out, static_cast<Uint32>(f.y));
        PutU8(out, static_cast<Uint32>(f.animX));
        PutU8(out, static_cast<Uint32>(f.animY));
        before = f.score;
    }
    SealWithCrc(out);
    return out;
}
