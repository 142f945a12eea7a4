#include "DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* OpenDataFile(const char* path, long long* bytes)
{
    // Without O_NONBLOCK a FIFO with no writer would hold the open forever; a regular file
    // reads the same either way.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::printf("%s: not a regular file; read as missing\n", path);
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return nullptr;
    }
    if (bytes != nullptr) *bytes = static_cast<long long>(st.st_size);
    return file;
}
