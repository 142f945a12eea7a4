#ifndef FARRUN_STATUSTEXT_H
#define FARRUN_STATUSTEXT_H

#include <SDL.h>

#include <string>
#include <vector>

#include "CharaClass.h"
#include "Ghost.h"
#include "Glyphs.h"
#include "Splits.h"
#include "SpriteClass.h"


// Where the status line stands on the screen.
constexpr int kStatusX = 10;
constexpr int kStatusY = 10;

// A line of the glyph sheet's cells, any printable character; a space leaves a gap.
void DrawGlyphText(CSprite& sheet, int x, int y, const char* text, SDL_Surface* screen);
// A line centred across the screen.
void DrawCentredGlyphText(CSprite& sheet, int y, const std::string& text, SDL_Surface* screen);

// The result screen of the default game has room for this many lines of the run's story.
constexpr int kStoryMostLines = 7;
// The story's lines: stacked in the result picture's sky from under its heading, a line a glyph
// and a row apart, clear of the plate below (docs/decisions.md).
constexpr int kStoryFirstRowOffset = 27;
constexpr int kStoryLinePitch = kGlyph + 1;

// The result screen's lines of the default game, each empty when it is not shown.
struct StoryLines {
    std::string ending;    // how the run ended, and in which section
    std::string best;      // the best score
    std::string ghost;     // ahead of or behind the ghost
    std::string medal;     // the medal of the score
    std::string mark;      // "ASSISTED" for a game played slower

    // The lines shown, top to bottom.
    std::vector<std::string> Shown() const;
};

// The lines the game writes in the status line's glyphs beside the designed status line: the
// splits, the sign that the sound is off, the best score's line, the ghost's marker and the result
// screen's story. The game says what to show; these say where and how.
class StatusText {
public:
    CSprite aheadGlyphs;    // the glyphs in the colour of a split ahead of the best run
    CSprite behindGlyphs;   // the glyphs in the colour of a split behind it

    // Makes the tinted sheets from the status line's.
    void TintFrom(CSprite& font);
    // The latest split, under the status line on the right, while it is shown.
    void DrawSplits(CSprite& font, const SplitView& view, SDL_Surface* screen);
};

// The speaker sign at the status line's right end: the sound is off (a comfort).
void DrawSoundOff(CSprite& font, SDL_Surface* screen);
// "BEST" and six digits, and a mark when the game just beat it.
void DrawBest(CSprite& font, int x, int y, int best, bool beaten, SDL_Surface* screen);
// The best run's ghost beside the runner (in the runner's own frames, half seen through), or its
// marker at the edge.
void DrawGhost(CSprite& font, const GhostView& view, CChara& chara, SDL_Surface* screen);
// The default game's result lines (at most kStoryMostLines), centred one under the other in the
// sky between the result picture's heading and its plate; row is the picture's top.
void DrawStory(CSprite& font, const std::vector<std::string>& lines, int row, SDL_Surface* screen);

#endif
