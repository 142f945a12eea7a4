#include "GameRandom.h"

#include <cstdlib>

namespace {
constexpr unsigned kUnseeded = 1;   // the seed rand() has when srand was never called

unsigned long& Calls()
{
    // rand() calls made in this run: the generator's position.
    static unsigned long calls = 0;
    return calls;
}
}

int GameRand()
{
    Calls()++;
    return rand();
}

unsigned long GameRandCalls() { return Calls(); }

void SeekGameRand(unsigned long calls, bool resume)
{
    unsigned long at = Calls();
    if (!resume || calls < at) {
        srand(kUnseeded);
        at = 0;
    }
    for (; at < calls; at++) rand();
    Calls() = calls;
}
