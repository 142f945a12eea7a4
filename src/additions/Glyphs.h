#ifndef FARRUN_GLYPHS_H
#define FARRUN_GLYPHS_H

// The glyph sheet of the status line (Images/font.bmp): opaque square cells in character-code
// order from the space, 16 to a row. Every line the game writes in it (the status line, the
// pause notice, the ghost's marker, the title's and the result's lines) uses these.
constexpr int kGlyph = 8;              // a cell's side in pixels
constexpr int kFirstGlyphCode = 32;    // the sheet starts at the space, whose cell holds the life marker
constexpr int kGlyphsPerRow = 16;
constexpr int kLastGlyphCode = 127;    // the sheet's 6 rows hold the codes up to this one

#endif
