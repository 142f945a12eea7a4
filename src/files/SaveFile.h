#ifndef FARRUN_SAVEFILE_H
#define FARRUN_SAVEFILE_H

#include <sys/types.h>

#include <functional>
#include <string>

// The system calls a save makes, in one place so that a test can stand in for any of them (fail
// one, or stop the process at one) and see that the old file survives.
struct SaveCalls {
    int (*mkdir)(const char* path, mode_t mode);
    int (*mkstemp)(char* pathTemplate);
    int (*fchmod)(int fd, mode_t mode);
    ssize_t (*write)(int fd, const void* bytes, size_t count);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*openDirectory)(const char* path);
    int (*unlink)(const char* path);
};

// The calls saves use: the C library's, unless a test has put others in.
SaveCalls& SaveFileCalls();
// The C library's own calls.
SaveCalls RealSaveCalls();

// What the umask leaves of a new file's mode, read once for the run; the first call is to be made
// on the game's thread, before a save is made beside it.
mode_t NewFileMode();

// Replaces path with bytes so that a crash at any moment leaves either the old file or the new
// one whole: a temporary file in the same directory is written, synced and renamed over it, then
// the directory is synced. With makeDirectory, missing directories on the way are created (for
// the user only). On failure nothing is left behind, the old file is untouched, and *error says
// what failed. Saves into one directory hold a lock on it in turn; the lock is only tried, never
// waited for: while another program holds it the save fails at once, with *busy set when given,
// to be tried again later. The temporary files of saves killed midway are removed by the next. An existing path that is not a regular file (a device,
// a FIFO), or one its owner cannot write, is refused, never replaced; the file that replaces
// another keeps its permissions. A symbolic link stays one: the file it leads to is replaced
// (see SaveTarget).
bool SaveFileAtomically(const std::string& path, const std::string& bytes, bool makeDirectory, std::string* error,
                        bool* busy = nullptr);

// The same, with the bytes decided under the lock: decide may read the file as it is now and
// gives the bytes to write, or false to leave it (the result is then true, *error empty). A
// program that writes the file without the lock (an editor) is noticed just before the rename,
// by the file's size, times and inode, and decide runs again on what it wrote; a file that keeps
// changing fails as a held lock does, with *busy set.
bool UpdateFileAtomically(const std::string& path, bool makeDirectory, const std::function<bool(std::string*)>& decide,
                          std::string* error, bool* busy = nullptr);

// Where a save of path writes: path itself, or the file a symbolic link there leads to (through
// every link on the way). False with *error naming it for a link that leads to nothing or into a
// loop, which a save leaves as it is.
bool SaveTarget(const std::string& path, std::string* target, std::string* error);

#endif
