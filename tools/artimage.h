#ifndef FARRUN_TOOLS_ARTIMAGE_H
#define FARRUN_TOOLS_ARTIMAGE_H

// A plain RGB picture and the BMP writer behind every file the art build makes.

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(Rgb a, Rgb b) { return !(a == b); }

// Pure black: transparent on the sprite sheets and empty space on the terrain.
constexpr Rgb kBlack{0, 0, 0};

// Blends a toward b by t (0 keeps a, 1 gives b).
Rgb Mix(Rgb a, Rgb b, float t);
// Scales brightness by f (above 1 lightens toward white, below 1 darkens).
Rgb Shade(Rgb c, float f);

class Image {
public:
    Image() = default;
    Image(int w, int h, Rgb fill = kBlack);

    int Width() const { return w_; }
    int Height() const { return h_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Rgb Get(int x, int y) const { return px_[y * w_ + x]; }
    // Writes one pixel; positions outside the picture are ignored, so callers may clip freely.
    void Set(int x, int y, Rgb c)
    {
        if (Inside(x, y)) px_[y * w_ + x] = c;
    }
    void FillRect(int x, int y, int w, int h, Rgb c);
    // Copies src onto this picture at (x, y); with skipBlack, black source pixels are left out.
    void Paste(const Image& src, int x, int y, bool skipBlack);

private:
    int w_ = 0;
    int h_ = 0;
    std::vector<Rgb> px_;
};

// The bytes of an uncompressed BMP: bottom-up rows, each padded to 4 bytes, and fixed header
// fields, so the same picture always gives the same file. 24 bits per pixel (BGR) unless asked
// otherwise: 1, 4 and 8 with a palette of the colours in order of first use, 16 as 5-5-5, 32 as
// BGR and a zero byte. Empty for another depth, or when the palette cannot hold the colours.
std::vector<uint8_t> EncodeBmp(const Image& image, int bitsPerPixel = 24);

// Enlarges a picture by a whole factor, each pixel becoming a factor x factor block, so edges
// stay as sharp as in the original.
Image ScaleUp(const Image& image, int factor);

// The bytes of a PNG: 8-bit RGB, no interlace, the rows in stored (uncompressed) deflate blocks,
// so every reader takes it and the same picture always gives the same file.
std::vector<uint8_t> EncodePng(const Image& image);

// Writes bytes to path, making missing directories first. False when the file cannot be written.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

#endif
