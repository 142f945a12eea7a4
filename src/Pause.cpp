#include "Pause.h"

#include <cstring>

#include "KeyBindings.h"

namespace {
// The glyph sheet: 8x8 cells in character-code order from the space, 16 to a row.
constexpr int kGlyph = 8;
constexpr int kFirstCode = 32;
constexpr int kCellsPerRow = 16;

// Runs f(rowBytes, offset) over the screen rows the notice covers, with the screen locked.
template <typename F>
void EachCoveredRow(SDL_Surface* screen, F f)
{
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return;
    Uint8* pixels = static_cast<Uint8*>(screen->pixels);
    const int rowBytes = screen->w * screen->format->BytesPerPixel;
    for (int y = kPauseTextY, i = 0; y < kPauseTextY + kGlyph && y < screen->h; y++, i++)
        f(pixels + y * screen->pitch, static_cast<size_t>(i) * rowBytes, rowBytes);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}
}

bool IsPauseKey(SDLKey key) { return KeyMeans(KeyAction::kPause, key); }

bool IsPauseQuitKey(SDLKey key) { return KeyMeans(KeyAction::kQuitPaused, key); }

bool LosesFocus(const SDL_Event& event)
{
    return event.type == SDL_ACTIVEEVENT && event.active.gain == 0 &&
           (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0;
}

bool GainsFocus(const SDL_Event& event)
{
    return event.type == SDL_ACTIVEEVENT && event.active.gain != 0 && (event.active.state & SDL_APPINPUTFOCUS) != 0;
}

void PauseNotice::Show(CSprite& font, SDL_Surface* screen)
{
    covered.assign(static_cast<size_t>(kGlyph) * screen->w * screen->format->BytesPerPixel, 0);
    EachCoveredRow(screen, [&](Uint8* row, size_t at, int bytes) { std::memcpy(covered.data() + at, row, bytes); });
    const size_t length = std::strlen(kPauseText);
    for (size_t i = 0; i < length; i++) {
        // The space's cell holds the life marker: a space leaves the screen as it was.
        const int cell = static_cast<unsigned char>(kPauseText[i]) - kFirstCode;
        if (cell <= 0) continue;
        font.Draw(kPauseTextX + kGlyph * static_cast<int>(i), kPauseTextY, cell % kCellsPerRow * kGlyph,
                  cell / kCellsPerRow * kGlyph, kGlyph, kGlyph, screen);
    }
}

void PauseNotice::Hide(SDL_Surface* screen)
{
    if (covered.empty()) return;
    EachCoveredRow(screen, [&](Uint8* row, size_t at, int bytes) { std::memcpy(row, covered.data() + at, bytes); });
    covered.clear();
}
