#include "GameRandom.h"

#include <cstdlib>

#include "RunState.h"

namespace {
constexpr int32_t kModulus = 2147483647;   // 2^31 - 1: the seeding's Lehmer generator works modulo this
constexpr int32_t kMultiplier = 16807;     // its multiplier, applied by Schrage's method below
constexpr int32_t kQuotient = kModulus / kMultiplier;
constexpr int32_t kRemainder = kModulus % kMultiplier;
constexpr int kWarmUp = 310;               // numbers thrown away after seeding: ten per word of state

unsigned long& Calls() { return CurrentRun().randCalls; }
}  // namespace

void GameRandom::Seed(unsigned seed)
{
    seed_ = seed == 0 ? 1 : seed;
    // The words are stored as 32-bit values; a seed above 2^31 starts negative, as the C library's does.
    int32_t word = static_cast<int32_t>(seed_);
    state_[0] = word;
    for (int i = 1; i < kDegree; i++) {
        // word = kMultiplier * word mod kModulus, without overflowing 32 bits
        const int32_t hi = word / kQuotient;
        const int32_t lo = word % kQuotient;
        word = kMultiplier * lo - kRemainder * hi;
        if (word < 0) word += kModulus;
        state_[i] = word;
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < kWarmUp; i++) Next();
}

int GameRandom::Next()
{
    // The sum wraps as unsigned 32-bit arithmetic; the lowest bit, the weakest, is dropped.
    const uint32_t sum = static_cast<uint32_t>(state_[front_]) + static_cast<uint32_t>(state_[rear_]);
    state_[front_] = static_cast<int32_t>(sum);
    front_ = (front_ + 1) % kDegree;
    rear_ = (rear_ + 1) % kDegree;
    return static_cast<int>(sum >> 1);
}

int GameRand()
{
    Calls()++;
    return RunIsHandedIn() ? CurrentRun().random.Next() : rand();
}

unsigned long GameRandCalls() { return Calls(); }

void SeekGameRand(unsigned long calls, bool resume)
{
    const bool own = RunIsHandedIn();
    GameRandom& random = CurrentRun().random;
    unsigned long at = Calls();
    if (!resume || calls < at) {
        if (own)
            random.Restart();
        else
            srand(GameRandom::kUnseeded);
        at = 0;
    }
    for (; at < calls; at++) {
        if (own)
            random.Next();
        else
            rand();
    }
    Calls() = calls;
}
