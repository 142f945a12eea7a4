// Preloaded into the game by bench/cpu.sh: notes the time of the first SDL_Flip (the end of the
// first title pass) in FIRST_FLIP_FILE, in microseconds of the real-time clock, and the number of
// flips so far in FLIP_COUNT_FILE every 16 flips; every call is passed on to SDL's own.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
constexpr int kCountEvery = 16;   // flips between rewrites of the count file
using FlipFunction = int (*)(void*);
}

extern "C" int SDL_Flip(void* screen)
{
    static int flips = 0;                  // flips passed on so far
    static FlipFunction real = nullptr;    // SDL's own SDL_Flip
    if (real == nullptr) real = reinterpret_cast<FlipFunction>(dlsym(RTLD_NEXT, "SDL_Flip"));
    const int result = real(screen);
    if (flips++ == 0) {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const char* path = getenv("FIRST_FLIP_FILE");
        if (FILE* f = path != nullptr ? fopen(path, "w") : nullptr) {
            fprintf(f, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000LL + now.tv_nsec / 1000);
            fclose(f);
        }
    }
    const char* countPath = getenv("FLIP_COUNT_FILE");
    if (flips % kCountEvery == 0 && countPath != nullptr) {
        if (FILE* f = fopen(countPath, "w")) {
            fprintf(f, "%d\n", flips);
            fclose(f);
        }
    }
    return result;
}
