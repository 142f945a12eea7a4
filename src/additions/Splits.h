#ifndef FARRUN_SPLITS_H
#define FARRUN_SPLITS_H

#include <string>

#include "CourseSections.h"
#include "Ghost.h"

// The splits of the default game: the course's section starts are checkpoints. Reaching one shows
// for about a second the section's name, the run's time there and how far ahead of or behind the
// best run it is at the same checkpoint (the best run's frames hold its times).
constexpr int kSplitShownFrames = 62;   // about a second of 16 ms frames

// What the splits show after a frame.
struct SplitView {
    bool shown = false;        // a checkpoint was reached in the last second
    std::string label;         // "RUINS 21.4"
    std::string difference;    // "-1.3" ahead of the best run, "+0.4" behind; empty with none to compare
    bool ahead = false;        // reached sooner than the best run (or as soon)
};

class Splits {
public:
    // A game on this course begins, racing this run (null: none); the sections are read as the
    // game goes, and must outlive it.
    void Begin(const CourseSections* sections, const GhostRun* raced);
    // After each frame's update, with the score it left.
    void NoteFrame(int score);
    const SplitView& View() const { return view_; }

private:
    const CourseSections* sections_ = nullptr;   // the course's sections; null: none
    const GhostRun* raced_ = nullptr;            // the best run raced; null: none
    int frames_ = 0;                             // frames played so far
    int next_ = 0;                               // the next section whose start is a checkpoint
    int shownUntil_ = 0;                         // the last frame the latest split shows
    SplitView view_;                             // what shows now
};

// Frames as seconds and tenths: 1336 frames of 16 ms read "21.3" (tenths cut, never rounded up).
std::string SplitTime(int frames);
// The difference from the best run's frames at the same checkpoint, signed: "-1.3", "+0.4".
std::string SplitDifference(int frames, int bestFrames);

#endif
