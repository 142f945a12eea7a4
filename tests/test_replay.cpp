// A whole stage replayed from a recorded key script. The game has no randomness of its own
// beyond the unseeded rand(), and every duration is counted in frames, so the same keys on the
// same frames must end the stage the same way every time.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameBase.h"
#include "TestSupport.h"

namespace {
const std::string kDataDir = std::string(FARRUN_SOURCE_DIR) + "/tests/data/";
const std::string kScriptFile = kDataDir + "replay_script.txt";
const std::string kExpectedFile = kDataDir + "replay_expected.txt";

constexpr int kTitlePasses = 500;      // the title ignores keys for this many passes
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

// Plays the stage on the game's default data (changed first by alter, when given) with the frame
// loop of the program itself: the events of each frame are queued, drained into the key state,
// then the frame is updated and drawn.
StageResult PlayStage(const std::vector<ScriptEvent>& script, const std::function<void(const TempDir&)>& alter = nullptr)
{
    TempDir dir;
    dir.CopyGameData();
    if (alter) alter(dir);
    testClock.Reset();
    testFlip.Reset();
    GameBase* game = new GameBase();
    StageResult result;
    if (!game->InitGame()) {
        ADD_FAILURE() << "the window did not open";
        delete game;
        return result;
    }
    while (game->gameState == kPlaying && result.frames < kMaxFrames + 1) {
        result.frames++;
        PushFrameEvents(script, result.frames);
        game->DrainEvents();
        game->UpdateTask();
        game->Draw();
    }
    result.score = game->score;
    result.life = game->chara.Get_Life();
    result.gameState = game->gameState;
    result.text = Describe(*game, result.frames);
    result.lastFrame = ScreenBytes(game->screen);
    delete game;
    return result;
}

// PlayStage in a child process, which starts from this one's state: its frame count and last
// frame, or no frames when it failed.
StageResult PlayStageInChild(const std::vector<ScriptEvent>& script,
                             const std::function<void(const TempDir&)>& alter = nullptr)
{
    StageResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return result;
    if (child == 0) {
        close(pipeFds[0]);
        const StageResult r = PlayStage(script, alter);
        const int header[2] = {r.frames, static_cast<int>(r.lastFrame.size())};
        bool ok = write(pipeFds[1], header, sizeof header) == static_cast<ssize_t>(sizeof header);
        size_t done = 0;
        while (ok && done < r.lastFrame.size()) {
            const ssize_t n = write(pipeFds[1], r.lastFrame.data() + done, r.lastFrame.size() - done);
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
        fflush(stdout);
        _exit(ok && !testing::Test::HasFailure() ? 0 : 1);
    }
    close(pipeFds[1]);
    int header[2] = {0, 0};
    const bool gotHeader = read(pipeFds[0], header, sizeof header) == static_cast<ssize_t>(sizeof header);
    std::vector<Uint8> frame(gotHeader ? static_cast<size_t>(header[1]) : 0);
    size_t got = 0;
    while (got < frame.size()) {
        const ssize_t n = read(pipeFds[0], frame.data() + got, frame.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!gotHeader || got != frame.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
    result.frames = header[0];
    result.lastFrame = frame;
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
    const StageResult withAlpha = PlayStage(script, [&](const TempDir& dir) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path() + "/Maps")) {
            ASSERT_TRUE(ResaveWithAlpha(entry.path().string())) << entry.path();
            resaved++;
        }
    });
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

    // The reference run needs a process of its own: rand() and the map-list position carry over
    // from one game to the next within a process.
    const StageResult reference = PlayStageInChild(script);
    const int frames = reference.frames;
    ASSERT_GT(frames, 0);

    // Flips 1 to 500 are title passes; a key in the 500th ends the title with pass 501. Play
    // frame f is flip 501 + f; each flip queues the events of the frame after it, and the first
    // flip of the result screen queues a window close.
    TempDir dir;
    dir.CopyGameData();
    testClock.Reset();
    testFlip.Reset();
    const int titleEnd = kTitlePasses + 1;
    std::vector<Uint8> lastFrame;
    int quitAt = 0;
    testFlip.onFlip = [&](SDL_Surface* screen, int flip) {
        if (flip == kTitlePasses) PushKeyDown(SDLK_SPACE);
        if (flip >= titleEnd && flip < titleEnd + frames) PushFrameEvents(script, flip - titleEnd + 1);
        if (flip == titleEnd + frames) lastFrame = ScreenBytes(screen);
        // Ends the program on the result screen, or anywhere should it never get there.
        if (quitAt == 0 && (flip == titleEnd + frames + 1 || flip > titleEnd + kMaxFrames + 1000)) {
            PushQuit();
            quitAt = flip;
        }
    };
    int exitCode = 0;
    char program[] = "farrun";
    char* argv[] = {program, nullptr};
    const std::string out = CaptureStdout([&] { exitCode = FarrunMain(1, argv); });
    const int totalFlips = testFlip.flips;
    testFlip.Reset();

    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(out.find("OFF\n"), std::string::npos);
    EXPECT_EQ(quitAt, titleEnd + frames + 1);
    // The window close was read by the result screen's next pass, the last flip of all.
    EXPECT_EQ(totalFlips, quitAt + 1);
    ASSERT_EQ(lastFrame.size(), reference.lastFrame.size());
    EXPECT_TRUE(lastFrame == reference.lastFrame) << "the last frame of play differs from the reference run";
}
