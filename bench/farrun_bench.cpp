// Frame budget of the game on SDL's dummy video driver: the whole frame, each of its parts, the
// frames that do more than usual (a panel read from disk, the update deep into an endless fall),
// a whole stage, the present into larger and 32-bit windows (the conversion a desktop needs), and
// a memcpy of the bytes a frame moves as the reference point.
//
// Every figure is the median over single frames (or single calls), timed one by one; p99 and
// "worst" are the 99th percentile and the slowest of them. The pacing sleep is skipped: this
// program sets the game's clock to one that only moves when fps_no asks to wait.

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <ext/stdio_filebuf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Clock.h"
#include "Events.h"
#include "GameBase.h"
#include "Mixer.h"
#include "Options.h"
#include "Files.h"
#include "PendingSaves.h"
#include "RunState.h"
#include "SaveFile.h"
#include "Settings.h"
#include "Simd.h"

namespace {
Uint32 benchTicks = 0;   // milliseconds the game has waited for, in total

Uint32 BenchTicks() { return benchTicks; }
void BenchDelay(Uint32 ms) { benchTicks += ms; }
void BenchSdlStarted() {}
}

namespace {
using Clock = std::chrono::steady_clock;

// The bytes a frame moves: the composed 32-bit map image written from the panels, then the
// 16-bit screen written from it.
constexpr size_t kFrameBytes = size_t(kScreenWidth) * kScreenHeight * (4 + 2);
constexpr int kStageFrames = 4000;
constexpr int kFallFrames = 4000;
constexpr int kWarmupFrames = 300;     // past the drop-in, shots in flight, the scroll under way

double memcpyNs = 0.0;                 // median of one memcpy of kFrameBytes

// Timings of single frames or calls, in nanoseconds.
class Samples {
public:
    explicit Samples(size_t n) { ns_.reserve(n); }
    template <typename F>
    void Time(benchmark::State& state, F work)
    {
        const auto t0 = Clock::now();
        work();
        const auto t1 = Clock::now();
        const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
        ns_.push_back(ns);
        state.SetIterationTime(ns * 1e-9);
    }
    void Add(double ns) { ns_.push_back(ns); }
    double Median() { return Quantile(0.5); }
    double Quantile(double q) const
    {
        std::vector<double> s = ns_;
        const size_t at = std::min(s.size() - 1, static_cast<size_t>(q * s.size()));
        std::nth_element(s.begin(), s.begin() + at, s.end());
        return s[at];
    }
    double Worst() const { return *std::max_element(ns_.begin(), ns_.end()); }
    bool Empty() const { return ns_.empty(); }

private:
    std::vector<double> ns_;
};

// One line of the summary printed after the run.
struct Figure {
    std::string label;
    double medianNs;
    double p99Ns;
    double worstNs;
    std::string target;
};
std::map<std::string, Figure> figures;   // by label; the table lists them in the order they ran
std::vector<std::string> figureOrder;

// Puts the figures on the benchmark's line and keeps them for the summary.
void Report(benchmark::State& state, Samples& samples, const std::string& label, const std::string& target = "")
{
    if (samples.Empty()) return;
    const double median = samples.Median();
    const double p99 = samples.Quantile(0.99);
    const double worst = samples.Worst();
    state.counters["median_us"] = median / 1e3;
    state.counters["p99_us"] = p99 / 1e3;
    state.counters["worst_us"] = worst / 1e3;
    state.counters["x_memcpy"] = median / memcpyNs;
    if (figures.find(label) == figures.end()) figureOrder.push_back(label);
    figures[label] = {label, median, p99, worst, target};
}

// The fixed input of every played frame: right held from frame 10; up held for 6 frames every
// 90 frames (a full charge: the jump clears the low walls); every 200 frames right is let go for
// 3 frames and pressed again, a double tap that dashes.
Uint8 KeysAt(int frame)
{
    Uint8 keys = 0;
    if (frame >= 10 && !(frame % 200 >= 100 && frame % 200 < 103)) keys |= KEY_RIGHT;
    if (frame >= 30 && frame % 90 < 6) keys |= KEY_UP;
    return keys;
}

// Pushes the key events that turn the previous frame's keys into this frame's.
void PushScript(int frame)
{
    const Uint8 before = frame > 0 ? KeysAt(frame - 1) : 0;
    const Uint8 now = KeysAt(frame);
    const struct { Uint8 bit; SDLKey key; } keys[] = {{KEY_RIGHT, SDLK_RIGHT}, {KEY_UP, SDLK_UP}};
    for (const auto& k : keys) {
        if ((now & k.bit) && !(before & k.bit)) PushKeyDown(k.key);
        if (!(now & k.bit) && (before & k.bit)) PushKeyUp(k.key);
    }
}

// One frame as the main loop runs it: the event drain, the update, the drawing.
void PlayFrame(GameBase* game)
{
    game->DrainEvents();
    game->UpdateTask();
    game->Draw();
}

// A game with its window open, played from the script for a while so that it is in the middle
// of things. The stage clock is wound back now and then so that a long run never times out.
class Session {
public:
    // scale and depth choose the window: 1 and 16 is the original 420x250 window the game draws
    // into directly; a 32-bit window (a desktop's usual format) or a larger scale adds a present pass.
    // withSky keeps the sky of the built data; without it the game is the original one, black behind
    // the terrain.
    explicit Session(int warmup = kWarmupFrames, int scale = 1, int depth = 16, bool withSky = false)
    {
        CurrentRun().options.scale = scale;
        game_ = new GameBase();
        if (!withSky) game_->sky.Clear();
        game_->present.requestDepth = depth;
        if (!game_->InitGame()) {
            std::fprintf(stderr, "farrun_bench: SDL could not start\n");
            std::exit(2);
        }
        for (int i = 0; i < warmup; i++) Next();
    }
    ~Session()
    {
        delete game_;
        CurrentRun().options = Options();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    GameBase* operator->() { return game_; }
    GameBase* Game() { return game_; }
    int Frame() const { return frame_; }

    // Prepares the next frame: its key events and, near the end, a fresh clock.
    void Prepare()
    {
        if (game_->time < 2.0f) game_->time = kStartTime;
        PushScript(frame_);
    }
    // Plays one frame untimed.
    void Next()
    {
        Prepare();
        PlayFrame(game_);
        frame_++;
    }
    void Played() { frame_++; }

private:
    GameBase* game_ = nullptr;
    int frame_ = 0;
};

void BM_Memcpy(benchmark::State& state)
{
    std::vector<char> from(kFrameBytes, 1), to(kFrameBytes, 0);
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        samples.Time(state, [&] { std::memcpy(to.data(), from.data(), kFrameBytes); });
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    Report(state, samples, "memcpy of the bytes a frame moves (630,000)");
}

void BM_Frame(benchmark::State& state)
{
    Session s;
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        s.Prepare();
        samples.Time(state, [&] { PlayFrame(s.Game()); });
        s.Played();
    }
    Report(state, samples, "whole frame, steady play (events, update, draw)", "median < 1.5 ms");
}

// The steady frame with M pressed on every kSaveEvery-th frame, beside the frames between: each
// press mutes or unmutes and hands the settings to the save worker, which reads the file again
// under its directory's lock, edits, writes, syncs and renames it beside the game (a press while
// a save is with it is saved after it). The file is in a directory of the bench's own under
// /tmp, on whatever disk that is.
void BM_FrameSavingSettings(benchmark::State& state)
{
    constexpr int kSaveEvery = 10;
    char dir[] = "/tmp/farrun-bench-settings.XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    const std::string path = std::string(dir) + "/farrun.conf";
    CurrentRun().settings.Load(path);
    Session s;
    Samples saving(state.max_iterations / kSaveEvery + 1), steady(state.max_iterations);
    int n = 0;
    for (auto _ : state) {
        s.Prepare();
        const bool press = ++n % kSaveEvery == 0;
        if (press) PushKeyDown(SDLK_m);
        (press ? saving : steady).Time(state, [&] { PlayFrame(s.Game()); });
        if (press) PushKeyUp(SDLK_m);
        // Play reads no answer: between the frames, untimed, as a pass outside play would, so that
        // each press hands over a save as the first of a stage does.
        if (press) FollowSaves(CurrentRun());
        s.Played();
    }
    Report(state, steady, "whole frame between the saves of M", "");
    Report(state, saving, "whole frame with M pressed (settings saved)", "median and worst < the frame + 2 ms");
    FinishSaves(CurrentRun());
    CurrentRun().settings.Load("");
    unlink(path.c_str());
    rmdir(dir);
}

// One whole save of the settings file made on the calling thread, as a screen, the pause or the
// way out would wait for it without the save worker: the lock, the file read and edited, the
// temporary file written and synced, the rename and the directory's sync. On /tmp's disk, as above.
void BM_SaveInline(benchmark::State& state)
{
    char dir[] = "/tmp/farrun-bench-inline.XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    const std::string path = std::string(dir) + "/farrun.conf";
    Settings settings;
    const std::vector<std::string> names = {"sound"};
    constexpr size_t kReadLimit = 64 * 1024;   // the settings file's own limit
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        settings.sound = !settings.sound;
        const auto edit = [&](std::string* bytes) {
            std::string text;
            bool whole = false, missing = false;
            if (!ReadSmallFile(path, kReadLimit, &text, &whole, &missing)) text = FormatSettings(Settings());
            *bytes = EditSettings(text, settings, names);
            return true;
        };
        std::string error;
        samples.Time(state, [&] { UpdateFileAtomically(path, true, edit, &error); });
    }
    Report(state, samples, "one settings save made inline (lock, read, write, sync, rename, sync)", "");
    unlink(path.c_str());
    rmdir(dir);
}

// The steady frame racing a ghost, side by side with the same game's frames with the ghost
// hidden: one game, the ghost shown on every other frame, so that both figures see the same
// terrain and shots. The raced run is one of the same script noted by a first session (its shots
// differ, so the two runs part: the ghost is drawn beside the runner, or as its marker).
void BM_FrameWithGhost(benchmark::State& state)
{
    CurrentRun().options = ProgramDefaults();
    GhostRun best;
    {
        Session first(kWarmupFrames + static_cast<int>(kMaxGhostFrames));
        best = first->ghost.Noted();
    }
    CurrentRun().options = ProgramDefaults();
    Session s(0);
    s->ghost.Race(&best, best.terrainChecksum);
    for (int i = 0; i < kWarmupFrames; i++) s.Next();
    Samples shown(state.max_iterations), hidden(state.max_iterations);
    bool show = true;
    for (auto _ : state) {
        CurrentRun().options.ghost = show;
        s.Prepare();
        (show ? shown : hidden).Time(state, [&] { PlayFrame(s.Game()); });
        s.Played();
        show = !show;
    }
    Report(state, hidden, "whole frame, ghost hidden (every other frame)");
    Report(state, shown, "whole frame, ghost shown (the frames between)", "within 1.05x of the frame hidden");
}

// The same steady frame with the sky behind the terrain.
void BM_FrameWithSky(benchmark::State& state)
{
    Session s(kWarmupFrames, 1, 16, true);
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        s.Prepare();
        samples.Time(state, [&] { PlayFrame(s.Game()); });
        s.Played();
    }
    Report(state, samples, "whole frame with the sky, steady play", "within 1.2x of the frame without");
}

// The steady frame with the present into a window of the given scale and depth (a 32-bit window
// is what a desktop gives; the game converts into it itself).
void BM_FramePresented(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0)), depth = static_cast<int>(state.range(1));
    Session s(kWarmupFrames, scale, depth);
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        s.Prepare();
        samples.Time(state, [&] { PlayFrame(s.Game()); });
        s.Played();
    }
    const std::string label = "whole frame incl. present, " + std::to_string(scale) + "x " + std::to_string(depth) + "-bit window";
    Report(state, samples, label, scale == 1 ? "median < 12x memcpy" : "median < 1.5 ms");
}

// The present alone: conversion to the window's format and the enlargement, then SDL_Flip (which
// the dummy driver makes free; a real display adds its own upload).
void BM_Present(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0)), depth = static_cast<int>(state.range(1));
    Session s(kWarmupFrames, scale, depth);
    Samples samples(state.max_iterations);
    for (auto _ : state) samples.Time(state, [&] { s->present.Show(); });
    Report(state, samples, "  present " + std::to_string(scale) + "x into a " + std::to_string(depth) + "-bit window");
}

// Terrain compose: the two panel blits into the composed image, the scroll standing still so that
// no panel is reloaded (the panels sit half way, both are cut).
void BM_UpdateMap(benchmark::State& state)
{
    Session s(0);
    s->map.UpdateMap(210);
    Samples samples(state.max_iterations);
    for (auto _ : state) samples.Time(state, [&] { s->map.UpdateMap(210); });
    Report(state, samples, "  terrain compose (UpdateMap)");
}

void BM_DrawMap(benchmark::State& state)
{
    Session s;
    Samples samples(state.max_iterations);
    for (auto _ : state) samples.Time(state, [&] { s->map.DrawMap(s->present.frame); });
    Report(state, samples, "  map-to-screen blit (DrawMap)");
}

void BM_DrawMapWithSky(benchmark::State& state)
{
    Session s(kWarmupFrames, 1, 16, true);
    Samples samples(state.max_iterations);
    for (auto _ : state) samples.Time(state, [&] { s->map.DrawMap(s->present.frame, &s->sky); });
    Report(state, samples, "  the sky, then the terrain over it (DrawMap)");
}

// The character's update against the composed image of a played frame; the image is kept, so the
// character meets the same terrain again and again, walking, jumping and dashing by the script.
void BM_CharaUpdate(benchmark::State& state)
{
    Session s;
    Samples samples(state.max_iterations);
    int frame = s.Frame();
    for (auto _ : state) {
        const int keys = KeysAt(frame++);
        samples.Time(state, [&] {
            s->chara.UpDate(s->present.frame, s->map.MapImage(), &s->score, keys, &s->gameState);
        });
        // A knock-out or a drop below the window would leave nothing to measure: start again on top.
        if (s->chara.damageState != 0 || s->chara.y > kScreenHeight) {
            s->chara.damageState = 0;
            s->chara.y = 100;
            s->chara.jumpState = 0;
        }
    }
    Report(state, samples, "  character update (UpDate)");
}

// Drawing the character alone (arg 0) and with its ten afterimages, as in a jump or dash (arg 1).
void BM_CharaDraw(benchmark::State& state)
{
    Session s;
    CChara& c = s->chara;
    c.damageState = 0;
    c.reviveWait = 0;
    c.invincibleFlg = 0;
    c.y = 150;
    c.jumpState = state.range(0) != 0 ? 1 : 0;
    c.dashDelay = 0;
    for (int i = 0; i < kTrailLength; i++) c.trail[i] = {c.x - 8 * (kTrailLength - i), c.y, 104, 0};
    Samples samples(state.max_iterations);
    for (auto _ : state) samples.Time(state, [&] { c.Draw(s->present.frame); });
    Report(state, samples, state.range(0) != 0 ? "  character drawing, with afterimage" : "  character drawing, alone");
}

// All 20 shots in flight: make (the pool is full), move, hit test, draw. A shot that has left is
// sent in again from the right edge, untimed.
void BM_Shots(benchmark::State& state)
{
    Session s;
    EnemyClass& e = s->enemy;
    for (int i = 0; i < kShotCount; i++) e.shot[i] = {kScreenWidth - 20.0f * i, 11.0f * i, 1, 1.0f + i % 2};
    CChara& c = s->chara;
    c.reviveWait = 0;
    c.invincibleFlg = 0;
    c.dashDelay = 0;
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        samples.Time(state, [&] {
            e.MakeShot(s->time);
            e.MoveAllShot(3);
            s->hit.HitSystem(&c, e.shot);
            e.DrawAllShot(s->present.frame);
        });
        c.damageState = 0;
        for (int i = 0; i < kShotCount; i++)
            if (e.shot[i].active == 0) e.shot[i] = {float(kScreenWidth), 11.0f * i, 1, 1.0f + i % 2};
    }
    Report(state, samples, "  shots, 20 in flight (make, move, hit test, draw)");
}

void BM_StatusLine(benchmark::State& state)
{
    Session s;
    Samples samples(state.max_iterations);
    for (auto _ : state)
        samples.Time(state, [&] { s->DrawNum(10, 10, static_cast<int>(s->time), 5, s->chara.Get_Life()); });
    Report(state, samples, "  status line (DrawNum)");
}

// A whole frame in which panel 0 has just left the screen and is read again from disk.
void BM_ReloadFrame(benchmark::State& state)
{
    Session s;
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        // One pixel of scroll takes panel 0 from -420 past the edge.
        s->map.panelX[0] = -kScreenWidth;
        s->map.panelX[1] = 0;
        s->map.lastScore = s->score - 1;
        s.Prepare();
        samples.Time(state, [&] { PlayFrame(s.Game()); });
        s.Played();
    }
    Report(state, samples, "whole frame that reloads a panel", "median < 2.5 ms");
}

// The state of a character that jumped at full charge into a column with no floor, after
// kFallFrames - 1 updates of falling: its speed has grown with the square of the time.
struct Fall {
    int y;
    float jumpSpeed, jumpTime;
    int animX;
};

Fall FallAfter(int updates)
{
    SDL_Surface* nothing = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, 32, 0xFF000000, 0x00FF0000,
                                                0x0000FF00, 0x000000FF);
    SDL_FillRect(nothing, nullptr, kEmptyPixel);
    CChara c;
    c.y = 150;
    c.jumpSpeed = 7.5f;
    c.jumpState = 1;
    c.jumpTime = 0.0f;
    int score = 0, gameState = 0;
    for (int i = 0; i < updates; i++) c.UpDate(nullptr, nothing, &score, 0, &gameState);
    SDL_FreeSurface(nothing);
    return {c.y, c.jumpSpeed, c.jumpTime, c.animX};
}

void PutInFall(CChara& c, const Fall& f)
{
    c.damageState = 0;
    c.reviveWait = 0;
    c.jumpState = 1;
    c.y = f.y;
    c.jumpSpeed = f.jumpSpeed;
    c.jumpTime = f.jumpTime;
    c.animX = f.animX;
}

// The character's update, and the whole frame, at update kFallFrames of the endless fall.
void BM_FallUpdate(benchmark::State& state)
{
    Session s;
    const Fall fall = FallAfter(kFallFrames - 1);
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        PutInFall(s->chara, fall);
        samples.Time(state, [&] { s->chara.UpDate(s->present.frame, s->map.MapImage(), &s->score, 0, &s->gameState); });
    }
    state.counters["fall_speed"] = -s->chara.jumpSpeed;
    Report(state, samples, "  character update, 4000th update of an endless fall");
}

void BM_FallFrame(benchmark::State& state)
{
    Session s;
    const Fall fall = FallAfter(kFallFrames - 1);
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        PutInFall(s->chara, fall);
        s.Prepare();
        samples.Time(state, [&] { PlayFrame(s.Game()); });
        s.Played();
    }
    Report(state, samples, "whole frame, 4000th update of an endless fall", "median < 2.5 ms");
}

double ProcessCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// A whole stage from a new game: 4000 frames from the script, without pacing. The figure is the
// stage; the frames within it give the median and the worst frame.
void BM_Stage(benchmark::State& state)
{
    Samples frames(size_t(kStageFrames) * state.max_iterations);
    Samples stages(state.max_iterations);
    Samples stagesCpu(state.max_iterations);
    int overAt = 0;
    for (auto _ : state) {
        Session s(0);
        const double cpu0 = ProcessCpuNs();
        double stageNs = 0.0;
        for (int f = 0; f < kStageFrames; f++) {
            PushScript(f);
            const auto t0 = Clock::now();
            PlayFrame(s.Game());
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            frames.Add(ns);
            stageNs += ns;
            if (s->gameState != kPlaying && overAt == 0) overAt = f + 1;
        }
        stagesCpu.Add(ProcessCpuNs() - cpu0);
        stages.Add(stageNs);
        state.SetIterationTime(stageNs * 1e-9);
    }
    state.counters["stage_ms"] = stages.Median() / 1e6;
    // On a shared machine the wall clock also counts time spent waiting for a core.
    state.counters["stage_cpu_ms"] = stagesCpu.Median() / 1e6;
    state.counters["game_over_at"] = overAt;
    Report(state, frames, "whole stage, 4000 frames: per frame", "worst < 2.5 ms");
    const std::string total = "whole stage, 4000 frames: total";
    if (figures.find(total) == figures.end()) figureOrder.push_back(total);
    figures[total] = {total, stages.Median(), stages.Worst(), stages.Worst(), ""};
}

// From a new game object to the first pass of the title screen: the images and the map list read,
// SDL started, the window opened, the first picture drawn and flipped. A quit waiting in the queue
// ends the title after that pass.
void BM_StartToTitle(benchmark::State& state)
{
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        GameBase* game = nullptr;
        const auto t0 = Clock::now();
        game = new GameBase();
        game->InitGame();
        const auto t1 = Clock::now();
        PushQuit();
        const auto t2 = Clock::now();
        game->Start();
        const auto t3 = Clock::now();
        const double ns = std::chrono::duration<double, std::nano>((t1 - t0) + (t3 - t2)).count();
        samples.Add(ns);
        state.SetIterationTime(ns * 1e-9);
        delete game;
    }
    Report(state, samples, "start to the first title pass (in process)", "median < 150 ms");
}

// One second of sound from the mixer, in the audio callback's chunks of 512 samples, at its
// busiest: the play tune with every effect voice sounding (a voice that ends starts again).
void BM_MixerSecond(benchmark::State& state)
{
    constexpr int kRate = 22050;
    constexpr int kChunk = 512;
    auto load = [](const char* path) {
        SDL_AudioSpec wave;
        Uint8* data = nullptr;
        Uint32 length = 0;
        std::vector<Sint16> samples;
        if (SDL_LoadWAV(path, &wave, &data, &length) != nullptr) {
            samples.assign(reinterpret_cast<Sint16*>(data), reinterpret_cast<Sint16*>(data) + length / 2);
            SDL_FreeWAV(data);
        }
        return samples;
    };
    const std::vector<Sint16> tune = load("./Sounds/play.wav");
    const std::vector<Sint16> effect = load("./Sounds/lastlife.wav");
    if (tune.empty() || effect.empty()) {
        state.SkipWithError("no Sounds/play.wav or Sounds/lastlife.wav in the data directory");
        return;
    }
    const Clip tuneClip{tune.data(), static_cast<int>(tune.size())};
    const Clip effectClip{effect.data(), static_cast<int>(effect.size())};
    Mixer mixer;
    mixer.StartMusic(tuneClip, true);
    std::vector<Sint16> out(kChunk);
    Samples samples(state.max_iterations);
    for (auto _ : state) {
        samples.Time(state, [&] {
            for (int done = 0; done < kRate; done += kChunk) {
                for (int v = mixer.BusyVoices(); v < kMixerVoices; v++) mixer.Play(effectClip, kPitchOne + v * 4000);
                mixer.Mix(out.data(), std::min(kChunk, kRate - done));
            }
            benchmark::DoNotOptimize(out.data());
        });
    }
    Report(state, samples, "mixer: 1 s of sound, tune + 4 voices", "median < 1 ms");
}

BENCHMARK(BM_Memcpy)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_Frame)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_FrameSavingSettings)->UseManualTime()->Iterations(2000);
BENCHMARK(BM_SaveInline)->UseManualTime()->Iterations(500);
BENCHMARK(BM_FrameWithGhost)->UseManualTime()->Iterations(6000);
BENCHMARK(BM_FrameWithSky)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_FramePresented)->Args({1, 32})->Args({3, 32})->Args({3, 16})->UseManualTime()->Iterations(2000);
BENCHMARK(BM_Present)->Args({1, 32})->Args({2, 32})->Args({3, 32})->Args({4, 32})->Args({2, 16})->Args({3, 16})->Args({4, 16})->UseManualTime()->Iterations(2000);
BENCHMARK(BM_UpdateMap)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_DrawMap)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_DrawMapWithSky)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_CharaUpdate)->UseManualTime()->Iterations(20000);
BENCHMARK(BM_CharaDraw)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_Shots)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_StatusLine)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_ReloadFrame)->UseManualTime()->Iterations(500);
BENCHMARK(BM_FallUpdate)->UseManualTime()->Iterations(5000);
BENCHMARK(BM_FallFrame)->UseManualTime()->Iterations(1000);
BENCHMARK(BM_Stage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToTitle)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerSecond)->UseManualTime()->Iterations(300);

// The reference point, measured before anything else so that every figure can carry its ratio.
double MeasureMemcpy()
{
    std::vector<char> from(kFrameBytes, 1), to(kFrameBytes, 0);
    Samples samples(2000);
    for (int i = 0; i < 2000; i++) {
        const auto t0 = Clock::now();
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        samples.Add(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    }
    return samples.Median();
}

void PrintSummary(std::ostream& out)
{
    char line[240];
    std::snprintf(line, sizeof line, "\n%-52s %10s %10s %10s %9s  %s\n", "figure (dummy video driver)", "median",
                  "p99", "worst", "x memcpy", "target");
    out << line;
    for (const std::string& name : figureOrder) {
        const Figure& f = figures[name];
        const bool ms = f.medianNs >= 1e6;
        const double scale = ms ? 1e6 : 1e3;
        const char* unit = ms ? "ms" : "us";
        std::snprintf(line, sizeof line, "%-52s %7.1f %s %7.1f %s %7.1f %s %9.1f  %s\n", f.label.c_str(),
                      f.medianNs / scale, unit, f.p99Ns / scale, unit, f.worstNs / scale, unit, f.medianNs / memcpyNs,
                      f.target.c_str());
        out << line;
    }
    out << "(worst and p99 count every preemption of a shared machine; the targets are medians)\n";
    out.flush();
}
}

int main(int argc, char** argv)
{
    // Headless: the game itself reads no environment, SDL does.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    GameClock() = ClockFunctions{BenchTicks, BenchDelay, BenchSdlStarted};
    // The game opens its files relative to the working directory: run it in its data directory,
    // the built default game unless --data=DIR names another.
    std::string data = FARRUN_DATA_DIR;
    std::vector<char*> args;
    for (int i = 0; i < argc; i++) {
        if (std::strncmp(argv[i], "--data=", 7) == 0)
            data = argv[i] + 7;
        else if (std::strcmp(argv[i], "--simd=scalar") == 0)
            ForceSimdLevel(SimdLevel::kScalar);
        else if (std::strcmp(argv[i], "--simd=sse2") == 0)
            ForceSimdLevel(SimdLevel::kSse2);
        else
            args.push_back(argv[i]);
    }
    if (chdir(data.c_str()) != 0 || access("map.ini", R_OK) != 0) {
        std::fprintf(stderr, "farrun_bench: no game data in %s (build the target gamedata, or pass --data=DIR)\n",
                     data.c_str());
        return 2;
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

    // The report keeps the original standard output; the game's own lines ("open") go nowhere.
    std::fflush(stdout);
    __gnu_cxx::stdio_filebuf<char> reportBuf(dup(STDOUT_FILENO), std::ios::out);
    std::ostream report(&reportBuf);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDOUT_FILENO);
    close(devNull);

    memcpyNs = MeasureMemcpy();
    benchmark::ConsoleReporter console(isatty(STDERR_FILENO) && isatty(fileno(stdin))
                                           ? benchmark::ConsoleReporter::OO_Defaults
                                           : benchmark::ConsoleReporter::OO_Tabular);
    console.SetOutputStream(&report);
    console.SetErrorStream(&report);
    benchmark::RunSpecifiedBenchmarks(&console);
    PrintSummary(report);
    report << "pixel loops: " << SimdLevelName(ActiveSimdLevel()) << " (--simd=scalar or --simd=sse2 lowers them)\n";
    benchmark::Shutdown();
    return 0;
}
