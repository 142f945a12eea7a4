#include "ScreenLoop.h"

#include "Clock.h"
#include "GameBase.h"
#include "PendingSaves.h"
#include "RunState.h"

namespace {
// The paced screens (a comfort): a pass each millisecond, shown at most every kFramePeriodMs.
constexpr Uint32 kPassMs = 1;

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

// Reads every pending event of a screen: display keys, the sound key, a quit or a window close,
// key-downs and pad buttons (counted once the lockout is over). Says whether the window was
// switched and must be shown.
bool ReadScreenEvents(GameBase& game, const ScreenParts& screenParts, int keyWait)
{
    SDL_Event screenEvent;
    bool switched = false;
    while (SDL_PollEvent(&screenEvent) != 0) {
        const Commands commands = game.input.Read(screenEvent, screenParts.input);
        if (commands.Has(Command::kFullscreen)) game.SwitchDisplay(screenParts.input);
        if (commands.Has(Command::kFullscreen) || commands.Has(Command::kShow)) switched = true;
        if (commands.Has(Command::kQuit) || commands.Has(Command::kClose)) game.gameState = kQuit;
        if (commands.Has(Command::kSound)) game.ToggleSound();
        if (keyWait <= 0) screenParts.press(commands);
    }
    return switched;
}

// The screen paced by the clock: a pass each millisecond, so the drop and the lockout take as
// long on any machine; passes that fell behind are run together, and the picture is shown at
// most once every kFramePeriodMs, and only when it moved (or the window needs it). The game
// sleeps in between. Every pass that moves the picture draws it, shown or not: the picture comes
// to rest a row below the top, and the row above it keeps what the drop last drew there, as on
// the designed screen.
void RunPacedScreen(GameBase& game, const ScreenParts& screenParts)
{
    DropIn drop;
    int keyWait = screenParts.keyWait;
    const Uint32 begun = ClockTicks();
    Uint32 passes = 0;
    int row = 0;          // where the picture was last drawn
    bool shown = false;   // the picture has been shown once
    for (;;) {
        const Uint32 looked = ClockTicks();
        const bool mustShow = ReadScreenEvents(game, screenParts, keyWait);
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
            game.present.Show();
            FollowSaves(*game.run);
            shown = true;
        }
        if (over) return;
        const Uint32 spent = ClockTicks() - looked;
        if (spent < static_cast<Uint32>(kFramePeriodMs)) ClockDelay(static_cast<Uint32>(kFramePeriodMs) - spent);
    }
}
}  // namespace

// One pass after another until the screen is over: every pending event read, one step of the
// drop, the picture drawn and flipped. Not paced: each pass is one step of the drop and one flip.
// A window close asks to quit; the pass it came in still runs to its end.
void RunScreen(GameBase& game, const ScreenParts& screenParts)
{
    if (game.run->options.comfort) {
        RunPacedScreen(game, screenParts);
        return;
    }
    DropIn drop;
    int keyWait = screenParts.keyWait;
    do {
        ReadScreenEvents(game, screenParts, keyWait);
        screenParts.draw(drop.Step());
        game.present.Show();
        FollowSaves(*game.run);
        if (keyWait > 0) keyWait--;
    } while (!screenParts.over());
}
