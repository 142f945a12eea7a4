/*
 * Turns an in-memory RGB Image into BMP or PNG bytes, with colour helpers and nearest-neighbour
 * scaling to prepare pictures. EncodeBmp writes both headers, reserves a full-size palette, fills
 * the rows bottom-up through PutPixel (which builds the palette in first-seen order), and then
 * writes that palette back into the reserved space. EncodePng lays out filtered RGB rows, wraps
 * them in an uncompressed zlib stream from StoredZlib, and frames each piece with PutChunk and its
 * CRC. WriteBytes creates missing parent directories and writes the result.
 */
#include "artimage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

uint8_t Clamp255(float v)
{
    // Adding 0.5 before truncating rounds to nearest, and the clamp keeps the result in range:
    // 254.7 becomes 255.2 and is clamped to 255.
    return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

void PutLe16(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first; only the low 16 bits of v are written.
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back((v >> shift) & 0xFF);
}

// The CRC-32 of PNG chunks (polynomial 0xEDB88320, reflected), bit by bit: icons are small.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only when a 1 bit shifts out, with no branch.
        for (int bit = 0; bit < 8; bit++) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// The Adler-32 checksum that ends a zlib stream.
uint32_t Adler32(const std::vector<uint8_t>& data)
{
    constexpr uint32_t kModulus = 65521;
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        // Reducing after every byte keeps a and b below 65521, so b << 16 in the result cannot
        // lose bits.
        a = (a + byte) % kModulus;
        b = (b + a) % kModulus;
    }
    return (b << 16) | a;
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so the offset of the type is kept.
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(&out[typeAt], out.size() - typeAt));
}

// A zlib stream of stored deflate blocks (each at most 65535 bytes) holding raw as it is.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw)
{
    constexpr size_t kStoredBlockMax = 65535;
    // 0x7801 is a multiple of 31, which the zlib header check requires.
    std::vector<uint8_t> out = {0x78, 0x01};  // deflate, 32 KiB window, no dictionary
    size_t at = 0;
    // A do-while so that empty input still yields one final stored block of length 0; 70000 bytes
    // give a 65535-byte block and then a final 4465-byte one.
    do {
        const size_t size = std::min(kStoredBlockMax, raw.size() - at);
        const bool last = at + size == raw.size();
        out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        PutLe16(out, static_cast<uint32_t>(size));
        // NLEN, the ones' complement of the length, which a reader checks against LEN.
        PutLe16(out, static_cast<uint32_t>(~size & 0xFFFF));
        out.insert(out.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + size));
        at += size;
    } while (at < raw.size());
    PutBe32(out, Adler32(raw));
    return out;
}

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;      // BITMAPINFOHEADER, the form every reader knows
constexpr uint32_t kPixelsPerMetre = 2835;    // 72 dpi, a fixed value so the bytes never vary

}  // namespace

Rgb Mix(Rgb a, Rgb b, float t)
{
    return {Clamp255(a.r + (b.r - a.r) * t), Clamp255(a.g + (b.g - a.g) * t),
            Clamp255(a.b + (b.b - a.b) * t)};
}

Rgb Shade(Rgb c, float f)
{
    // Factors above 1 lighten toward white (1.5 goes halfway to white); factors below 1 scale each
    // channel toward black.
    if (f >= 1.0f) return Mix(c, Rgb{255, 255, 255}, f - 1.0f);
    return {Clamp255(c.r * f), Clamp255(c.g * f), Clamp255(c.b * f)};
}

// The product is taken in size_t, so it is not an int multiplication.
Image::Image(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}

void Image::FillRect(int x, int y, int w, int h, Rgb c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) Set(i, j, c);
}

void Image::Paste(const Image& src, int x, int y, bool skipBlack)
{
    for (int j = 0; j < src.Height(); j++)
        for (int i = 0; i < src.Width(); i++) {
            Rgb c = src.Get(i, j);
            // With skipBlack set, black pixels of src leave the destination unchanged, acting as
            // transparency.
            if (skipBlack && c == kBlack) continue;
            Set(x + i, y + j, c);
        }
}

namespace {
// Palette index of c, adding it when new; -1 once the palette is full.
int PaletteIndex(std::vector<Rgb>& palette, Rgb c, size_t capacity)
{
    for (size_t i = 0; i < palette.size(); i++)
        if (palette[i] == c) return static_cast<int>(i);
    // Capacity is 1 << bitsPerPixel, for example 16 at 4 bits.
    if (palette.size() == capacity) return -1;
    palette.push_back(c);
    return static_cast<int>(palette.size() - 1);
}

// Writes the pixel at column x of a row in the file's form for its depth; false when a
// paletted picture has more colours than its palette holds.
bool PutPixel(uint8_t* row, int x, int bitsPerPixel, Rgb c, std::vector<Rgb>& palette)
{
    if (bitsPerPixel <= 8) {
        const int index = PaletteIndex(palette, c, size_t{1} << bitsPerPixel);
        if (index < 0) return false;
        const int perByte = 8 / bitsPerPixel;
        // Pixels are packed from the high bits down: at 4 bits, x = 3 gives shift 8 - 4 * 2 = 0,
        // the low nibble of byte 1; at 1 bit, x = 0 gives shift 7.
        const int shift = 8 - bitsPerPixel * (x % perByte + 1);
        row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | (index << shift));
        return true;
    }
    if (bitsPerPixel == 16) {   // 5-5-5
        // Keeps the top five bits of each channel and leaves bit 15 at 0; the value is stored
        // little-endian.
        const uint16_t v = static_cast<uint16_t>(((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3));
        row[2 * x] = static_cast<uint8_t>(v);
        row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
        return true;
    }
    const int bytes = bitsPerPixel / 8;   // BGR, and a fourth byte left 0 at 32 bits
    row[bytes * x] = c.b;
    row[bytes * x + 1] = c.g;
    row[bytes * x + 2] = c.r;
    return true;
}

bool KnownDepth(int bitsPerPixel)
{
    for (int d : {1, 4, 8, 16, 24, 32})
        if (d == bitsPerPixel) return true;
    return false;
}
}  // namespace

std::vector<uint8_t> EncodeBmp(const Image& image, int bitsPerPixel)
{
    if (!KnownDepth(bitsPerPixel)) return {};
    const uint32_t paletteEntries = bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
    // Each row is padded to a multiple of 4 bytes: a width of 5 at 24 bits is 120 bits, and (120 +
    // 31) / 32 * 4 gives 16 bytes.
    const uint32_t rowBytes = (static_cast<uint32_t>(image.Width()) * bitsPerPixel + 31) / 32 * 4;
    const uint32_t pixelBytes = rowBytes * image.Height();
    // The palette always takes all 2^bits entries of 4 bytes each; entries beyond the colours used
    // stay zero.
    const uint32_t offset = kFileHeaderSize + kInfoHeaderSize + 4 * paletteEntries;

    std::vector<uint8_t> out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    PutLe32(out, offset + pixelBytes);
    PutLe32(out, 0);  // two reserved words
    PutLe32(out, offset);

    PutLe32(out, kInfoHeaderSize);
    PutLe32(out, image.Width());
    PutLe32(out, image.Height());  // positive: rows are stored bottom-up
    PutLe16(out, 1);               // planes
    PutLe16(out, bitsPerPixel);
    PutLe32(out, 0);               // no compression
    PutLe32(out, pixelBytes);
    PutLe32(out, kPixelsPerMetre);
    PutLe32(out, kPixelsPerMetre);
    PutLe32(out, 0);  // a full palette where there is one
    PutLe32(out, 0);

    const size_t paletteAt = out.size();
    // Zero-fills the palette area now, because the palette is only known once every pixel has been
    // placed.
    out.resize(offset, 0);
    std::vector<Rgb> palette;
    // The last image row is written first, to match the positive height in the header.
    for (int y = image.Height() - 1; y >= 0; y--) {
        const size_t rowStart = out.size();
        out.resize(rowStart + rowBytes, 0);
        for (int x = 0; x < image.Width(); x++)
            if (!PutPixel(&out[rowStart], x, bitsPerPixel, image.Get(x, y), palette)) return {};
    }
    for (size_t i = 0; i < palette.size(); i++) {
        out[paletteAt + 4 * i] = palette[i].b;
        out[paletteAt + 4 * i + 1] = palette[i].g;
        out[paletteAt + 4 * i + 2] = palette[i].r;
    }
    return out;
}

Image ScaleUp(const Image& image, int factor)
{
    // Each source pixel becomes a factor by factor block.
    Image out(image.Width() * factor, image.Height() * factor);
    for (int y = 0; y < out.Height(); y++)
        for (int x = 0; x < out.Width(); x++) out.Set(x, y, image.Get(x / factor, y / factor));
    return out;
}

std::vector<uint8_t> EncodePng(const Image& image)
{
    constexpr uint8_t kBitDepth = 8;
    constexpr uint8_t kColourTypeRgb = 2;
    constexpr uint8_t kFilterNone = 0;
    static const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
    std::vector<uint8_t> header;
    PutBe32(header, static_cast<uint32_t>(image.Width()));
    PutBe32(header, static_cast<uint32_t>(image.Height()));
    header.insert(header.end(), {kBitDepth, kColourTypeRgb, 0, 0, 0});  // deflate, filter set 0, no interlace
    PutChunk(out, "IHDR", header);

    std::vector<uint8_t> rows;
    for (int y = 0; y < image.Height(); y++) {
        // Each PNG row starts with its filter type byte; with no filter, the bytes that follow are
        // the pixels themselves.
        rows.push_back(kFilterNone);
        for (int x = 0; x < image.Width(); x++) {
            const Rgb c = image.Get(x, y);
            rows.insert(rows.end(), {c.r, c.g, c.b});
        }
    }
    PutChunk(out, "IDAT", StoredZlib(rows));
    PutChunk(out, "IEND", {});
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A directory creation error goes into ec and is not reported; the result depends only on
    // whether the file opens and the write succeeds.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
