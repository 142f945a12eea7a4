/*
 * Counts frames from Begin and, the first frame the score reaches each section's start, shows a
 * split for kSplitShownFrames frames. A split holds the section's name in capitals, the elapsed
 * time and, when the raced ghost reached that start, a signed difference. Begin must come before
 * NoteFrame.
 */
#include "Splits.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "GameBase.h"

namespace {
constexpr int kMsPerTenth = 100;
constexpr int kTenthsPerSecond = 10;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}
}

void Splits::Begin(const CourseSections* sections, const GhostRun* raced)
{
    sections_ = sections;
    raced_ = raced;
    frames_ = 0;
    // The first section starts where the run does: no checkpoint there.
    next_ = 0;
    while (sections_ != nullptr && next_ < sections_->Count() && sections_->At(next_).startScore <= 0) next_++;
    shownUntil_ = 0;
    view_ = SplitView();
}

void Splits::NoteFrame(int score)
{
    frames_++;
    if (view_.shown && frames_ > shownUntil_) view_.shown = false;
    if (sections_ == nullptr || next_ >= sections_->Count()) return;
    const CourseSection& section = sections_->At(next_);
    // Only one checkpoint passes per frame: a score that jumps past two starts shows the second
    // split a frame later.
    if (score < section.startScore) return;
    next_++;
    view_.shown = true;
    // The minus one counts the checkpoint's own frame as the first of kSplitShownFrames.
    shownUntil_ = frames_ + kSplitShownFrames - 1;
    view_.label = Upper(section.name) + " " + SplitTime(frames_);
    // A best of 0 leaves the difference empty and never counts as ahead.
    const int best = raced_ != nullptr ? raced_->FrameReaching(section.startScore) : 0;
    view_.difference = best > 0 ? SplitDifference(frames_, best) : "";
    view_.ahead = best > 0 && frames_ <= best;
}

std::string SplitTime(int frames)
{
    // The division truncates; 1234 tenths print as "123.4".
    const int tenths = frames * kFramePeriodMs / kMsPerTenth;
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d", tenths / kTenthsPerSecond, tenths % kTenthsPerSecond);
    return text;
}

std::string SplitDifference(int frames, int bestFrames)
{
    const int gap = frames - bestFrames;
    // A tie, with a gap of 0, prints "-0.0", matching ahead being frames_ <= best.
    return (gap <= 0 ? "-" : "+") + SplitTime(std::abs(gap));
}
