#include "GameBase.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "Audio.h"
#include "BestScore.h"
#include "Clock.h"
#include "Course.h"
#include "CourseSections.h"
#include "Demo.h"
#include "GlyphTint.h"
#include "Medals.h"
#include "ResultStory.h"
#include "DataFiles.h"
#include "FireRamp.h"
#include "Options.h"
#include "PendingSaves.h"
#include "RunState.h"
#include "Settings.h"

namespace {
constexpr const char* kCaption = "Farrun";
// With no X display, SDL would fall back to a driver without a window: classic SDL 1.2 draws
// into the terminal with libcaca (or ends the process when there is no terminal), sdl12-compat
// picks SDL 2's offscreen driver and plays unseen. Asking for X11 makes that "Can Not Init".
// A driver the user names in SDL_VIDEODRIVER still wins.
constexpr const char* kVideoDriverVar = "SDL_VIDEODRIVER";
constexpr const char* kWindowDriver = "x11";
// SDL 1.2 places a new window (and one coming back from fullscreen) at the desktop's centre when
// asked; a position the player gave SDL themselves wins.
constexpr const char* kCentredVar = "SDL_VIDEO_CENTERED";
constexpr const char* kWindowPosVar = "SDL_VIDEO_WINDOW_POS";

// Status line: 8x8 opaque glyph cells in character-code order, 16 to a row.
constexpr int kGlyph = 8;
constexpr int kDigitRow = 8;             // sheet y of the digits 0 to 9
constexpr int kStatusTopPlace = 5;       // six digits
constexpr int kStatusX = 10;
constexpr int kStatusY = 10;
struct Cell { int sx, sy; };
constexpr Cell kTimeLabel[] = {{32, 24}, {72, 16}, {104, 16}, {40, 16}};
constexpr Cell kScoreLabel[] = {{24, 24}, {24, 16}, {120, 16}, {16, 24}, {40, 16}};
constexpr Cell kLifeLabel[] = {{96, 16}, {72, 16}, {48, 16}, {40, 16}};
constexpr Cell kLifeMarker = {0, 0};
constexpr int kFirstGlyphCode = 32;      // the sheet starts at the space
constexpr int kGlyphsPerRow = 16;
// The sign that the sound is off (a comfort): the sheet's last cell, in the last whole cell of the
// line's row at the window's right end. The course's splits sit below the line, so it is free.
constexpr const char* kSoundOffSign = "\x7f";
constexpr int kSoundOffX = kStatusX + kGlyph * ((kScreenWidth - kStatusX) / kGlyph - 1);

// The last seconds of play tick, one tick as each whole second of these goes.
constexpr int kTickSeconds = 10;

// Title and result screens.
constexpr int kTitleKeyWait = 500;       // passes before a key starts the game
constexpr int kResultKeyWait = 600;      // passes before E or R count
// The paced screens (a comfort): a pass each millisecond, shown at most every kFramePeriodMs.
constexpr Uint32 kPassMs = 1;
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
constexpr const char* kBeatenMark = " NEW";

// The ghost: drawn half seen through; G (or the key bound instead) shows and hides it.
constexpr int kGhostAlpha = 128;

// The title's hint for a newcomer, between the subtitle and "PRESS ANY KEY", where the picture
// has only sky.
constexpr const char* kTitleHint = "HOLD RIGHT TO RUN";
constexpr int kTitleHintRowOffset = 97;

// The default game's result lines, where the result picture has only sky: two above the heading
// and three between the heading and the score's plate (docs/decisions.md).
constexpr int kStoryEndingRowOffset = 1;
constexpr int kStorySectionRowOffset = 10;
constexpr int kStoryBestRowOffset = 64;
constexpr int kStoryGhostRowOffset = 73;
constexpr int kStoryMedalRowOffset = 82;
// The lines are kept out of the screen's top row: the picture rests a row below it, and that row
// keeps whatever the last bounce drew there, which would be a strip of the top line's lettering.
constexpr int kStoryTopRow = 1;

// The splits: under the status line, at the window's right edge; ahead in green, behind in red.
constexpr int kSplitY = kStatusY + kGlyph + 2;
constexpr int kSplitRightMargin = 10;
constexpr Tint kAheadTint = {120, 255, 120};
constexpr Tint kBehindTint = {255, 110, 100};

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

// The bouncing drop of the title and result pictures; one step per pass.
struct DropIn {
    float dropY = -250.0f;       // row of the picture's top edge
    float riseSpeed = 10.0f;     // rows moved up per pass; negative moves down
    float bounceSpeed = 10.0f;   // rise speed given at the next bounce
    float bounceTime = 0.0f;     // time term since the last bounce

    int Step()
    {
        if (riseSpeed != 0.0f) {
            bounceTime = bounceTime + 0.125f;
            riseSpeed = riseSpeed + bounceTime * -0.025f;
            dropY = dropY - riseSpeed;
        }
        if (dropY > 0.0f) {
            bounceTime = 0.0f;
            bounceSpeed = bounceSpeed - 1.0f;
            if (bounceSpeed < 0.0f) bounceSpeed = 0.0f;
            riseSpeed = bounceSpeed;
        }
        return static_cast<int>(dropY);
    }
};
}

GameBase::GameBase() : GameBase(&CurrentRun()) {}

GameBase::GameBase(RunState* runState) : input(&runState->keyBindings, &runState->options), run(runState)
{
    gameState = kPlaying;
    keyState = 0;
    score = 0;
    screen = nullptr;
    icon = nullptr;
    quitAsked = false;
    playAtOnce = false;
    windowHandedOn = false;
    time = kStartTime;
    startImage.LoadImage(kTitleImageFile);
    font.LoadImage(kFontFile);
    easedFire = EasedFireOf(RulesOf(run->options));
    feel.on = run->options.comfort;
    feel.shake = run->options.shake;
    if (feel.on) feel.MakeFlash(chara.image.surface);
    if (easedFire) bursts.LoadArt();
    sections.Load(kSectionsFile, MapListNames(map));
    TintGlyphs(font, kAheadTint, &aheadGlyphs);
    TintGlyphs(font, kBehindTint, &behindGlyphs);
}

GameBase::~GameBase()
{
    if (windowHandedOn) return;
    input.pad.Close();
    present.Close();
    SDL_Quit();
    SDL_FreeSurface(icon);
}

void GameBase::TakeWindowFrom(GameBase& previous)
{
    present.TakeFrom(previous.present);
    screen = present.frame;
    icon = previous.icon;
    previous.icon = nullptr;
    input.pad.joystick = previous.input.pad.joystick;
    previous.input.pad.joystick = nullptr;
    previous.screen = nullptr;
    previous.windowHandedOn = true;
}

bool GameBase::InitGame()
{
    // A window taken over from the game before is open and shows its last picture.
    if (present.window != nullptr) return true;
    setenv(kVideoDriverVar, kWindowDriver, 0);
    if (getenv(kWindowPosVar) == nullptr) setenv(kCentredVar, "1", 0);
    const bool started = SDL_Init(SDL_INIT_VIDEO) >= 0;
    ClockSdlStarted();   // SDL's tick count starts again with SDL, whether or not the video did
    if (!started) return false;
    icon = CheckLoaded(SDL_LoadBMP_RW(OpenBmp(kIconFile, kIconMostSide), 1));
    SDL_WM_SetIcon(icon, nullptr);
    SDL_WM_SetCaption(kCaption, nullptr);
    if (!present.Open(run->options.scale, run->options.fullscreen)) return false;
    screen = present.frame;
    // The screens draw only their pictures, so the window must start black. sdl12-compat can
    // hand a retry the previous game's screen memory, last frame and all.
    SDL_FillRect(screen, nullptr, 0);
    SDL_ShowCursor(SDL_DISABLE);
    input.pad.Open();
    return true;
}

// Reads every pending event: keys and the pad feed the key state, a window close asks to quit,
// a pause key or a lost focus holds the game in Pause until it is resumed. The drain goes on
// after a quit, and the frame that began runs to its end.
void GameBase::DrainEvents()
{
    input.ReleaseKeysLetGo();
    while (SDL_PollEvent(&event) != 0) {
        const Commands commands = input.Read(event, InputScreen::kPlay);
        if (commands.Has(Command::kFullscreen)) SwitchDisplay(InputScreen::kPlay);
        if (commands.Has(Command::kSound)) ToggleSound();
        if (commands.Has(Command::kGhost)) run->options.ghost = !run->options.ghost;
        if (commands.Has(Command::kPause) || commands.Has(Command::kFocusLost)) Pause();
        if (commands.Has(Command::kClose)) {
            gameState = kQuit;
            quitAsked = true;
        }
    }
    keyState = input.KeyState();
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
    present.Show();
    AudioPauseMusic(true);
    bool paused = true;
    while (paused) {
        if (SDL_PollEvent(&event) == 0) {
            ClockDelay(kPauseNapMs);
            continue;
        }
        const Commands commands = input.Read(event, InputScreen::kPause);
        if (commands.Has(Command::kFullscreen)) {
            SwitchDisplay(InputScreen::kPause);
            present.Show();   // the switched window shows the paused picture at once
        }
        if (commands.Has(Command::kSound)) ToggleSound();
        if (commands.Has(Command::kGhost)) run->options.ghost = !run->options.ghost;
        if (commands.Has(Command::kPause)) paused = false;
        if (commands.Has(Command::kQuit) || commands.Has(Command::kClose)) {
            gameState = kQuit;
            quitAsked = true;
            paused = false;
        }
        if (commands.Has(Command::kShow)) present.Show();   // shown again where the window was covered
    }
    pauseNotice.Hide(screen);
    AudioPauseMusic(false);
    // Play goes on with the keys down now, whatever of their releases the pause missed.
    input.TakeKeysDown(input.keyboardKeys);
    RestartPacing();
}

void GameBase::UpdateTask()
{
    const int secondsShown = static_cast<int>(time);
    time = time - kTimeStep;
    if (time <= 0.0f) gameState = kGameOver;
    if (static_cast<int>(time) < secondsShown && secondsShown <= kTickSeconds) AudioPlay(Sound::Tick);
    fps_no();
    map.UpdateMap(score);
    if (easedFire) bursts.Follow(score);
    const int waitBefore = enemy.shotWait;
    const int freeSlot = FirstFreeShot(enemy);
    enemy.MakeShot(time);
    if (easedFire) FireFromTheSky(waitBefore, freeSlot);
    enemy.MoveAllShot(chara.scrollStep);
    if (easedFire) bursts.Meet(enemy.shot, map.MapImage());
    hit.HitSystem(&chara, enemy.shot);
    chara.UpDate(screen, map.MapImage(), &score, keyState, &gameState);
    feel.Notice(chara);
    ghost.NoteFrame(score, chara);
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
    map.DrawMap(screen, &sky);
    DrawGhost();
    chara.Draw(screen);
    feel.Draw(chara, screen);
    enemy.DrawAllShot(screen);
    if (easedFire) bursts.Draw(screen);
    feel.Shake(screen);   // the status line stands still over a shaking picture
    DrawNum(kStatusX, kStatusY, static_cast<int>(time), kStatusTopPlace, chara.Get_Life());
    DrawSoundOff();
    if (run->options.comfort) DrawSplits();
    present.Show();
    FollowSaves(*run);
}

// Window to fullscreen or back, in any of the loops; the picture survives the switch: no frame
// is lost or shown twice. The next start opens the same way.
void GameBase::SwitchDisplay(InputScreen screenShown)
{
    present.ToggleFullscreen();
    screen = present.frame;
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

void GameBase::DrawText(int x, int y, const char* text)
{
    DrawTextWith(font, x, y, text);
}

void GameBase::DrawTextWith(CSprite& sheet, int x, int y, const char* text)
{
    for (int i = 0; text[i] != '\0'; i++) {
        // The space's cell holds the life marker: a space leaves a gap.
        const int cell = static_cast<unsigned char>(text[i]) - kFirstGlyphCode;
        if (cell <= 0) continue;
        sheet.Draw(x + kGlyph * i, y, kGlyph * (cell % kGlyphsPerRow), kGlyph * (cell / kGlyphsPerRow), kGlyph, kGlyph,
                   screen);
    }
}

void GameBase::DrawSoundOff()
{
    if (run->options.comfort && SoundMuted(*run)) DrawText(kSoundOffX, kStatusY, kSoundOffSign);
}

void GameBase::DrawCentredText(int y, const std::string& text)
{
    DrawText((kScreenWidth - kGlyph * static_cast<int>(text.size())) / 2, y, text.c_str());
}

// The label in the status line's ink, the difference in the colour of ahead or behind, the whole
// ending at the right margin; the status line's own row stays as it is.
void GameBase::DrawSplits()
{
    const SplitView& view = splits.View();
    if (!view.shown) return;
    const std::string label = view.label + (view.difference.empty() ? "" : " ");
    const int width = kGlyph * static_cast<int>(label.size() + view.difference.size());
    const int left = kScreenWidth - kSplitRightMargin - width;
    DrawText(left, kSplitY, label.c_str());
    DrawTextWith(view.ahead ? aheadGlyphs : behindGlyphs, left + kGlyph * static_cast<int>(label.size()), kSplitY,
                 view.difference.c_str());
}

void GameBase::DrawStory(int row)
{
    SDL_Rect below = {0, kStoryTopRow, kScreenWidth, kScreenHeight - kStoryTopRow};
    SDL_SetClipRect(screen, &below);
    DrawStoryLines(row);
    SDL_SetClipRect(screen, nullptr);
}

void GameBase::DrawStoryLines(int row)
{
    const int lives = chara.Get_Life();
    DrawCentredText(row + kStoryEndingRowOffset, EndingLine(EndingOf(lives), lives));
    const int section = sections.OfScore(score);
    if (section >= 0) DrawCentredText(row + kStorySectionRowOffset, SectionLine(sections.At(section).name));
    const BestScore& best = run->bestScore;
    if (best.Best() > 0) DrawCentredText(row + kStoryBestRowOffset, BestLine(best.Best(), best.Beaten()));
    if (run->options.ShowGhost() && ghost.Racing())
        DrawCentredText(row + kStoryGhostRowOffset, GhostLine(score - ghost.RacedScore()));
    DrawCentredText(row + kStoryMedalRowOffset, MedalLine(score));
}

void GameBase::DrawBest(int x, int y, int best, bool beaten)
{
    char line[32];
    snprintf(line, sizeof line, "BEST %06d%s", best, beaten ? kBeatenMark : "");
    DrawText(x, y, line);
}

// Beneath the runner, so that the runner covers it where they meet; the marker's cells are
// opaque, as the status line's are.
void GameBase::DrawGhost()
{
    if (!run->options.ShowGhost()) return;
    const GhostView view = ghost.View(score);
    if (view.place == GhostPlace::kInView)
        chara.DrawSeeThrough(view.x, view.y, view.animX, view.animY, kGhostAlpha, screen);
    else if (view.place != GhostPlace::kNone)
        DrawText(view.x, view.y, GhostMarkerText(view).c_str());
}

// What the title or the result screen gives the screen loop; the loop does the rest alike for
// both: the drop-in, the display keys, the mute key, a window close, the flip and the lockout.
struct GameBase::Screen {
    InputScreen input;                             // whose keys these are: the title's or the result's
    int keyWait;                                   // passes before a key or pad button counts
    std::function<void(Commands commands)> press;  // what a key-down or pad button asks, after the lockout
    std::function<void(int row)> draw;             // the picture, top edge at row, and what is on it
    std::function<bool()> over;                    // asked after each pass: the screen has ended
};

// Reads every pending event of a screen: display keys, the sound key, a quit or a window close,
// key-downs and pad buttons (counted once the lockout is over). Says whether the window was
// switched and must be shown.
bool GameBase::ReadScreenEvents(const Screen& screenParts, int keyWait)
{
    SDL_Event screenEvent;
    bool switched = false;
    while (SDL_PollEvent(&screenEvent) != 0) {
        const Commands commands = input.Read(screenEvent, screenParts.input);
        if (commands.Has(Command::kFullscreen)) SwitchDisplay(screenParts.input);
        if (commands.Has(Command::kFullscreen) || commands.Has(Command::kShow)) switched = true;
        if (commands.Has(Command::kQuit) || commands.Has(Command::kClose)) gameState = kQuit;
        if (commands.Has(Command::kSound)) ToggleSound();
        if (keyWait <= 0) screenParts.press(commands);
    }
    return switched;
}

// One pass after another until the screen is over: every pending event read, one step of the
// drop, the picture drawn and flipped. Not paced: each pass is one step of the drop and one flip.
// A window close asks to quit; the pass it came in still runs to its end.
void GameBase::RunScreen(const Screen& screenParts)
{
    if (run->options.comfort) {
        RunPacedScreen(screenParts);
        return;
    }
    DropIn drop;
    int keyWait = screenParts.keyWait;
    do {
        ReadScreenEvents(screenParts, keyWait);
        screenParts.draw(drop.Step());
        present.Show();
        FollowSaves(*run);
        if (keyWait > 0) keyWait--;
    } while (!screenParts.over());
}

// The screen paced by the clock: a pass each millisecond, so the drop and the lockout take as
// long on any machine; passes that fell behind are run together, and the picture is shown at
// most once every kFramePeriodMs, and only when it moved (or the window needs it). The game
// sleeps in between. Every pass that moves the picture draws it, shown or not: the picture comes
// to rest a row below the top, and the row above it keeps what the drop last drew there, as on
// the designed screen.
void GameBase::RunPacedScreen(const Screen& screenParts)
{
    DropIn drop;
    int keyWait = screenParts.keyWait;
    const Uint32 begun = ClockTicks();
    Uint32 passes = 0;
    int row = 0;          // where the picture was last drawn
    bool shown = false;   // the picture has been shown once
    for (;;) {
        const Uint32 looked = ClockTicks();
        const bool mustShow = ReadScreenEvents(screenParts, keyWait);
        // Pass n runs at millisecond n - 1 of the screen: the first at once.
        const Uint32 due = (looked - begun) / kPassMs + 1;
        bool moved = false;
        for (; passes < due; passes++) {
            const int next = drop.Step();
            if (next != row || !shown) {
                screenParts.draw(next);
                moved = true;
            }
            row = next;
            if (keyWait > 0) keyWait--;
        }
        const bool over = screenParts.over();
        if (moved || mustShow || over) {
            if (!moved) screenParts.draw(row);
            present.Show();
            FollowSaves(*run);
            shown = true;
        }
        if (over) return;
        const Uint32 spent = ClockTicks() - looked;
        if (spent < static_cast<Uint32>(kFramePeriodMs)) ClockDelay(static_cast<Uint32>(kFramePeriodMs) - spent);
    }
}

// The title: the picture drops in, keys are ignored for 500 passes, then any key or pad button
// starts play. A new game enters it playing, so a quit can only be its window's close, or (a
// comfort) Escape or Q. With the comforts, a game asked for from the result screen starts play at
// once, and play begins with the keys that are down then as held.
void GameBase::Start()
{
    const bool comfort = run->options.comfort;
    bool started = false;   // a key or button was taken after the lockout
    const auto begin = [&] {
        started = true;
        AudioPlay(Sound::Start);
        AudioStartMusic();
    };
    if (comfort && playAtOnce) {
        begin();
    } else {
        Screen title;
        title.input = InputScreen::kTitle;
        title.keyWait = kTitleKeyWait;
        AudioStartMusic(Sound::TitleTune);
        // Only the first key counts, and none after a close.
        title.press = [&](Commands commands) {
            if (started || gameState == kQuit || !commands.Has(Command::kStart)) return;
            begin();
        };
        title.draw = [&](int row) {
            startImage.Draw(0, row, 0, 0, kScreenWidth, kScreenHeight, screen);
            if (comfort) DrawCentredText(row + kTitleHintRowOffset, kTitleHint);
            // A best from an earlier game; with none the title is the picture alone.
            if (run->bestScore.Best() > 0) DrawBest(kTitleBestX, row + kTitleBestRowOffset, run->bestScore.Best(), false);
        };
        title.over = [&] { return started || gameState == kQuit; };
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

    Screen result;
    result.input = InputScreen::kResult;
    result.keyWait = kResultKeyWait;
    result.press = [&](Commands commands) {
        if (commands.Has(Command::kExit)) gameState = kQuit;
        if (commands.Has(Command::kRetry)) gameState = kPlaying;
    };
    result.draw = [&](int row) {
        endImage.Draw(0, row, 0, 0, kScreenWidth, kScreenHeight, screen);
        numImage.Draw(kResultLabelX, row + kResultRowOffset, kNumLabelX, 0, kNumLabelW, kNumDigitH, screen);
        EachDigit(score, kResultTopPlace, [&](int i, int q) {
            numImage.Draw(kResultDigitsX + kNumDigitW * i, row + kResultRowOffset, kNumDigitW * q, 0, kNumDigitW,
                          kNumDigitH, screen);
        });
        if (run->options.comfort) {
            DrawStory(row);
            return;
        }
        // Shown when a best was kept before this game; the mark says this game beat it.
        const BestScore& best = run->bestScore;
        if (best.Before() > 0) DrawBest(kResultBestX, row + kResultBestRowOffset, best.Best(), best.Beaten());
    };
    result.over = [&] { return gameState == kPlaying || gameState == kQuit; };
    RunScreen(result);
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
    // Subtracted as unsigned so that a tick count past 2^31 wraps instead of overflowing.
    const Sint32 elapsed = static_cast<Sint32>(ClockTicks() - static_cast<Uint32>(before_time));
    // SDL's tick counter restarts with SDL on a retry (and wraps after 49 days): a negative
    // difference starts a new pacing point rather than waiting out the lost time.
    // A timed demo runs as fast as the machine can.
    if (elapsed >= 0 && static_cast<float>(kFramePeriodMs) > static_cast<float>(elapsed) && !CurrentRun().options.Unpaced())
        ClockDelay(static_cast<Uint32>(kFramePeriodMs - static_cast<float>(elapsed)));
    before_time = static_cast<Sint32>(ClockTicks());
}

void RestartPacing()
{
    PacingPoint() = static_cast<Sint32>(ClockTicks());
}
