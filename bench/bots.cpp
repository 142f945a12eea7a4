// The bots' figures: how often each scripted player (tests/support/Bots.h) finishes a stage and
// how long it survives, over 20 seeds of the shots, in the default game beside the designed one
// (--classic). It prints a table; it times nothing.
//
//   build/bench/farrun_bots [--seeds=N] [--kind=NAME] [--where]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Bots.h"
#include "TestSupport.h"

namespace {

constexpr unsigned kDefaultSeeds = 20;
constexpr double kFrameSeconds = kFramePeriodMs / 1000.0;
constexpr BotKind kKinds[] = {BotKind::kNovice, BotKind::kIntermediate, BotKind::kExpert, BotKind::kMetronome};

struct Row {
    int finished = 0;                // stages that reached the clock's end with a life left
    std::vector<int> frames;         // frames survived, one a seed
    std::vector<int> scores;         // distance reached, one a seed
    int lost[3] = {};                // lives lost in each third of the stage, over all seeds
    std::map<std::string, int> where;   // lives lost on each panel, over all seeds
};

int Median(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

Row PlaySeeds(BotKind kind, bool comfort, unsigned seeds)
{
    Row row;
    for (unsigned seed = 1; seed <= seeds; seed++) {
        const BotRun run = PlayBot(kind, true, seed, 0, 0, comfort);
        if (run.frames < 0) {
            std::fprintf(stderr, "%s seed %u: the game did not run\n", BotName(kind), seed);
            continue;
        }
        if (run.finished) row.finished++;
        row.frames.push_back(run.frames);
        row.scores.push_back(run.score);
        for (int frame : run.livesLostAtFrame) row.lost[std::min(2, 3 * (frame - 1) / kStageFrames)]++;
        for (const TerrainSpot& spot : run.livesLost) row.where[spot.panel]++;
    }
    return row;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned seeds = kDefaultSeeds;
    std::string only;
    bool where = false;   // also print where the lives went
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], "--seeds=", 8) == 0) seeds = static_cast<unsigned>(std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--kind=", 7) == 0) only = argv[i] + 7;
        else if (std::strcmp(argv[i], "--where") == 0) where = true;
        else {
            std::fprintf(stderr, "usage: %s [--seeds=N] [--kind=novice|intermediate|expert|metronome] [--where]\n", argv[0]);
            return 2;
        }
    }
    TempDir dir;
    dir.CopyGameData();
    std::printf("%-13s %-8s %9s %22s %14s   %s\n", "bot", "game", "finished", "median survived (s)", "median score",
                "lives lost in each third");
    for (BotKind kind : kKinds) {
        if (!only.empty() && only != BotName(kind)) continue;
        for (bool comfort : {true, false}) {
            const Row row = PlaySeeds(kind, comfort, seeds);
            std::printf("%-13s %-8s %5d/%-3zu %22.1f %14d   %d / %d / %d\n", BotName(kind), comfort ? "default" : "classic",
                        row.finished, row.frames.size(), Median(row.frames) * kFrameSeconds, Median(row.scores),
                        row.lost[0], row.lost[1], row.lost[2]);
            if (where) {
                std::printf("    lives lost by panel:");
                for (const auto& [panel, count] : row.where) std::printf(" %s %d", panel.c_str(), count);
                std::printf("\n");
            }
            std::fflush(stdout);
        }
    }
    return 0;
}
