#include "BmpFile.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "Files.h"

namespace {
// Windows BMP header fields: the file header (14 bytes), then the info header, whose first field
// is its own size: 12 for the OS/2 core header (16-bit sizes, no compression field), 40 for the
// info header, more for its later versions (V2 to V5), which begin with the same 40 bytes.
constexpr int kBmpHeaderBytes = 54;   // file header and a 40-byte info header: every BMP worth reading
constexpr int kInfoSizeAt = 14;
constexpr Uint32 kCoreHeaderSize = 12;
constexpr int kCoreWidthAt = 18, kCoreHeightAt = 20, kCorePlanesAt = 22, kCoreBitsAt = 24;
constexpr Uint32 kInfoHeaderMin = 40;
constexpr int kWidthAt = 18, kHeightAt = 22, kPlanesAt = 26, kBitsAt = 28, kCompressionAt = 30;
constexpr Uint32 kOnePlane = 1;
constexpr Uint32 kUncompressed = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr long long kRleMostPixelsPerByte = 128;   // a 2-byte run gives at most 255 pixels
constexpr int kDataOffsetAt = 10;

// Bit-field masks: red, green, blue. Classic SDL reads them from just after the header fields it
// knows (54 bytes in; 26 after the core header), for bit fields and for an uncompressed 16- or
// 32-bit picture whose pixels do not follow its header at once.
struct Masks {
    Uint32 red, green, blue;
    bool operator==(const Masks& o) const { return red == o.red && green == o.green && blue == o.blue; }
};
constexpr int kMaskBytes = 12;
constexpr int kMasksAt = 54, kCoreMasksAt = 26;
constexpr int kBmpReadBytes = kMasksAt + kMaskBytes;   // the header and the masks after it
// The layouts every runtime reads alike: 5-6-5 and 5-5-5 at 16 bits, 8-8-8 at 32. Others (10-10-10)
// classic SDL reads, converting them one byte before its pixels, and sdl12-compat refuses.
constexpr Masks kMasks565 = {0xF800, 0x07E0, 0x001F};
constexpr Masks kMasks555 = {0x7C00, 0x03E0, 0x001F};
constexpr Masks kMasks888 = {0x00FF0000, 0x0000FF00, 0x000000FF};

Uint32 Le16(const Uint8* b) { return b[0] | (b[1] << 8); }
Uint32 Le32(const Uint8* b) { return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<Uint32>(b[3]) << 24); }

// The depths SDL's loader handles, and the compression each allows: run lengths only at their own
// depth, bit fields only at 16 and 32 bits. Anything else (1025 bits per pixel, 14849 planes)
// classic SDL loads into a surface its conversion then runs off.
bool DepthKnown(Uint32 bits, Uint32 compression)
{
    switch (compression) {
    case kUncompressed: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kRle8: return bits == 8;
    case kRle4: return bits == 4;
    case kBitFields: return bits == 16 || bits == 32;
    default: return false;
    }
}

// What a header says of its picture. Sizes are magnitudes: a negative height is a top-down picture.
struct BmpClaim {
    bool known;              // a header kind, plane count, depth and compression that SDL reads
    long long width, height;
    long long bits;          // bits per pixel
    Uint32 compression;
    bool readsMasks;         // classic SDL takes its colours from masks in the file
    int masksAt;             // where it reads them
};

// Whether classic SDL reads masks for a picture of this kind; pixelsAt is where the file says its
// pixels begin, headerEnd where they would follow the header at once.
bool ReadsMasks(Uint32 bits, Uint32 compression, Uint32 pixelsAt, Uint32 headerEnd)
{
    if (bits != 16 && bits != 32) return false;
    return compression == kBitFields || (compression == kUncompressed && pixelsAt != headerEnd);
}

BmpClaim ReadClaim(const Uint8* h)
{
    const Uint32 infoSize = Le32(h + kInfoSizeAt);
    const Uint32 pixelsAt = Le32(h + kDataOffsetAt);
    if (infoSize == kCoreHeaderSize) {
        const Uint32 bits = Le16(h + kCoreBitsAt);
        const bool known = Le16(h + kCorePlanesAt) == kOnePlane && DepthKnown(bits, kUncompressed);
        return {known, Le16(h + kCoreWidthAt), Le16(h + kCoreHeightAt), bits, kUncompressed,
                ReadsMasks(bits, kUncompressed, pixelsAt, kInfoSizeAt + infoSize), kCoreMasksAt};
    }
    if (infoSize < kInfoHeaderMin) return {false, 0, 0, 0, 0, false, 0};
    const Uint32 compression = Le32(h + kCompressionAt);
    const Uint32 bits = Le16(h + kBitsAt);
    // Other kinds (JPEG, PNG, alpha bitfields ...) classic SDL refuses at once; SDL 2 would first
    // allocate the whole claimed picture.
    const bool known = Le16(h + kPlanesAt) == kOnePlane && DepthKnown(bits, compression);
    return {known, std::llabs(static_cast<long long>(static_cast<Sint32>(Le32(h + kWidthAt)))),
            std::llabs(static_cast<long long>(static_cast<Sint32>(Le32(h + kHeightAt)))), bits, compression,
            ReadsMasks(bits, compression, pixelsAt, kInfoSizeAt + infoSize), kMasksAt};
}

// Whether the masks classic SDL would read are a layout every runtime reads alike. A file too
// short to hold them gives none.
bool MasksKnown(const BmpClaim& c, const Uint8* h, int readBytes)
{
    if (!c.readsMasks) return true;
    if (c.masksAt + kMaskBytes > readBytes) return false;
    const Masks m = {Le32(h + c.masksAt), Le32(h + c.masksAt + 4), Le32(h + c.masksAt + 8)};
    return c.bits == 16 ? (m == kMasks565 || m == kMasks555) : m == kMasks888;
}

// Whether the file could hold the pixels its header claims. Each factor fits in 48 bits, and the
// total is compared by division, so no product can overflow whatever the header says.
bool ClaimFitsFile(const BmpClaim& c, long long fileBytes)
{
    if (c.width == 0 || c.height == 0) return true;
    if (c.compression == kRle8 || c.compression == kRle4) return c.width <= fileBytes * kRleMostPixelsPerByte / c.height;
    const long long rowBytes = (c.width * c.bits + 31) / 32 * 4;
    return rowBytes <= fileBytes / c.height;
}

// Whether the stream holds a picture worth handing to SDL; a picture too large prints its line.
// *why says what a refused one is.
bool PassesGuard(SDL_RWops* file, long long fileBytes, const char* path, int mostPerSide, const char** why)
{
    Uint8 header[kBmpReadBytes];
    const int read = SDL_RWread(file, header, 1, kBmpReadBytes);
    *why = kRefusedShort;
    // Shorter than a whole header: classic SDL would go on with the rest of its header unread.
    if (read < kBmpHeaderBytes) return false;
    *why = kRefusedUnread;
    if (SDL_RWseek(file, 0, RW_SEEK_SET) != 0) return false;
    if (header[0] != 'B' || header[1] != 'M') return true;   // not a BMP: SDL says so itself
    const BmpClaim claim = ReadClaim(header);
    *why = kRefusedKind;
    if (!claim.known) return false;
    *why = kRefusedMasks;
    if (!MasksKnown(claim, header, read)) return false;
    *why = kRefusedClaim;
    if (!ClaimFitsFile(claim, fileBytes)) return false;
    if (claim.width > mostPerSide || claim.height > mostPerSide) {
        std::printf("%s: %lldx%lld pixels, more than %d on a side; read as missing\n", ShownText(path).c_str(),
                    claim.width, claim.height, mostPerSide);
        *why = kRefusedSize;
        return false;
    }
    return true;
}
}

SDL_RWops* OpenBmp(const char* path, int mostPerSide, const char** why)
{
    const char* refusal = kRefusedMissing;
    if (why == nullptr) why = &refusal;
    *why = kRefusedMissing;
    long long fileBytes = 0;
    FILE* opened = OpenDataFile(path, &fileBytes);
    if (opened == nullptr) return nullptr;
    *why = kRefusedUnread;
    SDL_RWops* file = SDL_RWFromFP(opened, 1);
    if (file == nullptr) {
        std::fclose(opened);
        return nullptr;
    }
    if (!PassesGuard(file, fileBytes, path, mostPerSide, why)) {
        SDL_RWclose(file);
        return nullptr;
    }
    *why = kRefusedByLoader;
    return file;
}

SDL_Surface* CheckLoaded(SDL_Surface* loaded)
{
    if (loaded == nullptr) return nullptr;
    const SDL_PixelFormat* f = loaded->format;
    const int bytes = f != nullptr ? f->BytesPerPixel : 0;
    bool sound = f != nullptr && (bytes == 1 || bytes == 2 || bytes == 3 || bytes == 4) && f->BitsPerPixel <= 8 * bytes &&
                 loaded->w >= 0 && loaded->h >= 0 && loaded->pitch >= loaded->w * bytes;
    sound = sound && (loaded->w == 0 || loaded->h == 0 || loaded->pixels != nullptr);
    // A picture of palette indices needs its palette.
    if (sound && bytes == 1) sound = f->palette != nullptr && f->palette->colors != nullptr && f->palette->ncolors > 0;
    if (sound) return loaded;
    SDL_FreeSurface(loaded);
    return nullptr;
}
