#ifndef FARRUN_TESTSUPPORT_H
#define FARRUN_TESTSUPPORT_H

// Shared helpers for the tests: a virtual clock and a flip hook, set as the game's clock and flip
// (Clock.h, Present.h) in every test executable before any test runs (SDL itself keeps its own),
// SDL's dummy audio driver unless SDL_AUDIODRIVER names another, key-event scripting, and
// fixtures that build BMP files, map lists and composed map images.

#include <SDL.h>

#include "Events.h"
#include "PendingSaves.h"
#include "Simd.h"
#include "artimage.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The game's clock reads and advances this one instead of SDL's, so thousands of paced frames run
// in milliseconds. Set useReal to pass through to SDL's own clock.
struct VirtualClock {
    Uint32 now = 0;                  // milliseconds since the (virtual) start
    std::vector<Uint32> delays;      // every wait the game asked for, in order
    Uint32 advancePerTick = 0;       // added on every read, to model work taking time
    bool useReal = false;            // pass through to SDL's clock
    Uint32 lastRead = 0;             // what the latest read returned, real or virtual
    int reads = 0;                   // reads so far: only play's pacing reads the clock
    bool restartsWithSdl = false;    // SDL_Init sets now back to 0, as SDL's own tick counter does
    std::function<void(Uint32 ms)> onDelay;   // called after each virtual wait, when set
    void Reset() { *this = VirtualClock(); }
};
extern VirtualClock testClock;

// While `on`, SDL_UpperBlit (SDL_BlitSurface) records every blit with the destination position
// asked for, before clipping: a picture drawn above the window leaves no pixel to read back.
struct BlitLog {
    struct Blit {
        SDL_Surface* src;
        SDL_Surface* dst;
        int x, y;                    // destination position asked for
        bool srcAlpha;               // the source had an alpha channel (read at the blit: the
                                     // source may be freed before the log is looked at)
        bool composedImage;          // the source was a whole picture with alpha: the composed terrain
    };
    bool on = false;
    std::vector<Blit> blits;
    void Reset() { *this = BlitLog(); }
};
extern BlitLog testBlits;

// The game's flip calls this hook (when set) before flipping, with the number of the flip, from 1.
// The title and result screens flip once per pass, play once per frame.
struct FlipHook {
    int flips = 0;
    std::function<void(SDL_Surface* screen, int flip)> onFlip;
    void Reset() { flips = 0; onFlip = nullptr; }
};
extern FlipHook testFlip;


// A temporary directory made the working directory for the fixture's life, as the game reads
// everything relative to it. Files written through it land inside.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    void WriteText(const std::string& name, const std::string& text) const;
    void MakeDir(const std::string& name) const;
    // Copies the built game data (map.ini, panels, Images/, Sounds/) in.
    void CopyGameData() const;
    // Copies only the built sounds (Sounds/) in.
    void CopyGameSounds() const;

private:
    std::string path_;
    std::string oldCwd_;
};

// Colours (Rgb, with ==; black is empty terrain) and the BMP writer are the art build's own.
// Writes a 24-bit BMP of w x h pixels whose colours come from pixel(x, y).
bool WriteBmp24(const std::string& path, int w, int h, const std::function<Rgb(int x, int y)>& pixel);
// Writes a one-colour 24-bit BMP.
bool WriteSolidBmp(const std::string& path, int w, int h, Rgb colour);

// A 420x250 RGBA surface in the composed map image's format, all opaque black (empty).
SDL_Surface* MakeMapImage();
// Paints a rectangle of the map image solid (opaque colour, not black).
void FillSolid(SDL_Surface* map, int x, int y, int w, int h, Rgb colour = {90, 160, 60});
// The composed-image value of an opaque colour, as the probe reads it.
Uint32 MapPixel(Rgb colour);

// A small playable game in the working directory: map.ini naming `panels` terrain panels (a
// floor with a few low walls, placed differently on each panel), p.bmp, every sheet and
// picture under Images/ at the sizes the game cuts from them, and the built sounds. Stands in
// for the built game data.
void WriteSampleGameData(const TempDir& dir, int panels = 3);

// A whole game with its window open on the dummy driver and the virtual clock reset, in a
// temporary working directory that holds only what writeFiles puts there before the game loads.
class GameBase;
struct BareGame {
    TempDir dir;
    GameBase* game = nullptr;
    explicit BareGame(const std::function<void()>& writeFiles = nullptr);
    ~BareGame();
    BareGame(const BareGame&) = delete;
    BareGame& operator=(const BareGame&) = delete;
};

// Reads one pixel of any surface as RGB.
Rgb ReadRgb(SDL_Surface* surface, int x, int y);

// A status-line glyph sheet of 16 x 4 cells of 8x8 (codes 32 to 95) in which each cell is one
// colour of its own (red from its column, green from its row, blue 200) with a black pixel at
// (4, 4), so a cell on the screen tells which it is. Every colour survives a 16-bit screen.
bool WriteCodedGlyphSheet(const std::string& path);
// The character code of the coded sheet's cell drawn whole and opaque at (x, y) of the screen;
// kGlyphBackground where the background colour shows, kGlyphNone for anything else.
constexpr int kGlyphBackground = 0;
constexpr int kGlyphNone = -1;
int CodedGlyphAt(SDL_Surface* screen, int x, int y, Rgb background);

// Everything a file holds (nothing when it cannot be read).
std::string FileContents(const std::string& path);

// Each vector level this processor has, the scalar loop first, for tests that force each.
std::vector<SimdLevel> SimdLevels();

// Runs f with standard output captured and returns what it printed.
std::string CaptureStdout(const std::function<void()>& f);

// Writes ./map.ini naming one solid 8x8 panel, twice: a stage that costs little per frame (composing
// a whole 420x250 panel takes a millisecond or more here). The rest of the composed map image keeps
// its initial zero pixels, transparent on screen and solid to the probe, so the character comes to
// stand on the image's top edge, above the window, where no shot reaches it: only the clock ends
// the stage.
void WriteSolidStage(const TempDir& dir, Rgb colour = {90, 160, 60});

// --- Bad-file fixtures and scripted whole games ---

// The bytes of an honest BMP of w x h pixels at 1, 4 or 8 bits per pixel (a palette of the
// colours used, which must fit), 16 (5-5-5), 24 or 32; rows bottom-up, padded to 4 bytes.
std::vector<Uint8> BmpBytes(int w, int h, int bitsPerPixel, const std::function<Rgb(int x, int y)>& pixel);
// Header fields, for fixtures that lie about the file: byte offsets, little-endian values.
constexpr int kBmpFileSizeAt = 2;
constexpr int kBmpDataAt = 10;
constexpr int kBmpWidthAt = 18;
constexpr int kBmpHeightAt = 22;
constexpr int kBmpDepthAt = 28;
void PutLe32(std::vector<Uint8>& bytes, int at, Uint32 value);
// A 32-bit BMP with an alpha mask (a V5 header), as an editor's "export with transparency"
// writes it: black pixels get alpha 0, every other colour 255.
std::vector<Uint8> AlphaBmpBytes(int w, int h, const std::function<Rgb(int x, int y)>& pixel);
// Writes the BMP at path again in that form, pixel for pixel.
bool ResaveWithAlpha(const std::string& path);
// A w x h BMP of bit fields (a 40-byte info header, the red, green and blue masks after it) at 16
// or 32 bits, its pixel bytes a fixed pattern: the BMP fuzz target's seed of this kind.
std::vector<Uint8> BitFieldsBmpBytes(int w, int h, int bitsPerPixel, Uint32 red, Uint32 green, Uint32 blue);

// A whole game's data in the working directory in which every stage runs the full 4000 frames:
// the 420x250 panels Maps/a.bmp and Maps/b.bmp (map.ini lists them and "EOF") are black but for
// a strip of kStripColour along rows 0 to 7 right of column 200, so the character falls past it
// out of the window, where no shot reaches it. The sheets are black, so the keyed character and
// shots draw nothing; StartImage.bmp, End.bmp and p.bmp are blue. The built sounds are copied in.
constexpr Rgb kStripColour = {248, 128, 64};   // exact in a 16-bit screen and a 5-5-5 BMP
void WriteFallThroughGame(const TempDir& dir);
std::vector<std::string> SpriteSheetFiles();   // the sheets and p.bmp, as the game names them
// A panel of that data set, at any depth: black with the strip.
std::function<Rgb(int, int)> StripPanel();
// Colours equal within tolerance per channel: the composed image's per-pixel alpha blend onto
// the screen and the screen's 16 bits each lose a little.
bool NearRgb(Rgb a, Rgb b, int tolerance = 8);
// How a failed comparison shows a colour.
void PrintTo(const Rgb& c, std::ostream* out);
// Equal as a 5-6-5 screen holds them: SDL widens 5 and 6 bits back to 8 with a few low bits set.
bool Same565(Rgb a, Rgb b);

// --- The whole program, run in-process through FarrunMain ---

// The title ignores keys for 500 passes: a key pushed after pass kTitleKeyPass is read in the
// next pass, which ends the title.
constexpr int kTitleKeyPass = 500;
constexpr int kTitlePasses = kTitleKeyPass + 1;

// One flip of a whole-program run. Only play reads the clock, so a flip after new clock reads
// ends a frame of play; any other closes a pass of the title or result screen.
struct ProgramFlip {
    int number;                        // from 1, over the whole run
    bool play;                         // it ended a frame of play
    int inPhase;                       // from 1 within its run of screen passes or of play frames
    SDL_Surface* screen;
};
struct ProgramRun {
    int status = 0;                    // FarrunMain's return value
    std::string out;                   // everything the program printed
    // Lengths of the runs of flips, alternately of the screens (title and result passes) and of
    // play frames, starting with the screens.
    std::vector<int> phases;
    int flips = 0;
};
// Runs the program with the given arguments (after the program's name), calling script on every
// flip. A program that outlives its plan is closed after flip closeAfter.
ProgramRun RunProgram(const std::function<void(const ProgramFlip&)>& script, int closeAfter = 30000,
                      const std::vector<std::string>& args = {});

// Plays games through the program on --classic (the designed title and result screens, whose
// passes the plan counts) on a fixed plan, for stages that always run the full 4000
// frames: the title key after pass kTitleKeyPass, the right arrow pressed at the first frame and
// held, R on result pass 601 to retry and E there after the last game. watch (when set) sees
// every flip with the game's number (from 1) and the flip's number within that game (from 1).
// Drawing onto the screen costs most of a headless frame and is skipped (an empty clip rectangle
// on the screen), except for the frame of flip shownFlip of each game, drawn in full for watch to
// read. testClock's delay log is emptied as each game begins, so it does not grow with the run.
constexpr int kTitleFlips = kTitlePasses;
constexpr int kStageFrames = 4000;
constexpr int kResultFlips = 602;
constexpr int kFirstPlayFlip = kTitleFlips + 1;
constexpr int kGameFlips = kTitleFlips + kStageFrames + kResultFlips;
struct ScriptedRun {
    int exitCode = 0;
    std::string output;                // everything the game printed
    int flips = 0;                     // flips seen; a stage cut short shows here
};
ScriptedRun PlayGames(int games, const std::function<void(int game, int flip, SDL_Surface* screen)>& watch = nullptr,
                      int shownFlip = 0);

// Plays games through FarrunMain on --classic with the given arguments, whatever their stages' lengths: a key
// on title pass 501; keys(game, frame) pushes the key events of play frame `frame` (from 2: the
// title swallows whatever comes with its key) at the flip before it; R on result pass 601 to retry, E there after the last game. A frame is told
// from a screen pass by its reading the clock. Every frame is drawn. watch (when set) sees every
// flip with the game's number, whether it is a play frame, and the frame's or pass's number.
struct KeyedRun {
    int exitCode = 0;
    std::string output;               // everything the game printed
    std::vector<int> frames;          // play frames of each game
};
KeyedRun PlayKeyedGames(int games, const std::vector<std::string>& arguments,
                        const std::function<void(int game, int frame)>& keys,
                        const std::function<void(int game, bool play, int count, SDL_Surface* screen)>& watch = nullptr);

// The same with the program's comforts on (no --classic): the screens are paced by the clock and
// rest without flipping, so their keys go in at every wait of a screen (space on the title, R or E
// on the result), and a flip is a frame of play when it drew the composed terrain. R plays again
// at once. watch's count on a screen is its flips so far.
KeyedRun PlayKeyedGamesWithComforts(
    int games, const std::vector<std::string>& arguments, const std::function<void(int game, int frame)>& keys,
    const std::function<void(int game, bool play, int count, SDL_Surface* screen)>& watch = nullptr);

// Runs FarrunMain with the arguments (after the program's name); standard output and error
// captured.
struct ProgramOutput {
    int exitCode = 0;
    std::string out;
    std::string err;
};
ProgramOutput RunFarrun(const std::vector<std::string>& arguments);

// --- The sound as SDL's disk driver writes it ---

// Sets SDL's audio driver to "disk", writing what would be heard to the file at path: the game's
// 16-bit mono samples at 22,050 a second.
constexpr long kDiskAudioBytesPerSecond = 22050 * 2;
void UseDiskAudio(const std::string& path);
// The driver writes at its own pace, while frames take no real time here: waits (for 20 s at
// most) until it has written `bytes` more, and gives the file's size then.
long WaitForAudio(const std::string& path, long bytes);
long FileSize(const std::string& path);
std::vector<Sint16> ReadSamples(const std::string& path);
// The loudest sample of [from, to) of samples, clamped to what there is.
int Loudest(const std::vector<Sint16>& samples, long from, long to);

// Every test process gets a data directory of its own, made when the process starts and removed
// when it ends, and XDG_DATA_HOME names it: the game keeps its best score there, never in the
// user's home. This is its path.
const std::string& TestDataHome();
// The same for XDG_CONFIG_HOME, where the game keeps its settings file: never the user's own.
const std::string& TestConfigHome();

// The game's entry point, compiled into the tests under this name.
int FarrunMain(int argc, char** argv);

// As the next frame would: waits (a few seconds at most) for the worker to make every save handed
// to it, then has each owner (a SettingsFile, BestScore or BestRun) read its answer, which names
// what it has to and may hand a save over again.
constexpr int kSaveWaitSeconds = 10;
template <typename... Owners>
void SettleSaves(Owners&... owners)
{
    WaitForSaves(std::chrono::steady_clock::now() + std::chrono::seconds(kSaveWaitSeconds));
    (owners.Follow(), ...);
}

#endif
