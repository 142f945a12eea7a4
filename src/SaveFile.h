#ifndef FARRUN_SAVEFILE_H
#define FARRUN_SAVEFILE_H

#include <sys/types.h>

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

// Replaces path with bytes so that a crash at any moment leaves either the old file or the new
// one whole: a temporary file in the same directory is written, synced and renamed over it, then
// the directory is synced. With makeDirectory, missing directories on the way are created (for
// the user only). On failure nothing is left behind, the old file is untouched, and *error says
// what failed.
bool SaveFileAtomically(const std::string& path, const std::string& bytes, bool makeDirectory, std::string* error);

// Reads at most limit bytes of a file into *bytes; *whole is false when it holds more. False
// when it cannot be read (*missing tells a file that is not there).
bool ReadSmallFile(const std::string& path, size_t limit, std::string* bytes, bool* whole, bool* missing);

#endif
