#include "Pause.h"

#include <cctype>
#include <cstring>

namespace {
static_assert(kPauseTextColumns * kGlyph + kPauseTextX <= kScreenWidth, "the notice fits on the screen");

// A key as the notice names it: SDL's name in capitals, with Escape short.
std::string NoticeKeyName(const BoundKey& key)
{
    if (key.key == SDLK_ESCAPE && !key.alt) return "ESC";
    std::string name = KeyName(key);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// "P, PAUSE, ESC": the action's keys in their order.
std::string NoticeKeyList(const BoundKey (&keys)[kMaxBoundKeys]) { return FormatKeyList(keys, NoticeKeyName); }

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

std::string PauseNoticeText(const KeyBindings& bindings)
{
    const std::string text = "PAUSED - " + NoticeKeyList(bindings.keys[static_cast<int>(KeyAction::kPause)]) +
                             ": RESUME - " + NoticeKeyList(bindings.keys[static_cast<int>(KeyAction::kQuitPaused)]) +
                             ": QUIT";
    return text.substr(0, kPauseTextColumns);
}

void PauseNotice::Show(CSprite& font, SDL_Surface* screen, const KeyBindings& bindings)
{
    covered.assign(static_cast<size_t>(kGlyph) * screen->w * screen->format->BytesPerPixel, 0);
    EachCoveredRow(screen, [&](Uint8* row, size_t at, int bytes) { std::memcpy(covered.data() + at, row, bytes); });
    const std::string text = PauseNoticeText(bindings);
    for (size_t i = 0; i < text.size(); i++) {
        // The space's cell holds the life marker: a space leaves the screen as it was.
        const int code = static_cast<unsigned char>(text[i]);
        if (code <= kFirstGlyphCode || code > kLastGlyphCode) continue;
        const int cell = code - kFirstGlyphCode;
        font.Draw(kPauseTextX + kGlyph * static_cast<int>(i), kPauseTextY, cell % kGlyphsPerRow * kGlyph,
                  cell / kGlyphsPerRow * kGlyph, kGlyph, kGlyph, screen);
    }
}

void PauseNotice::Hide(SDL_Surface* screen)
{
    if (covered.empty()) return;
    EachCoveredRow(screen, [&](Uint8* row, size_t at, int bytes) { std::memcpy(row, covered.data() + at, bytes); });
    covered.clear();
}
