#ifndef FARRUN_PAUSE_H
#define FARRUN_PAUSE_H

#include <SDL.h>

#include <string>
#include <vector>

#include "Glyphs.h"
#include "KeyBindings.h"
#include "SpriteClass.h"

// Milliseconds a paused game sleeps between looks at its event queue, as SDL_WaitEvent does.
constexpr Uint32 kPauseNapMs = 10;

// The row of glyph cells under the status line that says play is paused and which keys resume
// and quit. It keeps the screen rows it covers and puts them back when it goes: the next
// frame's terrain draw blends onto what the screen holds, so play goes on to the same pixels as
// if it had never paused.
class PauseNotice {
public:
    std::vector<Uint8> covered;   // the screen rows under the notice, as play left them

    // Draws the notice for these keys on the screen with the status line's glyph sheet.
    void Show(CSprite& font, SDL_Surface* screen, const KeyBindings& bindings);
    // Puts back what Show covered.
    void Hide(SDL_Surface* screen);
};

// The notice's text with the default keys, and where it stands, for the tests that read it back.
constexpr const char* kPauseText = "PAUSED - P, PAUSE, ESC: RESUME - Q: QUIT";
constexpr int kPauseTextX = 10;
constexpr int kPauseTextY = 22;
constexpr int kPauseTextColumns = (kScreenWidth - kPauseTextX) / kGlyph;   // glyphs that fit on the screen

// The notice's text for these bindings: the keys that resume and quit, by name in capitals
// (Escape as ESC), cut to kPauseTextColumns. kPauseText with the default keys.
std::string PauseNoticeText(const KeyBindings& bindings);

#endif
