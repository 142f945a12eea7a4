// Writes the seed corpus of the BMP fuzz target into a directory: small pictures of every kind a
// loader meets, honest and broken. Every depth; short and missing palettes; bitfields; the OS/2
// core header and the V4/V5 headers with alpha; RLE8 and RLE4; top-down; zero sizes; bad data
// offsets; truncations; and the lying headers the guard refuses.
//
//   bmp_seeds DIRECTORY

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One picture: the header kind by its size (12 the OS/2 core header, 40, 108 V4, 124 V5), the
// size (a negative height is top-down), masks for bitfields and V4/V5 headers, palette entries
// and the pixel bytes as given.
struct Picture {
    uint32_t infoSize = 40;
    int32_t width = 13, height = 7;
    int bits = 24;
    uint32_t compression = kRgb;
    uint32_t masks[4] = {0, 0, 0, 0};   // red, green, blue, alpha
    int paletteEntries = 0;
    Bytes pixels;                       // empty: rows of a pattern, padded as the depth needs
};

int RowBytes(const Picture& p) { return ((p.width * p.bits + 31) / 32) * 4; }

Bytes Pattern(const Picture& p)
{
    const int h = p.height < 0 ? -p.height : p.height;
    Bytes rows(static_cast<size_t>(RowBytes(p)) * h);
    for (size_t i = 0; i < rows.size(); i++) rows[i] = static_cast<uint8_t>(i * 37 + (i / 7) * 11);
    return rows;
}

Bytes Build(const Picture& p)
{
    const bool core = p.infoSize == 12;
    const size_t maskBytes = !core && p.infoSize == 40 && p.compression == kBitFields ? 12 : 0;
    const size_t entryBytes = core ? 3 : 4;
    const size_t dataAt = 14 + p.infoSize + maskBytes + entryBytes * p.paletteEntries;
    const Bytes pixels = p.pixels.empty() ? Pattern(p) : p.pixels;
    Bytes b(dataAt + pixels.size(), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, static_cast<uint32_t>(dataAt));
    Put32(b, 14, p.infoSize);
    if (core) {
        Put16(b, 18, static_cast<uint32_t>(p.width));
        Put16(b, 20, static_cast<uint32_t>(p.height));
        Put16(b, 22, 1);
        Put16(b, 24, static_cast<uint32_t>(p.bits));
    } else {
        Put32(b, 18, static_cast<uint32_t>(p.width));
        Put32(b, 22, static_cast<uint32_t>(p.height));
        Put16(b, 26, 1);
        Put16(b, 28, static_cast<uint32_t>(p.bits));
        Put32(b, 30, p.compression);
        Put32(b, 34, static_cast<uint32_t>(pixels.size()));
        Put32(b, 46, static_cast<uint32_t>(p.paletteEntries));
        const int maskCount = p.infoSize >= 108 ? 4 : maskBytes != 0 ? 3 : 0;
        for (int i = 0; i < maskCount; i++) Put32(b, 54 + 4 * i, p.masks[i]);
        if (p.infoSize >= 108) Put32(b, 70, 0x73524742);   // sRGB
    }
    const size_t paletteAt = 14 + p.infoSize + maskBytes;
    for (int i = 0; i < p.paletteEntries; i++)
        for (size_t c = 0; c < 3; c++) b[paletteAt + entryBytes * i + c] = static_cast<uint8_t>(i * 50 + c * 90);
    std::copy(pixels.begin(), pixels.end(), b.begin() + static_cast<long>(dataAt));
    return b;
}

Bytes Cut(Bytes b, size_t size)
{
    b.resize(size);
    return b;
}

// RLE8: runs, literals, a delta and the end of line and picture markers; RLE4 the same in nibbles.
const Bytes kRle8Stream = {4, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 2, 1, 9, 3, 0, 0, 200, 5, 0, 1};
const Bytes kRle4Stream = {6, 0x12, 0, 4, 0x34, 0x56, 0, 0, 0, 2, 1, 1, 8, 0x77, 0, 0, 0, 1};
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bmp_seeds DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::pair<std::string, Bytes>> seeds;
    auto add = [&](const std::string& name, const Bytes& bytes) { seeds.push_back({name, bytes}); };
    auto picture = [](auto change) {
        Picture p;
        change(p);
        return p;
    };

    for (const int bits : {1, 4, 8}) {
        const int full = 1 << bits;
        add("paletted-" + std::to_string(bits), Build(picture([&](Picture& p) { p.bits = bits; p.paletteEntries = full; })));
        add("short-palette-" + std::to_string(bits), Build(picture([&](Picture& p) { p.bits = bits; p.paletteEntries = 2; })));
        add("no-palette-" + std::to_string(bits), Build(picture([&](Picture& p) { p.bits = bits; })));
        add("os2-" + std::to_string(bits),
            Build(picture([&](Picture& p) { p.infoSize = 12; p.bits = bits; p.paletteEntries = full; })));
    }
    add("rgb-16", Build(picture([](Picture& p) { p.bits = 16; })));
    add("rgb-24", Build(Picture()));
    add("rgb-32", Build(picture([](Picture& p) { p.bits = 32; })));
    add("os2-24", Build(picture([](Picture& p) { p.infoSize = 12; })));
    add("bitfields-565", Build(picture([](Picture& p) {
            p.bits = 16; p.compression = kBitFields; p.masks[0] = 0xF800; p.masks[1] = 0x07E0; p.masks[2] = 0x001F;
        })));
    add("bitfields-32", Build(picture([](Picture& p) {
            p.bits = 32; p.compression = kBitFields; p.masks[0] = 0xFF0000; p.masks[1] = 0xFF00; p.masks[2] = 0xFF;
        })));
    add("bitfields-odd-masks", Build(picture([](Picture& p) {
            p.bits = 32; p.compression = kBitFields; p.masks[0] = 0x3FF00000; p.masks[1] = 0xFFC00; p.masks[2] = 0x3FF;
        })));
    for (const uint32_t infoSize : {108u, 124u}) {
        add("v" + std::to_string(infoSize == 108 ? 4 : 5) + "-alpha", Build(picture([&](Picture& p) {
                p.infoSize = infoSize; p.bits = 32; p.compression = kBitFields;
                p.masks[0] = 0xFF0000; p.masks[1] = 0xFF00; p.masks[2] = 0xFF; p.masks[3] = 0xFF000000;
            })));
    }
    add("v5-alpha-16", Build(picture([](Picture& p) {
            p.infoSize = 124; p.bits = 16; p.compression = kBitFields;
            p.masks[0] = 0x7C00; p.masks[1] = 0x03E0; p.masks[2] = 0x001F; p.masks[3] = 0x8000;
        })));
    add("rle8", Build(picture([](Picture& p) {
            p.bits = 8; p.compression = kRle8; p.paletteEntries = 16; p.pixels = kRle8Stream;
        })));
    add("rle4", Build(picture([](Picture& p) {
            p.bits = 4; p.compression = kRle4; p.paletteEntries = 16; p.pixels = kRle4Stream;
        })));
    add("top-down", Build(picture([](Picture& p) { p.height = -7; })));
    add("zero-width", Build(picture([](Picture& p) { p.width = 0; })));
    add("zero-height", Build(picture([](Picture& p) { p.height = 0; })));
    add("one-pixel", Build(picture([](Picture& p) { p.width = 1; p.height = 1; })));

    Bytes badOffset = Build(Picture());
    Put32(badOffset, 10, 0x7FFFFFF0);
    add("offset-past-end", badOffset);
    Bytes insideHeader = Build(Picture());
    Put32(insideHeader, 10, 20);
    add("offset-inside-header", insideHeader);
    const Bytes whole = Build(picture([](Picture& p) { p.bits = 8; p.paletteEntries = 256; }));
    add("cut-in-palette", Cut(whole, 54 + 300));
    add("cut-in-rows", Cut(whole, whole.size() - 40));
    add("cut-in-header", Cut(whole, 40));
    add("only-bm", Cut(whole, 2));

    // Lying headers: sizes the file cannot hold, compressions SDL 1.2 does not read, sizes whose
    // product overflows.
    Bytes os2Huge = Build(picture([](Picture& p) { p.infoSize = 12; p.width = 1; p.height = 1; }));
    Put16(os2Huge, 18, 65535);
    Put16(os2Huge, 20, 65535);
    add("os2-claims-huge", os2Huge);
    Bytes jpeg = Build(Picture());
    Put32(jpeg, 30, 4);
    add("compression-4", jpeg);
    Bytes huge = Build(Picture());
    Put32(huge, 18, 0x7FFFFFFF);
    Put32(huge, 22, 0x80000000);
    add("overflowing-size", huge);
    Bytes deep = Build(Picture());
    Put16(deep, 28, 0xFFFF);
    add("depth-65535", deep);
    // What a long run found: a 1x1 picture of 223 bytes claiming 1025 bits per pixel and 14849
    // planes, which classic SDL loaded and then crashed converting.
    Bytes manyBits = Build(picture([](Picture& p) { p.width = 1; p.height = 1; p.pixels = Bytes(223 - 54, 0x5A); }));
    Put16(manyBits, 26, 14849);
    Put16(manyBits, 28, 1025);
    add("bits-1025-planes-14849", manyBits);
    add("not-a-bmp", Bytes{'P', 'K', 3, 4, 20, 0, 0, 0});

    for (const auto& seed : seeds) {
        std::ofstream out(dir + "/" + seed.first, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.second.data()), static_cast<std::streamsize>(seed.second.size()));
        if (!out) {
            std::fprintf(stderr, "bmp_seeds: cannot write %s/%s\n", dir.c_str(), seed.first.c_str());
            return 1;
        }
    }
    return 0;
}
