#include "GameBase.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "Assists.h"
#include "Audio.h"
#include "BestScore.h"
#include "Clock.h"
#include "Course.h"
#include "CourseIdentity.h"
#include "CourseSections.h"
#include "Demo.h"
#include "DataFiles.h"
#include "FireRamp.h"
#include "Medals.h"
#include "Options.h"
#include "PendingSaves.h"
#include "ResultStory.h"
#include "RunState.h"
#include "ScreenLoop.h"
#include "Settings.h"
#include "StatusText.h"
#include "StatusTime.h"

namespace {
// The status line in the glyph sheet's cells.
constexpr int kDigitRow = 8;             // sheet y of the digits 0 to 9
constexpr int kStatusTopPlace = 5;       // six digits
struct Cell { int sx, sy; };
constexpr Cell kTimeLabel[] = {{32, 24}, {72, 16}, {104, 16}, {40, 16}};
constexpr Cell kScoreLabel[] = {{24, 24}, {24, 16}, {120, 16}, {16, 24}, {40, 16}};
constexpr Cell kLifeLabel[] = {{96, 16}, {72, 16}, {48, 16}, {40, 16}};
constexpr Cell kLifeMarker = {0, 0};

// Title and result screens.
constexpr int kTitleKeyWait = 500;       // passes before a key starts the game
constexpr int kResultKeyWait = 600;      // passes before E or R count
constexpr int kNumDigitW = 21;           // digit cells of num.bmp, digit d at x = 21d
constexpr int kNumDigitH = 32;
constexpr int kNumLabelX = 215;          // the label's place on num.bmp
constexpr int kNumLabelW = 120;
constexpr int kResultLabelX = 60;
constexpr int kResultDigitsX = 190;
constexpr int kResultRowOffset = 100;    // label and digits stand this far below the picture's top
constexpr int kResultTopPlace = 5;

// The best score's line: on the title below the hints, on the result screen below the keys.
constexpr int kTitleBestX = 166;
constexpr int kTitleBestRowOffset = 168;
constexpr int kResultBestX = 140;
constexpr int kResultBestRowOffset = 178;

// The title's hint for a newcomer, between the subtitle and "PRESS ANY KEY", where the picture
// has only sky.
constexpr const char* kTitleHint = "HOLD RIGHT TO RUN";
constexpr int kTitleHintRowOffset = 97;

// Draws the number's digits, most significant first, with leading zeros; a value too large for
// its places shows a cell past the digits in the first place, as the sheet has it.
template <typename DrawDigit>
void EachDigit(int value, int topPlace, DrawDigit drawDigit)
{
    int v = value;
    for (int k = topPlace, i = 0; k >= 0; k--, i++) {
        const int p = static_cast<int>(std::pow(10.0, k));
        const int q = v / p;
        v = v - static_cast<int>(std::pow(10.0, k) * q);
        drawDigit(i, q);
    }
}
}

GameBase::GameBase() : GameBase(&CurrentRun()) {}

GameBase::GameBase(RunState* runState, Devices* lent)
    : map(&runState->panelsNamed),
      input(&runState->keyBindings, &runState->options),
      devices(lent != nullptr ? lent : &ownDevices),
      present(devices->present),
      run(runState)
{
    screen = nullptr;
    gameState = kPlaying;
    keyState = 0;
    score = 0;
    quitAsked = false;
    playAtOnce = false;
    time = kStartTime;
    startImage.LoadImage(kTitleImageFile);
    font.LoadImage(kFontFile);
    easedFire = EasedFireOf(RulesOf(run->options));
    feel.on = run->options.comfort;
    feel.shake = run->options.shake && !run->options.ReducedMotion();
    feel.reduced = run->options.ReducedMotion();
    assistKeys.autoRun = run->options.AutoRun();
    assistKeys.tapJump = run->options.TapJump();
    if (feel.on) feel.MakeFlash(chara.image.surface);
    if (easedFire) bursts.LoadArt();
    sections.Load(kSectionsFile, MapListNames(map));
    text.TintFrom(font);
}

// Devices lent by the run stay open for its next game.
GameBase::~GameBase()
{
    if (devices == &ownDevices) ownDevices.Close();
    screen = nullptr;
}

// Opens the game's own window; devices lent by the run are open already and show the last game's
// picture.
bool GameBase::InitGame()
{
    if (devices == &ownDevices && !ownDevices.Open(run->options.scale, run->options.fullscreen)) return false;
    FollowPicture();
    input.pad.joystick = devices->pad.joystick;
    return true;
}

void GameBase::FollowPicture()
{
    screen = present.frame;
}

// Reads every pending event: keys and the pad feed the key state, a window close asks to quit,
// a pause key or a lost focus holds the game in Pause until it is resumed. The drain goes on
// after a quit, and the frame that began runs to its end.
void GameBase::DrainEvents()
{
    input.ReleaseKeysLetGo();
    while (SDL_PollEvent(&event) != 0) {
        const Commands commands = input.Read(event, InputScreen::kPlay);
        CarryOut(commands, InputScreen::kPlay);
        if (commands.Has(Command::kPause) || commands.Has(Command::kFocusLost)) Pause();
    }
    keyState = assistKeys.Apply(input.KeyState());
}

// Holds the game still until P, Pause, Esc or the pad's Start resumes it, or Q or a window close
// quits: nothing of the game moves and no frame runs. Keys pressed and released meanwhile still
// reach the held bits, so no key stays held that was let go. Sleeps between looks at the queue
// rather than spinning; resuming makes now the pacing point, so the next frame neither waits
// for the paused time nor hurries to make it up.
void GameBase::Pause()
{
    if (gameState != kPlaying) return;
    pauseNotice.Show(font, screen, *input.bindings);
    ShowPaused();
    AudioPauseMusic(true);
    bool paused = true;
    while (paused) {
        if (SDL_PollEvent(&event) == 0) {
            FollowSaves(*run);   // M in the pause, or a save blocked before it, is saved meanwhile
            ClockDelay(kPauseNapMs);
            continue;
        }
        const Commands commands = input.Read(event, InputScreen::kPause);
        CarryOut(commands, InputScreen::kPause);
        if (commands.Has(Command::kPause) || gameState == kQuit) paused = false;
        // The switched window shows the paused picture at once, as does one uncovered.
        if (commands.Has(Command::kFullscreen) || commands.Has(Command::kShow)) ShowPaused();
    }
    pauseNotice.Hide(screen);
    AudioPauseMusic(false);
    // Play goes on with the keys down now, whatever of their releases the pause missed.
    input.TakeKeysDown(input.keyboardKeys);
    RestartPacing();
}

void GameBase::ShowPaused()
{
    ReportPhase(GamePhase::kPause);
    present.Show();
}

void GameBase::UpdateTask()
{
    const float timeBefore = time;
    time = time - kTimeStep;
    if (time <= 0.0f) gameState = kGameOver;
    if (TickSounds(timeBefore, time, run->options.comfort)) AudioPlay(Sound::Tick);
    fps_no();
    map.UpdateMap(score);
    if (easedFire) bursts.Follow(score);
    const int waitBefore = enemy.shotWait;
    const int freeSlot = FirstFreeShot(enemy);
    const bool slotFree = freeSlot < kShotCount;
    enemy.MakeShot(time);
    if (easedFire) FireFromTheSky(waitBefore, freeSlot);
    if (run->options.ShotCue() && slotFree && enemy.shot[freeSlot].active != 0) AudioPlay(Sound::ShotCue);
    enemy.MoveAllShot(chara.scrollStep);
    if (easedFire) bursts.Meet(enemy.shot, map.MapImage());
    hit.HitSystem(&chara, enemy.shot);
    chara.UpDate(screen, map.MapImage(), &score, keyState, &gameState);
    feel.Notice(chara);
    ghost.NoteFrame(score, chara, static_cast<Uint8>(keyState));
    splits.NoteFrame(score);
    // A close drained in the frame that also ran out of time or lives ends the program: the
    // player asked to leave, so no result screen follows.
    if (quitAsked) gameState = kQuit;
}

// The default game's fire: eased in by the ramp along the course's sections, and a new shot fired only where the right edge
// shows sky: one drawn inside the terrain there is let go unfired (its numbers are drawn all the
// same). MakeShot has just run; waitBefore was its wait before, freeSlot the slot it filled.
void GameBase::FireFromTheSky(int waitBefore, int freeSlot)
{
    if (!EaseFire(&enemy, waitBefore, time, RampSectionAt(sections, score))) return;
    EnemyShot& fired = enemy.shot[freeSlot];
    if (ShotBursts::StartsInGround(fired, map.MapImage())) fired.active = 0;
}

void GameBase::Draw()
{
    const bool comfort = run->options.comfort;
    const int shownTime = StatusTime(time, comfort);
    map.DrawMap(screen, &sky);
    if (run->options.ShowGhost()) DrawGhost(font, ghost.View(score), chara, screen);
    // The default game draws the status line under the runner and the shots, so that they show
    // through its plates when a jump carries them up there; it is drawn where the shake will
    // carry it back to its place, so it still stands still.
    if (comfort) DrawNum(kStatusX - feel.ShiftX(), kStatusY - feel.ShiftY(), shownTime, kStatusTopPlace, chara.Get_Life());
    chara.Draw(screen);
    feel.Draw(chara, screen);
    enemy.DrawAllShot(screen);
    if (easedFire) bursts.Draw(screen);
    feel.Shake(screen);   // the status line stands still over a shaking picture
    if (!comfort) DrawNum(kStatusX, kStatusY, shownTime, kStatusTopPlace, chara.Get_Life());
    if (comfort && SoundMuted(*run)) DrawSoundOff(font, screen);
    if (comfort) text.DrawSplits(font, splits.View(), screen);
    ReportPhase(GamePhase::kPlay);
    present.Show();
}

// A window close quits anywhere; Q or Escape quit where the screen takes them (never in play, where
// Q only quits a paused game).
void GameBase::CarryOut(Commands commands, InputScreen screenShown)
{
    if (commands.Has(Command::kFullscreen)) SwitchDisplay(screenShown);
    if (commands.Has(Command::kSound)) ToggleSound();
    if (commands.Has(Command::kGhost)) run->options.ghost = !run->options.ghost;
    const bool quitKey = commands.Has(Command::kQuit) && screenShown != InputScreen::kPlay;
    if (quitKey || commands.Has(Command::kClose)) {
        gameState = kQuit;
        quitAsked = true;
    }
}

void GameBase::StopPlay()
{
    if (gameState == kPlaying) gameState = kGameOver;
}

// The best run is raced on the course it was run on (its terrain, sections, start and rules).
void GameBase::RaceBestRun()
{
    const CourseRules rules = RulesOf(run->options);
    const CourseIdentity course = CourseIdentityOf(MapListNames(map), sections, rules);
    const Uint32 terrain = course.terrainChecksum;
    const Uint32 sectionsSum = course.SectionsChecksum();
    const Uint32 start = static_cast<Uint32>(MapClass::ListPosition());
    ghost.Race(run->bestRun.For(terrain, start, rules, sectionsSum), terrain, start, rules, sectionsSum);
    splits.Begin(&sections, ghost.Raced());
}

// Only the default game keeps a best, and an assisted game (played slower) is kept apart from it.
void GameBase::OfferBest()
{
    if (run->options.Assisted())
        run->bestScore.PassOver();
    else if (run->options.comfort && run->bestScore.Offer(score))
        run->bestRun.Keep(ghost.Noted());
}

void GameBase::PlayFireOf(CourseRules rules)
{
    const bool eased = EasedFireOf(rules);
    if (eased && !easedFire) bursts.LoadArt();
    easedFire = eased;
}

DemoGameView GameBase::View() const
{
    return {score, time, chara, enemy, gameState == kPlaying, gameState == kQuit};
}

// Window to fullscreen or back, in any of the loops; the picture survives the switch: no frame
// is lost or shown twice. The next start opens the same way.
void GameBase::SwitchDisplay(InputScreen screenShown)
{
    present.ToggleFullscreen();
    FollowPicture();
    input.ModeSwitched(screenShown);
    run->settings.NoteFullscreen(present.fullscreen);
}

// The sound key: the sound hears mute or unmute, and the next start sounds the same way.
void GameBase::ToggleSound()
{
    SetSoundMuted(*run, !SoundMuted(*run));
    run->settings.NoteSound(!SoundMuted(*run));
}

void GameBase::SetKeyStateDown(SDLKey key)
{
    input.SetKeyStateDown(key);
    keyState = input.KeyState();
}

void GameBase::SetKeyStateUp(SDLKey key)
{
    input.SetKeyStateUp(key);
    keyState = input.KeyState();
}

void GameBase::DrawNum(int x, int y, int timeValue, int topPlace, int life)
{
    const int places = topPlace >= 0 ? topPlace + 1 : 0;
    if (timeValue < 0) timeValue = 0;
    auto drawCells = [&](const Cell* cells, int count, int left) {
        for (int i = 0; i < count; i++) font.Draw(left + kGlyph * i, y, cells[i].sx, cells[i].sy, kGlyph, kGlyph, screen);
    };
    auto drawNumber = [&](int value, int left) {
        if (places == 0) return;
        EachDigit(value, topPlace, [&](int i, int q) {
            font.Draw(left + kGlyph * i, y, kGlyph * q, kDigitRow, kGlyph, kGlyph, screen);
        });
    };
    // Two cells between a label and its digits for TIME, one for SCORE and LIFE;
    // two between a number and the next label.
    drawCells(kTimeLabel, 4, x);
    drawNumber(timeValue, x + 6 * kGlyph);
    const int scoreX = x + 8 * kGlyph + kGlyph * places;
    drawCells(kScoreLabel, 5, scoreX);
    drawNumber(score, scoreX + 6 * kGlyph);
    const int lifeX = scoreX + 8 * kGlyph + kGlyph * places;
    drawCells(kLifeLabel, 4, lifeX);
    for (int j = 0; j < life; j++)
        font.Draw(lifeX + 5 * kGlyph + kGlyph * j, y, kLifeMarker.sx, kLifeMarker.sy, kGlyph, kGlyph, screen);
}

// The title: the picture drops in, keys are ignored for 500 passes, then any key or pad button
// starts play. A new game enters it playing, so a quit can only be its window's close, or (a
// comfort) Escape or Q. With the comforts, a game asked for from the result screen starts play at
// once, and play begins with the keys that are down then as held.
void GameBase::Start()
{
    const bool comfort = run->options.comfort;
    int running = 1;        // the title's loop flag: 0 once the screen is to end
    bool started = false;   // a key or button was taken after the lockout
    const auto begin = [&] {
        started = true;
        running = 0;
        AudioPlay(Sound::Start);
        AudioStartMusic();
    };
    if (comfort && playAtOnce) {
        begin();
    } else {
        ScreenParts title;
        title.phase = GamePhase::kTitle;
        title.keyWait = kTitleKeyWait;
        AudioStartMusic(Sound::TitleTune);
        // Only the first key counts, and none after a close.
        const auto press = [&](Commands commands) {
            if (running == 0 || gameState == kQuit || !commands.Has(Command::kStart)) return;
            begin();
        };
        title.events = [&](bool keysCount) {
            const bool shown = ReadScreenEvents(InputScreen::kTitle, press, keysCount);
            if (gameState == kQuit) running = 0;
            return shown;
        };
        title.draw = [&](int row) {
            startImage.Draw(0, row, 0, 0, kScreenWidth, kScreenHeight, screen);
            if (comfort) DrawCentredGlyphText(font, row + kTitleHintRowOffset, kTitleHint, screen);
            // A best from an earlier game; with none the title is the picture alone.
            if (run->bestScore.Best() > 0) DrawBest(font, kTitleBestX, row + kTitleBestRowOffset, run->bestScore.Best(), false, screen);
        };
        title.over = [&] { return running == 0; };
        RunScreen(title);
    }
    if (comfort && started && gameState != kQuit) input.TakeKeysFromSdl();
}

// The result: the picture drops in with the score; after 600 passes E (or the pad's button 1, or
// with the comforts Escape) exits and R (or button 0) retries. Every key of a pass counts: the last one decides.
void GameBase::End()
{
    CSprite endImage;
    CSprite numImage;
    endImage.LoadImage(kResultImageFile);
    numImage.LoadImage(kDigitImageFile);
    numImage.SetColorKey(0);

    AudioStopMusic();
    AudioPlay(run->bestScore.Beaten() ? Sound::BestResult : Sound::Result);

    ScreenParts result;
    result.phase = GamePhase::kResult;
    result.keyWait = kResultKeyWait;
    const auto press = [&](Commands commands) {
        if (commands.Has(Command::kExit)) gameState = kQuit;
        if (commands.Has(Command::kRetry)) gameState = kPlaying;
    };
    result.events = [&](bool keysCount) { return ReadScreenEvents(InputScreen::kResult, press, keysCount); };
    result.draw = [&](int row) {
        endImage.Draw(0, row, 0, 0, kScreenWidth, kScreenHeight, screen);
        numImage.Draw(kResultLabelX, row + kResultRowOffset, kNumLabelX, 0, kNumLabelW, kNumDigitH, screen);
        EachDigit(score, kResultTopPlace, [&](int i, int q) {
            numImage.Draw(kResultDigitsX + kNumDigitW * i, row + kResultRowOffset, kNumDigitW * q, 0, kNumDigitW,
                          kNumDigitH, screen);
        });
        if (run->options.comfort) {
            DrawStory(font, Story().Shown(), row, screen);
            return;
        }
        // Shown when a best was kept before this game; the mark says this game beat it.
        const BestScore& best = run->bestScore;
        if (best.Before() > 0) DrawBest(font, kResultBestX, row + kResultBestRowOffset, best.Best(), best.Beaten(), screen);
    };
    result.over = [&] { return gameState == kPlaying || gameState == kQuit; };
    RunScreen(result);
}

// The default game's result lines: how the run ended and in which section, the best, the ghost
// and the medal.
StoryLines GameBase::Story()
{
    StoryLines lines;
    const int lives = chara.Get_Life();
    const int section = sections.OfScore(score);
    lines.ending = EndingLine(EndingOf(lives), lives, section >= 0 ? sections.At(section).name : "");
    const BestScore& best = run->bestScore;
    if (best.Best() > 0) lines.best = BestLine(best.Best(), best.Beaten());
    if (run->options.ShowGhost() && ghost.Racing()) lines.ghost = GhostLine(score - ghost.RacedScore());
    lines.medal = MedalLine(score);
    if (run->options.Assisted()) lines.mark = kAssistedMark;
    return lines;
}

// Reads every pending event of the title or the result screen: display keys, the sound key, a quit
// or a window close, and what else a key-down or pad button asks (once the lockout is over). Says
// whether the window was switched or uncovered and must be shown.
bool GameBase::ReadScreenEvents(InputScreen screenShown, const std::function<void(Commands)>& press, bool keysCount)
{
    SDL_Event screenEvent;
    bool switched = false;
    while (SDL_PollEvent(&screenEvent) != 0) {
        const Commands commands = input.Read(screenEvent, screenShown);
        CarryOut(commands, screenShown);
        if (commands.Has(Command::kFullscreen) || commands.Has(Command::kShow)) switched = true;
        if (keysCount) press(commands);
    }
    return switched;
}

// The designed screens run a pass a flip; with the comforts they are paced by the clock. Each
// pass lets finished saves report, shown or not.
void GameBase::RunScreen(ScreenParts& parts)
{
    parts.show = [&] { present.Show(); };
    parts.follow = [&] { FollowSaves(*run); };
    if (run->options.comfort)
        RunPacedScreen(parts, static_cast<Uint32>(kFramePeriodMs));
    else
        ::RunScreen(parts);
}

namespace {
// Outlives every game: the pacing point of the previous frame.
Sint32& PacingPoint()
{
    static Sint32 before_time = 0;
    return before_time;
}
}

void fps_no()
{
    Sint32& before_time = PacingPoint();
    RunState& run = CurrentRun();
    // A slower speed (an assist) lengthens the frame; the rules, counted in frames, stay the same.
    const int period = PacedPeriod(run.options.Speed(), &run.pacingCarry);
    // Subtracted as unsigned so that a tick count past 2^31 wraps instead of overflowing.
    const Sint32 elapsed = static_cast<Sint32>(ClockTicks() - static_cast<Uint32>(before_time));
    // SDL's tick counter restarts with SDL on a retry (and wraps after 49 days): a negative
    // difference starts a new pacing point rather than waiting out the lost time.
    // A timed demo runs as fast as the machine can.
    if (elapsed >= 0 && static_cast<float>(period) > static_cast<float>(elapsed) && !run.options.Unpaced())
        ClockDelay(static_cast<Uint32>(period - static_cast<float>(elapsed)));
    before_time = static_cast<Sint32>(ClockTicks());
}

void RestartPacing()
{
    PacingPoint() = static_cast<Sint32>(ClockTicks());
}
