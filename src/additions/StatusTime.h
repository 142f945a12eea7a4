#ifndef FARRUN_STATUSTIME_H
#define FARRUN_STATUSTIME_H

// The TIME the status line shows. The designed game shows the game's time value itself, 100
// down to 0; the default game shows the seconds of play left, 64 down to 0, as the splits and
// the README count them (a frame is 16 ms of play, 4000 frames to a stage).
int StatusTime(float time, bool inSeconds);

// Whether a tick sounds as the time falls from before to after in one frame: a shown second
// has gone, and it was one of the last ten.
bool TickSounds(float before, float after, bool inSeconds);

#endif
