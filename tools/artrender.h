#ifndef FARRUN_TOOLS_ARTRENDER_H
#define FARRUN_TOOLS_ARTRENDER_H

// Turns the sources under assets/ into pictures: sprite sheets, fonts, terrain tiles and
// panels, and layouts that compose pictures from text, tiles and sprites.

#include <map>
#include <string>
#include <vector>

#include "artimage.h"
#include "artsource.h"

// A sprite sheet source: "sheet W H", "grid CW CH", then "cell C R" blocks of pixel rows,
// each drawn at the top-left of grid cell (C, R). Cells that no block names stay black.
struct Sheet {
    Image image;
    int cellW = 0;
    int cellH = 0;
};
Sheet DrawSheet(const std::string& path);

// A font source: "height H", then "char C" blocks ("char space" and "char quote" for the blank
// and the double quote), 'X' for ink
// and '.' for paper. Glyphs may differ in width.
struct Glyph {
    int width = 0;
    std::vector<std::string> rows;
};
struct Font {
    int height = 0;
    std::map<int, Glyph> glyphs;  // by character code
};
Font ReadFont(const std::string& path);

// The terrain tiles: "size N", "sky C" (the empty tile), then "tile C" blocks of N x N pixels.
// A character with several blocks has variants, picked by position so that ground looks less
// repetitive. No tile may hold pure black, which would be a hole in solid ground.
struct TileSet {
    int size = 0;
    char sky = '.';
    std::map<char, std::vector<Image>> tiles;
};
TileSet ReadTileSet(const std::string& path);

// Draws a tile map; sky tiles are left out (transparent). Faces that border the sky get a
// lit top and shaded sides and bottom, so shapes read at a glance.
Image DrawTileMap(const TileSet& tiles, const ArtSource& src, const Directive& map);

// A terrain panel source: one "map W H" block of tile characters.
Image DrawPanel(const std::string& path, const TileSet& tiles, int wantW, int wantH);

// A layout source: a list of drawing commands, run top to bottom (see docs/terrain.md).
Image DrawLayout(const std::string& path, const std::string& assetDir, const TileSet& tiles);

#endif
