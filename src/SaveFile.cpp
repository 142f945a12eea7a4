#include "SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr mode_t kNewDirectoryMode = 0700;   // the user's own data: private, as XDG asks
constexpr mode_t kNewFileMode = 0666;        // narrowed by the umask, as an ordinary file would be
constexpr const char* kTempSuffix = ".XXXXXX";
constexpr size_t kReadChunk = 64 * 1024;     // a read's step: a panel or two at a time

int OpenDirectory(const char* path) { return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

std::string Failed(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p: each missing directory on the way, from the top.
bool MakeDirectories(const std::string& dir, std::string* error)
{
    const SaveCalls& calls = SaveFileCalls();
    for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        const std::string part = at == std::string::npos ? dir : dir.substr(0, at);
        if (!part.empty() && calls.mkdir(part.c_str(), kNewDirectoryMode) != 0 && errno != EEXIST) {
            *error = Failed("cannot create directory", part);
            return false;
        }
        if (at == std::string::npos) return true;
    }
}

// What the umask leaves of a new file's mode.
mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return kNewFileMode & ~mask;
}

// Every byte, through short writes and interruptions.
bool WriteAll(int fd, const std::string& bytes)
{
    const SaveCalls& calls = SaveFileCalls();
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The temporary file's contents made durable: written, synced and closed.
bool FillTemp(int fd, const std::string& bytes, const std::string& temp, std::string* error)
{
    const SaveCalls& calls = SaveFileCalls();
    bool ok = true;
    if (calls.fchmod(fd, NewFileMode()) != 0) {
        *error = Failed("cannot set the mode of", temp);
        ok = false;
    } else if (!WriteAll(fd, bytes)) {
        *error = Failed("cannot write", temp);
        ok = false;
    } else if (calls.fsync(fd) != 0) {
        *error = Failed("cannot sync", temp);
        ok = false;
    }
    // A close can report a write the kernel failed late (NFS, a full disk).
    if (calls.close(fd) != 0 && ok) {
        *error = Failed("cannot close", temp);
        ok = false;
    }
    return ok;
}

// The rename itself is made durable by syncing the directory that holds the name.
bool SyncDirectory(const std::string& dir, std::string* error)
{
    const SaveCalls& calls = SaveFileCalls();
    const int fd = calls.openDirectory(dir.c_str());
    if (fd < 0) {
        *error = Failed("cannot open directory", dir);
        return false;
    }
    bool ok = calls.fsync(fd) == 0;
    if (!ok) *error = Failed("cannot sync directory", dir);
    if (calls.close(fd) != 0 && ok) {
        *error = Failed("cannot close directory", dir);
        ok = false;
    }
    return ok;
}
}

SaveCalls RealSaveCalls()
{
    return SaveCalls{::mkdir, ::mkstemp, ::fchmod, ::write, ::fsync, ::close, ::rename, OpenDirectory, ::unlink};
}

SaveCalls& SaveFileCalls()
{
    // The run's one set of calls for saving files; tests replace members.
    static SaveCalls calls = RealSaveCalls();
    return calls;
}

bool SaveFileAtomically(const std::string& path, const std::string& bytes, bool makeDirectory, std::string* error)
{
    const SaveCalls& calls = SaveFileCalls();
    const std::string dir = DirectoryOf(path);
    if (makeDirectory && !MakeDirectories(dir, error)) return false;
    // Hidden, in the same directory, so that the rename never crosses file systems.
    std::string temp = dir + "/." + BaseOf(path) + kTempSuffix;
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = calls.mkstemp(name.data());
    if (fd < 0) {
        *error = Failed("cannot create a file in", dir);
        return false;
    }
    temp = name.data();
    if (!FillTemp(fd, bytes, temp, error)) {
        calls.unlink(temp.c_str());
        return false;
    }
    if (calls.rename(temp.c_str(), path.c_str()) != 0) {
        *error = Failed("cannot rename " + temp + " to", path);
        calls.unlink(temp.c_str());
        return false;
    }
    return SyncDirectory(dir, error);
}

bool ReadSmallFile(const std::string& path, size_t limit, std::string* bytes, bool* whole, bool* missing)
{
    *missing = false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *missing = errno == ENOENT;
        return false;
    }
    // Read as the file goes, one byte past the limit at most: a limit sized for the largest
    // file (a demo's 64 MB) would otherwise be allocated and cleared for every small one.
    bytes->clear();
    char chunk[kReadChunk];
    size_t got = 0;
    while (got <= limit) {
        const size_t want = std::min(sizeof chunk, limit + 1 - got);
        const size_t read = std::fread(chunk, 1, want, file);
        bytes->append(chunk, read);
        got += read;
        if (read < want) break;
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) return false;
    *whole = got <= limit;
    if (!*whole) bytes->resize(limit);
    return true;
}
