#ifndef FARRUN_STATUSTEXT_H
#define FARRUN_STATUSTEXT_H

#include <SDL.h>

#include <string>

#include "Glyphs.h"
#include "SpriteClass.h"

class GameBase;

// Where the status line stands on the screen.
constexpr int kStatusX = 10;
constexpr int kStatusY = 10;

// A line of the glyph sheet's cells, any printable character; a space leaves a gap.
void DrawGlyphText(CSprite& sheet, int x, int y, const char* text, SDL_Surface* screen);
// A line centred across the screen.
void DrawCentredGlyphText(CSprite& sheet, int y, const std::string& text, SDL_Surface* screen);

// The lines the game writes in the status line's glyphs beside the designed status line: the
// splits, the sign that the sound is off, the best score's line, the ghost's marker and the result
// screen's story. Each reads what it shows from the game.
class StatusText {
public:
    CSprite aheadGlyphs;    // the glyphs in the colour of a split ahead of the best run
    CSprite behindGlyphs;   // the glyphs in the colour of a split behind it

    // Makes the tinted sheets from the status line's.
    void TintFrom(CSprite& font);
    // The latest split, under the status line on the right, for about a second.
    void DrawSplits(GameBase& game);
    // The speaker sign at the status line's right end while the sound is off (a comfort).
    void DrawSoundOff(GameBase& game);
    // "BEST" and six digits, and a mark when the game just beat it.
    void DrawBest(GameBase& game, int x, int y, int best, bool beaten);
    // The best run's ghost beside the runner, or its marker at the edge; nothing when it is off.
    void DrawGhost(GameBase& game);
    // The default game's result lines: how the run ended, the section reached, the best, the
    // ghost and the medal, each where the result picture has no art; row is the picture's top.
    void DrawStory(GameBase& game, int row);

private:
    void DrawStoryLines(GameBase& game, int row);   // the lines themselves, drawn under DrawStory's clip
};

#endif
