#ifndef FARRUN_RUNKIND_H
#define FARRUN_RUNKIND_H

#include <SDL.h>

#include <string>
#include <vector>

#include "Files.h"

// What kind of run a recorded run or a best run is: the whole course, a practice of one section,
// or a daily course; and the assists a game was played with. Both files keep them in the same
// bytes (docs/demo-format.md).

enum class CourseMode { kWholeCourse = 0, kPractice = 1, kDaily = 2 };
constexpr Uint32 kCourseModeCount = 3;
constexpr int kFirstDailyYear = 2000;
constexpr int kLastDailyYear = 9999;
constexpr size_t kMaxDailyPanels = 200;   // a day's course of the map list's panels, far more than it holds

struct DailyDate {
    int year = kFirstDailyYear, month = 1, day = 1;
    bool operator==(const DailyDate& o) const { return year == o.year && month == o.month && day == o.day; }
};
// Whether the date is one of the calendar's, 2000-01-01 to 9999-12-31.
bool ValidDailyDate(const DailyDate& date);

struct RunMode {
    CourseMode mode = CourseMode::kWholeCourse;
    int practiceSection = 0;          // practice: the section it starts (from 0, among the course's)
    DailyDate date;                   // a daily course: its date
    std::vector<int> dailyPanels;     // a daily course: the map list entries it plays, in order
    bool operator==(const RunMode& o) const
    {
        return mode == o.mode && practiceSection == o.practiceSection && date == o.date && dailyPanels == o.dailyPanels;
    }
};

// The mode's bytes: the mode (a byte); for practice the section (a byte); for a daily course the
// year (u16), month and day (a byte each), the panel count (u8, 1 to kMaxDailyPanels) and each
// panel's map list entry (a byte). Read against the number of sections and list entries there are;
// false with why in *error.
void PutRunMode(std::string& out, const RunMode& mode);
bool ReadRunMode(ByteReader& in, size_t sections, size_t listEntries, RunMode* mode, std::string* error);
// "the whole course", "a practice of SECTION", "the daily course of 2026-12-14".
std::string DescribeRunMode(const RunMode& mode, const std::vector<std::string>& sectionNames);

// The assists a game was played with. Only a speed below full makes a game assisted: the others
// change which keys a player must hold, not what they must do.
constexpr int kFullSpeedPercent = 100;
constexpr int kSlowestSpeedPercent = 70;
constexpr Uint32 kAssistAutoRun = 1;        // run-mode = auto
constexpr Uint32 kAssistTapJump = 2;        // jump-mode = tap
constexpr Uint32 kAssistReducedMotion = 4;  // motion = reduced
constexpr Uint32 kAssistShotCue = 8;        // shot-cue = on
constexpr Uint32 kAssistFlagsKnown = kAssistAutoRun | kAssistTapJump | kAssistReducedMotion | kAssistShotCue;

struct Assists {
    int speedPercent = kFullSpeedPercent;   // 70 to 100
    Uint32 flags = 0;                       // kAssist... bits
    bool Assisted() const { return speedPercent < kFullSpeedPercent; }
    bool operator==(const Assists& o) const { return speedPercent == o.speedPercent && flags == o.flags; }
};

// Two bytes: the speed percent, then the flags (the bits above kAssistFlagsKnown are reserved and
// refused).
void PutAssists(std::string& out, const Assists& assists);
bool ReadAssists(ByteReader& in, Assists* assists, std::string* error);

#endif
