#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SpriteClass.h"
#include "TestSupport.h"

TEST(Sprite, MissingFileSaysSoAndDrawsNothing)
{
    TempDir dir;
    CSprite sprite;
    int result = -1;
    const std::string out = CaptureStdout([&] { result = sprite.LoadImage("./Images/nothing.bmp"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "Not Found ./Images/nothing.bmp\n");
    EXPECT_EQ(sprite.surface, nullptr);
    SDL_Surface* dst = MakeMapImage();
    sprite.SetColorKey(0);
    sprite.Draw(0, 0, 0, 0, 32, 32, dst);
    EXPECT_EQ(getpixel(dst, 0, 0), 255u);
    SDL_FreeSurface(dst);
}

// Loading again replaces the picture: the first surface is freed whether the second load reads a
// picture or finds none. The test keeps a reference of its own to the first, to see the sprite
// let go of it.
TEST(Sprite, LoadingAgainFreesTheFirstPicture)
{
    TempDir dir;
    WriteSolidBmp(dir.Path() + "/a.bmp", 8, 8, {200, 10, 10});
    WriteSolidBmp(dir.Path() + "/b.bmp", 4, 4, {10, 200, 10});
    for (const char* second : {"./b.bmp", "./nothing.bmp"}) {
        SCOPED_TRACE(second);
        CSprite sprite;
        ASSERT_EQ(sprite.LoadImage("./a.bmp"), 1);
        SDL_Surface* first = sprite.surface;
        first->refcount++;
        CaptureStdout([&] { sprite.LoadImage(second); });
        EXPECT_EQ(first->refcount, 1) << "the sprite still holds its first picture";
        EXPECT_NE(sprite.surface, first);
        SDL_FreeSurface(first);
    }
}

namespace {
// A surface of the given depth whose every byte is zero, small and with padded rows, so that a
// probe which ignored the pitch would read the wrong row.
SDL_Surface* ZeroSurface(int w, int h, int depth)
{
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, depth, 0, 0, 0, 0);
    for (int y = 0; y < h; y++) std::memset(static_cast<Uint8*>(s->pixels) + y * s->pitch, 0, s->pitch);
    return s;
}

Uint8* PixelAt(SDL_Surface* s, int x, int y)
{
    return static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}
}

TEST(Probe, ReadsEveryPixelSizeInPlace)
{
    // Pixel (3, 7) of a 5x9 surface: rows of 5, 10, 15 or 20 bytes are padded to 8, 12, 16 and 20.
    struct Case { int depth; std::vector<Uint8> bytes; Uint32 expected; };
    const Uint16 half = 0xBEEF;
    const Uint32 word = 0xDEADBEEF;
    std::vector<Uint8> halfBytes(2), wordBytes(4);
    std::memcpy(halfBytes.data(), &half, 2);   // native byte order
    std::memcpy(wordBytes.data(), &word, 4);
    const Case cases[] = {
        {8, {0xAB}, 0xABu},                  // the palette index, not sign-extended
        {16, halfBytes, 0xBEEFu},
        {24, {0x11, 0x22, 0x33}, 0x332211u}, // first byte lowest, whatever the machine
        {32, wordBytes, 0xDEADBEEFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        SDL_Surface* s = ZeroSurface(5, 9, c.depth);
        ASSERT_EQ(s->format->BytesPerPixel, c.depth / 8);
        std::memcpy(PixelAt(s, 3, 7), c.bytes.data(), c.bytes.size());
        EXPECT_EQ(getpixel(s, 3, 7), c.expected);
        EXPECT_EQ(getpixel(s, 3, 6), 0u);
        EXPECT_EQ(getpixel(s, 2, 7), 0u);
        EXPECT_EQ(getpixel(s, 4, 7), 0u);
        SDL_FreeSurface(s);
    }
}

TEST(Probe, OutsideThePlayAreaReadsEmpty)
{
    // A surface larger than the play area: the bounds are the window's, not the surface's.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 500, 300, 32, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF);
    SDL_FillRect(s, nullptr, MapPixel({90, 160, 60}));
    *reinterpret_cast<Uint32*>(PixelAt(s, 419, 249)) = MapPixel({1, 2, 3});
    *reinterpret_cast<Uint32*>(PixelAt(s, 0, 0)) = MapPixel({4, 5, 6});
    struct Case { int x, y; Uint32 expected; };
    const Case cases[] = {
        {419, 249, MapPixel({1, 2, 3})}, {0, 0, MapPixel({4, 5, 6})}, {418, 249, MapPixel({90, 160, 60})},
        {420, 0, 255}, {0, 250, 255}, {-1, 0, 255}, {0, -1, 255}, {420, 249, 255}, {419, 250, 255},
        {450, 10, 255}, {10, 280, 255}, {-100000, 5, 255}, {5, 100000, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(getpixel(s, c.x, c.y), c.expected);
    }
    SDL_FreeSurface(s);
}

namespace {
// Sprite pixel (x, y) of the 16x16 fixture: every pixel its own colour, none of them black.
Rgb SpritePixel(int x, int y) { return {Uint8(16 * x), Uint8(16 * y), 200}; }
}

TEST(Sprite, DrawsOnlyTheOverlapOfImageAndTarget)
{
    TempDir dir;
    ASSERT_TRUE(WriteBmp24("sprite.bmp", 16, 16, SpritePixel));
    CSprite sprite;
    ASSERT_EQ(sprite.LoadImage("sprite.bmp"), 1);
    // Destination, source corner, size; and the sprite pixels that must appear.
    struct Case { const char* name; int x, y, sx, sy, w, h; };
    const Case cases[] = {
        {"whole", 20, 30, 0, 0, 16, 16},
        {"left of the target", -5, 2, 0, 0, 16, 16},
        {"above the target", 7, -9, 0, 0, 16, 16},
        {"source past the image", 3, 4, 8, 8, 16, 16},
        {"past the target's corner", 415, 245, 0, 0, 16, 16},
        {"part of the image", 100, 100, 4, 2, 6, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* dst = MakeMapImage();
        sprite.Draw(c.x, c.y, c.sx, c.sy, c.w, c.h, dst);
        int drawn = 0;
        for (int y = 0; y < 250; y++) {
            for (int x = 0; x < 420; x++) {
                const int u = x - c.x + c.sx, v = y - c.y + c.sy;
                const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && u < 16 && v < 16;
                const Uint32 expected = inside ? MapPixel(SpritePixel(u, v)) : 255u;
                drawn += inside;
                if (getpixel(dst, x, y) != expected) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " reads " << std::hex << getpixel(dst, x, y)
                                  << ", expected " << expected;
                    y = 250;
                    break;
                }
            }
        }
        EXPECT_GT(drawn, 0);
        SDL_FreeSurface(dst);
    }
}

TEST(Sprite, ColourKeyZeroLeavesBlackOut)
{
    TempDir dir;
    // Black on the diagonal, white elsewhere.
    ASSERT_TRUE(WriteBmp24("keyed.bmp", 8, 8, [](int x, int y) { return x == y ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; }));
    for (bool keyed : {false, true}) {
        SCOPED_TRACE(keyed);
        CSprite sprite;
        ASSERT_EQ(sprite.LoadImage("keyed.bmp"), 1);
        if (keyed) sprite.SetColorKey(0);
        SDL_Surface* dst = MakeMapImage();
        FillSolid(dst, 0, 0, 420, 250, {90, 160, 60});
        sprite.Draw(0, 0, 0, 0, 8, 8, dst);
        EXPECT_EQ(getpixel(dst, 3, 3), keyed ? MapPixel({90, 160, 60}) : 255u);
        EXPECT_EQ(getpixel(dst, 4, 3), MapPixel({255, 255, 255}));
        SDL_FreeSurface(dst);
    }
}

TEST(Sprite, KeyCheckTestsBits)
{
    struct Case { int keys, mask; bool held; };
    const Case cases[] = {
        {KEY_UP | KEY_RIGHT, KEY_RIGHT, true}, {KEY_UP, KEY_RIGHT, false}, {0, KEY_UP, false},
        {KEY_LEFT, KEY_LEFT | KEY_RIGHT, true}, {0xFF, 0, false}, {KEY_X, KEY_Z, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " & " << c.mask);
        EXPECT_EQ(KeyCheck(c.keys, c.mask) != 0, c.held);
    }
}

// Bit-field masks: only the layouts every runtime reads alike load (5-6-5 and 5-5-5 at 16 bits,
// 8-8-8 at 32); any other is refused before SDL sees it, as other bad pictures are, with the
// "Not Found" line. An uncompressed picture whose pixels do not follow its header at once has its
// masks read too, from the same place.
TEST(Sprite, OnlyBitFieldMasksEveryRuntimeReads)
{
    struct Case {
        const char* what;
        std::vector<Uint8> bytes;
        bool loads;
    };
    const std::vector<Uint8> uncompressedGap = BmpBytes(13, 7, 32, [](int x, int y) { return Rgb{Uint8(x * 9), Uint8(y * 30), 7}; });
    // Twelve bytes between header and pixels, where classic SDL reads the masks; the offset says so.
    const auto withGap = [](std::vector<Uint8> bytes, Uint32 red, Uint32 green, Uint32 blue) {
        const Uint32 dataAt = bytes[kBmpDataAt] | (bytes[kBmpDataAt + 1] << 8);
        bytes.insert(bytes.begin() + dataAt, 12, 0);
        PutLe32(bytes, kBmpDataAt, dataAt + 12);
        PutLe32(bytes, kBmpFileSizeAt, static_cast<Uint32>(bytes.size()));
        PutLe32(bytes, 54, red);
        PutLe32(bytes, 58, green);
        PutLe32(bytes, 62, blue);
        return bytes;
    };
    const Case cases[] = {
        {"16 bits, 5-6-5", BitFieldsBmpBytes(13, 7, 16, 0xF800, 0x07E0, 0x001F), true},
        {"16 bits, 5-5-5", BitFieldsBmpBytes(13, 7, 16, 0x7C00, 0x03E0, 0x001F), true},
        {"32 bits, 8-8-8", BitFieldsBmpBytes(13, 7, 32, 0xFF0000, 0xFF00, 0xFF), true},
        {"32 bits, 10-10-10", BitFieldsBmpBytes(13, 7, 32, 0x3FF00000, 0xFFC00, 0x3FF), false},
        {"32 bits, 8-8-8 blue first", BitFieldsBmpBytes(13, 7, 32, 0xFF, 0xFF00, 0xFF0000), false},
        {"32 bits, 5-6-5", BitFieldsBmpBytes(13, 7, 32, 0xF800, 0x07E0, 0x001F), false},
        {"16 bits, 4-4-4", BitFieldsBmpBytes(13, 7, 16, 0x0F00, 0x00F0, 0x000F), false},
        {"16 bits, no masks", BitFieldsBmpBytes(13, 7, 16, 0, 0, 0), false},
        {"uncompressed, 8-8-8 before a gap", withGap(uncompressedGap, 0xFF0000, 0xFF00, 0xFF), true},
        {"uncompressed, zeros before a gap", withGap(uncompressedGap, 0, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir.Path() + "/in.bmp", c.bytes);
        CSprite sprite;
        int result = -1;
        const std::string out = CaptureStdout([&] { result = sprite.LoadImage("./in.bmp"); });
        EXPECT_EQ(result, c.loads ? 1 : 0);
        EXPECT_EQ(out, c.loads ? "" : "Not Found ./in.bmp\n");
        if (c.loads) {
            ASSERT_NE(sprite.surface, nullptr);
            EXPECT_EQ(sprite.surface->w, 13);
            EXPECT_EQ(sprite.surface->h, 7);
        }
    }
}
