#ifndef FARRUN_RESULTSTORY_H
#define FARRUN_RESULTSTORY_H

#include <string>

// The lines of the default game's result screen that tell how the run went, in the status
// line's glyphs. Each is built here from the figures alone, so that every ending can be read.

// How a run ended: at the finish, when the time ran out, or out of lives before it.
enum class RunEnding { kFinished, kOutOfLives };

// The runner's count of lives falls below zero when the last is lost.
RunEnding EndingOf(int livesLeft);
// "FINISHED IN THE RUINS WITH 2 LIVES LEFT", "FINISHED IN THE WORKS ON THE LAST LIFE", "OUT OF
// LIVES IN THE MEADOW"; without a section (a course without sections) "FINISHED WITH 2 LIVES
// LEFT", "OUT OF LIVES".
std::string EndingLine(RunEnding ending, int livesLeft, const std::string& section = "");
// The mark of a game played slower than full speed: kept apart from the records.
constexpr const char* kAssistedMark = "ASSISTED";
// "BEST 004024", with " NEW" when this game set it.
std::string BestLine(int best, bool beaten);
// "AHEAD OF THE GHOST BY 252", "BEHIND THE GHOST BY 40", "LEVEL WITH THE GHOST".
std::string GhostLine(int lead);

#endif
