#ifndef FARRUN_COURSESECTIONS_H
#define FARRUN_COURSESECTIONS_H

#include <string>
#include <vector>

// The course's sections (meadow, ruins, works), named in their own data file beside the map
// list: a name and the panel that begins it, one section a line, in list order. The splits, the
// result's "section reached", the medals and the shot ramp all read them from here.
//
// The course is the map list played from its first entry: entries 0 and 1, then 0, 1, 2, ... to
// the end and round again. Scores below are distances on that course.

// One section.
struct CourseSection {
    std::string name;   // as the file writes it, lower case
    int firstEntry;     // the map list entry that begins it
    int startScore;     // the score at which its first panel reaches the runner's column
    std::string panel;  // the map list's name of that entry
};

constexpr size_t kMaxSectionsFileBytes = 64 * 1024;   // a larger file is refused by name
constexpr size_t kMaxSections = 16;                    // a course of more is refused
constexpr size_t kMaxSectionNameBytes = 15;            // what the splits can show

class CourseSections {
public:
    // Reads path against the map list's panel names (up to its "EOF"). A missing file gives no
    // sections and no word; a file larger than kMaxSectionsFileBytes, one that names a panel not
    // in the list, a name not in lower case or too long, or lists the sections out of order, is
    // named in one line (what it quotes escaped) and gives none. A byte-order mark is skipped.
    void Load(const char* path, const std::vector<std::string>& listNames);
    // Reads the file's text; false (with why in *error) when it cannot be used.
    bool Parse(const std::string& text, const std::vector<std::string>& listNames, std::string* error);

    int Count() const { return static_cast<int>(sections_.size()); }
    const CourseSection& At(int i) const { return sections_[static_cast<size_t>(i)]; }
    // The section an entry of the list belongs to; -1 before the first section or with none.
    int OfEntry(int entry) const;
    // The section under the runner at score; -1 with none.
    int OfScore(int score) const;

private:
    std::vector<CourseSection> sections_;   // in course order
    int listLength_ = 0;                    // panel names in the map list
};

// The n-th panel the course shows (from 0): which list entry it is, for a list of listLength
// panels (the first two entries come twice before the ring goes on).
int CourseEntryOfPanel(int shown, int listLength);
// The score at which the n-th panel shown reaches the runner's column, for a runner that advances
// a pixel a frame. A panel is reloaded a pixel past the screen's edge, so every second panel
// starts a pixel further on than 420 apart; a faster runner's frames may land a few pixels later.
int CoursePanelScore(int shown);
// The n-th panel shown under the runner at score.
int CoursePanelAt(int score);

#endif
