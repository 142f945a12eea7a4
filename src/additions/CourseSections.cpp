#include "CourseSections.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "CharaClass.h"
#include "Files.h"
#include "SpriteClass.h"

namespace {
constexpr char kComment = '#';
constexpr int kOpeningPanels = 2;          // the list's first two entries, shown twice at the start
// A panel reloads a pixel past the screen's left edge, and comes in at the right edge while the
// other panel stands a pixel short of it: every second panel starts a pixel further on.
constexpr int kPanelsPerPixelOfDrift = 2;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";   // some editors write it first, as in the settings

// Reads the whole file, up to one byte past the limit: a larger file is refused, never cut.
std::string ReadSectionsText(FILE* file)
{
    std::string text;
    char buffer[512];
    size_t got = 0;
    while (text.size() <= kMaxSectionsFileBytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}

// A section's name as the splits show it: lower-case letters, digits and dashes; upper case and
// every other byte refused.
bool GoodSectionName(const std::string& name)
{
    return name.size() <= kMaxSectionNameBytes && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
           });
}
}

void CourseSections::Load(const char* path, const std::vector<std::string>& listNames)
{
    sections_.clear();
    listLength_ = static_cast<int>(listNames.size());
    FILE* file = OpenDataFile(path);
    if (file == nullptr) return;
    const std::string text = ReadSectionsText(file);
    std::fclose(file);
    std::string error = "larger than " + std::to_string(kMaxSectionsFileBytes) + " bytes";
    if (text.size() > kMaxSectionsFileBytes || !Parse(text, listNames, &error))
        std::printf("%s: %s; the course has no sections\n", ShownText(path).c_str(), error.c_str());
}

bool CourseSections::Parse(const std::string& text, const std::vector<std::string>& listNames, std::string* error)
{
    sections_.clear();
    listLength_ = static_cast<int>(listNames.size());
    std::vector<CourseSection> read;
    const size_t mark = sizeof kByteOrderMark - 1;
    std::istringstream lines(text.compare(0, mark, kByteOrderMark) == 0 ? text.substr(mark) : text);
    std::string line;
    for (int number = 1; std::getline(lines, line); number++) {
        std::istringstream words(line);
        std::string name, panel, extra;
        if (!(words >> name) || name[0] == kComment) continue;
        if (!(words >> panel) || (words >> extra && extra[0] != kComment)) {
            *error = "line " + std::to_string(number) + " is not a name and a panel";
            return false;
        }
        const auto found = std::find(listNames.begin(), listNames.end(), panel);
        if (found == listNames.end()) {
            *error = "line " + std::to_string(number) + " names " + ShownText(panel) + ", which the map list does not hold";
            return false;
        }
        if (!GoodSectionName(name)) {
            *error = "line " + std::to_string(number) + " names the section " + ShownText(name) +
                     ", which is not a name of at most " + std::to_string(kMaxSectionNameBytes) +
                     " lower-case letters, digits or dashes";
            return false;
        }
        if (read.size() >= kMaxSections) {
            *error = "line " + std::to_string(number) + " begins a section past the " +
                     std::to_string(kMaxSections) + " a course may have";
            return false;
        }
        const int entry = static_cast<int>(found - listNames.begin());
        if (!read.empty() && entry <= read.back().firstEntry) {
            *error = "line " + std::to_string(number) + " begins before the section above it";
            return false;
        }
        // An entry's first showing: the opening two come first, the rest after the opening twice.
        const int shown = entry < kOpeningPanels ? entry : entry + kOpeningPanels;
        read.push_back({name, entry, CoursePanelScore(shown), panel});
    }
    sections_ = std::move(read);
    return true;
}

int CourseSections::OfEntry(int entry) const
{
    int section = -1;
    for (int i = 0; i < Count(); i++)
        if (sections_[static_cast<size_t>(i)].firstEntry <= entry) section = i;
    return section;
}

int CourseSections::OfScore(int score) const
{
    if (listLength_ <= 0) return -1;
    return OfEntry(CourseEntryOfPanel(CoursePanelAt(score), listLength_));
}

int CourseEntryOfPanel(int shown, int listLength)
{
    if (shown < kOpeningPanels || listLength <= 0) return shown;
    return (shown - kOpeningPanels) % listLength;
}

int CoursePanelScore(int shown)
{
    if (shown <= 0) return 0;
    return shown * kScreenWidth + shown / kPanelsPerPixelOfDrift - kCharaColumn;
}

int CoursePanelAt(int score)
{
    int shown = 0;
    while (CoursePanelScore(shown + 1) <= score) shown++;
    return shown;
}
