#include "TerrainDraw.h"

#include "PixelFormat.h"
#include "Simd.h"

namespace {
constexpr Uint32 kOpaque = 0xFF;
// An empty place of the composed image: opaque black. Over a backdrop it is left unpainted.
constexpr Uint32 kEmpty = kImageAlphaMask;

// One screen channel: where it sits and how many low bits of eight it loses.
struct Channel {
    Uint32 mask, shift, loss;
    // The channel as the blend leaves it at full alpha. The screen's channel is read back without
    // its lost low bits, as classic SDL reads it; roundUp is 1 where this SDL rounds up.
    Uint32 Blended(Uint32 source, Uint32 screenPixel, Uint32 roundUp) const
    {
        const Uint32 under = ((screenPixel & mask) >> shift) << loss;
        const Uint32 value = source + (roundUp & static_cast<Uint32>(source < under));
        return (value >> loss) << shift;
    }
};
struct Layout {
    Channel red, green, blue;
};
constexpr Layout kLayout565 = {{kRed565, 11, 3}, {kGreen565, 5, 2}, {kBlue565, 0, 3}};

Uint32 BlendPixel(Uint32 s, Uint32 d, const Layout& layout, Uint32 roundUp)
{
    return layout.red.Blended((s & kImageRedMask) >> 24, d, roundUp) | layout.green.Blended((s & kImageGreenMask) >> 16, d, roundUp) |
           layout.blue.Blended((s & kImageBlueMask) >> 8, d, roundUp);
}

// Pixels [x, w) of a row, one at a time: clear pixels leave the screen alone, and so do empty
// ones where SkipEmpty (a backdrop is under them).
template <bool SkipEmpty>
void DrawPixels(const Uint32* from, Uint16* to, int x, int w, const Layout& layout, Uint32 roundUp)
{
    for (; x < w; x++) {
        const Uint32 s = from[x];
        if ((s & kImageAlphaMask) != 0 && !(SkipEmpty && s == kEmpty))
            to[x] = static_cast<Uint16>(BlendPixel(s, to[x], layout, roundUp));
    }
}

// A pixel neither opaque nor clear from x on.
bool MixedFrom(const Uint32* from, int x, int w)
{
    Uint32 mixed = 0;
    for (; x < w; x++) {
        const Uint32 alpha = from[x] & kImageAlphaMask;
        mixed |= static_cast<Uint32>(alpha != 0 && alpha != kOpaque);
    }
    return mixed != 0;
}

using RowMixedFn = bool (*)(const Uint32* from, int w);
using DrawRowFn = void (*)(const Uint32* from, Uint16* to, int w, Uint32 roundUp);

bool RowMixedScalar(const Uint32* from, int w) { return MixedFrom(from, 0, w); }
template <bool SkipEmpty>
void DrawRowScalar(const Uint32* from, Uint16* to, int w, Uint32 roundUp)
{
    DrawPixels<SkipEmpty>(from, to, 0, w, kLayout565, roundUp);
}

#if defined(FARRUN_X86) || defined(FARRUN_WASM_SIMD)
// Pixels in 16-bit lanes, any width: the screen's channels expanded as SDL reads them, the source
// channels lifted one step where this SDL rounds up and the screen is brighter, packed to 5-6-5,
// the screen kept under clear pixels. The lanes are compared signed, in one instruction (there is
// no unsigned one); every value compared is at most 255, where the two agree.
template <typename V>
FARRUN_LANES_INLINE void Blend565(const V& red, const V& green, const V& blue, const V& a, const V& d, const V& round,
                                  V* out)
{
    typedef short Signed __attribute__((vector_size(sizeof(V))));
    const V underR = (d >> 11) << 3;
    const V underG = ((d >> 5) & 0x3F) << 2;
    const V underB = (d & 0x1F) << 3;
    const V r = red - ((V)((Signed)underR > (Signed)red) & round);
    const V g = green - ((V)((Signed)underG > (Signed)green) & round);
    const V b = blue - ((V)((Signed)underB > (Signed)blue) & round);
    const V blended = ((r << 8) & static_cast<Uint16>(kRed565)) | ((g << 3) & static_cast<Uint16>(kGreen565)) | (b >> 3);
    *out = a == 0 ? d : blended;
}

// The channels of pixels in 32-bit lanes, any width, each in its lane's low byte; the alpha zero
// where SkipEmpty and the pixel is empty: drawn as clear.
template <bool SkipEmpty, typename V>
FARRUN_LANES_INLINE void SplitPixels(const V& s, V* r, V* g, V* b, V* a)
{
    *r = s >> 24;
    *g = (s >> 16) & kOpaque;
    *b = (s >> 8) & kOpaque;
    *a = s & kOpaque;
    if (SkipEmpty) *a &= ~(V)(s == kEmpty);
}
#endif

#ifdef FARRUN_X86
__attribute__((target("sse2"))) bool RowMixedSse2(const Uint32* from, int w)
{
    const __m128i alpha = _mm_set1_epi32(kImageAlphaMask);
    __m128i ok = _mm_set1_epi32(-1);
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), alpha);
        ok = _mm_and_si128(ok, _mm_or_si128(_mm_cmpeq_epi32(a, _mm_setzero_si128()), _mm_cmpeq_epi32(a, alpha)));
    }
    return _mm_movemask_epi8(ok) != 0xFFFF || MixedFrom(from, x, w);
}

// Two groups of four 32-bit values packed to eight 16-bit lanes.
__attribute__((target("sse2"))) inline U16x8 Pack16(const U32x4 (&v)[2])
{
    return (U16x8)_mm_packs_epi32((__m128i)v[0], (__m128i)v[1]);
}

template <bool SkipEmpty>
__attribute__((target("sse2"))) void DrawRowSse2(const Uint32* from, Uint16* to, int w, Uint32 roundUp)
{
    const U16x8 round = roundUp != 0 ? ~U16x8{} : U16x8{};
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        U32x4 r[2], g[2], b[2], a[2];
        SplitPixels<SkipEmpty>((U32x4)_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), &r[0], &g[0], &b[0],
                               &a[0]);
        SplitPixels<SkipEmpty>((U32x4)_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x + 4)), &r[1], &g[1],
                               &b[1], &a[1]);
        __m128i* at = reinterpret_cast<__m128i*>(to + x);
        U16x8 out;
        Blend565(Pack16(r), Pack16(g), Pack16(b), Pack16(a), (U16x8)_mm_loadu_si128(at), round, &out);
        _mm_storeu_si128(at, (__m128i)out);
    }
    DrawPixels<SkipEmpty>(from, to, x, w, kLayout565, roundUp);
}

__attribute__((target("avx2"))) bool RowMixedAvx2(const Uint32* from, int w)
{
    const __m256i alpha = _mm256_set1_epi32(kImageAlphaMask);
    __m256i ok = _mm256_set1_epi32(-1);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x)), alpha);
        ok = _mm256_and_si256(ok, _mm256_or_si256(_mm256_cmpeq_epi32(a, _mm256_setzero_si256()), _mm256_cmpeq_epi32(a, alpha)));
    }
    return _mm256_movemask_epi8(ok) != -1 || MixedFrom(from, x, w);
}

// Two groups of eight 32-bit values packed to sixteen 16-bit lanes in pixel order (the AVX2 pack
// works within 128-bit halves).
__attribute__((target("avx2"))) inline U16x16 Pack16(const U32x8 (&v)[2])
{
    return (U16x16)_mm256_permute4x64_epi64(_mm256_packs_epi32((__m256i)v[0], (__m256i)v[1]), 0xD8);
}

template <bool SkipEmpty>
__attribute__((target("avx2"))) void DrawRowAvx2(const Uint32* from, Uint16* to, int w, Uint32 roundUp)
{
    const U16x16 round = roundUp != 0 ? ~U16x16{} : U16x16{};
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        U32x8 r[2], g[2], b[2], a[2];
        SplitPixels<SkipEmpty>((U32x8)_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x)), &r[0], &g[0],
                               &b[0], &a[0]);
        SplitPixels<SkipEmpty>((U32x8)_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x + 8)), &r[1], &g[1],
                               &b[1], &a[1]);
        __m256i* at = reinterpret_cast<__m256i*>(to + x);
        U16x16 out;
        Blend565(Pack16(r), Pack16(g), Pack16(b), Pack16(a), (U16x16)_mm256_loadu_si256(at), round, &out);
        _mm256_storeu_si256(at, (__m256i)out);
    }
    DrawPixels<SkipEmpty>(from, to, x, w, kLayout565, roundUp);
}
#endif

#ifdef FARRUN_WASM_SIMD
bool RowMixedWasm128(const Uint32* from, int w)
{
    const v128_t alpha = wasm_i32x4_splat(static_cast<int32_t>(kImageAlphaMask));
    v128_t ok = wasm_i32x4_splat(-1);
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        const v128_t a = wasm_v128_and(wasm_v128_load(from + x), alpha);
        ok = wasm_v128_and(ok, wasm_v128_or(wasm_i32x4_eq(a, wasm_i32x4_splat(0)), wasm_i32x4_eq(a, alpha)));
    }
    return !wasm_i32x4_all_true(ok) || MixedFrom(from, x, w);
}

// Two groups of four 32-bit values packed to eight 16-bit lanes (every value is at most 255, so
// the signed saturating narrow keeps it).
inline U16x8 Pack16(const U32x4 (&v)[2])
{
    return (U16x8)wasm_i16x8_narrow_i32x4((v128_t)v[0], (v128_t)v[1]);
}

template <bool SkipEmpty>
void DrawRowWasm128(const Uint32* from, Uint16* to, int w, Uint32 roundUp)
{
    const U16x8 round = roundUp != 0 ? ~U16x8{} : U16x8{};
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        U32x4 r[2], g[2], b[2], a[2];
        SplitPixels<SkipEmpty>((U32x4)wasm_v128_load(from + x), &r[0], &g[0], &b[0], &a[0]);
        SplitPixels<SkipEmpty>((U32x4)wasm_v128_load(from + x + 4), &r[1], &g[1], &b[1], &a[1]);
        U16x8 out;
        Blend565(Pack16(r), Pack16(g), Pack16(b), Pack16(a), (U16x8)wasm_v128_load(to + x), round, &out);
        wasm_v128_store(to + x, (v128_t)out);
    }
    DrawPixels<SkipEmpty>(from, to, x, w, kLayout565, roundUp);
}
#endif

struct RowLoops {
    RowMixedFn mixed;
    DrawRowFn draw;
};

template <bool SkipEmpty>
RowLoops LoopsFor(SimdLevel level)
{
#ifdef FARRUN_X86
    if (level == SimdLevel::kAvx2) return {RowMixedAvx2, DrawRowAvx2<SkipEmpty>};
    if (level == SimdLevel::kSse2) return {RowMixedSse2, DrawRowSse2<SkipEmpty>};
#endif
#ifdef FARRUN_WASM_SIMD
    if (level == SimdLevel::kWasm128) return {RowMixedWasm128, DrawRowWasm128<SkipEmpty>};
#endif
    (void)level;
    return {RowMixedScalar, DrawRowScalar<SkipEmpty>};
}

// The probe: every 8-bit value in every channel over a bright, a dark and a mid screen.
constexpr int kProbeW = 256;
constexpr Uint16 kProbeScreens[] = {0xFFFF, 0x0000, 0x8410, 0x7BEF, 0xA5A5};
constexpr int kProbeH = sizeof kProbeScreens / sizeof kProbeScreens[0];

TerrainRounding Probe()
{
    SDL_Surface* image = SDL_CreateRGBSurface(SDL_SWSURFACE, kProbeW, kProbeH, kImageDepth, kImageRedMask, kImageGreenMask, kImageBlueMask, kImageAlphaMask);
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, kProbeW, kProbeH, 16, kLayout565.red.mask,
                                               kLayout565.green.mask, kLayout565.blue.mask, 0);
    TerrainRounding found = TerrainRounding::kUnknown;
    if (image != nullptr && screen != nullptr && SDL_LockSurface(image) == 0) {
        for (int y = 0; y < kProbeH; y++)
            for (int x = 0; x < kProbeW; x++) {
                const Uint32 v = static_cast<Uint32>(x);
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch)[x] =
                    v << 24 | (255 - v) << 16 | ((v * 7) & 0xFF) << 8 | kOpaque;
                reinterpret_cast<Uint16*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch)[x] = kProbeScreens[y];
            }
        SDL_UnlockSurface(image);
        SDL_UpperBlit(image, nullptr, screen, nullptr);
        bool roundsUp = true, copies = true;
        for (int y = 0; y < kProbeH; y++)
            for (int x = 0; x < kProbeW; x++) {
                const Uint32 s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch)[x];
                const Uint32 got = reinterpret_cast<const Uint16*>(static_cast<const Uint8*>(screen->pixels) + y * screen->pitch)[x];
                roundsUp = roundsUp && got == BlendPixel(s, kProbeScreens[y], kLayout565, 1);
                copies = copies && got == BlendPixel(s, kProbeScreens[y], kLayout565, 0);
            }
        if (roundsUp) found = TerrainRounding::kRoundsUp;
        else if (copies) found = TerrainRounding::kCopies;
    }
    SDL_FreeSurface(image);
    SDL_FreeSurface(screen);
    return found;
}
}

TerrainRounding SdlTerrainRounding()
{
    // What this run's SDL does: asked once, as it cannot change while the process lives.
    static const TerrainRounding rounding = Probe();
    return rounding;
}

namespace {
// The terrain draw, with the empty places painted black or left to a backdrop.
template <bool SkipEmpty>
int DrawRows(SDL_Surface* image, SDL_Surface* screen)
{
    if (image == nullptr || screen == nullptr) return 0;
    const SDL_PixelFormat* f = screen->format;
    const SDL_PixelFormat* i = image->format;
    const SDL_Rect& clip = screen->clip_rect;
    if (i->BytesPerPixel != 4 || i->Rmask != kImageRedMask || i->Gmask != kImageGreenMask || i->Bmask != kImageBlueMask ||
        i->Amask != kImageAlphaMask)
        return 0;
    if (f->BytesPerPixel != 2 || f->Amask != 0 || (screen->flags & SDL_HWSURFACE) != 0) return 0;
    if (clip.x != 0 || clip.y != 0 || clip.w < image->w || clip.h < image->h) return 0;
    const TerrainRounding rounding = SdlTerrainRounding();
    if (rounding == TerrainRounding::kUnknown) return 0;
    const Uint32 roundUp = rounding == TerrainRounding::kRoundsUp ? 1 : 0;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return 0;
    // Held apart from the format, which the stores could otherwise alias.
    const Layout layout = {{f->Rmask, f->Rshift, f->Rloss}, {f->Gmask, f->Gshift, f->Gloss}, {f->Bmask, f->Bshift, f->Bloss}};
    const bool is565 = f->Rmask == kLayout565.red.mask && f->Gmask == kLayout565.green.mask && f->Bmask == kLayout565.blue.mask;
    const RowLoops loops = LoopsFor<SkipEmpty>(ActiveSimdLevel());
    int y = 0;
    for (; y < image->h; y++) {
        const Uint32* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(image->pixels) + y * image->pitch);
        Uint16* to = reinterpret_cast<Uint16*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
        if (loops.mixed(from, image->w)) break;
        if (is565)
            loops.draw(from, to, image->w, roundUp);
        else
            DrawPixels<SkipEmpty>(from, to, 0, image->w, layout, roundUp);
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return y;
}
}

int DrawTerrainRows(SDL_Surface* image, SDL_Surface* screen) { return DrawRows<false>(image, screen); }

int DrawTerrainOverBackdrop(SDL_Surface* image, SDL_Surface* screen) { return DrawRows<true>(image, screen); }
