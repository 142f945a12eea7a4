#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Audio.h"
#include "BestScore.h"
#include "Course.h"
#include "Demo.h"
#include "GameBase.h"
#include "Ghost.h"
#include "PendingSaves.h"
#include "GameRandom.h"
#include "Options.h"
#include "RunState.h"
#include "Settings.h"
#ifdef __EMSCRIPTEN__
#include "WebPlatform.h"
#endif

namespace {
constexpr int kExitAsRecorded = 0;    // a demo played back to the end it was recorded with
constexpr int kExitOff = 1;           // the player left ("OFF"), or a demo ended otherwise
constexpr int kExitBadDemo = 2;       // a demo that cannot be played here, as for a bad option
constexpr int kExitCanNotInit = -1;
constexpr int kExitNotReset = 1;      // --reset-settings could not write the file

// Hands main's run state to the game for as long as main runs: the shots then draw from the
// run's own generator, put where the run's count says it stands (a fresh run: at the start, as an
// unseeded rand() is). The default run's rand() is put back afterwards (tests run the program more
// than once in a process).
class RunHandedIn {
public:
    explicit RunHandedIn(RunState* run)
    {
        UseRun(run);
        SeekGameRand(run->randCalls);
    }
    ~RunHandedIn()
    {
        UseRun(nullptr);
        SeekGameRand(CurrentRun().randCalls);
    }
    RunHandedIn(const RunHandedIn&) = delete;
    RunHandedIn& operator=(const RunHandedIn&) = delete;
};

// Ends a game: its sound first, as the sound was opened after its window.
void EndGame(GameBase* game)
{
    AudioClose();
    delete game;
}

// What a demo reads of the game.
DemoGameView ViewOf(const GameBase& game)
{
    return {game.score, game.time, game.chara, game.enemy, game.gameState == kPlaying, game.gameState == kQuit};
}

// The frames of one stage. A playback's keys replace the keyboard's once the events are drained
// (a window close still counts); a recording notes each frame's keys. Play itself is the same.
void PlayStage(GameBase* game, DemoPlayback* playback, DemoRecording* recording)
{
    while (game->gameState == kPlaying) {
        game->DrainEvents();
        if (playback != nullptr && !playback->FeedKeys(&game->keyState)) return;
        game->UpdateTask();
        game->Draw();
        if (recording != nullptr) recording->NoteFrame(game->keyState, FrameCheck(ViewOf(*game)));
        if (playback != nullptr) playback->CheckFrame(FrameCheck(ViewOf(*game)));
    }
}

// One game per GameBase: title, play, result; a retry throws the game away and builds a new one.
// With the comforts the retry happens in place: the new game takes the old one's window, sound
// device and pad as they are, so the window never leaves the screen and no black frame shows.
int PlayGames(RunState& run, DemoRecording* recording)
{
    bool retried = false;          // the player asked for this game on the result screen
    GameBase* previous = nullptr;  // the game whose result screen asked for this one, its window still up
    for (;;) {
        BeginCourse(RulesOf(run.options));
        GameBase* game = new GameBase(&run);
        game->playAtOnce = retried;
        if (previous != nullptr) {
            game->TakeWindowFrom(*previous);
            delete previous;
            previous = nullptr;
        }
        if (!game->InitGame()) {
            printf("Can Not Init");
            delete game;
            return kExitCanNotInit;
        }
        OpenSound(run);
        // The best run is raced on the course it was run on (its terrain, start and rules), and
        // this game's run may replace it.
        const Uint32 terrain = TerrainChecksum(MapListNames(game->map));
        const Uint32 start = static_cast<Uint32>(MapClass::ListPosition());
        const CourseRules rules = RulesOf(run.options);
        game->ghost.Race(run.bestRun.For(terrain, start, rules), terrain, start, rules);
        game->splits.Begin(&game->sections, game->ghost.Raced());
        game->Start();
        if (recording != nullptr && game->gameState == kPlaying) recording->BeginGame(game->map);
        PlayStage(game, nullptr, recording);
        if (game->gameState != kQuit) {
            if (recording != nullptr) recording->EndGame(ViewOf(*game));
            // An assisted game (played slower) is kept apart from the records.
            if (run.options.Assisted()) run.bestScore.PassOver();
            else if (run.options.comfort && run.bestScore.Offer(game->score)) run.bestRun.Keep(game->ghost.Noted());
            game->End();
        }
        const int state = game->gameState;
        retried = true;
        if (state != kQuit && run.options.comfort) {
            previous = game;
            continue;
        }
        EndGame(game);
        if (state == kQuit) {
            printf("OFF\n");
            return kExitOff;
        }
    }
}

// --timedemo's figures: the frames played and the time they took.
void PrintTimedemo(const DemoPlayback& playback, std::chrono::steady_clock::duration played)
{
    const double seconds = std::chrono::duration<double>(played).count();
    const double fps = seconds > 0.0 ? playback.FramesPlayed() / seconds : 0.0;
    printf("timedemo: %u frames, %.3f s, %.1f frames per second\n", playback.FramesPlayed(), seconds, fps);
}

// Every game of a recorded run, without its title screens. --timedemo ends with its figures;
// --playdemo shows the last game's result screen, where E, R or a close ends the program.
int PlayBack(RunState& run, const DemoFile& demo, const std::string& path, bool timed)
{
    DemoPlayback playback(demo);
    bool asRecorded = true;
    std::chrono::steady_clock::duration played{};
    GameBase* game = nullptr;
    while (!playback.Done()) {
        if (game != nullptr) EndGame(game);
        game = new GameBase(&run);
        // The fire it was recorded with, whatever this run's choice; its bursts' art too.
        const bool easedFire = EasedFireOf(demo.rules);
        if (easedFire && !game->easedFire) game->bursts.LoadArt();
        game->easedFire = easedFire;
        if (!playback.TerrainMatches(game->map, path)) {
            delete game;
            if (playback.GamesPlayed() == 0) return kExitBadDemo;
            // Games were played already: the run ends as a playback does, with what it played.
            printf("playback: the terrain changed after game %zu; the run ends here\n", playback.GamesPlayed());
            if (timed) PrintTimedemo(playback, played);
            return kExitOff;
        }
        if (!game->InitGame()) {
            printf("Can Not Init");
            delete game;
            return kExitCanNotInit;
        }
        // A timed playback is for figures: no sound to open. A shown one plays the tune of play
        // from its game's start, as the title's key would have started it.
        if (!timed) OpenSound(run);
        playback.BeginGame();
        if (!timed) AudioStartMusic();
        const auto start = std::chrono::steady_clock::now();
        PlayStage(game, &playback, nullptr);
        played += std::chrono::steady_clock::now() - start;
        if (game->gameState == kQuit) {
            EndGame(game);
            printf("OFF\n");
            return kExitOff;
        }
        asRecorded = playback.EndGame(ViewOf(*game)) && asRecorded;
    }
    if (timed) {
        PrintTimedemo(playback, played);
    } else {
        // A record that ran out before its game ended still ends on the result screen.
        if (game->gameState == kPlaying) game->gameState = kGameOver;
        game->End();
        printf("OFF\n");
    }
    EndGame(game);
    return asRecorded ? kExitAsRecorded : kExitOff;
}

// The games are over: saves still waiting for a lock get their last second, then the status.
int Finished(RunState& run, int status)
{
    FinishSaves(run);
    return status;
}

// --reset-settings: the old file kept beside, the defaults written.
int ResetSettings(RunState& run)
{
    const std::string path = SettingsPath();
    std::string keptAs, error;
    if (!run.settings.Reset(path, &keptAs, &error)) {
        fprintf(stderr, "farrun: the settings were not reset: %s\n", error.c_str());
        return kExitNotReset;
    }
    if (!keptAs.empty()) printf("farrun: the old settings are kept in %s\n", keptAs.c_str());
    printf("farrun: the default settings are written to %s\n", path.c_str());
    return 0;
}
}

int main(int argc, char** argv)
{
    // Lines reach a pipe as they are printed, not when the game ends.
    setvbuf(stdout, nullptr, _IOLBF, 0);
#ifdef __EMSCRIPTEN__
    WebSetUp();
#endif
    // A bad command line ends the run before any window opens or any file is read. Each run
    // starts from the program's defaults (tests run the program more than once in a process).
    Options commandLine = ProgramDefaults();
    switch (ParseOptions(argc, argv, &commandLine)) {
    case ParseOutcome::kPlay: break;
    case ParseOutcome::kExitOk: return 0;
    case ParseOutcome::kExitUsage: return kExitUsageStatus;
    }
    // The run's state lives here, and every game of the run is handed it.
    RunState run;
    const RunHandedIn handedIn(&run);
    if (commandLine.resetSettings) return ResetSettings(run);
    // The defaults, then the settings file, then the command line again, which wins for this run
    // (--classic turns off every comfort the file chose; its keys still count).
    run.settings.Load(SettingsPath());
    run.options = ProgramDefaults();
    ApplySettings(run.settings.Held(), &run.options);
    run.keyBindings = run.settings.Held().bindings;
    ParseOptions(argc, argv, &run.options);
    ResolveOptionPaths(&run.options, getenv(kStartDirVariable));
    const Options& options = run.options;
    if (options.showKeys) {
        fputs(DescribeBindings(run.keyBindings, SettingsPath(), run.settings.Clashes()).c_str(), stdout);
        return 0;
    }
    const std::string& demoPath = options.playdemoFile.empty() ? options.timedemoFile : options.playdemoFile;
    if (!demoPath.empty()) {
        // A demo that cannot be read ends the run before any window opens.
        DemoFile demo;
        std::string error;
        if (!ReadDemo(demoPath, &demo, &error)) {
            fprintf(stderr, "farrun: %s: %s\n", demoPath.c_str(), error.c_str());
            return kExitBadDemo;
        }
        return Finished(run, PlayBack(run, demo, demoPath, options.Unpaced()));
    }
    // The best score and the best run are the default game's: --classic plays another course
    // each game and keeps neither, so it never replaces the default game's ghost.
    if (options.comfort) {
        run.bestScore.Load(BestScorePath());
        run.bestRun.Load(BestRunPath());
        run.bestRun.MatchBestScore(run.bestScore.Best());
    }
    if (options.recordFile.empty()) return Finished(run, PlayGames(run, nullptr));
    // An output that cannot be written is refused now, not after the stage.
    std::string error;
    if (!DemoRecording::CanWrite(options.recordFile, &error)) {
        fprintf(stderr, "farrun: %s: %s\n", options.recordFile.c_str(), error.c_str());
        return kExitBadDemo;
    }
    DemoRecording recording(options.recordFile, RulesOf(options));
    return Finished(run, PlayGames(run, &recording));
}
