#include "WavCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kRiffHeaderBytes = 12;   // "RIFF", the size, "WAVE"
constexpr size_t kChunkHeaderBytes = 8;   // the id and the size
constexpr size_t kFormatBytes = 16;       // the fields every fmt chunk has
constexpr unsigned kPcm = 1;
constexpr size_t kReadStep = 64 * 1024;

unsigned Le16(const std::string& b, size_t at)
{
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
unsigned long Le32(const std::string& b, size_t at) { return Le16(b, at) | (static_cast<unsigned long>(Le16(b, at + 2)) << 16); }

// The whole file, when it is a regular file within the cap.
bool ReadWhole(const char* path, std::string* bytes, std::string* why)
{
    // Without O_NONBLOCK a FIFO with no writer would hold the open forever.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    if (!ok) *why = std::strerror(errno);
    if (ok && !S_ISREG(st.st_mode)) {
        *why = "not a regular file";
        ok = false;
    }
    if (ok && st.st_size > kMaxSoundFileBytes) {
        *why = "larger than " + std::to_string(kMaxSoundFileBytes) + " bytes";
        ok = false;
    }
    char buffer[kReadStep];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = std::strerror(errno);
            ok = false;
        }
        if (n <= 0) break;
        bytes->append(buffer, static_cast<size_t>(n));
        if (static_cast<long long>(bytes->size()) > kMaxSoundFileBytes) {
            *why = "larger than " + std::to_string(kMaxSoundFileBytes) + " bytes";
            ok = false;
        }
    }
    close(fd);
    return ok;
}

// The fmt chunk's fields against what the mixer plays.
bool FormatSound(const std::string& b, size_t at, size_t size, std::string* why)
{
    if (size < kFormatBytes) {
        *why = "a format chunk of " + std::to_string(size) + " bytes";
        return false;
    }
    const unsigned tag = Le16(b, at), channels = Le16(b, at + 2), bits = Le16(b, at + 14), align = Le16(b, at + 12);
    const unsigned long rate = Le32(b, at + 4);
    if (tag != kPcm) {
        *why = "encoding " + std::to_string(tag) + ", not uncompressed PCM";
        return false;
    }
    if (channels < 1 || channels > static_cast<unsigned>(kMaxSoundChannels)) {
        *why = std::to_string(channels) + " channels";
        return false;
    }
    if (bits != 8 && bits != 16) {
        *why = std::to_string(bits) + " bits a sample";
        return false;
    }
    if (rate < static_cast<unsigned long>(kMinSoundRate) || rate > static_cast<unsigned long>(kMaxSoundRate)) {
        *why = "a rate of " + std::to_string(rate) + " Hz";
        return false;
    }
    if (align != channels * bits / 8) {
        *why = "a block align of " + std::to_string(align);
        return false;
    }
    return true;
}
}

bool ReadCheckedWav(const char* path, std::string* bytes, std::string* why)
{
    bytes->clear();
    if (!ReadWhole(path, bytes, why)) return false;
    const std::string& b = *bytes;
    if (b.size() < kRiffHeaderBytes || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        *why = "not a WAVE file";
        return false;
    }
    bool format = false, data = false;
    for (size_t at = kRiffHeaderBytes; at + kChunkHeaderBytes <= b.size();) {
        const unsigned long size = Le32(b, at + 4);
        const size_t body = at + kChunkHeaderBytes;
        if (size > b.size() - body) {
            *why = "a chunk longer than the file";
            return false;
        }
        // Loaders differ on the pad byte after an odd chunk: only even chunks before the data,
        // so that the format checked here is the one SDL reads.
        if ((size & 1) != 0 && b.compare(at, 4, "data") != 0) {
            *why = "a chunk of odd length";
            return false;
        }
        // SDL reads the first format chunk and the data chunk after it.
        if (!format && b.compare(at, 4, "fmt ") == 0) {
            if (!FormatSound(b, body, size, why)) return false;
            format = true;
        } else if (format && b.compare(at, 4, "data") == 0) {
            data = true;
            break;
        }
        at = body + size;
    }
    if (!format || !data) {
        *why = format ? "no sound data" : "no format chunk";
        return false;
    }
    return true;
}
