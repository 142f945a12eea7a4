#include "ScreenLoop.h"

#include "Clock.h"

namespace {
// The paced screens (a comfort): a pass each millisecond.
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
}  // namespace

// A window close asks to quit; the pass it came in still runs to its end.
void RunScreen(const ScreenParts& parts)
{
    DropIn drop;
    int keyWait = parts.keyWait;
    do {
        parts.events(keyWait <= 0);
        parts.draw(drop.Step());
        ReportPhase(parts.phase);
        parts.show();
        parts.follow();
        if (keyWait > 0) keyWait--;
    } while (!parts.over());
}

// Passes that fell behind are run together, so the drop and the lockout take as long on any
// machine; the game sleeps in between. Every pass that moves the picture draws it, shown or not:
// the picture comes to rest a row below the top, and the row above it keeps what the drop last
// drew there, as on the designed screen.
void RunPacedScreen(const ScreenParts& parts, Uint32 showEveryMs)
{
    DropIn drop;
    int keyWait = parts.keyWait;
    const Uint32 begun = ClockTicks();
    Uint32 passes = 0;
    int row = 0;          // where the picture was last drawn
    bool shown = false;   // the picture has been shown once
    for (;;) {
        const Uint32 looked = ClockTicks();
        const bool mustShow = parts.events(keyWait <= 0);
        // Pass n runs at millisecond n - 1 of the screen: the first at once.
        const Uint32 due = (looked - begun) / kPassMs + 1;
        bool moved = false;
        for (; passes < due; passes++) {
            const int next = drop.Step();
            if (next != row || !shown) {
                parts.draw(next);
                moved = true;
            }
            row = next;
            if (keyWait > 0) keyWait--;
        }
        const bool over = parts.over();
        if (moved || mustShow || over) {
            if (!moved) parts.draw(row);
            ReportPhase(parts.phase);
            parts.show();
            shown = true;
        }
        // A screen at rest shows nothing for as long as it stands, but a save blocked by a lock is
        // tried again and a failed one named all the same.
        parts.follow();
        if (over) return;
        const Uint32 spent = ClockTicks() - looked;
        if (spent < showEveryMs) ClockDelay(showEveryMs - spent);
    }
}
