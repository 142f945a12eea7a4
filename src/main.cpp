#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Audio.h"
#include "BestScore.h"
#include "Course.h"
#include "Demo.h"
#include "Devices.h"
#include "GameBase.h"
#include "Ghost.h"
#include "PendingSaves.h"
#include "GameRandom.h"
#include "Options.h"
#include "RunKind.h"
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

// The frames of one stage. A playback's keys replace the keyboard's once the events are drained
// (a window close still counts); a recording notes each frame's keys. Play itself is the same.
void PlayStage(GameBase* game, DemoPlayback* playback, DemoRecording* recording)
{
    while (game->Playing()) {
        game->DrainEvents();
        if (playback != nullptr && !playback->FeedKeys(&game->keyState)) return;
        game->UpdateTask();
        game->Draw();
        if (recording != nullptr) recording->NoteFrame(game->keyState, FrameCheck(game->View()));
        if (playback != nullptr) playback->CheckFrame(FrameCheck(game->View()));
    }
}

// The window, the pad and the sound a run keeps from game to game (with the comforts): opened
// once, lent to every game, closed when the run ends. The designed game opens its own each game.
class RunDevices {
public:
    explicit RunDevices(RunState* run) : run_(run), kept_(run->options.comfort) {}
    ~RunDevices()
    {
        if (!open_) return;
        AudioClose();   // the sound was opened after the window
        devices_.Close();
    }
    RunDevices(const RunDevices&) = delete;
    RunDevices& operator=(const RunDevices&) = delete;

    // Opens them for the run's first game (built first, as every game is built before its window
    // opens); false when the window cannot be had.
    bool Open()
    {
        if (!kept_ || open_) return true;
        if (!devices_.Open(run_->options.scale, run_->options.fullscreen)) return false;
        open_ = true;
        OpenSound(*run_);
        return true;
    }
    // What a game is lent: null when each game opens its own.
    Devices* Lent() { return kept_ ? &devices_ : nullptr; }
    // A game of its own opens its sound after its window, and closes it before.
    void GameOpened()
    {
        if (!kept_) OpenSound(*run_);
    }
    void EndGame(GameBase* game)
    {
        if (!kept_) AudioClose();
        delete game;
    }

private:
    RunState* run_;      // the run whose window is kept or not
    bool kept_;          // one window for the run's games (the comforts), lent to each
    Devices devices_;    // the run's window and pad, when kept_
    bool open_ = false;  // devices_ are open
};

// One game per GameBase: title, play, result; a retry throws the game away and builds a new one.
// With the comforts the games play on the run's window, so a retry never takes it off the screen.
int PlayGames(RunState& run, DemoRecording* recording)
{
    RunDevices devices(&run);
    bool retried = false;   // the player asked for this game on the result screen
    for (;;) {
        BeginCourse(RulesOf(run.options));
        GameBase* game = new GameBase(&run, devices.Lent());
        game->playAtOnce = retried;
        if (!devices.Open() || !game->InitGame()) {
            printf("Can Not Init");
            delete game;
            return kExitCanNotInit;
        }
        devices.GameOpened();
        game->RaceBestRun();
        game->Start();
        if (recording != nullptr && game->Playing()) recording->BeginGame(game->map, game->sections);
        PlayStage(game, nullptr, recording);
        if (!game->QuitChosen()) {
            if (recording != nullptr) recording->EndGame(game->View());
            game->OfferBest();
            game->End();
        }
        const bool quit = game->QuitChosen();
        devices.EndGame(game);
        if (quit) {
            printf("OFF\n");
            return kExitOff;
        }
        retried = true;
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
        game->PlayFireOf(demo.rules);
        if (!playback.TerrainMatches(game->map, game->sections, path)) {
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
        if (game->QuitChosen()) {
            EndGame(game);
            printf("OFF\n");
            return kExitOff;
        }
        asRecorded = playback.EndGame(game->View()) && asRecorded;
    }
    if (timed) {
        PrintTimedemo(playback, played);
    } else {
        // A record that ran out before its game ended still ends on the result screen.
        game->StopPlay();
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
        if (demo.mode.mode != CourseMode::kWholeCourse) {
            std::vector<std::string> names;
            for (const SectionMark& s : demo.sections) names.push_back(s.name);
            fprintf(stderr, "farrun: %s: %s, which this game cannot play back yet\n", demoPath.c_str(),
                    DescribeRunMode(demo.mode, names).c_str());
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
