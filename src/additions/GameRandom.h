#ifndef FARRUN_GAMERANDOM_H
#define FARRUN_GAMERANDOM_H

#include <cstdint>

// The shots' numbers, drawn from a generator of the game's own that gives exactly what the C
// library's rand() gives on glibc: the additive feedback generator behind random() with its
// default 31-word state. The C library's generator is one per process, and any library loaded
// into it (PulseAudio's client calls rand() from its own thread) moves it; this one moves only
// when the game draws from it.
class GameRandom {
public:
    GameRandom() { Seed(kUnseeded); }
    void Seed(unsigned seed);   // as srand(seed): 0 counts as 1
    void Restart() { Seed(seed_); }
    int Next();                 // as rand(): 0 to 2^31 - 1

    static constexpr unsigned kUnseeded = 1;   // the seed rand() has when srand was never called

private:
    static constexpr int kDegree = 31;       // words of state
    static constexpr int kSeparation = 3;    // the front word runs this far ahead of the rear one
    unsigned seed_ = kUnseeded;              // the seed the generator last started from
    int32_t state_[kDegree] = {};            // the feedback words
    int front_ = kSeparation;                // the word the next number adds into
    int rear_ = 0;                           // the word it adds
};

// Where the game's classes draw: the run's own generator while main (or a test or bot standing
// in for it) has handed a run in, and the C library's rand() otherwise, so that a class used on
// its own still gives the shots a caller's srand() chose. Each call is counted in the run: the
// count is the generator's position, which a recorded run keeps so that its playback starts every
// game where the generator stood.
int GameRand();

// Calls made so far in this run.
unsigned long GameRandCalls();

// Puts the generator where it stands after calls calls from its start (the run's seed, or for
// rand() an unseeded start, which srand(1) restarts). With resume, a position ahead of the count
// is reached by going on from where the generator stands (only GameRand has moved it since the
// last seek), so that a playback seeks each game from the one before.
void SeekGameRand(unsigned long calls, bool resume = false);

#endif
