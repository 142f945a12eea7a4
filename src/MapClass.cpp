#include "MapClass.h"

#include <cctype>
#include <cstring>

#include "DataFile.h"
#include "SpriteClass.h"

namespace {
constexpr const char* kMapList = "./map.ini";
constexpr const char* kEndToken = "EOF";
constexpr Uint32 kImageFlags = SDL_HWSURFACE | SDL_DOUBLEBUF;
constexpr int kImageDepth = 32;
// Red in the top byte and alpha in the bottom one: opaque black reads 255, which is empty.
constexpr Uint32 kRedMask = 0xFF000000;
constexpr Uint32 kGreenMask = 0x00FF0000;
constexpr Uint32 kBlueMask = 0x0000FF00;
constexpr Uint32 kAlphaMask = 0x000000FF;

// A panel's own alpha never reaches the composed image, where alpha tells empty from solid: a
// 32-bit panel saved with an alpha channel (transparent black) plays like a 24-bit one. Classic
// SDL 1.2 drops a BMP's alpha mask when it loads it; SDL 2 under sdl12-compat keeps it, and the
// conversion would copy it.
void MakeOpaque(SDL_Surface* kept)
{
    for (int y = 0; y < kept->h; y++) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(kept->pixels) + y * kept->pitch);
        for (int x = 0; x < kept->w; x++) row[x] |= kAlphaMask;
    }
}

// A panel is kept in the composed image's own format. The conversion is the one the panel's
// blit would otherwise make every frame, pixel for pixel (every pixel opaque), so each frame's
// blit becomes a plain copy. The copy must not be marked for per-pixel alpha: blended, even at
// full alpha, a channel darker than what it covers would come out one step lighter.
SDL_Surface* KeepInImageFormat(SDL_Surface* loaded, SDL_Surface* image)
{
    if (loaded == nullptr || image == nullptr) return loaded;
    SDL_Surface* kept = SDL_ConvertSurface(loaded, image->format, SDL_SWSURFACE);
    if (kept == nullptr) return loaded;
    SDL_SetAlpha(kept, 0, SDL_ALPHA_OPAQUE);
    if (loaded->format->Amask != 0) MakeOpaque(kept);
    SDL_FreeSurface(loaded);
    return kept;
}

SDL_Surface* LoadPanel(const char* path, SDL_Surface* image)
{
    return KeepInImageFormat(SDL_LoadBMP_RW(OpenBmp(path), 1), image);
}

// Every pixel of the composed image is either a panel's (alpha 255) or never covered (alpha 0).
bool OnlyOpaqueOrClear(SDL_Surface* image)
{
    Uint32 mixed = 0;
    for (int y = 0; y < image->h; y++) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < image->w; x++) {
            const Uint32 alpha = row[x] & kAlphaMask;
            mixed |= static_cast<Uint32>(alpha != 0 && alpha != kAlphaMask);
        }
    }
    return mixed == 0;
}

// One channel as SDL's per-pixel-alpha blit leaves it at full alpha: it blends even then, and its
// rounding makes a source channel darker than the screen's come out one step lighter. The screen's
// channel is read back without its lost low bits, as SDL reads it.
struct Channel {
    Uint32 mask, shift, loss;
    constexpr Uint32 Blended(Uint32 source, Uint32 screenPixel) const
    {
        const Uint32 under = ((screenPixel & mask) >> shift) << loss;
        const Uint32 value = source + static_cast<Uint32>(source < under);
        return (value >> loss) << shift;
    }
};

// A 16-bit screen layout: read from the format, or fixed for the usual 5-6-5, which lets the
// compiler fold the shifts (the screen the game is given).
struct AnyLayout {
    Channel red, green, blue;
};
struct Layout565 {
    static constexpr Channel red{0xF800, 11, 3};
    static constexpr Channel green{0x07E0, 5, 2};
    static constexpr Channel blue{0x001F, 0, 3};
};

template <typename Layout>
void DrawRows(SDL_Surface* image, SDL_Surface* screen, const Layout& layout)
{
    const int w = image->w;
    for (int y = 0; y < image->h; y++) {
        const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        Uint16* to = reinterpret_cast<Uint16*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
        for (int x = 0; x < w; x++) {
            const Uint32 s = from[x];
            if ((s & kAlphaMask) == 0) continue;   // never covered: the screen shows through
            const Uint32 d = to[x];
            to[x] = static_cast<Uint16>(layout.red.Blended((s & kRedMask) >> 24, d) |
                                        layout.green.Blended((s & kGreenMask) >> 16, d) |
                                        layout.blue.Blended((s & kBlueMask) >> 8, d));
        }
    }
}

// The composed image onto a 16-bit software screen, pixel for pixel what SDL_UpperBlit would draw
// there, without its general per-pixel unpacking (most of a frame's time). Returns false, having
// drawn nothing, where that equivalence is not certain: another screen depth, a clipped or hardware
// screen, or a composed pixel that is neither opaque nor clear.
bool DrawTo16BitScreen(SDL_Surface* image, SDL_Surface* screen)
{
    if (image == nullptr || screen == nullptr) return false;
    const SDL_PixelFormat* f = screen->format;
    const SDL_Rect& clip = screen->clip_rect;
    if (f->BytesPerPixel != 2 || f->Amask != 0 || (screen->flags & SDL_HWSURFACE) != 0) return false;
    if (clip.x != 0 || clip.y != 0 || clip.w < image->w || clip.h < image->h) return false;
    if (!OnlyOpaqueOrClear(image)) return false;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return false;
    // Held apart from the format, which the stores could otherwise alias.
    const AnyLayout any{{f->Rmask, f->Rshift, f->Rloss}, {f->Gmask, f->Gshift, f->Gloss}, {f->Bmask, f->Bshift, f->Bloss}};
    if (f->Rmask == Layout565::red.mask && f->Gmask == Layout565::green.mask && f->Bmask == Layout565::blue.mask)
        DrawRows(image, screen, Layout565{});
    else
        DrawRows(image, screen, any);
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return true;
}
}

MapClass::MapClass()
{
    panel[0] = panel[1] = nullptr;
    srcRect = dstRect = SDL_Rect{0, 0, 0, 0};
    mapImage = SDL_CreateRGBSurface(kImageFlags, kScreenWidth, kScreenHeight, kImageDepth, kRedMask, kGreenMask,
                                    kBlueMask, kAlphaMask);
    panelX[0] = 0;
    panelX[1] = kScreenWidth;
    lastScore = 0;
    mapFile = nullptr;
    std::memset(mapNames, 0, sizeof mapNames);
    std::strcpy(mapNames[0], kEndToken);

    mapFile = OpenDataFile(kMapList);
    if (mapFile == nullptr) {
        std::puts("not open");
    } else {
        std::puts("open");
        const int tokens = ReadList();
        // A list too short to name two panels loads only what it names.
        for (int k = 0; k < kPanelCount && k < tokens; k++) panel[k] = LoadPanel(mapNames[k], mapImage);
        std::fclose(mapFile);
    }
    mapEnd = 0;
}

// Reads up to 100 white-space separated tokens and returns how many. A token too long for its
// slot ends the list before it; a list without "EOF" ends after its last token.
int MapClass::ReadList()
{
    int count = 0;
    bool tooLong = false;
    while (count < kMapSlots) {
        if (std::fscanf(mapFile, "%29s", mapNames[count]) != 1) break;
        const int next = std::fgetc(mapFile);
        if (next != EOF && !std::isspace(next)) {
            std::printf("map.ini: entry %d is longer than %d characters; the list ends before it\n", count + 1,
                        kMapNameSize - 1);
            tooLong = true;
            break;
        }
        count++;
    }
    std::strcpy(mapNames[count], kEndToken);
    if (!tooLong && ListEnd() == count)
        std::printf("map.ini: no EOF among the first %d entries; the list ends after them\n", count);
    return count;
}

int MapClass::ListEnd() const
{
    for (int i = 0; i <= kMapSlots; i++)
        if (std::strcmp(mapNames[i], kEndToken) == 0) return i;
    return kMapSlots;
}

MapClass::~MapClass()
{
    SDL_FreeSurface(mapImage);
    SDL_FreeSurface(panel[0]);
    SDL_FreeSurface(panel[1]);
}

int& MapClass::ListPosition()
{
    // The position in the list outlives the game: a retry continues the ring where it stopped.
    static int mapname = 0;
    return mapname;
}

void MapClass::UpdateMap(int score)
{
    int& mapname = ListPosition();

    const int step = score - lastScore;
    panelX[0] -= step;
    panelX[1] -= step;
    lastScore = score;

    // Rectangles first: a panel reloaded in this frame is blitted at its old place, where it
    // shows nothing.
    dstRect = SDL_Rect{0, 0, 0, 0};
    srcRect = SDL_Rect{static_cast<Sint16>(-panelX[0]), 0, static_cast<Uint16>(panelX[0] + kScreenWidth),
                       static_cast<Uint16>(kScreenHeight)};
    ReloadPanel(0, mapname);
    SDL_UpperBlit(panel[0], &srcRect, mapImage, &dstRect);

    dstRect = SDL_Rect{static_cast<Sint16>(panelX[1]), 0, 0, 0};
    srcRect = SDL_Rect{0, 0, static_cast<Uint16>(kScreenWidth - panelX[1]), static_cast<Uint16>(kScreenHeight)};
    ReloadPanel(1, mapname);
    SDL_UpperBlit(panel[1], &srcRect, mapImage, &dstRect);
}

// A panel that has left the screen is replaced by the next entry of the ring.
void MapClass::ReloadPanel(int k, int& mapname)
{
    if (panelX[k] >= -kScreenWidth || mapEnd != 0) return;
    // The list may have been edited between games; a position on or past its end starts it
    // over, as reaching the end always does. Only a list that begins with "EOF" stops the ring.
    if (mapname >= ListEnd()) mapname = 0;
    if (std::strcmp(mapNames[mapname], kEndToken) == 0) {
        mapEnd = 1;
        return;
    }
    panelX[k] = kScreenWidth;
    SDL_FreeSurface(panel[k]);
    panel[k] = LoadPanel(mapNames[mapname], mapImage);
    mapname++;
    if (std::strcmp(mapNames[mapname], kEndToken) == 0) mapname = 0;
}

void MapClass::DrawMap(SDL_Surface* screen)
{
    if (DrawTo16BitScreen(mapImage, screen)) return;
    SDL_UpperBlit(mapImage, nullptr, screen, nullptr);
}
