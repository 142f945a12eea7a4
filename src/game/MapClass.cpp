#include "MapClass.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "DataFiles.h"
#include "Files.h"
#include "PixelFormat.h"
#include "SpriteClass.h"
#include "TerrainDraw.h"

namespace {
constexpr const char* kEndToken = "EOF";
constexpr Uint32 kImageFlags = SDL_HWSURFACE | SDL_DOUBLEBUF;

// A panel's own alpha never reaches the composed image, where alpha tells empty from solid: a
// 32-bit panel saved with an alpha channel (transparent black) plays like a 24-bit one. Classic
// SDL 1.2 drops a BMP's alpha mask when it loads it; SDL 2 under sdl12-compat keeps it, and the
// conversion would copy it.
void MakeOpaque(SDL_Surface* kept)
{
    for (int y = 0; y < kept->h; y++) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(kept->pixels) + y * kept->pitch);
        for (int x = 0; x < kept->w; x++) row[x] |= kImageAlphaMask;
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

// A panel that gives no picture leaves the runner no ground where it shows: it is named on
// standard error, once a run for each panel however often the ring comes round to it. The list's
// end, which the first two loads take as a name when the list is that short, is no panel.
void NameRefusedPanel(const char* path, const char* why, std::set<std::string>& named)
{
    if (std::strcmp(path, kEndToken) == 0) return;
    if (!named.insert(path).second) return;
    std::fprintf(stderr, "farrun: panel %s %s; the runner meets no ground where it shows\n", ShownText(path).c_str(), why);
}


}

SDL_Surface* MapClass::LoadPanel(const char* path)
{
    const char* why = kRefusedMissing;
    SDL_Surface* loaded = CheckLoaded(SDL_LoadBMP_RW(OpenBmp(path, kPictureMostSide, &why), 1));
    if (loaded == nullptr) NameRefusedPanel(path, why, *panelsNamed);
    return KeepInImageFormat(loaded, mapImage);
}

MapClass::MapClass(std::set<std::string>* namedBefore)
    : panelsNamed(namedBefore != nullptr ? namedBefore : &namedHere)
{
    panel[0] = panel[1] = nullptr;
    srcRect = dstRect = SDL_Rect{0, 0, 0, 0};
    mapImage = SDL_CreateRGBSurface(kImageFlags, kScreenWidth, kScreenHeight, kImageDepth, kImageRedMask, kImageGreenMask,
                                    kImageBlueMask, kImageAlphaMask);
    panelX[0] = 0;
    panelX[1] = kScreenWidth;
    lastScore = 0;
    mapFile = nullptr;
    std::memset(mapNames, 0, sizeof mapNames);
    std::strcpy(mapNames[0], kEndToken);

    mapFile = OpenDataFile(kMapListFile);
    if (mapFile == nullptr) {
        std::puts("not open");
    } else {
        std::puts("open");
        const int tokens = ReadList();
        // A list too short to name two panels loads only what it names.
        for (int k = 0; k < kPanelCount && k < tokens; k++) panel[k] = LoadPanel(mapNames[k]);
        std::fclose(mapFile);
    }
    mapEnd = 0;
    // Learn how this SDL blends before play, so no frame pays for the question.
    SdlTerrainRounding();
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
    panel[k] = LoadPanel(mapNames[mapname]);
    mapname++;
    if (std::strcmp(mapNames[mapname], kEndToken) == 0) mapname = 0;
}

// Our own exact loop draws what it can; SDL's blit draws the rest (from the first row holding a
// half-transparent pixel on, or everything on a screen the loop does not handle). With a backdrop
// the sky is laid first, scrolled for the score the terrain was composed at, and the terrain's
// empty places leave it showing; where SDL's blit has to draw, they are black as without it.
void MapClass::DrawMap(SDL_Surface* screen, Backdrop* sky)
{
    const bool over = sky != nullptr && mapImage != nullptr && sky->Draw(screen, mapImage->w, mapImage->h, lastScore);
    const int drawn = over ? DrawTerrainOverBackdrop(mapImage, screen) : DrawTerrainRows(mapImage, screen);
    if (mapImage == nullptr || drawn == mapImage->h) return;
    SDL_Rect from = {0, static_cast<Sint16>(drawn), static_cast<Uint16>(mapImage->w), static_cast<Uint16>(mapImage->h - drawn)};
    SDL_Rect to = {0, static_cast<Sint16>(drawn), 0, 0};
    SDL_UpperBlit(mapImage, &from, screen, &to);
}
