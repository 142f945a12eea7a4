// Reads numbers back from a screenshot of the game's window by comparing its cells with the
// game's own glyph sheets, so a test sees what the player sees, not what the code meant to draw.
// The window shows a 16-bit screen, so a colour may differ from the sheet's by what 5 or 6 bits
// per channel lose.
//
//   readscreen status SCREENSHOT.bmp Images/font.bmp
//     the status line of play: prints "time T score S life L", exits 0; exits 1 ("none") when its
//     labels are not on screen.
//   readscreen result SCREENSHOT.bmp Images/num.bmp
//     the result screen with its picture at rest: prints "score S", exits 0; exits 1 ("none")
//     when the label is not there.
//   readscreen text SCREENSHOT.bmp Images/font.bmp X Y N
//     N cells of 8x8 from (X, Y) read as text with the glyph sheet: each cell prints the character
//     whose glyph it shows, "#" for the life marker (the sheet's first cell, where a space would
//     be) and "?" for no glyph; exits 0.
// Both exit 3 when a digit cell shows no digit.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kChannelSlack = 8;       // what 16-bit colour loses, per channel
constexpr int kPlaces = 6;

struct Cell { int sx, sy, w, h; };

// Status line: 8x8 opaque cells at row 10; the sheet is in character-code order, 16 cells to a
// row, from code 32.
constexpr int kGlyph = 8;
constexpr int kStatusRow = 10;
constexpr int kTimeDigitsX = 58;
constexpr int kScoreDigitsX = 170;
constexpr int kLifeMarkersX = 274;
constexpr int kMaxMarkers = 18;        // to the window's right edge
struct Label { int x; Cell cells[5]; int count; };
constexpr Label kStatusLabels[] = {
    {10, {{32, 24, 8, 8}, {72, 16, 8, 8}, {104, 16, 8, 8}, {40, 16, 8, 8}}, 4},                   // TIME
    {122, {{24, 24, 8, 8}, {24, 16, 8, 8}, {120, 16, 8, 8}, {16, 24, 8, 8}, {40, 16, 8, 8}}, 5},  // SCORE
    {234, {{96, 16, 8, 8}, {72, 16, 8, 8}, {48, 16, 8, 8}, {40, 16, 8, 8}}, 4},                   // LIFE
};
constexpr Cell kLifeMarker = {0, 0, 8, 8};
constexpr int kFirstCode = 32;         // the sheet's first cell
constexpr int kCellsPerRow = 16;
constexpr char kMarkerShown = '#';
constexpr char kNoGlyph = '?';

// Result screen at rest (picture top at row 1): the label and six 21x32 digits of num.bmp, drawn
// with black as the colour key, so only the sheet's non-black pixels say anything.
constexpr int kResultRow = 101;
constexpr int kResultLabelX = 60;
constexpr Cell kResultLabel = {215, 0, 120, 32};
constexpr int kResultDigitsX = 190;
constexpr int kResultDigitW = 21;
constexpr int kResultDigitH = 32;

void Rgb(SDL_Surface* s, int x, int y, int* rgb)
{
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    const int bpp = s->format->BytesPerPixel;
    Uint32 value = 0;
    for (int i = 0; i < bpp; i++) value |= static_cast<Uint32>(row[x * bpp + i]) << (8 * i);
    Uint8 r, g, b;
    SDL_GetRGB(value, s->format, &r, &g, &b);
    rgb[0] = r;
    rgb[1] = g;
    rgb[2] = b;
}

// How many pixels of the cell were compared when the shot at (x, y) shows it, or -1 when it
// does not. With keyed, black pixels of the sheet are see-through and not compared.
int Shows(SDL_Surface* shot, int x, int y, SDL_Surface* sheet, Cell cell, bool keyed)
{
    if (x < 0 || y < 0 || x + cell.w > shot->w || y + cell.h > shot->h) return -1;
    if (cell.sx + cell.w > sheet->w || cell.sy + cell.h > sheet->h) return -1;
    int compared = 0;
    for (int dy = 0; dy < cell.h; dy++)
        for (int dx = 0; dx < cell.w; dx++) {
            int a[3], b[3];
            Rgb(sheet, cell.sx + dx, cell.sy + dy, b);
            if (keyed && b[0] == 0 && b[1] == 0 && b[2] == 0) continue;
            Rgb(shot, x + dx, y + dy, a);
            for (int c = 0; c < 3; c++)
                if (std::abs(a[c] - b[c]) > kChannelSlack) return -1;
            compared++;
        }
    return compared;
}

// Six digits side by side as a number, or -1 when a place shows no digit. With a colour key a
// digit's lit pixels may lie inside another's (an 8 holds a 0), so the digit that explains the
// most pixels wins.
long ReadNumber(SDL_Surface* shot, int x, int y, SDL_Surface* sheet, int w, int h, int sheetY, bool keyed)
{
    long value = 0;
    for (int i = 0; i < kPlaces; i++) {
        int digit = -1, best = 0;
        for (int d = 0; d <= 9; d++) {
            const int compared = Shows(shot, x + w * i, y, sheet, Cell{w * d, sheetY, w, h}, keyed);
            if (compared > best) {
                best = compared;
                digit = d;
            }
        }
        if (digit < 0) return -1;
        value = value * 10 + digit;
    }
    return value;
}

int ReadStatus(SDL_Surface* shot, SDL_Surface* font)
{
    for (const Label& label : kStatusLabels)
        for (int i = 0; i < label.count; i++)
            if (Shows(shot, label.x + kGlyph * i, kStatusRow, font, label.cells[i], false) < 0) {
                std::printf("none\n");
                return 1;
            }
    const long time = ReadNumber(shot, kTimeDigitsX, kStatusRow, font, kGlyph, kGlyph, kGlyph, false);
    const long score = ReadNumber(shot, kScoreDigitsX, kStatusRow, font, kGlyph, kGlyph, kGlyph, false);
    int life = 0;
    while (life < kMaxMarkers && Shows(shot, kLifeMarkersX + kGlyph * life, kStatusRow, font, kLifeMarker, false) >= 0)
        life++;
    std::printf("time %ld score %ld life %d\n", time, score, life);
    return time < 0 || score < 0 ? 3 : 0;
}

// Every cell of the sheet is tried; the first that matches names the character. The sheet's first
// cell is the life marker, not a space.
int ReadText(SDL_Surface* shot, SDL_Surface* font, int x, int y, int count)
{
    const int cells = font->w / kGlyph * (font->h / kGlyph);
    for (int i = 0; i < count; i++) {
        char shown = kNoGlyph;
        for (int c = 0; c < cells; c++) {
            const Cell cell = {c % kCellsPerRow * kGlyph, c / kCellsPerRow * kGlyph, kGlyph, kGlyph};
            if (Shows(shot, x + kGlyph * i, y, font, cell, false) < 0) continue;
            shown = c == 0 ? kMarkerShown : static_cast<char>(kFirstCode + c);
            break;
        }
        std::putchar(shown);
    }
    std::putchar('\n');
    return 0;
}

int ReadResult(SDL_Surface* shot, SDL_Surface* num)
{
    if (Shows(shot, kResultLabelX, kResultRow, num, kResultLabel, true) <= 0) {
        std::printf("none\n");
        return 1;
    }
    const long score = ReadNumber(shot, kResultDigitsX, kResultRow, num, kResultDigitW, kResultDigitH, 0, true);
    std::printf("score %ld\n", score);
    return score < 0 ? 3 : 0;
}
}

int main(int argc, char** argv)
{
    const bool status = argc == 4 && std::strcmp(argv[1], "status") == 0;
    const bool result = argc == 4 && std::strcmp(argv[1], "result") == 0;
    const bool text = argc == 7 && std::strcmp(argv[1], "text") == 0;
    if (!status && !result && !text) {
        std::fprintf(stderr, "usage: readscreen status|result SCREENSHOT.bmp SHEET.bmp\n"
                             "       readscreen text SCREENSHOT.bmp FONT.bmp X Y N\n");
        return 2;
    }
    SDL_Surface* shot = SDL_LoadBMP(argv[2]);
    SDL_Surface* sheet = SDL_LoadBMP(argv[3]);
    if (shot == nullptr || sheet == nullptr) {
        std::fprintf(stderr, "readscreen: cannot load %s\n", shot == nullptr ? argv[2] : argv[3]);
        return 2;
    }
    int code;
    if (text)
        code = ReadText(shot, sheet, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    else
        code = status ? ReadStatus(shot, sheet) : ReadResult(shot, sheet);
    SDL_FreeSurface(sheet);
    SDL_FreeSurface(shot);
    return code;
}
