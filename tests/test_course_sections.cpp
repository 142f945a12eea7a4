// The course's sections: the file beside the map list, where each section begins on the course,
// and which section a list entry or a score lies in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CourseIdentity.h"
#include "CourseSections.h"
#include "DataFiles.h"
#include "Demo.h"
#include "CharaClass.h"
#include "MapClass.h"
#include "TestSupport.h"

namespace {

std::vector<std::string> ListOf(int panels)
{
    std::vector<std::string> names;
    for (int i = 0; i < panels; i++) names.push_back("p" + std::to_string(i) + ".bmp");
    return names;
}

}  // namespace

// The course shows entries 0, 1, 0, 1, 2, ... n-1, 0, ...: the panel under the runner at each
// score, every second panel a pixel further on than 420 apart.
TEST(CourseSections, PanelsAndEntriesAlongTheCourse)
{
    struct Case { int score; int shown; int entry; };
    const Case cases[] = {
        {0, 0, 0},    {309, 0, 0},  {310, 1, 1},  {730, 1, 1},  {731, 2, 0},  {1150, 2, 0},
        {1151, 3, 1}, {1572, 4, 2}, {2413, 6, 1}, {2833, 7, 2}, {3254, 8, 0},   // the ring came round
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoursePanelAt(c.score), c.shown) << "score " << c.score;
        EXPECT_EQ(CourseEntryOfPanel(CoursePanelAt(c.score), 3), c.entry) << "score " << c.score;
    }
}

// The panel boundaries agree with the terrain itself, scrolled a pixel a frame: at each boundary
// the runner's column passes from one panel's last column to the next panel's first.
TEST(CourseSections, PanelScoresMatchTheScrollingTerrain)
{
    TempDir dir;
    const std::vector<std::string> names = ListOf(3);
    std::string list;
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(WriteSolidBmp(names[static_cast<size_t>(i)], kScreenWidth, kScreenHeight,
                                  Rgb{static_cast<Uint8>(40 * (i + 1)), 0, 0}));
        list += names[static_cast<size_t>(i)] + "\n";
    }
    dir.WriteText("map.ini", list + "EOF\n");
    MapClass map;
    int shownBefore = 0;
    for (int score = 0; score <= CoursePanelScore(6); score++) {
        map.UpdateMap(score);
        const int entry = CourseEntryOfPanel(CoursePanelAt(score), 3);
        const int red = static_cast<int>(getpixel(map.MapImage(), kCharaColumn, 0) >> 24);
        ASSERT_EQ(red, 40 * (entry + 1)) << "score " << score;
        shownBefore = CoursePanelAt(score);
    }
    EXPECT_EQ(shownBefore, 6);
}

TEST(CourseSections, SectionsOfEntriesAndScores)
{
    CourseSections sections;
    std::string error;
    ASSERT_TRUE(sections.Parse("# comment\nmeadow p0.bmp\n\nruins p4.bmp  # the arches\nworks p7.bmp\n", ListOf(10),
                               &error))
        << error;
    ASSERT_EQ(sections.Count(), 3);
    EXPECT_EQ(sections.At(1).name, "ruins");
    EXPECT_EQ(sections.At(1).firstEntry, 4);
    // Entry 4 is the sixth panel shown (the opening came twice).
    EXPECT_EQ(sections.At(1).startScore, CoursePanelScore(6));
    EXPECT_EQ(sections.At(0).startScore, 0);
    const int entries[][2] = {{0, 0}, {3, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}};
    for (const auto& e : entries) EXPECT_EQ(sections.OfEntry(e[0]), e[1]) << "entry " << e[0];
    const int scores[][2] = {{0, 0}, {CoursePanelScore(6) - 1, 0}, {CoursePanelScore(6), 1},
                             {CoursePanelScore(9), 2}, {CoursePanelScore(12), 0}};   // round again
    for (const auto& s : scores) EXPECT_EQ(sections.OfScore(s[0]), s[1]) << "score " << s[0];
}

TEST(CourseSections, BadFilesGiveNoSections)
{
    const struct { const char* text; const char* why; } cases[] = {
        {"meadow\n", "is not a name and a panel"},
        {"meadow p0.bmp p1.bmp\n", "is not a name and a panel"},
        {"meadow nowhere.bmp\n", "does not hold"},
        {"ruins p4.bmp\nmeadow p0.bmp\n", "before the section above"},
        {"ruins p4.bmp\nagain p4.bmp\n", "before the section above"},
    };
    for (const auto& c : cases) {
        CourseSections sections;
        std::string error;
        EXPECT_FALSE(sections.Parse(c.text, ListOf(10), &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(sections.Count(), 0);
        EXPECT_EQ(sections.OfScore(0), -1);
    }
}

// The file as read from disk: whole up to its limit (a long comment cuts nothing), a byte-order
// mark skipped, and a file refused by name with whatever it quotes escaped, so that no escape
// sequence of it reaches the terminal.
TEST(CourseSections, FilesReadWholeAndRefusedByName)
{
    const std::string sections = "meadow p0.bmp\nruins p4.bmp\nworks p7.bmp\n";
    const std::string refused = "; the course has no sections\n";
    const struct {
        const char* what;
        std::string text;
        int count;            // sections read
        std::string output;   // all that Load prints
    } cases[] = {
        {"plain", sections, 3, ""},
        {"after a 4,100-byte comment", "# " + std::string(4100, 'x') + "\n" + sections, 3, ""},
        {"at the limit", sections + "#" + std::string(kMaxSectionsFileBytes - sections.size() - 2, 'x') + "\n", 3, ""},
        {"over the limit", sections + "#" + std::string(kMaxSectionsFileBytes, 'x') + "\n", 0,
         "./sections.ini: larger than 65536 bytes" + refused},
        {"with a byte-order mark", "\xEF\xBB\xBF" + sections, 3, ""},
        {"a name in upper case", "MEADOW p0.bmp\n", 0,
         "./sections.ini: line 1 names the section MEADOW, which is not a name of at most 15 lower-case "
         "letters, digits or dashes" + refused},
        {"a name too long", "meadowmeadowmeado p0.bmp\n", 0,
         "./sections.ini: line 1 names the section meadowmeadowmeado, which is not a name of at most 15 lower-case "
         "letters, digits or dashes" + refused},
        {"escapes in a panel", "meadow \x1b]0;owned\x07\x1b[2J\n", 0,
         "./sections.ini: line 1 names \\x1B]0;owned\\x07\\x1B[2J, which the map list does not hold" + refused},
        {"escapes in a name", "m\x1b[2j\x9b p0.bmp\n", 0,
         "./sections.ini: line 1 names the section m\\x1B[2j\\x9B, which is not a name of at most 15 lower-case "
         "letters, digits or dashes" + refused},
        {"seventeen sections", [] {
             std::string text;
             for (int i = 0; i < 17; i++) text += "s" + std::to_string(i) + " p" + std::to_string(i) + ".bmp\n";
             return text;
         }(), 0, "./sections.ini: line 17 begins a section past the 16 a course may have" + refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.WriteText("sections.ini", c.text);
        CourseSections read;
        const std::string output = CaptureStdout([&] { read.Load(kSectionsFile, ListOf(20)); });
        EXPECT_EQ(read.Count(), c.count);
        if (read.Count() > 0) {
            EXPECT_EQ(read.At(0).name, "meadow");
        }
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(output.find('\x1b'), std::string::npos);
    }
}

// The built course: three sections, each at the panel the terrain guide names.
TEST(CourseSections, TheBuiltCourseHasMeadowRuinsAndWorks)
{
    TempDir dir;
    dir.CopyGameData();
    MapClass map;
    CourseSections sections;
    sections.Load(kSectionsFile, MapListNames(map));
    ASSERT_EQ(sections.Count(), 3);
    const char* names[] = {"meadow", "ruins", "works"};
    const char* first[] = {"Maps/meadow.bmp", "Maps/gate.bmp", "Maps/yard.bmp"};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(sections.At(i).name, names[i]);
        EXPECT_STREQ(map.mapNames[sections.At(i).firstEntry], first[i]);
    }
    // Files of the formats before sections were kept count as made on these: the table they read
    // as must be the built course's. The continuing list's course holds no sections.
    const CourseIdentity course = CourseIdentityOf(MapListNames(map), sections, CourseRules::kSameCourse);
    EXPECT_EQ(course.sections, ShippedSections(CourseRules::kSameCourse));
    EXPECT_NE(course.SectionsChecksum(), 0u);
    EXPECT_TRUE(CourseIdentityOf(MapListNames(map), sections, CourseRules::kContinuingList).sections.empty());
    // A missing file: no sections, and no word.
    std::remove(kSectionsFile);
    sections.Load(kSectionsFile, MapListNames(map));
    EXPECT_EQ(sections.Count(), 0);
}
