#include "StatusText.h"

#include <algorithm>
#include <cstdio>

#include "GlyphTint.h"

namespace {
// The sign that the sound is off (a comfort): the sheet's last cell, in the last whole cell of the
// line's row at the window's right end. The course's splits sit below the line, so it is free.
constexpr const char* kSoundOffSign = "\x7f";
constexpr int kSoundOffX = kStatusX + kGlyph * ((kScreenWidth - kStatusX) / kGlyph - 1);

constexpr const char* kBeatenMark = " NEW";

// The ghost: drawn half seen through; G (or the key bound instead) shows and hides it.
constexpr int kGhostAlpha = 128;

// The lines are kept out of the screen's top row: the picture rests a row below it, and that row
// keeps whatever the last bounce drew there, which would be a strip of a line's lettering.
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
void StatusText::DrawSplits(CSprite& font, const SplitView& view, SDL_Surface* screen)
{
    if (!view.shown) return;
    const std::string label = view.label + (view.difference.empty() ? "" : " ");
    const int width = kGlyph * static_cast<int>(label.size() + view.difference.size());
    const int left = kScreenWidth - kSplitRightMargin - width;
    DrawGlyphText(font, left, kSplitY, label.c_str(), screen);
    DrawGlyphText(view.ahead ? aheadGlyphs : behindGlyphs, left + kGlyph * static_cast<int>(label.size()), kSplitY,
                  view.difference.c_str(), screen);
}

void DrawSoundOff(CSprite& font, SDL_Surface* screen) { DrawGlyphText(font, kSoundOffX, kStatusY, kSoundOffSign, screen); }

void DrawBest(CSprite& font, int x, int y, int best, bool beaten, SDL_Surface* screen)
{
    char line[32];
    snprintf(line, sizeof line, "BEST %06d%s", best, beaten ? kBeatenMark : "");
    DrawGlyphText(font, x, y, line, screen);
}

// Beneath the runner, so that the runner covers it where they meet; the marker's cells are
// opaque, as the status line's are.
void DrawGhost(CSprite& font, const GhostView& view, CChara& chara, SDL_Surface* screen)
{
    if (view.place == GhostPlace::kInView)
        chara.DrawSeeThrough(view.x, view.y, view.animX, view.animY, kGhostAlpha, screen);
    else if (view.place != GhostPlace::kNone)
        DrawGlyphText(font, view.x, view.y, GhostMarkerText(view).c_str(), screen);
}

std::vector<std::string> StoryLines::Shown() const
{
    std::vector<std::string> shown;
    for (const std::string* line : {&ending, &best, &ghost, &medal, &mark})
        if (!line->empty()) shown.push_back(*line);
    return shown;
}

void DrawStory(CSprite& font, const std::vector<std::string>& lines, int row, SDL_Surface* screen)
{
    SDL_Rect below = {0, kStoryTopRow, kScreenWidth, kScreenHeight - kStoryTopRow};
    SDL_SetClipRect(screen, &below);
    const int count = std::min(static_cast<int>(lines.size()), kStoryMostLines);
    for (int i = 0; i < count; i++)
        DrawCentredGlyphText(font, row + kStoryFirstRowOffset + kStoryLinePitch * i, lines[static_cast<size_t>(i)], screen);
    SDL_SetClipRect(screen, nullptr);
}
