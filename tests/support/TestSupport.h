#ifndef FARRUN_TESTSUPPORT_H
#define FARRUN_TESTSUPPORT_H

// Shared helpers for the tests: a virtual clock, a flip hook and a phase listener, set as the
// game's clock, flip and phase report (Clock.h, Present.h, GamePhase.h) in every test executable
// before any test runs (SDL itself keeps its own), SDL's dummy audio driver unless
// SDL_AUDIODRIVER names another, key-event scripting, the whole-program driver, and fixtures that
// build BMP files, map lists and composed map images.

#include <SDL.h>

#include "Demo.h"
#include "Events.h"
#include "Ghost.h"
#include "GamePhase.h"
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

// --- The whole program, run in-process through FarrunMain, on a plan of key presses ---

// The title ignores keys for 500 passes and the result screen for 600: a key pushed at the flip
// of pass kTitleKeyPass (kResultKeyPass) is read in the next pass, which ends the screen.
constexpr int kTitleKeyPass = 500;
constexpr int kTitlePasses = kTitleKeyPass + 1;
constexpr int kResultKeyPass = 600;
constexpr int kResultPasses = kResultKeyPass + 1;
// A designed game of a stage that runs its full 4000 frames, keyed on time.
constexpr int kStageFrames = 4000;
constexpr int kFirstPlayFlip = kTitlePasses + 1;
constexpr int kGameFlips = kTitlePasses + kStageFrames + kResultPasses;

// One key of a plan: pushed at the flip of pass or frame `count` of `phase` in game `game`, so
// that the game reads it in the next pass or frame. A paced screen rests without flipping: a key
// at kAtEveryWait goes in at every wait of the clock while that phase was the last shown.
constexpr int kEveryGame = 0;
constexpr int kAtEveryWait = 0;
constexpr SDLKey kCloseWindow = SDLK_UNKNOWN;   // the window's close instead of a key
struct PlannedKey {
    GamePhase phase;   // the screen, play or the pause
    int game;          // from 1, or kEveryGame
    int count;         // the pass, frame or pause flip, from 1; or kAtEveryWait
    SDLKey key;        // or kCloseWindow
};

// One flip of a driven run, as the game's phase report tells it.
struct DrivenFlip {
    int number;            // from 1, over the whole run
    int game;              // from 1: a title or play after a result screen begins the next game
    GamePhase phase;       // what the game said it shows
    int count;             // the screen's pass or the pause's flip (from 1 in each), or the game's play frame
    int inGame;            // the flip within its game, from 1
    SDL_Surface* screen;   // the window
    bool Play() const { return phase == GamePhase::kPlay; }
};

// What a run does at each flip: the keys of the table, then the keys of the next play frame.
struct DrivePlan {
    std::vector<std::string> arguments;                  // after the program's name
    std::vector<PlannedKey> keys;                        // pushed at their flips or waits
    // At each play flip: pushes the events of the game's next frame, so from frame 2 (the title
    // swallows whatever comes with its key).
    std::function<void(int game, int frame)> playKeys;
    std::function<void(const DrivenFlip&)> watch;        // sees each flip before its keys go in
    // At every wait of the clock, with the virtual time then: a paced screen at rest waits
    // without flipping.
    std::function<void(Uint32 now)> atWait;
    int closeAfter = 30000;                              // a run that outlives its plan is closed after this flip
    // Drawing onto the screen costs most of a headless frame: when set, it is skipped (an empty
    // clip rectangle on the screen) but for flip drawnFlip of each game, drawn in full to watch.
    bool skipDrawing = false;
    int drawnFlip = 0;
    bool freshClock = false;                             // testClock reset before the run
    // The clock's delay log emptied as each game begins, so it does not grow with a long run.
    bool forgetDelays = false;
};
struct DrivenRun {
    int exitCode = 0;              // FarrunMain's return value
    std::string output;            // everything the program printed
    int flips = 0;                 // flips seen; a stage cut short shows here
    std::vector<int> frames;       // play frames of each game that reached its result screen
    // Lengths of the runs of flips, alternately of the screens (title, result and pause) and of
    // play frames, starting with the screens.
    std::vector<int> phases;
};
// Runs the program on the plan; standard output captured.
DrivenRun DriveProgram(const DrivePlan& plan);

// Plans for whole games, tables over DriveProgram:
// Games on --classic (the designed screens, a pass a flip): the title key at kTitleKeyPass, R at
// result pass kResultKeyPass to retry and E there after the last game; playKeys in play.
DrivePlan ClassicGames(int games, const std::vector<std::string>& arguments = {},
                       const std::function<void(int game, int frame)>& playKeys = nullptr);
// The same with the program's comforts on: the screens are paced and rest without flipping, so
// their keys go in at every wait (space on the title, R or E on the result). R plays again at once.
DrivePlan ComfortGames(int games, const std::vector<std::string>& arguments = {},
                       const std::function<void(int game, int frame)>& playKeys = nullptr);
// Classic games of stages that always run the full 4000 frames: the right arrow pressed at the
// first frame and held, drawing skipped but for flip drawnFlip of each game, the delay log
// emptied each game, and the window closed should a stage be cut short.
DrivePlan FullStageGames(int games, int drawnFlip = 0);
// The plan with its watch set.
DrivePlan Watched(DrivePlan plan, const std::function<void(const DrivenFlip&)>& watch);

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

// --- Files of the formats before this round's ---

// A recorded run as version 1 (no rules byte) or 2 (the rules) wrote it: no sections, mode or
// assists. Written by hand, beside the game's own encoder, so that the reader's older paths are
// tested against the layout they were written in.
std::string OlderDemoBytes(const DemoFile& demo, Uint32 version);
// A best run as version 2 wrote it: no sections, mode, assists or keys.
std::string KeylessBestRunBytes(const GhostRun& run);

#endif
