#ifndef FARRUN_FUZZWORKDIR_H
#define FARRUN_FUZZWORKDIR_H

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

// Makes a fresh directory the working directory of a fuzz target and removes it at exit. It lies
// in memory (/dev/shm) where there is one: the targets write a file for every input, and a disk
// file system flushes a file rewritten in place when it is closed (ext4), which made them wait
// on the disk for most of their time.
inline void EnterFuzzWorkDir(const char* name)
{
    static std::string workDir;
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string templ = base + "/" + name + "-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr || chdir(templ.c_str()) != 0) abort();
    workDir = templ;
    atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(workDir, ignored);
    });
}

#endif
