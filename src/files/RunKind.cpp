/*
 * Validates daily dates, writes and reads the shared byte form of a run's mode and assists, and
 * describes a mode in words. The Put functions append bytes, and the Read functions check each
 * value read against the bounds the caller passes. On the first bad value, a Read sets *error and
 * returns false. When the reader runs short, a Read returns true with no error set and keeps only
 * what it had read.
 */
#include "RunKind.h"

#include <cstdio>

namespace {
constexpr int kMonths = 12;

// The Gregorian rule: 2024 is a leap year, 1900 is not (it divides by 100), and 2000 is (it
// divides by 400).
bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month)
{
    static const int days[kMonths] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12 because it indexes days[month - 1], which ValidDailyDate checks first.
    // February gives 29 in 2000 and 28 in 2100.
    return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}
}

bool ValidDailyDate(const DailyDate& date)
{
    if (date.year < kFirstDailyYear || date.year > kLastDailyYear || date.month < 1 || date.month > kMonths) return false;
    return date.day >= 1 && date.day <= DaysIn(date.year, date.month);
}

void PutRunMode(std::string& out, const RunMode& mode)
{
    // Byte counts: a whole course is 1 byte and a practice is 2. A daily course is 6 plus one per
    // panel, so 3 panels make 9 bytes.
    PutU8(out, static_cast<Uint32>(mode.mode));
    if (mode.mode == CourseMode::kPractice) PutU8(out, static_cast<Uint32>(mode.practiceSection));
    if (mode.mode != CourseMode::kDaily) return;
    PutU16(out, static_cast<Uint32>(mode.date.year));
    PutU8(out, static_cast<Uint32>(mode.date.month));
    PutU8(out, static_cast<Uint32>(mode.date.day));
    // The count and each entry are single bytes, so they only round-trip while they are at most
    // 255. kMaxDailyPanels keeps the count within that.
    PutU8(out, static_cast<Uint32>(mode.dailyPanels.size()));
    for (int entry : mode.dailyPanels) PutU8(out, static_cast<Uint32>(entry));
}

bool ReadRunMode(ByteReader& in, size_t sections, size_t listEntries, RunMode* mode, std::string* error)
{
    *mode = RunMode();
    const Uint32 kind = in.U8();
    // A short read stops here with true and no error, before any value is checked.
    if (in.Short()) return true;
    if (kind >= kCourseModeCount) {
        *error = "damaged: mode " + std::to_string(kind) + ", which this game does not know";
        return false;
    }
    mode->mode = static_cast<CourseMode>(kind);
    if (mode->mode == CourseMode::kPractice) {
        const Uint32 section = in.U8();
        // The section is counted from 0 but reported from 1, so section 5 of 5 reads "section 6 of
        // a course of 5".
        if (!in.Short() && section >= sections) {
            *error = "damaged: a practice of section " + std::to_string(section + 1) + " of a course of " +
                     std::to_string(sections);
            return false;
        }
        mode->practiceSection = static_cast<int>(section);
    }
    if (mode->mode != CourseMode::kDaily) return true;
    mode->date.year = static_cast<int>(in.U16());
    mode->date.month = static_cast<int>(in.U8());
    mode->date.day = static_cast<int>(in.U8());
    const Uint32 panels = in.U8();
    if (in.Short()) return true;
    if (!ValidDailyDate(mode->date)) {
        *error = "damaged: a daily course of a date that is none (" + std::to_string(mode->date.year) + "-" +
                 std::to_string(mode->date.month) + "-" + std::to_string(mode->date.day) + ")";
        return false;
    }
    // A daily course needs 1 to kMaxDailyPanels panels, so a count of 0 is refused.
    if (panels == 0 || panels > kMaxDailyPanels) {
        *error = "damaged: a daily course of " + std::to_string(panels) + " panels";
        return false;
    }
    for (Uint32 i = 0; i < panels; i++) {
        const Uint32 entry = in.U8();
        if (in.Short()) return true;
        if (entry >= listEntries) {
            *error = "damaged: a daily course's panel at entry " + std::to_string(entry) + " of a list of " +
                     std::to_string(listEntries) + " names";
            return false;
        }
        mode->dailyPanels.push_back(static_cast<int>(entry));
    }
    return true;
}

std::string DescribeRunMode(const RunMode& mode, const std::vector<std::string>& sectionNames)
{
    if (mode.mode == CourseMode::kPractice) {
        const size_t at = static_cast<size_t>(mode.practiceSection);
        // A section with no name falls back to its number from 1: section 3 with two names gives
        // "a practice of section 4".
        return "a practice of " + (at < sectionNames.size() ? ShownText(sectionNames[at]) : "section " + std::to_string(at + 1));
    }
    if (mode.mode == CourseMode::kDaily) {
        char date[16];
        // The date is zero-padded, so 2026, 3, 7 gives "2026-03-07".
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", mode.date.year, mode.date.month, mode.date.day);
        return std::string("the daily course of ") + date;
    }
    return "the whole course";
}

void PutAssists(std::string& out, const Assists& assists)
{
    PutU8(out, static_cast<Uint32>(assists.speedPercent));
    PutU8(out, assists.flags);
}

bool ReadAssists(ByteReader& in, Assists* assists, std::string* error)
{
    assists->speedPercent = static_cast<int>(in.U8());
    assists->flags = in.U8();
    if (in.Short()) return true;
    // Any whole percent from 70 to 100 passes this check, not only the four offered speeds.
    if (assists->speedPercent < kSlowestSpeedPercent || assists->speedPercent > kFullSpeedPercent) {
        *error = "damaged: a speed of " + std::to_string(assists->speedPercent) + " %";
        return false;
    }
    // With the four known bits making 15, flags of 16 leave a bit outside the mask and are
    // refused.
    if ((assists->flags & ~kAssistFlagsKnown) != 0) {
        *error = "damaged: reserved assist bits set";
        return false;
    }
    return true;
}
