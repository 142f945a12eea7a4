#include "Present.h"

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BmpFile.h"
#include "Clock.h"
#include "DataFiles.h"
#include "Options.h"
#include "PixelFormat.h"
#include "Simd.h"

namespace {
constexpr const char* kCaption = "Farrun";
// With no X display, SDL would fall back to a driver without a window: classic SDL 1.2 draws
// into the terminal with libcaca (or ends the process when there is no terminal), sdl12-compat
// picks SDL 2's offscreen driver and plays unseen. Asking for X11 makes that "Can Not Init".
// A driver the user names in SDL_VIDEODRIVER still wins.
constexpr const char* kVideoDriverVar = "SDL_VIDEODRIVER";
constexpr const char* kWindowDriver = "x11";
// SDL 1.2 places a new window (and one coming back from fullscreen) at the desktop's centre when
// asked; a position the player gave SDL themselves wins.
constexpr const char* kCentredVar = "SDL_VIDEO_CENTERED";
constexpr const char* kWindowPosVar = "SDL_VIDEO_WINDOW_POS";
constexpr Uint32 kWindowFlags = SDL_HWSURFACE;
constexpr const char* kNoDisplayDriver = "dummy";
constexpr int kDesktopShareTenths = 9;   // the default window fills at most 9/10 of the desktop
constexpr int kColours = 65536;
constexpr int kTableSide = 256;          // all 65,536 colours as a 256x256 surface

// One 5-6-5 colour by the formula.
Uint32 Convert(Uint32 p, const Conversion& c)
{
    const Uint32 r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    Uint32 r8 = r << 3, g8 = g << 2, b8 = b << 3;
    if (c.repeat) {
        r8 |= r >> 2;
        g8 |= g >> 4;
        b8 |= b >> 2;
    }
    return r8 << c.redShift | g8 << c.greenShift | b8 << c.blueShift | c.extra;
}

void ConvertScalar(const Uint16* from, Uint32* to, int w, const Conversion& c, const Uint32* table, bool formulaExact)
{
    if (formulaExact) {
        for (int x = 0; x < w; x++) to[x] = Convert(from[x], c);
    } else {
        for (int x = 0; x < w; x++) to[x] = table[from[x]];
    }
}

#ifdef FARRUN_X86
// Each lane of p a 5-6-5 pixel: its three channels widened to eight bits, their top bits
// repeated below where repeat is all ones, as SDL widens them. Any lane size and width.
template <typename V>
FARRUN_LANES_INLINE void Expand565(const V& p, const V& repeat, V* r8, V* g8, V* b8)
{
    const V r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
    *r8 = (r << 3) | ((r >> 2) & repeat);
    *g8 = (g << 2) | ((g >> 4) & repeat);
    *b8 = (b << 3) | ((b >> 2) & repeat);
}

// 5-6-5 pixels in 32-bit lanes to the window's format.
template <typename V>
FARRUN_LANES_INLINE void ConvertLanes(const V& p, const Conversion& c, const V& repeat, V* out)
{
    V r8, g8, b8;
    Expand565(p, repeat, &r8, &g8, &b8);
    *out = (r8 << c.redShift) | (g8 << c.greenShift) | (b8 << c.blueShift) | c.extra;
}

// 5-6-5 pixels in 16-bit lanes to the two halves of the usual layout (red at 16, green at 8, blue
// at 0): green and blue below, red and SDL's bits above, to be interleaved into 32-bit pixels.
template <typename V>
FARRUN_LANES_INLINE void XrgbHalves(const V& p, const V& repeat, Uint16 extraHigh, V* low, V* high)
{
    V r8, g8, b8;
    Expand565(p, repeat, &r8, &g8, &b8);
    *low = (g8 << 8) | b8;
    *high = r8 | extraHigh;
}

__attribute__((target("sse2"))) void ConvertSse2(const Uint16* from, Uint32* to, int w, const Conversion& c)
{
    const U32x4 repeat = c.repeat ? ~U32x4{} : U32x4{};   // all ones where the low bits repeat
    const Conversion k = c;   // a copy no store can alias: its shifts stay in registers
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        U32x4 low, high;
        ConvertLanes((U32x4)_mm_unpacklo_epi16(p, zero), k, repeat, &low);
        ConvertLanes((U32x4)_mm_unpackhi_epi16(p, zero), k, repeat, &high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), (__m128i)low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), (__m128i)high);
    }
    for (; x < w; x++) to[x] = Convert(from[x], c);
}

// Sixteen pixels into the usual layout: worked on in 16-bit lanes, then interleaved into 32-bit
// pixels, half the work of the general loop.
__attribute__((target("avx2"))) void ConvertXrgbAvx2(const Uint16* from, Uint32* to, int w, const Conversion& c)
{
    const U16x16 repeat = c.repeat ? ~U16x16{} : U16x16{};   // all ones where the low bits repeat
    const Uint16 extraHigh = static_cast<Uint16>(c.extra >> 16);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        U16x16 low, high;
        XrgbHalves((U16x16)_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x)), repeat, extraHigh,
                   &low, &high);
        // The unpacks work within 128-bit halves: pixels 0-3 and 8-11, then 4-7 and 12-15.
        const __m256i a = _mm256_unpacklo_epi16((__m256i)low, (__m256i)high);
        const __m256i z = _mm256_unpackhi_epi16((__m256i)low, (__m256i)high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_permute2x128_si256(a, z, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x + 8), _mm256_permute2x128_si256(a, z, 0x31));
    }
    for (; x < w; x++) to[x] = Convert(from[x], c);
}

__attribute__((target("sse2"))) void ConvertXrgbSse2(const Uint16* from, Uint32* to, int w, const Conversion& c)
{
    const U16x8 repeat = c.repeat ? ~U16x8{} : U16x8{};   // all ones where the low bits repeat
    const Uint16 extraHigh = static_cast<Uint16>(c.extra >> 16);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        U16x8 low, high;
        XrgbHalves((U16x8)_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), repeat, extraHigh,
                   &low, &high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_unpacklo_epi16((__m128i)low, (__m128i)high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), _mm_unpackhi_epi16((__m128i)low, (__m128i)high));
    }
    for (; x < w; x++) to[x] = Convert(from[x], c);
}

__attribute__((target("avx2"))) void ConvertAvx2(const Uint16* from, Uint32* to, int w, const Conversion& c)
{
    const U32x8 repeat = c.repeat ? ~U32x8{} : U32x8{};   // all ones where the low bits repeat
    const Conversion k = c;   // a copy no store can alias: its shifts stay in registers
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        U32x8 out;
        ConvertLanes((U32x8)_mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x))), k,
                     repeat, &out);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), (__m256i)out);
    }
    for (; x < w; x++) to[x] = Convert(from[x], c);
}
#endif

// Each pixel of a row repeated n times across.
template <typename Pixel, int N>
void Widen(const Pixel* from, Pixel* to, int w)
{
    for (int x = 0; x < w; x++)
        for (int k = 0; k < N; k++) to[x * N + k] = from[x];
}

template <typename Pixel>
void WidenAny(const Pixel* from, Pixel* to, int w, int n)
{
    switch (n) {
    case 1: std::memcpy(to, from, sizeof(Pixel) * w); return;
    case 2: Widen<Pixel, 2>(from, to, w); return;
    case 3: Widen<Pixel, 3>(from, to, w); return;
    case 4: Widen<Pixel, 4>(from, to, w); return;
    default:
        for (int x = 0; x < w; x++)
            for (int k = 0; k < n; k++) to[x * n + k] = from[x];
    }
}

// SDL's dummy driver has no display: no desktop to fit (sdl12-compat reports one anyway) and no
// display format to match (sdl12-compat would pick 32 bits). There both runtimes keep the
// original 16-bit 420x250 surface unless asked otherwise, so the headless game is the same on both.
bool HasDisplay()
{
    char name[32] = "";
    return SDL_VideoDriverName(name, sizeof name) == nullptr || std::strcmp(name, kNoDisplayDriver) != 0;
}

Uint8* PixelAt(SDL_Surface* s, int x, int y)
{
    return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

bool Is565(const SDL_PixelFormat* f)
{
    return f->BytesPerPixel == 2 && f->Rmask == kRed565 && f->Gmask == kGreen565 && f->Bmask == kBlue565;
}
}

void ConvertRow565(const Uint16* from, Uint32* to, int w, const Conversion& c, const Uint32* table, bool formulaExact)
{
#ifdef FARRUN_X86
    if (formulaExact) {
        const SimdLevel level = ActiveSimdLevel();
        const bool xrgb = c.redShift == 16 && c.greenShift == 8 && c.blueShift == 0 && (c.extra & 0xFFFF) == 0;
        if (level == SimdLevel::kAvx2) return xrgb ? ConvertXrgbAvx2(from, to, w, c) : ConvertAvx2(from, to, w, c);
        if (level == SimdLevel::kSse2) return xrgb ? ConvertXrgbSse2(from, to, w, c) : ConvertSse2(from, to, w, c);
    }
#endif
    ConvertScalar(from, to, w, c, table, formulaExact);
}

int DesktopFitScale(int w, int h)
{
    int n = kMaxScale;
    while (n > kMinScale && (kScreenWidth * n * 10 > w * kDesktopShareTenths || kScreenHeight * n * 10 > h * kDesktopShareTenths))
        n--;
    return n;
}

int ScreenFitScale(int w, int h)
{
    const int n = w / kScreenWidth < h / kScreenHeight ? w / kScreenWidth : h / kScreenHeight;
    return n < kMinScale ? kMinScale : n;
}

Present::Present()
{
    window = nullptr;
    icon = nullptr;
    frame = nullptr;
    ownFrame = false;
    scale = 1;
    left = top = 0;
    fromX = fromY = 0;
    shownW = kScreenWidth;
    shownH = kScreenHeight;
    fullscreen = false;
    windowScale = 1;
    desktopW = desktopH = 0;
    requestDepth = kScreenDepth;
    formulaExact = false;
    conversion = Conversion{0, 0, 0, false, 0};
}

Present::~Present() { Close(); }

void Present::Close()
{
    if (ownFrame) SDL_FreeSurface(frame);
    frame = nullptr;
    ownFrame = false;
    window = nullptr;
}

bool Present::OpenWindow(int scaleOption, bool startFullscreen)
{
    setenv(kVideoDriverVar, kWindowDriver, 0);
    if (getenv(kWindowPosVar) == nullptr) setenv(kCentredVar, "1", 0);
    const bool started = SDL_Init(SDL_INIT_VIDEO) >= 0;
    ClockSdlStarted();   // SDL's tick count starts again with SDL, whether or not the video did
    if (!started) return false;
    icon = CheckLoaded(SDL_LoadBMP_RW(OpenBmp(kIconFile, kIconMostSide), 1));
    SDL_WM_SetIcon(icon, nullptr);
    SDL_WM_SetCaption(kCaption, nullptr);
    if (!Open(scaleOption, startFullscreen)) return false;
    // The screens draw only their pictures, so the window must start black. sdl12-compat can
    // hand a retry the previous game's screen memory, last frame and all.
    SDL_FillRect(frame, nullptr, 0);
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void Present::CloseWindow()
{
    Close();
    SDL_Quit();
    SDL_FreeSurface(icon);
    icon = nullptr;
}

bool Present::Open(int scaleOption, bool startFullscreen)
{
    // Before the first mode is set, SDL reports the desktop's own size.
    const SDL_VideoInfo* info = HasDisplay() ? SDL_GetVideoInfo() : nullptr;
    desktopW = info != nullptr ? info->current_w : 0;
    desktopH = info != nullptr ? info->current_h : 0;
    windowScale = scaleOption >= kMinScale ? scaleOption : DesktopFitScale(desktopW, desktopH);
    return SetMode(startFullscreen);
}

bool Present::SetMode(bool full)
{
    int w = kScreenWidth * windowScale, h = kScreenHeight * windowScale;
    Uint32 flags = kWindowFlags | (HasDisplay() ? SDL_ANYFORMAT : 0);
    if (full) {
        flags |= SDL_FULLSCREEN;
        SDL_Rect** modes = SDL_ListModes(nullptr, flags);
        if (desktopW > 0 && desktopH > 0) {
            w = desktopW;
            h = desktopH;
        } else if (modes != nullptr && modes != reinterpret_cast<SDL_Rect**>(-1) && modes[0] != nullptr) {
            w = modes[0]->w;
            h = modes[0]->h;
        }
    }
    SDL_Surface* shown = SDL_SetVideoMode(w, h, requestDepth, flags);
    // A display format the conversion does not know (8 or 24 bits, 5-5-5): 16 bits as before,
    // which SDL converts itself on every flip.
    if (shown != nullptr && shown->format->BytesPerPixel != 4 && !Is565(shown->format))
        shown = SDL_SetVideoMode(w, h, kScreenDepth, flags & ~SDL_ANYFORMAT);
    if (shown == nullptr) return false;
    window = shown;
    fullscreen = full;
    scale = full ? ScreenFitScale(window->w, window->h) : windowScale;
    left = (window->w - kScreenWidth * scale) / 2;
    top = (window->h - kScreenHeight * scale) / 2;
    // A screen smaller than the picture at 1x shows its middle, cropped.
    fromX = left < 0 ? -left : 0;
    fromY = top < 0 ? -top : 0;
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    shownW = std::min(kScreenWidth, window->w / scale);
    shownH = std::min(kScreenHeight, window->h / scale);
    const bool direct = !full && scale == 1 && Is565(window->format) && window->w == kScreenWidth && window->h == kScreenHeight;
    if (direct && frame == nullptr) {
        frame = window;
    } else if (!ownFrame) {
        SDL_Surface* own = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, kScreenDepth, kRed565, kGreen565, kBlue565, 0);
        if (own == nullptr) return false;
        SDL_FillRect(own, nullptr, 0);
        frame = own;
        ownFrame = true;
    }
    // The border of a fullscreen picture, and a new window's first frame, are black.
    if (frame != window) SDL_FillRect(window, nullptr, 0);
    if (window->format->BytesPerPixel == 4) LearnConversion();
    row.assign(kScreenWidth, 0);
    lastShown.clear();
    return true;
}

void Present::LearnConversion() { formulaExact = ::LearnConversion(window->format, &toWindow, &conversion); }

bool LearnConversion(const SDL_PixelFormat* f, std::vector<Uint32>* table, Conversion* conversion)
{
    table->assign(kColours, 0);
    bool exact = false;
    SDL_Surface* all = SDL_CreateRGBSurface(SDL_SWSURFACE, kTableSide, kTableSide, kScreenDepth, kRed565, kGreen565, kBlue565, 0);
    SDL_Surface* out = SDL_CreateRGBSurface(SDL_SWSURFACE, kTableSide, kTableSide, 32, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (all != nullptr && out != nullptr) {
        for (int c = 0; c < kColours; c++)
            reinterpret_cast<Uint16*>(PixelAt(all, c % kTableSide, c / kTableSide))[0] = static_cast<Uint16>(c);
        SDL_UpperBlit(all, nullptr, out, nullptr);
        std::vector<Uint32>& t = *table;
        for (int c = 0; c < kColours; c++) t[c] = reinterpret_cast<Uint32*>(PixelAt(out, c % kTableSide, c / kTableSide))[0];
        const Uint32 channels = f->Rmask | f->Gmask | f->Bmask;
        *conversion = Conversion{f->Rshift, f->Gshift, f->Bshift, (t[kColours - 1] & f->Rmask) == f->Rmask, t[0] & ~channels};
        exact = f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
        for (int c = 0; c < kColours && exact; c++) exact = Convert(static_cast<Uint32>(c), *conversion) == t[c];
    }
    SDL_FreeSurface(all);
    SDL_FreeSurface(out);
    return exact;
}

void Present::Show()
{
    if (frame != window) Enlarge();
    WindowFlip()(window);
}

FlipFunction& WindowFlip()
{
    static FlipFunction flip = SDL_Flip;   // replaced by tests
    return flip;
}

// One pass over the picture: each row converted (32-bit windows), widened n times into the
// window, and that row copied n - 1 times below. A row the window already shows as it is now is
// left alone: the sky and the still parts of a frame cost nothing, which at 3x is most of the
// cost of showing (the window keeps its pixels between flips; only this function draws there).
void Present::Enlarge()
{
    if (SDL_MUSTLOCK(window) && SDL_LockSurface(window) < 0) return;
    const int bytes = window->format->BytesPerPixel;
    const int rowBytes = shownW * scale * bytes;
    const bool whole = lastShown.empty();   // a new mode: the window shows nothing of the frame yet
    if (whole) lastShown.assign(static_cast<size_t>(shownW) * shownH, 0);
    for (int y = 0; y < shownH; y++) {
        const Uint16* from = reinterpret_cast<const Uint16*>(PixelAt(frame, fromX, fromY + y));
        if (RowShown(y, from, whole)) continue;
        Uint8* to = PixelAt(window, left, top + y * scale);
        if (bytes == 4) {
            Uint32* wide = reinterpret_cast<Uint32*>(to);
            if (scale == 1) {
                ConvertRow565(from, wide, shownW, conversion, toWindow.data(), formulaExact);
            } else {
                ConvertRow565(from, row.data(), shownW, conversion, toWindow.data(), formulaExact);
                WidenAny(row.data(), wide, shownW, scale);
            }
        } else {
            WidenAny(from, reinterpret_cast<Uint16*>(to), shownW, scale);
        }
        for (int k = 1; k < scale; k++) std::memcpy(to + k * window->pitch, to, rowBytes);
    }
    if (SDL_MUSTLOCK(window)) SDL_UnlockSurface(window);
}

// True when the window shows row y of the frame as it is now (never when it shows nothing yet);
// otherwise the row is noted as shown, for the caller draws it.
bool Present::RowShown(int y, const Uint16* from, bool whole)
{
    Uint16* last = lastShown.data() + static_cast<size_t>(y) * shownW;
    const size_t bytes = static_cast<size_t>(shownW) * sizeof(Uint16);
    if (!whole && std::memcmp(last, from, bytes) == 0) return true;
    std::memcpy(last, from, bytes);
    return false;
}

bool Present::ToggleFullscreen()
{
    const bool was = fullscreen;
    // The picture must outlive the old window: a frame that was the window becomes our own.
    if (!ownFrame) {
        SDL_Surface* own = SDL_CreateRGBSurface(SDL_SWSURFACE, kScreenWidth, kScreenHeight, kScreenDepth, kRed565, kGreen565, kBlue565, 0);
        if (own == nullptr) return false;
        for (int y = 0; y < kScreenHeight; y++) std::memcpy(PixelAt(own, 0, y), PixelAt(frame, 0, y), kScreenWidth * 2);
        frame = own;
        ownFrame = true;
    }
    if (SetMode(!was)) return true;
    std::printf("Cannot switch to %s: %s; staying %s\n", was ? "a window" : "fullscreen", SDL_GetError(),
                was ? "fullscreen" : "in the window");
    SetMode(was);
    return false;
}
