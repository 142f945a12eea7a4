#include "artimage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

uint8_t Clamp255(float v)
{
    return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

void PutLe16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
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
    if (f >= 1.0f) return Mix(c, Rgb{255, 255, 255}, f - 1.0f);
    return {Clamp255(c.r * f), Clamp255(c.g * f), Clamp255(c.b * f)};
}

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
            if (skipBlack && c == kBlack) continue;
            Set(x + i, y + j, c);
        }
}

std::vector<uint8_t> EncodeBmp(const Image& image)
{
    const uint32_t rowBytes = (static_cast<uint32_t>(image.Width()) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * image.Height();
    const uint32_t offset = kFileHeaderSize + kInfoHeaderSize;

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
    PutLe16(out, 24);              // bits per pixel
    PutLe32(out, 0);               // no compression
    PutLe32(out, pixelBytes);
    PutLe32(out, kPixelsPerMetre);
    PutLe32(out, kPixelsPerMetre);
    PutLe32(out, 0);  // no palette
    PutLe32(out, 0);

    for (int y = image.Height() - 1; y >= 0; y--) {
        size_t rowStart = out.size();
        for (int x = 0; x < image.Width(); x++) {
            Rgb c = image.Get(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        out.resize(rowStart + rowBytes, 0);
    }
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}
