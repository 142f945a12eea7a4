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

void SeekGameRand(unsigned long calls)
{
    srand(kUnseeded);
    for (unsigned long i = 0; i < calls; i++) rand();
    Calls() = calls;
}
