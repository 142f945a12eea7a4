#ifndef FARRUN_DATAFILE_H
#define FARRUN_DATAFILE_H

#include <cstdio>

// Opens one of the game's data files for reading. Only a regular file opens: anything else (a
// FIFO, which would block until a writer came, a directory, a device) prints one line naming it
// and reads as missing; a file that does not exist gives null without a word, as before. The
// open itself never blocks. bytes (when given) receives the file's size as the file system gives
// it, in 64 bits: SDL 1.2's seek answers in an int, wrong past 2 GB.
FILE* OpenDataFile(const char* path, long long* bytes = nullptr);

#endif
