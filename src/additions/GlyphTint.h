#ifndef FARRUN_GLYPHTINT_H
#define FARRUN_GLYPHTINT_H

#include "SpriteClass.h"

// A copy of the glyph sheet whose lettering is in another colour: each pixel brighter than the
// sheet's background keeps its brightness and takes the hue, the background and the shading
// stay. The splits show ahead and behind this way. An empty sheet gives an empty copy.
struct Tint {
    Uint8 r, g, b;   // the lettering's brightest colour
};
void TintGlyphs(const CSprite& sheet, Tint tint, CSprite* tinted);

#endif
