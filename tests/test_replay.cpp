// A whole stage replayed from a recorded key script. The game has no randomness of its own
// beyond the unseeded rand(), and every duration is counted in frames, so the same keys on the
// same frames must end the stage the same way every time.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Audio.h"
#include "Demo.h"
#include "GameBase.h"
#include "Options.h"
#include "RunState.h"
#include "TestSupport.h"

namespace {
const std::string kDataDir = std::string(FARRUN_SOURCE_DIR) + "/tests/data/";
const std::string kScriptFile = kDataDir + "replay_script.txt";
const std::string kExpectedFile = kDataDir + "replay_expected.txt";

constexpr int kMaxFrames = 4000;       // the time runs out by then

// One line of the script: at the start of play frame `frame` (from 1) the key goes down or up.
struct ScriptEvent {
    int frame;
    bool down;
    SDLKey key;
};

bool KeyByName(const std::string& name, SDLKey& key)
{
    const struct { const char* name; SDLKey key; } keys[] = {
        {"UP", SDLK_UP}, {"DOWN", SDLK_DOWN}, {"LEFT", SDLK_LEFT}, {"RIGHT", SDLK_RIGHT}, {"Z", SDLK_z}, {"X", SDLK_x}};
    for (const auto& k : keys) {
        if (name == k.name) {
            key = k.key;
            return true;
        }
    }
    return false;
}

// Lines "<frame> down|up <key>"; blank lines and lines starting with '#' are notes.
std::vector<ScriptEvent> ReadScript(const std::string& path)
{
    std::vector<ScriptEvent> script;
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ScriptEvent e{};
        std::string action, keyName;
        const bool parsed = static_cast<bool>(words >> e.frame >> action >> keyName) &&
                            (action == "down" || action == "up") && KeyByName(keyName, e.key) && e.frame >= 1;
        EXPECT_TRUE(parsed) << path << ":" << lineNo << ": " << line;
        if (!parsed) continue;
        if (!script.empty()) {
            EXPECT_GE(e.frame, script.back().frame) << path << ":" << lineNo << ": out of order";
        }
        e.down = action == "down";
        script.push_back(e);
    }
    return script;
}

// Queues the script's events of one frame, in script order.
void PushFrameEvents(const std::vector<ScriptEvent>& script, int frame)
{
    for (const ScriptEvent& e : script) {
        if (e.frame != frame) continue;
        if (e.down) {
            PushKeyDown(e.key);
        } else {
            PushKeyUp(e.key);
        }
    }
}

// The program on --classic playing the script's stage of `frames` frames: titleKey ends the title,
// whose last pass queues the events of play frame 1; each frame's flip queues the next frame's.
// watch sees every flip.
DrivePlan ScriptedStage(const std::vector<ScriptEvent>& script, int frames, SDLKey titleKey,
                        const std::function<void(const DrivenFlip&)>& watch)
{
    DrivePlan plan = ClassicGames(1, {}, [&script, frames](int, int frame) {
        if (frame <= frames) PushFrameEvents(script, frame);
    });
    plan.keys = {{GamePhase::kTitle, 1, kTitleKeyPass, titleKey}};
    plan.closeAfter = kTitlePasses + kMaxFrames + 1000;
    plan.watch = [&script, watch](const DrivenFlip& f) {
        if (f.phase == GamePhase::kTitle && f.count == kTitlePasses) PushFrameEvents(script, 1);
        watch(f);
    };
    return plan;
}

// The expected result without its notes.
std::string ReadExpected(const std::string& path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::string line, text;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') text += line + "\n";
    return text;
}

// Replaces the expected result, keeping the file's notes.
bool WriteExpected(const std::string& path, const std::string& text)
{
    std::ifstream in(path);
    std::string line, notes;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '#') notes += line + "\n";
    in.close();
    std::ofstream out(path, std::ios::trunc);
    out << notes << text;
    return static_cast<bool>(out.flush());
}

// Set to record the stage's end anew instead of checking it (see replay_expected.txt).
constexpr const char* kRecordVar = "FARRUN_RECORD_REPLAY";

// A copy of the screen's pixels.
std::vector<Uint8> ScreenBytes(SDL_Surface* screen)
{
    std::vector<Uint8> bytes;
    const int rowBytes = screen->w * screen->format->BytesPerPixel;
    const Uint8* pixels = static_cast<const Uint8*>(screen->pixels);
    for (int y = 0; y < screen->h; y++) bytes.insert(bytes.end(), pixels + y * screen->pitch, pixels + y * screen->pitch + rowBytes);
    return bytes;
}

struct StageResult {
    int frames = 0;
    int score = 0;
    int life = 0;
    int gameState = 0;
    std::string text;              // the figures in the expected file's form
    std::vector<Uint8> lastFrame;  // the screen of the last frame played
};

std::string Describe(GameBase& game, int frames)
{
    std::ostringstream out;
    out << "frames " << frames << "\n";
    out << "gameState " << game.gameState << "\n";
    out << "score " << game.score << "\n";
    out << "life " << game.chara.Get_Life() << "\n";
    out << "chara " << game.chara.x << " " << game.chara.y << " damageState " << game.chara.damageState << "\n";
    for (int i = 0; i < kShotCount; i++) {
        const EnemyShot& s = game.enemy.shot[i];
        if (s.active != 0) out << "shot " << i << " " << s.x << " " << s.y << " speed " << s.speed << "\n";
    }
    return out.str();
}

// A pause put into the replay: at the start of play frame `frame`, just before or just after that
// frame's script events, the key (or with SDLK_UNKNOWN the pad button) is pressed and released,
// and again to resume once the paused game has taken `naps` naps.
struct InsertedPause {
    int frame;
    bool beforeScript;
    SDLKey key;
    Uint8 button;
    int naps;
};

void PushPausePress(const InsertedPause& p)
{
    if (p.key != SDLK_UNKNOWN) {
        PushKeyDown(p.key);
        PushKeyUp(p.key);
    } else {
        PushPadButton(p.button, true);
        PushPadButton(p.button, false);
    }
}

// What a replayed stage may be given besides its script.
struct StageSetup {
    std::vector<InsertedPause> pauses;                        // pauses put in
    bool withSound = false;                                   // the sound opened, as the program does
    std::function<void(const GameBase& game, int frame)> watch;   // sees the game after every frame
    std::function<void(const TempDir& dir)> alter;            // changes the game's data first
    std::function<void(GameBase& game)> prepare;              // changes the game once its window is open
};

// A stage watched after every frame, with or without the sound.
StageSetup Watching(bool withSound, const std::function<void(const GameBase& game, int frame)>& watch)
{
    StageSetup setup;
    setup.withSound = withSound;
    setup.watch = watch;
    return setup;
}

// Plays the stage on the game's default data with the frame loop of the program itself: the
// events of each frame are queued, drained into the key state, then the frame is updated and drawn.
StageResult PlayStage(const std::vector<ScriptEvent>& script, const StageSetup& setup = {})
{
    TempDir dir;
    dir.CopyGameData();
    if (setup.alter) setup.alter(dir);
    testClock.Reset();
    testFlip.Reset();
    GameBase* game = new GameBase();
    StageResult result;
    if (!game->InitGame()) {
        ADD_FAILURE() << "the window did not open";
        delete game;
        return result;
    }
    if (setup.withSound) OpenSound(CurrentRun());
    if (setup.prepare) setup.prepare(*game);
    while (game->gameState == kPlaying && result.frames < kMaxFrames + 1) {
        result.frames++;
        const InsertedPause* pause = nullptr;
        for (const InsertedPause& p : setup.pauses)
            if (p.frame == result.frames) pause = &p;
        if (pause != nullptr && pause->beforeScript) PushPausePress(*pause);
        PushFrameEvents(script, result.frames);
        if (pause != nullptr && !pause->beforeScript) PushPausePress(*pause);
        // Only a paused game naps within the drain.
        int naps = 0;
        if (pause != nullptr) {
            testClock.onDelay = [&](Uint32) {
                if (++naps == pause->naps) PushPausePress(*pause);
            };
        }
        game->DrainEvents();
        testClock.onDelay = nullptr;
        if (pause != nullptr) {
            EXPECT_EQ(naps, pause->naps) << "the pause at frame " << pause->frame;
        }
        game->UpdateTask();
        game->Draw();
        if (setup.watch) setup.watch(*game, result.frames);
    }
    result.score = game->score;
    result.life = game->chara.Get_Life();
    result.gameState = game->gameState;
    result.text = Describe(*game, result.frames);
    result.lastFrame = ScreenBytes(game->present.frame);
    if (setup.withSound) AudioClose();
    delete game;
    return result;
}

// Runs f in a child process (rand() and the map-list position start fresh there, as in a new
// game) and returns the text it gave back.
std::string InChild(const std::function<std::string()>& f)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "no pipe";
    fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        close(pipeFds[0]);
        const std::string text = f();
        const bool ok = write(pipeFds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        fflush(stdout);
        _exit(ok ? 0 : 1);
    }
    close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child process failed";
    return text;
}

// A fingerprint of a frame's pixels (FNV-1a).
Uint64 Fingerprint(const std::vector<Uint8>& bytes)
{
    Uint64 hash = 14695981039346656037ull;
    for (Uint8 b : bytes) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// The stage played in a process of its own, as a reference: rand() and the map-list position
// carry over from one game to the next within a process. Gives the frames played and the last
// frame's pixels.
StageResult PlayStageInChild(const std::vector<ScriptEvent>& script, const StageSetup& setup = {})
{
    const std::string bytes = InChild([&] {
        const StageResult r = PlayStage(script, setup);
        return std::to_string(r.frames) + "\n" + std::string(r.lastFrame.begin(), r.lastFrame.end());
    });
    StageResult result;
    const size_t endOfCount = bytes.find('\n');
    if (endOfCount == std::string::npos || endOfCount == 0) {
        ADD_FAILURE() << "the reference run gave back nothing";
        return result;
    }
    result.frames = std::stoi(bytes.substr(0, endOfCount));
    result.lastFrame.assign(bytes.begin() + static_cast<long>(endOfCount) + 1, bytes.end());
    return result;
}
}

// The recorded script gives the recorded end of the stage. The expected file was taken from a
// run of this test; a change in any part of the play shows here first.
TEST(Replay, ScriptedStageEndsAsRecorded)
{
    const std::vector<ScriptEvent> script = ReadScript(kScriptFile);
    ASSERT_FALSE(script.empty());
    const StageResult result = PlayStage(script);

    // What makes the recording worth keeping: the player got somewhere and the shots found him.
    EXPECT_GT(result.score, 1000);
    EXPECT_LT(result.life, 3);
    EXPECT_EQ(result.gameState, kGameOver);

    if (getenv(kRecordVar) != nullptr) {
        ASSERT_TRUE(WriteExpected(kExpectedFile, result.text));
        GTEST_SKIP() << "recorded the stage's end into " << kExpectedFile;
    }
    EXPECT_EQ(result.text, ReadExpected(kExpectedFile)) << "this run ended with:\n" << result.text;
}

// The default panels saved again as an editor's "export with transparency" writes them (32 bits,
// an alpha mask, alpha 0 on black) play the very same stage: the panel's own alpha never reaches
// the composed image, on either SDL runtime, so black stays empty and is drawn black.
TEST(Replay, PanelsWithAnAlphaChannelPlayTheSameStage)
{
    const std::vector<ScriptEvent> script = ReadScript(kScriptFile);
    ASSERT_FALSE(script.empty());
    // Each stage in a process of its own: rand() and the map-list position outlive a game.
    const StageResult original = PlayStageInChild(script);
    ASSERT_GT(original.frames, 0);
    int resaved = 0;
    StageSetup alpha;
    alpha.alter = [&](const TempDir& dir) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() + "/Maps")) {
            ASSERT_TRUE(ResaveWithAlpha(entry.path().string())) << entry.path();
            resaved++;
        }
    };
    const StageResult withAlpha = PlayStage(script, alpha);
    EXPECT_GT(resaved, 1);
    EXPECT_EQ(withAlpha.text, ReadExpected(kExpectedFile)) << "this run ended with:\n" << withAlpha.text;
    ASSERT_EQ(withAlpha.lastFrame.size(), original.lastFrame.size());
    EXPECT_TRUE(withAlpha.lastFrame == original.lastFrame) << "the last frame differs from the 24-bit panels' one";
}

// The program's own main, fed the same script frame by frame from the flip hook, plays the very
// same stage as the frame loop above run in a fresh process: the same frames to the last pixel.
TEST(Replay, WholeProgramPlaysTheSameStage)
{
    const std::vector<ScriptEvent> script = ReadScript(kScriptFile);
    ASSERT_FALSE(script.empty());

    const StageResult reference = PlayStageInChild(script);
    const int frames = reference.frames;
    ASSERT_GT(frames, 0);

    // The title ends with pass kTitlePasses; play frame f is flip kTitlePasses + f. Each flip
    // queues the events of the frame after it, and the first flip of the result screen queues a
    // window close.
    TempDir dir;
    dir.CopyGameData();
    const int titleEnd = kTitlePasses;
    std::vector<Uint8> lastFrame;
    int quitAt = 0;
    const DrivenRun run = DriveProgram(ScriptedStage(script, frames, SDLK_SPACE, [&](const DrivenFlip& f) {
        if (f.Play() && f.count == frames) lastFrame = ScreenBytes(f.screen);
        // Ends the program on the result screen.
        if (f.phase == GamePhase::kResult && f.count == 1) {
            PushQuit();
            quitAt = f.number;
        }
    }));
    const int exitCode = run.exitCode;
    const std::string& out = run.output;
    const int totalFlips = run.flips;

    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(out.find("OFF\n"), std::string::npos);
    EXPECT_EQ(quitAt, titleEnd + frames + 1);
    // The window close was read by the result screen's next pass, the last flip of all.
    EXPECT_EQ(totalFlips, quitAt + 1);
    ASSERT_EQ(lastFrame.size(), reference.lastFrame.size());
    EXPECT_TRUE(lastFrame == reference.lastFrame) << "the last frame of play differs from the reference run";
}

// Run and jump bound to D and Space in the settings file: the same script with its arrows changed
// to those keys plays the very same stage through the program, to the last pixel. The bindings
// only choose which physical keys mean Right and Up.
TEST(Replay, BoundKeysPlayTheSameStage)
{
    std::vector<ScriptEvent> script = ReadScript(kScriptFile);
    ASSERT_FALSE(script.empty());
    const StageResult reference = PlayStageInChild(script);
    const int frames = reference.frames;
    ASSERT_GT(frames, 0);
    int changed = 0;
    for (ScriptEvent& e : script) {
        if (e.key != SDLK_RIGHT && e.key != SDLK_UP) continue;
        e.key = e.key == SDLK_RIGHT ? SDLK_d : SDLK_SPACE;
        changed++;
    }
    ASSERT_GT(changed, 10);
    std::filesystem::create_directories(TestConfigHome() + "/farrun");
    std::ofstream(TestConfigHome() + "/farrun/farrun.conf") << "key.run = d\nkey.jump = space\n";

    TempDir dir;
    dir.CopyGameData();
    const int titleEnd = kTitlePasses;
    std::vector<Uint8> lastFrame;
    const DrivenRun run = DriveProgram(ScriptedStage(script, frames, SDLK_RETURN, [&](const DrivenFlip& f) {
        if (f.Play() && f.count == frames) lastFrame = ScreenBytes(f.screen);
        if (f.phase == GamePhase::kResult && f.count == 1) PushQuit();
    }));
    std::filesystem::remove_all(TestConfigHome() + "/farrun");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.flips, titleEnd + frames + 2);
    ASSERT_EQ(lastFrame.size(), reference.lastFrame.size());
    EXPECT_TRUE(lastFrame == reference.lastFrame) << "the last frame of play differs from the arrows' run";
}

// Pauses put in anywhere, by every pause key and the pad's Start, short and long, while keys are
// held, mid-charge, before and after a frame's own events: the stage ends exactly as recorded, to
// the last pixel of its last frame.
TEST(Replay, PausesChangeNothing)
{
    const std::vector<ScriptEvent> script = ReadScript(kScriptFile);
    ASSERT_FALSE(script.empty());
    const std::vector<InsertedPause> pauses = {
        {1, true, SDLK_p, 0, 300},          // before the first key of the stage
        {50, false, SDLK_ESCAPE, 0, 5},     // just after Up went down
        {53, true, SDLK_PAUSE, 0, 1000},    // mid-charge
        {252, true, SDLK_p, 0, 1},
        {313, false, SDLK_UNKNOWN, 7, 120}, // the pad's Start, inside the double tap of a dash
        {900, false, SDLK_UNKNOWN, 9, 40},
        {1244, true, SDLK_ESCAPE, 0, 2000}, // the frame before the last
    };
    const StageResult reference = PlayStageInChild(script);
    StageSetup withPauses;
    withPauses.pauses = pauses;
    const StageResult paused = PlayStage(script, withPauses);
    EXPECT_EQ(paused.text, ReadExpected(kExpectedFile)) << "this run ended with:\n" << paused.text;
    EXPECT_EQ(paused.frames, reference.frames);
    ASSERT_EQ(paused.lastFrame.size(), reference.lastFrame.size());
    EXPECT_TRUE(paused.lastFrame == reference.lastFrame) << "the last frame differs from the run without pauses";
}

// The same script with the sound open and without it: the same stage to the last pixel. The
// sound only listens to what the game decided.
TEST(Replay, SoundLeavesThePlayUnchanged)
{
    const std::vector<ScriptEvent> script = ReadScript(kScriptFile);
    ASSERT_FALSE(script.empty());
    auto play = [&](bool withSound) {
        return InChild([&] {
            bool opened = false;
            const StageResult r = PlayStage(script, Watching(withSound, [&](const GameBase&, int) { opened = AudioOpened(); }));
            return std::string(opened ? "sound\n" : "silent\n") + r.text + "last frame " +
                   std::to_string(Fingerprint(r.lastFrame)) + "\n";
        });
    };
    const std::string silent = play(false);
    const std::string sounded = play(true);
    ASSERT_EQ(silent.rfind("silent\n", 0), 0u) << silent;
    ASSERT_EQ(sounded.rfind("sound\n", 0), 0u) << "the sound did not open: " << sounded;
    EXPECT_EQ(sounded.substr(sounded.find('\n')), silent.substr(silent.find('\n')));
    EXPECT_NE(silent.find(ReadExpected(kExpectedFile)), std::string::npos) << silent;
}

// SDL's disk driver writes what the game would have played into a file: silence up to the
// stage's first jump, then the jump; silence again (every earlier sound over) just before the
// first knock-out, then the hit. Muted, the whole file is silence. Frames take no real time here,
// while the driver writes at its own pace: the test gives it real time before and after each of
// the two frames, found first in a run without sound.
TEST(Replay, DiskDriverHearsTheJumpAndTheHitAndSilenceWhenMuted)
{
    const std::vector<ScriptEvent> script = ReadScript(kScriptFile);
    ASSERT_FALSE(script.empty());
    std::istringstream found(InChild([&] {
        int jumpFrame = 0, hitFrame = 0;
        PlayStage(script, Watching(false, [&](const GameBase& game, int frame) {
            if (jumpFrame == 0 && game.chara.jumpState != 0) jumpFrame = frame;
            if (hitFrame == 0 && game.chara.damageState == 1) hitFrame = frame;
        }));
        return std::to_string(jumpFrame) + " " + std::to_string(hitFrame);
    }));
    int jumpFrame = 0, hitFrame = 0;
    ASSERT_TRUE(found >> jumpFrame >> hitFrame);
    ASSERT_GT(jumpFrame, 1);
    ASSERT_GT(hitFrame, jumpFrame);

    constexpr long kBytesPerSecond = kDiskAudioBytesPerSecond;
    constexpr long kSettle = kBytesPerSecond;          // every earlier sound is over in 1 s
    constexpr long kListen = kBytesPerSecond * 6 / 10; // the event is heard within 0.6 s
    constexpr long kQuiet = kBytesPerSecond * 4 / 10;  // silence checked before each event
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "--mute" : "sound on");
        TempDir dir;
        const std::string file = dir.Path() + "/disk-audio.raw";
        std::istringstream marks(InChild([&] {
            UseDiskAudio(file);
            CurrentRun().options.mute = muted;
            auto wait = [&](long bytes) { return WaitForAudio(file, bytes); };
            bool opened = false;
            std::string text;
            PlayStage(script, Watching(true, [&](const GameBase&, int frame) {
                opened = AudioOpened();
                if (frame == jumpFrame - 1 || frame == hitFrame - 1) text += " " + std::to_string(wait(kSettle));
                if (frame == jumpFrame || frame == hitFrame) text += " " + std::to_string(wait(kListen));
            }));
            return std::to_string(opened) + text;
        }));
        int opened = 0;
        long jumpQuiet = 0, jumpHeard = 0, hitQuiet = 0, hitHeard = 0;
        ASSERT_TRUE(marks >> opened >> jumpQuiet >> jumpHeard >> hitQuiet >> hitHeard) << marks.str();
        ASSERT_EQ(opened, 1) << "the disk driver did not open";
        const std::vector<Sint16> samples = ReadSamples(file);
        ASSERT_GE(static_cast<long>(samples.size()) * 2, hitHeard);
        if (muted) {
            EXPECT_EQ(Loudest(samples, 0, static_cast<long>(samples.size())), 0);
            continue;
        }
        EXPECT_EQ(Loudest(samples, 0, jumpQuiet / 2), 0) << "sound before the first jump";
        EXPECT_GT(Loudest(samples, jumpQuiet / 2, jumpHeard / 2), 1000) << "no jump heard";
        EXPECT_EQ(Loudest(samples, (hitQuiet - kQuiet) / 2, hitQuiet / 2), 0) << "no silence before the hit";
        EXPECT_GT(Loudest(samples, hitQuiet / 2, hitHeard / 2), 1000) << "no hit heard";
    }
}

// The default game's hit effects (flash, shake, sparks) only draw: the stage played with them
// and without them gives the same check byte after every frame, as a recorded run checks it.
TEST(Replay, HitEffectsLeaveEveryFrameAsItWas)
{
    const std::vector<ScriptEvent> script = ReadScript(kScriptFile);
    ASSERT_FALSE(script.empty());
    auto play = [&](bool effects) {
        return InChild([&] {
            CurrentRun().options.comfort = true;
            std::string checks;
            int shaken = 0;
            StageSetup setup;
            setup.prepare = [&](GameBase& game) { game.feel.on = effects; };
            setup.watch = [&](const GameBase& game, int) {
                const DemoGameView view{game.score, game.time, game.chara, game.enemy, game.gameState == kPlaying, false};
                checks += static_cast<char>(FrameCheck(view));
                if (game.feel.shakeX != 0 || game.feel.shakeY != 0) shaken++;
            };
            const StageResult r = PlayStage(script, setup);
            return std::to_string(shaken > 0) + " " + std::to_string(r.life) + "\n" + checks;
        });
    };
    const std::string with = play(true);
    const std::string without = play(false);
    ASSERT_EQ(with.rfind("1 ", 0), 0u) << "no hit shook the picture";
    ASSERT_EQ(without.rfind("0 ", 0), 0u);
    EXPECT_LT(std::stoi(with.substr(2)), 3) << "the stage had no hit";
    EXPECT_GT(with.size(), 1000u);
    EXPECT_TRUE(with.substr(with.find('\n')) == without.substr(without.find('\n')))
        << "a check byte differs with the effects off";
}

