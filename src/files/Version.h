#ifndef FARRUN_VERSION_H
#define FARRUN_VERSION_H

// The program's version: the build's project version, or "0" from a build that gives none.
#ifndef FARRUN_VERSION
#define FARRUN_VERSION "0"
#endif

#endif
