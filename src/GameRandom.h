#ifndef FARRUN_GAMERANDOM_H
#define FARRUN_GAMERANDOM_H

// The game's one source of chance: the C library's rand(), never seeded, with a count of the
// calls made in this run. The count is the generator's position, which a recorded run keeps so
// that its playback starts every game where the generator stood.
int GameRand();

// rand() calls made so far in this run.
unsigned long GameRandCalls();

// Puts the generator where it stands after calls calls from the start of a run: an unseeded
// rand() is seeded with 1, so srand(1) starts it over. With resume, a position ahead of the
// count is reached by going on from where the generator stands (only GameRand has moved it since
// the last seek), so that a playback seeks each game from the one before.
void SeekGameRand(unsigned long calls, bool resume = false);

#endif
