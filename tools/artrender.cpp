#include "artrender.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// ---- sprite sheets ---------------------------------------------------------------------

// Copies a block of pixel rows onto the picture, colours from the source's palette.
void DrawRows(Image& image, const ArtSource& src, const Directive& d, int x, int y)
{
    for (size_t j = 0; j < d.rows.size(); j++)
        for (size_t i = 0; i < d.rows[j].size(); i++)
            image.Set(x + static_cast<int>(i), y + static_cast<int>(j), src.Colour(d.rows[j][i], d.line));
}

// ---- text ------------------------------------------------------------------------------

struct TextStyle {
    Rgb top{255, 255, 255};     // ink colour at the top of the letters
    Rgb bottom{255, 255, 255};  // and at the bottom, blended in between
    bool shine = false;         // a lighter line along the top of every stroke
    Rgb shineColour;
    int thick = 0;              // outline width in pixels, 0 for none
    Rgb outline;
    int drop = 0;               // shadow offset down and right in pixels, 0 for none
    Rgb shadow;
};

TextStyle ReadStyle(const ArtSource& src, const Directive& d)
{
    TextStyle s;
    bool bottomSet = false;
    for (size_t i = 2; i < d.words.size(); i++) {
        const std::string& w = d.words[i];
        size_t eq = w.find('=');
        if (eq == std::string::npos) src.Fail(d.line, "style options are key=value, not '" + w + "'");
        std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        Rgb c;
        bool isColour = ParseHexColour(value, c);
        if (key == "top" && isColour) {
            s.top = c;
            if (!bottomSet) s.bottom = c;
        } else if (key == "bottom" && isColour) {
            s.bottom = c;
            bottomSet = true;
        } else if (key == "shine" && isColour) {
            s.shine = true;
            s.shineColour = c;
        } else if (key == "outline" && isColour) {
            s.outline = c;
            if (s.thick == 0) s.thick = 1;
        } else if (key == "shadow" && isColour) {
            s.shadow = c;
            if (s.drop == 0) s.drop = 1;
        } else if (key == "thick") {
            s.thick = std::atoi(value.c_str());
        } else if (key == "drop") {
            s.drop = std::atoi(value.c_str());
        } else {
            src.Fail(d.line, "unknown style option '" + w + "'");
        }
    }
    return s;
}

// Which pixels of a text line are ink.
struct Mask {
    int w = 0, h = 0;
    std::vector<uint8_t> on;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y * w + x]; }
};

const Glyph& FindGlyph(const Font& font, unsigned char c, const ArtSource& src, int line)
{
    auto it = font.glyphs.find(c);
    if (it == font.glyphs.end()) src.Fail(line, std::string("the font has no '") + char(c) + "'");
    return it->second;
}

// The ink of a text line, glyphs scaled by (sx, sy). With advance > 0 every glyph sits centred
// in a slot of that many pixels (for digits that must line up); otherwise glyphs are one font
// pixel apart.
Mask InkMask(const Font& font, const std::string& text, int sx, int sy, int advance,
             const ArtSource& src, int line)
{
    Mask m;
    m.h = font.height * sy;
    for (size_t i = 0; i < text.size(); i++) {
        const Glyph& g = FindGlyph(font, text[i], src, line);
        m.w += advance > 0 ? advance : g.width * sx + (i + 1 < text.size() ? sx : 0);
    }
    m.on.assign(static_cast<size_t>(m.w) * m.h, 0);
    int x = 0;
    for (char c : text) {
        const Glyph& g = FindGlyph(font, c, src, line);
        int left = advance > 0 ? x + (advance - g.width * sx) / 2 : x;
        for (int j = 0; j < m.h; j++)
            for (int i = 0; i < g.width * sx; i++)
                if (g.rows[j / sy][i / sx] != '.') m.on[j * m.w + left + i] = 1;
        x += advance > 0 ? advance : g.width * sx + sx;
    }
    return m;
}

// True when an ink pixel lies within r pixels (square neighbourhood) of (x, y).
bool NearInk(const Mask& m, int x, int y, int r)
{
    for (int j = -r; j <= r; j++)
        for (int i = -r; i <= r; i++)
            if (m.At(x + i, y + j)) return true;
    return false;
}

// Draws the mask with its top-left at (x, y): shadow first, then outline, then the ink.
void DrawText(Image& image, const Mask& m, int x, int y, const TextStyle& s)
{
    const int margin = s.thick + s.drop;
    for (int j = -margin; j < m.h + margin; j++)
        for (int i = -margin; i < m.w + margin; i++) {
            bool body = NearInk(m, i, j, s.thick);
            if (s.drop > 0 && !body && NearInk(m, i - s.drop, j - s.drop, s.thick))
                image.Set(x + i, y + j, s.shadow);
            if (m.At(i, j)) {
                float t = m.h > 1 ? static_cast<float>(j) / (m.h - 1) : 0.0f;
                Rgb c = Mix(s.top, s.bottom, t);
                if (s.shine && !m.At(i, j - 1)) c = s.shineColour;
                image.Set(x + i, y + j, c);
            } else if (body) {
                image.Set(x + i, y + j, s.outline);
            }
        }
}

// ---- stars for the title and result backdrops -------------------------------------------

// A small fixed generator: the same seed always gives the same sky.
struct Lcg {
    uint32_t state;
    uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
};

// A line of hills across the whole picture, filled down to its bottom: its height is TOP less a
// sum of waves, each a whole number of times across, so the last column meets the first.
void DrawRidge(Image& image, const ArtSource& src, const Directive& d)
{
    if (d.words.size() < 5 || d.words.size() % 2 == 0) src.Fail(d.line, "ridge TOP COLOUR AMP WAVES [AMP WAVES ...]");
    const int top = src.Int(d, 1);
    const Rgb colour = src.Hex(d, 2);
    const int last = image.Width() - 1;
    for (int x = 0; x <= last; x++) {
        double rise = 0;
        for (size_t i = 3; i + 1 < d.words.size(); i += 2) {
            const int waves = src.Int(d, i + 1);
            rise += src.Int(d, i) * std::sin(2 * M_PI * waves * x / last + waves);
        }
        const int y = top - static_cast<int>(std::lround(rise));
        image.FillRect(x, y, 1, image.Height() - y, colour);
    }
}

void DrawStars(Image& image, int seed, int count, int x, int y, int w, int h)
{
    const Rgb tints[] = {{255, 255, 255}, {190, 210, 255}, {255, 236, 190}, {200, 180, 255}};
    Lcg rng{static_cast<uint32_t>(seed)};
    for (int n = 0; n < count; n++) {
        int sx = x + static_cast<int>(rng.Next() % w);
        int sy = y + static_cast<int>(rng.Next() % h);
        Rgb tint = tints[rng.Next() % 4];
        uint32_t kind = rng.Next() % 8;
        if (kind == 0) {  // a bright star with a small cross of light
            image.Set(sx, sy, tint);
            Rgb glow = Shade(tint, 0.45f);
            image.Set(sx - 1, sy, glow);
            image.Set(sx + 1, sy, glow);
            image.Set(sx, sy - 1, glow);
            image.Set(sx, sy + 1, glow);
        } else {
            image.Set(sx, sy, Shade(tint, 0.3f + 0.1f * kind));
        }
    }
}

// ---- terrain ---------------------------------------------------------------------------

// Picks a tile variant from the tile's position: fixed, yet without a visible repeat.
size_t VariantAt(int col, int row, size_t count)
{
    uint32_t h = static_cast<uint32_t>(col) * 73856093u ^ static_cast<uint32_t>(row) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h % count;
}

// Brightness factors for the faces of solid tiles that border empty space: light falls from
// above, so tops are lit and bottoms and right sides lie in shade.
constexpr float kLitTop = 1.22f;
constexpr float kLitLeft = 1.08f;
constexpr float kShadeRight = 0.78f;
constexpr float kShadeBottom = 0.6f;

}  // namespace

Sheet DrawSheet(const std::string& path)
{
    ArtSource src = ReadArtSource(path);
    const Directive* size = src.Find("sheet");
    const Directive* grid = src.Find("grid");
    if (!size || !grid) src.Fail(1, "a sheet needs 'sheet W H' and 'grid CW CH'");

    Sheet sheet;
    sheet.image = Image(src.Int(*size, 1), src.Int(*size, 2));
    sheet.cellW = src.Int(*grid, 1);
    sheet.cellH = src.Int(*grid, 2);
    std::vector<std::pair<int, int>> seen;
    for (const Directive& d : src.directives) {
        if (d.words[0] != "cell") continue;
        src.CheckRows(d);
        int col = src.Int(d, 1), row = src.Int(d, 2);
        if (std::find(seen.begin(), seen.end(), std::make_pair(col, row)) != seen.end())
            src.Fail(d.line, "this cell is drawn twice");
        seen.emplace_back(col, row);
        if (static_cast<int>(d.rows[0].size()) > sheet.cellW || static_cast<int>(d.rows.size()) > sheet.cellH)
            src.Fail(d.line, "the rows are larger than a cell");
        if ((col + 1) * sheet.cellW > sheet.image.Width() || (row + 1) * sheet.cellH > sheet.image.Height())
            src.Fail(d.line, "the cell lies outside the sheet");
        DrawRows(sheet.image, src, d, col * sheet.cellW, row * sheet.cellH);
    }
    return sheet;
}

Font ReadFont(const std::string& path)
{
    ArtSource src = ReadArtSource(path);
    const Directive* height = src.Find("height");
    if (!height) src.Fail(1, "a font needs 'height H'");
    Font font;
    font.height = src.Int(*height, 1);
    for (const Directive& d : src.directives) {
        if (d.words[0] != "char") continue;
        const std::string& name = src.Word(d, 1);
        int code = static_cast<unsigned char>(name[0]);
        if (name == "space") code = ' ';
        else if (name == "quote") code = '"';  // a lone " would open a quoted word
        else if (name.size() != 1) src.Fail(d.line, "'char' takes one character, 'space' or 'quote'");
        src.CheckRows(d);
        if (static_cast<int>(d.rows.size()) != font.height)
            src.Fail(d.line, "a glyph has " + std::to_string(font.height) + " rows");
        if (font.glyphs.count(code)) src.Fail(d.line, "this character is drawn twice");
        font.glyphs[code] = Glyph{static_cast<int>(d.rows[0].size()), d.rows};
    }
    return font;
}

TileSet ReadTileSet(const std::string& path)
{
    ArtSource src = ReadArtSource(path);
    const Directive* size = src.Find("size");
    const Directive* sky = src.Find("sky");
    if (!size || !sky) src.Fail(1, "a tile set needs 'size N' and 'sky C'");
    TileSet set;
    set.size = src.Int(*size, 1);
    set.sky = src.Word(*sky, 1)[0];
    for (const Directive& d : src.directives) {
        if (d.words[0] != "tile") continue;
        src.CheckRows(d);
        char c = src.Word(d, 1)[0];
        if (c == set.sky) src.Fail(d.line, "the sky tile is empty and has no texture");
        if (static_cast<int>(d.rows.size()) != set.size || static_cast<int>(d.rows[0].size()) != set.size)
            src.Fail(d.line, "a tile is " + std::to_string(set.size) + " pixels square");
        Image texture(set.size, set.size);
        DrawRows(texture, src, d, 0, 0);
        for (int y = 0; y < set.size; y++)
            for (int x = 0; x < set.size; x++)
                if (texture.Get(x, y) == kBlack)
                    src.Fail(d.line, "pure black in a tile would be a hole in solid ground");
        set.tiles[c].push_back(texture);
    }
    return set;
}

Image DrawTileMap(const TileSet& set, const ArtSource& src, const Directive& map)
{
    src.CheckRows(map);
    const int cols = static_cast<int>(map.rows[0].size());
    const int rows = static_cast<int>(map.rows.size());
    const int n = set.size;
    // Beyond the map's sides the ground goes on (panels join), above it is open sky.
    auto solid = [&](int c, int r) {
        if (r < 0) return false;
        if (r >= rows) return true;
        c = std::clamp(c, 0, cols - 1);
        return map.rows[r][c] != set.sky;
    };

    Image image(cols * n, rows * n);
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            char t = map.rows[r][c];
            if (t == set.sky) continue;
            auto it = set.tiles.find(t);
            if (it == set.tiles.end()) src.Fail(map.line + 1 + r, std::string("no tile '") + t + "'");
            const Image& texture = it->second[VariantAt(c, r, it->second.size())];
            for (int y = 0; y < n; y++)
                for (int x = 0; x < n; x++) {
                    Rgb p = texture.Get(x, y);
                    if (y == 0 && !solid(c, r - 1)) p = Shade(p, kLitTop);
                    if (x == 0 && !solid(c - 1, r)) p = Shade(p, kLitLeft);
                    if (x == n - 1 && !solid(c + 1, r)) p = Shade(p, kShadeRight);
                    if (y == n - 1 && !solid(c, r + 1)) p = Shade(p, kShadeBottom);
                    if (p == kBlack) p = Rgb{1, 1, 1};  // solid must never read as empty
                    image.Set(c * n + x, r * n + y, p);
                }
        }
    return image;
}

Image DrawPanel(const std::string& path, const TileSet& tiles, int wantW, int wantH)
{
    ArtSource src = ReadArtSource(path);
    const Directive* map = src.Find("map");
    if (!map) src.Fail(1, "a panel needs a 'map' block");
    Image image = DrawTileMap(tiles, src, *map);
    if (image.Width() != wantW || image.Height() != wantH)
        src.Fail(map->line, "a panel is " + std::to_string(wantW / tiles.size) + " by " +
                                std::to_string(wantH / tiles.size) + " tiles");
    return image;
}

Image DrawLayout(const std::string& path, const std::string& assetDir, const TileSet& tiles)
{
    ArtSource src = ReadArtSource(path);
    const Directive* size = src.Find("size");
    if (!size) src.Fail(1, "a layout needs 'size W H'");
    Image image(src.Int(*size, 1), src.Int(*size, 2));
    std::map<std::string, Font> fonts;
    std::map<std::string, TextStyle> styles;

    auto font = [&](const Directive& d, size_t i) -> const Font& {
        auto it = fonts.find(src.Word(d, i));
        if (it == fonts.end()) src.Fail(d.line, "no font '" + d.words[i] + "' was loaded");
        return it->second;
    };
    auto style = [&](const Directive& d, size_t i) -> const TextStyle& {
        auto it = styles.find(src.Word(d, i));
        if (it == styles.end()) src.Fail(d.line, "no style '" + d.words[i] + "'");
        return it->second;
    };

    for (const Directive& d : src.directives) {
        const std::string& op = d.words[0];
        if (op == "size") {
            continue;
        } else if (op == "fill") {
            image.FillRect(0, 0, image.Width(), image.Height(), src.Hex(d, 1));
        } else if (op == "gradient") {  // gradient X Y W H TOP BOTTOM
            int x = src.Int(d, 1), y = src.Int(d, 2), w = src.Int(d, 3), h = src.Int(d, 4);
            for (int j = 0; j < h; j++)
                image.FillRect(x, y + j, w, 1, Mix(src.Hex(d, 5), src.Hex(d, 6), h > 1 ? float(j) / (h - 1) : 0));
        } else if (op == "box") {  // box X Y W H FILL BORDER: a framed plate with cut corners
            int x = src.Int(d, 1), y = src.Int(d, 2), w = src.Int(d, 3), h = src.Int(d, 4);
            Rgb border = src.Hex(d, 6);
            image.FillRect(x + 1, y, w - 2, h, border);
            image.FillRect(x, y + 1, w, h - 2, border);
            image.FillRect(x + 1, y + 1, w - 2, h - 2, src.Hex(d, 5));
        } else if (op == "stars") {  // stars SEED COUNT X Y W H
            DrawStars(image, src.Int(d, 1), src.Int(d, 2), src.Int(d, 3), src.Int(d, 4), src.Int(d, 5),
                      src.Int(d, 6));
        } else if (op == "ridge") {  // ridge TOP COLOUR AMP WAVES [AMP WAVES ...]: hills filled to the bottom
            DrawRidge(image, src, d);
        } else if (op == "font") {  // font NAME PATH
            fonts[src.Word(d, 1)] = ReadFont(assetDir + "/" + src.Word(d, 2));
        } else if (op == "style") {  // style NAME key=value ...
            styles[src.Word(d, 1)] = ReadStyle(src, d);
        } else if (op == "text") {  // text FONT STYLE SX SY X Y "TEXT" [advance=N]
            int advance = 0;
            if (d.words.size() > 8) {
                if (d.words[8].rfind("advance=", 0) != 0) src.Fail(d.line, "the option after the text is advance=N");
                advance = std::atoi(d.words[8].c_str() + 8);
            }
            Mask m = InkMask(font(d, 1), src.Word(d, 7), src.Int(d, 3), src.Int(d, 4), advance, src, d.line);
            int x = src.Word(d, 5) == "center" ? (image.Width() - m.w) / 2 : src.Int(d, 5);
            DrawText(image, m, x, src.Int(d, 6), style(d, 2));
        } else if (op == "glyphs") {  // glyphs FONT STYLE CELLW CELLH FIRST PERROW: a glyph sheet
            const Font& f = font(d, 1);
            const TextStyle& s = style(d, 2);
            int cw = src.Int(d, 3), ch = src.Int(d, 4), first = src.Int(d, 5), perRow = src.Int(d, 6);
            for (const auto& [code, glyph] : f.glyphs) {
                if (code < first) continue;
                int cx = (code - first) % perRow * cw, cy = (code - first) / perRow * ch;
                if (cx + cw > image.Width() || cy + ch > image.Height())
                    src.Fail(d.line, "glyph " + std::to_string(code) + " falls outside the picture");
                Mask m = InkMask(f, std::string(1, static_cast<char>(code)), 1, 1, 0, src, d.line);
                DrawText(image, m, cx + (cw - m.w - s.drop) / 2, cy + (ch - m.h - s.drop) / 2, s);
            }
        } else if (op == "art") {  // art SHEET X Y [C R]: a sprite, black left out
            Sheet sheet = DrawSheet(assetDir + "/" + src.Word(d, 1));
            int x = src.Int(d, 2), y = src.Int(d, 3);
            if (d.words.size() > 4) {
                int col = src.Int(d, 4), row = src.Int(d, 5);
                Image cell(sheet.cellW, sheet.cellH);
                for (int j = 0; j < sheet.cellH; j++)
                    for (int i = 0; i < sheet.cellW; i++)
                        cell.Set(i, j, sheet.image.Get(col * sheet.cellW + i, row * sheet.cellH + j));
                image.Paste(cell, x, y, true);
            } else {
                image.Paste(sheet.image, x, y, true);
            }
        } else if (op == "tiles") {  // tiles X Y, then rows of terrain tiles
            image.Paste(DrawTileMap(tiles, src, d), src.Int(d, 1), src.Int(d, 2), true);
        } else {
            src.Fail(d.line, "unknown command '" + op + "'");
        }
    }
    return image;
}
