#include "SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Files.h"

namespace {
constexpr mode_t kNewDirectoryMode = 0700;   // the user's own data: private, as XDG asks
constexpr mode_t kNewFileMode = 0666;        // narrowed by the umask, as an ordinary file would be
constexpr mode_t kPermissionBits = 0777;     // of a file replaced, kept by the new one
constexpr const char* kTempSuffix = ".XXXXXX";
constexpr size_t kTempSuffixBytes = 7;       // the dot and mkstemp's six characters

int OpenDirectory(const char* path) { return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

std::string Failed(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

std::string BaseOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr int kMaxEditTries = 4;           // reads of a file another program keeps changing
constexpr int kMaxLinkHops = 40;            // as the kernel allows a path: more is taken as a loop

// Whether path is a directory (through links); errno says why not when it is not.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
}

// mkdir -p: each missing directory on the way, from the top; a file in the place of one is named.
bool MakeDirectories(const std::string& dir, std::string* error)
{
    const SaveCalls& calls = SaveFileCalls();
    for (size_t at = dir.find('/', 1);; at = dir.find('/', at + 1)) {
        const std::string part = at == std::string::npos ? dir : dir.substr(0, at);
        if (!part.empty() && calls.mkdir(part.c_str(), kNewDirectoryMode) != 0 && (errno != EEXIST || !IsDirectory(part))) {
            *error = Failed("cannot create directory", part);
            return false;
        }
        if (at == std::string::npos) return true;
    }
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
bool FillTemp(int fd, mode_t mode, const std::string& bytes, const std::string& temp, std::string* error)
{
    const SaveCalls& calls = SaveFileCalls();
    bool ok = true;
    if (calls.fchmod(fd, mode) != 0) {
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

constexpr int kNoLock = -1;     // the file system has no locks: the save goes on alone
constexpr int kLockBusy = -2;   // another program holds the lock

// Saves into one directory take turns: an exclusive lock on the directory, held until the
// descriptor is closed. It is only tried, never waited for: kLockBusy when another holds it.
// kNoLock when it cannot be had at all (a file system without locks): the save goes on alone, as
// before, but leaves others' temporary files be.
int LockDirectory(const std::string& dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return kNoLock;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? kLockBusy : kNoLock;
    }
    return fd;
}

// Temporary files of this name that saves killed midway left behind; with the lock held no save
// is writing one.
void RemoveStaleTemps(const std::string& dir, const std::string& base)
{
    const std::string prefix = "." + base + ".";
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() == prefix.size() + kTempSuffixBytes - 1 && name.compare(0, prefix.size(), prefix) == 0)
            SaveFileCalls().unlink((dir + "/" + name).c_str());
    }
    closedir(d);
}

// An existing target that is not a regular file (a device, a FIFO, a directory) is never
// replaced, nor is one its owner cannot write (the player made it read-only). The new file takes
// the old one's permissions, *mode; a file not there yet takes what the umask leaves.
bool TargetReplaceable(const std::string& path, mode_t* mode, std::string* error)
{
    *mode = NewFileMode();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return true;
    if (!S_ISREG(st.st_mode)) {
        *error = path + " is not a regular file; it is left as it is";
        return false;
    }
    if ((st.st_mode & S_IWUSR) == 0) {
        char octal[8];
        snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(st.st_mode & kPermissionBits));
        *error = path + " is read-only (mode " + octal + "); the change is not kept and the file is left as it is";
        return false;
    }
    *mode = st.st_mode & kPermissionBits;
    return true;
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

// What tells one version of a file from another without reading it: another program that
// writes it without the lock (an editor) changes one of these.
struct FileStamp {
    bool there = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};

    bool operator==(const FileStamp& o) const
    {
        return there == o.there && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp StampOf(const std::string& path)
{
    FileStamp stamp;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return stamp;
    stamp.there = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

// The temporary file written (with mode) and made durable; *temp names it. Nothing is left on failure.
bool WriteTemp(const std::string& path, const std::string& dir, mode_t mode, const std::string& bytes,
               std::string* temp, std::string* error)
{
    const SaveCalls& calls = SaveFileCalls();
    // Hidden, in the same directory, so that the rename never crosses file systems.
    *temp = dir + "/." + BaseOf(path) + kTempSuffix;
    std::vector<char> name(temp->begin(), temp->end());
    name.push_back('\0');
    const int fd = calls.mkstemp(name.data());
    if (fd < 0) {
        *error = Failed("cannot create a file in", dir);
        return false;
    }
    *temp = name.data();
    if (!FillTemp(fd, mode, bytes, *temp, error)) {
        calls.unlink(temp->c_str());
        return false;
    }
    return true;
}

// The temporary file renamed over path, and the directory synced.
bool RenameOver(const std::string& temp, const std::string& path, const std::string& dir, std::string* error)
{
    const SaveCalls& calls = SaveFileCalls();
    if (calls.rename(temp.c_str(), path.c_str()) != 0) {
        *error = Failed("cannot rename " + temp + " to", path);
        calls.unlink(temp.c_str());
        return false;
    }
    return SyncDirectory(dir, error);
}

enum class Edit { kSaved, kLeft, kFailed, kChanged };

// One edit of target under the lock: read and decided, written beside it, and renamed over it
// unless another program changed it meanwhile (kChanged: nothing is left behind).
Edit EditOnce(const std::string& target, const std::string& dir, const std::function<bool(std::string*)>& decide,
              std::string* error)
{
    const FileStamp read = StampOf(target);
    mode_t mode = 0;
    if (!TargetReplaceable(target, &mode, error)) return Edit::kFailed;
    std::string bytes;
    if (!decide(&bytes)) {
        error->clear();
        return Edit::kLeft;
    }
    std::string temp;
    if (!WriteTemp(target, dir, mode, bytes, &temp, error)) return Edit::kFailed;
    // The write and the sync take the longest: a program that takes no lock may have saved the
    // file since it was read. Its change would be lost under the rename.
    if (!(StampOf(target) == read)) {
        SaveFileCalls().unlink(temp.c_str());
        return Edit::kChanged;
    }
    return RenameOver(temp, target, dir, error) ? Edit::kSaved : Edit::kFailed;
}
}

mode_t NewFileMode()
{
    // The umask is read by setting it, which would touch files another thread creates meanwhile:
    // once, and it holds for the run.
    static const mode_t mode = [] {
        const mode_t mask = umask(0);
        umask(mask);
        return kNewFileMode & ~mask;
    }();
    return mode;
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

bool SaveFileAtomically(const std::string& path, const std::string& bytes, bool makeDirectory, std::string* error,
                        bool* busy)
{
    return UpdateFileAtomically(
        path, makeDirectory,
        [&](std::string* out) {
            *out = bytes;
            return true;
        },
        error, busy);
}

bool SaveTarget(const std::string& path, std::string* target, std::string* error)
{
    std::string at = path;
    for (int hop = 0; hop <= kMaxLinkHops; hop++) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0) {
            // A file not there yet is written where it is named; a link to nothing is left be.
            if (hop == 0) {
                *target = at;
                return true;
            }
            *error = path + " is a link to " + at + ", which is not there; it is left as it is";
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = at;
            return true;
        }
        std::vector<char> to(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = readlink(at.c_str(), to.data(), to.size());
        if (n < 0 || static_cast<size_t>(n) >= to.size()) {
            *error = Failed("cannot read the link", at);
            return false;
        }
        const std::string next(to.data(), static_cast<size_t>(n));
        at = next[0] == '/' ? next : DirectoryOf(at) + "/" + next;
    }
    *error = path + " is a loop of links; it is left as it is";
    return false;
}

bool UpdateFileAtomically(const std::string& path, bool makeDirectory, const std::function<bool(std::string*)>& decide,
                          std::string* error, bool* busy)
{
    if (busy != nullptr) *busy = false;
    if (makeDirectory && !MakeDirectories(DirectoryOf(path), error)) return false;
    // A link stays a link: the file it leads to is replaced, beside itself, under its own
    // directory's lock.
    std::string target;
    if (!SaveTarget(path, &target, error)) return false;
    const std::string dir = DirectoryOf(target);
    const int lock = LockDirectory(dir);
    if (lock == kLockBusy) {
        if (busy != nullptr) *busy = true;
        *error = dir + " is locked by another program";
        return false;
    }
    if (lock >= 0) RemoveStaleTemps(dir, BaseOf(target));
    // A file changed under the edit is read and edited again; one that never holds still is
    // left for a later try, as a held lock is.
    Edit edit = Edit::kChanged;
    for (int tries = 0; tries < kMaxEditTries && edit == Edit::kChanged; tries++) edit = EditOnce(target, dir, decide, error);
    if (edit == Edit::kChanged) {
        if (busy != nullptr) *busy = true;
        *error = target + " kept changing while it was saved (another program is writing it)";
    }
    if (lock >= 0) close(lock);
    return edit == Edit::kSaved || edit == Edit::kLeft;
}
