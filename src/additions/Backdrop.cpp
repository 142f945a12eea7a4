#include "Backdrop.h"

#include <cstring>

#include "PixelFormat.h"

namespace {
constexpr int kScreenBytesPerPixel = 2;

bool SameFormat(const SDL_PixelFormat* a, const SDL_PixelFormat* b)
{
    return a->BitsPerPixel == b->BitsPerPixel && a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask &&
           a->Amask == b->Amask;
}

const Uint8* RowOf(const SDL_Surface* s, int y) { return static_cast<const Uint8*>(s->pixels) + y * s->pitch; }
}

Backdrop::Backdrop() : converted(nullptr) {}

Backdrop::Backdrop(const char* path) : converted(nullptr) { Load(path); }

Backdrop::~Backdrop() { SDL_FreeSurface(converted); }

void Backdrop::Load(const char* path)
{
    SDL_FreeSurface(converted);
    converted = nullptr;
    if (picture.LoadImage(path) == 0) return;
    // Converted now, so that no frame of play allocates: a screen in another format converts
    // again at its first draw.
    SDL_Surface* layout = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, kScreenDepth, kRed565, kGreen565, kBlue565, 0);
    if (layout != nullptr) converted = SDL_ConvertSurface(picture.surface, layout->format, SDL_SWSURFACE);
    SDL_FreeSurface(layout);
}

void Backdrop::Clear()
{
    SDL_FreeSurface(converted);
    converted = nullptr;
    picture.Free();
}

int Backdrop::OffsetFor(int score) const
{
    if (!Loaded()) return 0;
    const int w = picture.surface->w;
    const int column = (score / kBackdropSlowdown) % w;
    return column < 0 ? column + w : column;
}

// The picture in the screen's format: the one made at load unless the screen has another.
bool Backdrop::ConvertFor(SDL_Surface* screen)
{
    if (converted != nullptr && SameFormat(converted->format, screen->format)) return true;
    SDL_FreeSurface(converted);
    converted = SDL_ConvertSurface(picture.surface, screen->format, SDL_SWSURFACE);
    return converted != nullptr && converted->w > 0 && converted->h > 0;
}

bool Backdrop::Draw(SDL_Surface* screen, int w, int h, int score)
{
    if (!Loaded() || screen == nullptr) return false;
    if (screen->format->BytesPerPixel != kScreenBytesPerPixel || (screen->flags & SDL_HWSURFACE) != 0) return false;
    if (w > screen->w || h > screen->h || !ConvertFor(screen)) return false;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return false;
    const int offset = OffsetFor(score);
    // Each row in two copies where the picture is as wide as the screen: from the offset to the
    // picture's right edge, then from its left edge on.
    for (int y = 0; y < h; y++) {
        const Uint8* from = RowOf(converted, y % converted->h);
        Uint8* to = static_cast<Uint8*>(screen->pixels) + y * screen->pitch;
        int x = 0, column = offset;
        while (x < w) {
            const int n = converted->w - column < w - x ? converted->w - column : w - x;
            std::memcpy(to + x * kScreenBytesPerPixel, from + column * kScreenBytesPerPixel,
                        static_cast<size_t>(n) * kScreenBytesPerPixel);
            x += n;
            column = 0;
        }
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return true;
}
