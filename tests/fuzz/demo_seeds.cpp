// Writes recorded runs of this round's format into a directory, seeds of the recorded-run fuzz
// target beside the stored runs: the whole course, a practice and a daily course, with sections
// and assists, from the game's own encoder.
//
//   demo_seeds DIRECTORY

#include <cstdio>
#include <fstream>
#include <string>

#include "Demo.h"

namespace {
// Each game records this many frames, one key byte and one check byte per frame, so its keys and
// checks are the same length.
constexpr int kFrames = 300;
// Right is held in every frame; up is added on every eleventh frame (i = 0, 11, 22 and so on).
constexpr Uint8 kRight = 8, kUp = 1;

// Builds a same-course demo of `games` games over three list names and three sections. Game g
// starts 40 * g along the random sequence and at list entry g % 3, so game 1 starts at 40 and
// entry 1.
DemoFile Run(int games)
{
    DemoFile demo;
    demo.gameVersion = "seed";
    demo.rules = CourseRules::kSameCourse;
    demo.listNames = {"a.bmp", "b.bmp", "c.bmp"};
    demo.sections = {{"meadow", 0, "a.bmp"}, {"ruins", 1, "b.bmp"}, {"works", 2, "c.bmp"}};
    for (int g = 0; g < games; g++) {
        DemoGame game;
        game.randPosition = static_cast<Uint32>(40 * g);
        game.listPosition = static_cast<Uint32>(g % 3);
        game.endScore = 900 + g;
        game.endLives = 2;
        for (int i = 0; i < kFrames; i++) {
            game.keys.push_back(static_cast<Uint8>(kRight | (i % 11 == 0 ? kUp : 0)));
            // i * 37 is cut to a byte, which gives checks that change from frame to frame: frame 7
            // gives 259, stored as 3.
            game.checks.push_back(static_cast<Uint8>(i * 37));
        }
        demo.games.push_back(game);
    }
    return demo;
}
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_seeds DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    int failed = 0;
    // A file that cannot be opened or written sets the exit status to 1, but the remaining seeds
    // are still written.
    const auto add = [&](const std::string& name, const DemoFile& demo) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out << EncodeDemo(demo);
        if (!out) failed = 1;
    };
    add("whole-course", Run(2));
    DemoFile assisted = Run(1);
    assisted.games[0].assists = {80, kAssistAutoRun | kAssistReducedMotion};
    add("whole-course-assisted", assisted);
    DemoFile practice = Run(2);
    practice.mode.mode = CourseMode::kPractice;
    practice.mode.practiceSection = 1;
    add("practice", practice);
    DemoFile daily = Run(1);
    daily.mode.mode = CourseMode::kDaily;
    daily.mode.date = {2026, 12, 14};
    daily.mode.dailyPanels = {0, 1, 2, 1, 0, 2};
    daily.games[0].assists = {70, kAssistFlagsKnown};
    add("daily", daily);
    DemoFile classic = Run(2);
    classic.rules = CourseRules::kContinuingList;
    classic.sections.clear();
    // The second game now starts 7 after the first (0 + 7 = 7) instead of at 40.
    classic.games[1].randPosition = classic.games[0].randPosition + 7;
    add("continuing-list", classic);
    return failed;
}
