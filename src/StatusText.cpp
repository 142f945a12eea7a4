#include "StatusText.h"

#include <cstdio>

#include "Audio.h"
#include "GameBase.h"
#include "GlyphTint.h"
#include "Medals.h"
#include "ResultStory.h"
#include "RunState.h"

namespace {
// The sign that the sound is off (a comfort): the sheet's last cell, in the last whole cell of the
// line's row at the window's right end. The course's splits sit below the line, so it is free.
constexpr const char* kSoundOffSign = "\x7f";
constexpr int kSoundOffX = kStatusX + kGlyph * ((kScreenWidth - kStatusX) / kGlyph - 1);

constexpr const char* kBeatenMark = " NEW";

// The ghost: drawn half seen through; G (or the key bound instead) shows and hides it.
constexpr int kGhostAlpha = 128;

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
}

void DrawGlyphText(CSprite& sheet, int x, int y, const char* text, SDL_Surface* screen)
{
    for (int i = 0; text[i] != '\0'; i++) {
        // The space's cell holds the life marker: a space leaves a gap.
        const int cell = static_cast<unsigned char>(text[i]) - kFirstGlyphCode;
        if (cell <= 0) continue;
        sheet.Draw(x + kGlyph * i, y, kGlyph * (cell % kGlyphsPerRow), kGlyph * (cell / kGlyphsPerRow), kGlyph, kGlyph,
                   screen);
    }
}

void DrawCentredGlyphText(CSprite& sheet, int y, const std::string& text, SDL_Surface* screen)
{
    DrawGlyphText(sheet, (kScreenWidth - kGlyph * static_cast<int>(text.size())) / 2, y, text.c_str(), screen);
}

void StatusText::TintFrom(CSprite& font)
{
    TintGlyphs(font, kAheadTint, &aheadGlyphs);
    TintGlyphs(font, kBehindTint, &behindGlyphs);
}

// The label in the status line's ink, the difference in the colour of ahead or behind, the whole
// ending at the right margin; the status line's own row stays as it is.
void StatusText::DrawSplits(GameBase& game)
{
    const SplitView& view = game.splits.View();
    if (!view.shown) return;
    const std::string label = view.label + (view.difference.empty() ? "" : " ");
    const int width = kGlyph * static_cast<int>(label.size() + view.difference.size());
    const int left = kScreenWidth - kSplitRightMargin - width;
    DrawGlyphText(game.font, left, kSplitY, label.c_str(), game.present.frame);
    DrawGlyphText(view.ahead ? aheadGlyphs : behindGlyphs, left + kGlyph * static_cast<int>(label.size()), kSplitY,
                  view.difference.c_str(), game.present.frame);
}

void StatusText::DrawSoundOff(GameBase& game)
{
    if (game.run->options.comfort && SoundMuted(*game.run))
        DrawGlyphText(game.font, kSoundOffX, kStatusY, kSoundOffSign, game.present.frame);
}

void StatusText::DrawBest(GameBase& game, int x, int y, int best, bool beaten)
{
    char line[32];
    snprintf(line, sizeof line, "BEST %06d%s", best, beaten ? kBeatenMark : "");
    DrawGlyphText(game.font, x, y, line, game.present.frame);
}

// Beneath the runner, so that the runner covers it where they meet; the marker's cells are
// opaque, as the status line's are.
void StatusText::DrawGhost(GameBase& game)
{
    if (!game.run->options.ShowGhost()) return;
    const GhostView view = game.ghost.View(game.score);
    if (view.place == GhostPlace::kInView)
        game.chara.DrawSeeThrough(view.x, view.y, view.animX, view.animY, kGhostAlpha, game.present.frame);
    else if (view.place != GhostPlace::kNone)
        DrawGlyphText(game.font, view.x, view.y, GhostMarkerText(view).c_str(), game.present.frame);
}

void StatusText::DrawStory(GameBase& game, int row)
{
    SDL_Rect below = {0, kStoryTopRow, kScreenWidth, kScreenHeight - kStoryTopRow};
    SDL_SetClipRect(game.present.frame, &below);
    DrawStoryLines(game, row);
    SDL_SetClipRect(game.present.frame, nullptr);
}

void StatusText::DrawStoryLines(GameBase& game, int row)
{
    SDL_Surface* screen = game.present.frame;
    const auto line = [&](int offset, const std::string& text) {
        DrawCentredGlyphText(game.font, row + offset, text, screen);
    };
    const int lives = game.chara.Get_Life();
    line(kStoryEndingRowOffset, EndingLine(EndingOf(lives), lives));
    const int section = game.sections.OfScore(game.score);
    if (section >= 0) line(kStorySectionRowOffset, SectionLine(game.sections.At(section).name));
    const BestScore& best = game.run->bestScore;
    if (best.Best() > 0) line(kStoryBestRowOffset, BestLine(best.Best(), best.Beaten()));
    if (game.run->options.ShowGhost() && game.ghost.Racing())
        line(kStoryGhostRowOffset, GhostLine(game.score - game.ghost.RacedScore()));
    line(kStoryMedalRowOffset, MedalLine(game.score));
}
