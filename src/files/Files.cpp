#include "Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "SaveFile.h"

namespace {
constexpr size_t kReadStep = 64 * 1024;        // a small file is read in steps, never its cap at once
constexpr const char* kGameDirectory = "/farrun";
constexpr const char* kDefaultDataHome = "/.local/share";
constexpr const char* kDefaultConfigHome = "/.config";
constexpr size_t kMaxPanelBytes = 64u << 20;   // a panel's bytes the terrain's checksum reads at most
constexpr Uint32 kMissingFile = 0xFFFFFFFFu;   // the size noted for a panel that cannot be read
constexpr Uint32 kCrcPolynomial = 0xEDB88320u;
constexpr int kCrcSlices = 8;                  // bytes the CRC takes in one step

// Opens path for reading, never blocking: without O_NONBLOCK a FIFO with no writer would hold the
// open forever, and a regular file reads the same either way. Only a regular file stays open;
// -1 otherwise, with *refused set when something opened that is none (or could not be looked at).
int OpenRegularFile(const char* path, struct stat* st, bool* refused)
{
    *refused = false;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        *refused = true;
        close(fd);
        return -1;
    }
    return fd;
}

// $<variable>/farrun<fileName>, or ~<fallback>/farrun<fileName> when the variable does not hold
// an absolute path; empty when HOME does not either.
std::string XdgPath(const char* variable, const char* fallback, const char* fileName)
{
    const char* base = std::getenv(variable);
    if (base != nullptr && base[0] == '/') return std::string(base) + kGameDirectory + fileName;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + fallback + kGameDirectory + fileName;
    return "";
}

// CRC-32 tables for eight bytes a step: slice[k][b] is the CRC of byte b followed by k zero
// bytes. The terrain's checksum reads every panel at each game's start, and a bit at a time it
// took over a tenth of a second.
struct CrcTables {
    Uint32 slice[kCrcSlices][256];
};

constexpr CrcTables MakeCrcTables()
{
    CrcTables tables{};
    for (Uint32 b = 0; b < 256; b++) {
        Uint32 c = b;
        for (int bit = 0; bit < 8; bit++) c = (c >> 1) ^ (kCrcPolynomial & (0u - (c & 1u)));
        tables.slice[0][b] = c;
    }
    for (int k = 1; k < kCrcSlices; k++)
        for (int b = 0; b < 256; b++)
            tables.slice[k][b] = (tables.slice[k - 1][b] >> 8) ^ tables.slice[0][tables.slice[k - 1][b] & 0xFF];
    return tables;
}

constexpr CrcTables kCrcTables = MakeCrcTables();

// Four bytes as a little-endian number.
Uint32 LittleEndian32(const Uint8* p)
{
    return static_cast<Uint32>(p[0]) | static_cast<Uint32>(p[1]) << 8 | static_cast<Uint32>(p[2]) << 16 |
           static_cast<Uint32>(p[3]) << 24;
}
}

FILE* OpenDataFile(const char* path, long long* bytes)
{
    struct stat st {};
    bool refused = false;
    const int fd = OpenRegularFile(path, &st, &refused);
    if (refused) std::printf("%s: not a regular file; read as missing\n", ShownText(path).c_str());
    if (fd < 0) return nullptr;
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    if (bytes != nullptr) *bytes = static_cast<long long>(st.st_size);
    return file;
}

std::string ShownText(const std::string& text, size_t limit)
{
    std::string shown;
    for (size_t i = 0; i < text.size() && i < limit; i++) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    if (text.size() > limit) shown += "...";
    return shown;
}

bool ReadSmallFile(const std::string& path, size_t limit, std::string* bytes, bool* whole, bool* missing, bool* special)
{
    *missing = false;
    if (special != nullptr) *special = false;
    bytes->clear();
    struct stat st {};
    bool refused = false;
    const int fd = OpenRegularFile(path.c_str(), &st, &refused);
    if (fd < 0) {
        *missing = !refused && errno == ENOENT;
        if (special != nullptr) *special = refused;
        return false;
    }
    // Read in steps up to one byte past the limit: the buffer grows with the file, not the cap,
    // and is made the file's size at once (the terrain's checksum reads every panel at each start).
    bytes->reserve(std::min(static_cast<size_t>(std::max<off_t>(st.st_size, 0)), limit) + 1);
    bool readError = false;
    std::vector<char> step(kReadStep);
    while (bytes->size() <= limit) {
        const size_t want = std::min(step.size(), limit + 1 - bytes->size());
        const ssize_t n = read(fd, step.data(), want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = true;
        if (n <= 0) break;
        bytes->append(step.data(), static_cast<size_t>(n));
    }
    close(fd);
    if (readError) return false;
    *whole = bytes->size() <= limit;
    if (!*whole) bytes->resize(limit);
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string DataFilePath(const char* fileName)
{
    return XdgPath("XDG_DATA_HOME", kDefaultDataHome, fileName);
}

std::string ConfigFilePath(const char* fileName)
{
    return XdgPath("XDG_CONFIG_HOME", kDefaultConfigHome, fileName);
}

Uint32 Crc32(const void* bytes, size_t count, Uint32 crc)
{
    const auto& t = kCrcTables.slice;
    const Uint8* p = static_cast<const Uint8*>(bytes);
    crc = ~crc;
    for (; count >= kCrcSlices; count -= kCrcSlices, p += kCrcSlices) {
        const Uint32 low = crc ^ LittleEndian32(p);
        const Uint32 high = LittleEndian32(p + 4);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; count > 0; count--, p++) crc = (crc >> 8) ^ t[0][(crc ^ *p) & 0xFF];
    return ~crc;
}

Uint32 TerrainChecksum(const std::vector<std::string>& names)
{
    Uint32 crc = 0;
    std::string size;
    for (const std::string& name : names) {
        crc = Crc32(name.c_str(), name.size() + 1, crc);
        // Each panel read once, in its own size; a FIFO or another special file counts as one
        // that cannot be read, without waiting on it.
        std::string bytes;
        bool whole = false, missing = false;
        const bool read = ReadSmallFile(name, kMaxPanelBytes, &bytes, &whole, &missing);
        size.clear();
        PutU32(size, read ? static_cast<Uint32>(bytes.size()) : kMissingFile);
        crc = Crc32(size.data(), size.size(), crc);
        crc = Crc32(bytes.data(), bytes.size(), crc);
    }
    return crc;
}

void PutU8(std::string& out, Uint32 v) { out.push_back(static_cast<char>(v & 0xFF)); }

void PutU16(std::string& out, Uint32 v)
{
    PutU8(out, v);
    PutU8(out, v >> 8);
}

void PutU32(std::string& out, Uint32 v)
{
    PutU16(out, v);
    PutU16(out, v >> 16);
}

Uint32 ByteReader::U16()
{
    const Uint32 low = U8();
    return low | (U8() << 8);
}

Uint32 ByteReader::U32()
{
    const Uint32 low = U16();
    return low | (U16() << 16);
}

std::vector<Uint8> ByteReader::Bytes(size_t count)
{
    if (!Take(count)) return {};
    return std::vector<Uint8>(bytes_.begin() + static_cast<long>(at_ - count), bytes_.begin() + static_cast<long>(at_));
}

bool ByteReader::Take(size_t count)
{
    if (!Has(count)) {
        short_ = true;
        return false;
    }
    at_ += count;
    return true;
}

PlayerFileRead LoadPlayerFile(const std::string& path, size_t limit, const PlayerFileNames& names, std::string* bytes)
{
    bytes->clear();
    std::string target, broken;
    if (!SaveTarget(path, &target, &broken)) {
        fprintf(stderr, "farrun: %s file %s; %s\n", names.kind, broken.c_str(), names.noneKept);
        return PlayerFileRead::kBrokenLink;
    }
    bool whole = false, missing = false, special = false;
    if (ReadSmallFile(path, limit, bytes, &whole, &missing, &special))
        return whole ? PlayerFileRead::kRead : PlayerFileRead::kTooLarge;
    if (missing) return PlayerFileRead::kMissing;
    return special ? PlayerFileRead::kSpecial : PlayerFileRead::kUnreadable;
}

void NamePlayerFile(const PlayerFileNames& names, const std::string& path, const char* why, const char* outcome)
{
    fprintf(stderr, "farrun: %s file %s %s; %s\n", names.kind, path.c_str(), why, outcome);
}

std::function<bool(std::string*)> SaveUnlessKept(const std::string& path, size_t limit,
                                                 const std::function<bool(const std::string& saved)>& keeps,
                                                 const std::function<std::string()>& ours)
{
    return [=](std::string* bytes) {
        std::string saved;
        bool whole = false, missing = false;
        if (ReadSmallFile(path, limit, &saved, &whole, &missing) && whole && keeps(saved)) return false;
        *bytes = ours();
        return true;
    };
}
