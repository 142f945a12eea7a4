// Writes the seed corpus of the best-run fuzz target into a directory: each seed a mode byte (0:
// the file as it is; other: sealed by the target, and the runner that many pixels behind) and a
// file. Runs of a stage's length and of one frame, at the bounds of height and pose, the file
// that stood every frame at the largest height an int holds, and runs of every mode with assists.
//
//   bestrun_seeds DIRECTORY

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

#include "Ghost.h"

namespace {
// A run of `frames` frames advancing `step` a frame; height and pose as frame i gives them.
template <typename Frame>
GhostRun Run(int frames, int step, Frame frame)
{
    GhostRun run;
    run.terrainChecksum = 0x5EED;
    for (int i = 0; i < frames; i++) {
        GhostFrame f = frame(i);
        f.score = step * (i + 1);
        run.frames.push_back(f);
    }
    return run;
}
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bestrun_seeds DIRECTORY\n");
        return 2;
    }
    const std::string dir = argv[1];
    int failed = 0;
    const auto add = [&](const std::string& name, char mode, const GhostRun& run) {
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out << mode << EncodeBestRun(run);
        if (!out) failed = 1;
    };
    // A stage of running, jumping and a fall through the last panel.
    add("stage", 0, Run(4000, 3, [](int i) {
            const int fall = i > 3800 ? (i - 3800) * (i - 3800) : 0;
            return GhostFrame{0, 169 - (i % 60 < 30 ? i % 30 : 30 - i % 30) * 4 + fall, 104 + i % 24, 0};
        }));
    add("stage-sealed", 1, Run(400, 5, [](int i) { return GhostFrame{0, 150, 48 + i % 24, 56}; }));
    add("one-frame", 0, Run(1, 8, [](int) { return GhostFrame{0, -35, 0, 0}; }));
    add("bounds", -40, Run(64, 1, [](int i) {
            return GhostFrame{0, i % 2 == 0 ? kGhostLowestY : kGhostHighestY, i % 3 == 0 ? kGhostMaxAnimX : 0,
                              i % 5 == 0 ? kGhostMaxAnimY : 0};
        }));
    add("largest-height", 0, Run(300, 2, [](int) { return GhostFrame{0, INT_MAX, 104, 0}; }));
    add("largest-height-sealed", 7, Run(300, 2, [](int) { return GhostFrame{0, INT_MAX, 104, 0}; }));
    // Every mode and the assists, with keys in every frame.
    const auto keyed = [](int i) { return GhostFrame{0, 150, 104 + i % 24, 0, static_cast<Uint8>(8 | (i % 9 == 0))}; };
    GhostRun practice = Run(500, 4, keyed);
    practice.mode.mode = CourseMode::kPractice;
    practice.mode.practiceSection = 2;
    practice.sectionsChecksum = 0x5EC7;
    add("practice", 0, practice);
    GhostRun daily = Run(500, 4, keyed);
    daily.mode.mode = CourseMode::kDaily;
    daily.mode.date = {2026, 12, 14};
    for (int i = 0; i < 30; i++) daily.mode.dailyPanels.push_back(i < 2 ? i : 2 + (i * 7) % 28);
    daily.assists = {70, kAssistFlagsKnown};
    add("daily-assisted", 0, daily);
    GhostRun whole = Run(400, 5, keyed);
    whole.assists = {90, kAssistTapJump};
    add("whole-assisted-sealed", 3, whole);
    return failed;
}
