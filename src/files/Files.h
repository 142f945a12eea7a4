#ifndef FARRUN_FILES_H
#define FARRUN_FILES_H

#include <SDL.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// --- Opening and reading ---

// Opens one of the game's data files for reading. Only a regular file opens: anything else (a
// FIFO, which would block until a writer came, a directory, a device) prints one line naming it
// and reads as missing; a file that does not exist gives null without a word, as before. The
// open itself never blocks. bytes (when given) receives the file's size as the file system gives
// it, in 64 bits: SDL 1.2's seek answers in an int, wrong past 2 GB.
FILE* OpenDataFile(const char* path, long long* bytes = nullptr);

// Reads at most limit bytes of a file into *bytes; *whole is false when it holds more. False
// when it cannot be read (*missing tells a file that is not there; *special, when given, one that
// is no regular file, such as a FIFO, which is never waited on).
bool ReadSmallFile(const std::string& path, size_t limit, std::string* bytes, bool* whole, bool* missing,
                   bool* special = nullptr);

// The directory a path names a file in: "." for a bare name, "/" for one at the root.
std::string DirectoryOf(const std::string& path);

// A data file's text (a name, a line) as one line of a message: bytes that are not printable
// ASCII (escape sequences, binary bytes, UTF-8) as \xNN, so that nothing a file holds reaches the
// terminal raw; no more than limit bytes of it, then "...".
constexpr size_t kShownTextBytes = 200;
std::string ShownText(const std::string& text, size_t limit = kShownTextBytes);

// --- Where the player's files are kept ---

// A file of the game's data directory, $XDG_DATA_HOME/farrun, or ~/.local/share/farrun when that
// is unset (or not an absolute path); empty when neither names a directory. fileName starts with
// a slash.
std::string DataFilePath(const char* fileName);
// The same in the configuration directory, $XDG_CONFIG_HOME/farrun or ~/.config/farrun.
std::string ConfigFilePath(const char* fileName);

// --- Checksums ---

// CRC-32 (zlib's) of count bytes, continuing crc.
Uint32 Crc32(const void* bytes, size_t count, Uint32 crc = 0);
// The terrain's checksum: each name of the map list, the size of the panel it names and its bytes.
Uint32 TerrainChecksum(const std::vector<std::string>& names);

// --- Little-endian values in byte strings ---

void PutU8(std::string& out, Uint32 v);
void PutU16(std::string& out, Uint32 v);
void PutU32(std::string& out, Uint32 v);

// Reads little-endian values from a byte string in order; the first read past its end marks it
// short, and it and every read after give zero (or nothing).
class ByteReader {
public:
    explicit ByteReader(const std::string& bytes) : bytes_(bytes) {}
    bool Short() const { return short_; }
    size_t At() const { return at_; }
    bool Has(size_t count) const { return !short_ && count <= bytes_.size() - at_; }
    Uint32 U8() { return Take(1) ? static_cast<Uint8>(bytes_[at_ - 1]) : 0; }
    Uint32 U16();
    Uint32 U32();
    std::string Text(size_t count) { return Take(count) ? bytes_.substr(at_ - count, count) : std::string(); }
    std::vector<Uint8> Bytes(size_t count);

private:
    bool Take(size_t count);
    const std::string& bytes_;   // the file
    size_t at_ = 0;              // the next byte to read
    bool short_ = false;         // a read went past the end
};

// --- The player's own files: the settings, the best score and the best run ---

// How one of them read.
enum class PlayerFileRead { kRead, kMissing, kUnreadable, kSpecial, kTooLarge, kBrokenLink };

// What the messages about one of them call it and what befalls it.
struct PlayerFileNames {
    const char* kind;        // "best score": the messages say "best score file"
    const char* noneKept;    // what the run does without it when its path is a broken link
};

// Reads the file at path (at most limit bytes) as the game starts: a path that is a link to
// nothing or a loop is named once, with noneKept, and reads as kBrokenLink; the rest is told by
// the result, for the owner to name with NamePlayerFile.
PlayerFileRead LoadPlayerFile(const std::string& path, size_t limit, const PlayerFileNames& names, std::string* bytes);

// One line on standard error: "farrun: <kind> file <path> <why>; <outcome>".
void NamePlayerFile(const PlayerFileNames& names, const std::string& path, const char* why, const char* outcome);

// The decision of a save that keeps a best, made under the save's lock: the file as it is then is
// read (at most limit bytes), and when keeps says what it holds still stands (another game of the
// player's saved a better one meanwhile) it is left; otherwise it is replaced with what ours gives.
std::function<bool(std::string*)> SaveUnlessKept(const std::string& path, size_t limit,
                                                 const std::function<bool(const std::string& saved)>& keeps,
                                                 const std::function<std::string()>& ours);

#endif
