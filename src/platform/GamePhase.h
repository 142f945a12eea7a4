#ifndef FARRUN_GAMEPHASE_H
#define FARRUN_GAMEPHASE_H

// What the picture about to be shown belongs to: a pass of the title or the result screen, a
// frame of play, or the paused game's notice. The game tells it just before each show, so that a
// test driving the whole program knows where it is without guessing from the clock or the
// picture. The game itself does nothing with it.
enum class GamePhase { kTitle, kPlay, kResult, kPause };

// Hears each phase told. Tests set another in place of the game's, which does nothing, once
// before the game runs, as they do the clock and the flip.
using PhaseFunction = void (*)(GamePhase phase);
PhaseFunction& PhaseReport();

// Tells the phase of the picture about to be shown.
void ReportPhase(GamePhase phase);

#endif
