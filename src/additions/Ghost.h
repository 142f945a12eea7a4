#ifndef FARRUN_GHOST_H
#define FARRUN_GHOST_H

#include <SDL.h>

#include <string>
#include <vector>

#include "CharaClass.h"
#include "Course.h"
#include "RunKind.h"
#include "SaveKeeper.h"

// The best run: the runner's score, height and pose after every frame of the game that set the
// best score, and the keys of each frame, kept beside it so that later games can race it. The
// ghost is purely for show: nothing of it reaches play. The file layout is described in
// docs/best-run-format.md.
constexpr Uint32 kBestRunVersion = 3;
// The second version's files hold no keys, no sections and no mode: they were whole courses run
// on the shipped sections, and still race.
constexpr Uint32 kBestRunKeylessVersion = 2;
// The first version's files cannot say where their run started: they are set aside.
constexpr Uint32 kBestRunFirstVersion = 1;
constexpr Uint32 kMaxGhostFrames = 5000;   // a stage lasts 4000 frames; a larger count is damage
constexpr int kMaxGhostAdvance = 8;        // the most a runner advances in one frame
// The heights a runner's top edge can reach within kMaxGhostFrames frames. Above: a respawn arc
// (10 pixels a frame upward) and a second jump from its top rise about 300 pixels over the
// drop-in height. Below: a runner that misses the panels falls for the rest of the game, and in
// a jump the fall grows with the square of its time (a ceiling bump starts it at full weight):
// about 620 million pixels after 5000 frames. Farther either way no runner went: the file is
// damaged. Both leave room for the offsets added to a height.
constexpr int kGhostHighestY = -1000;
constexpr int kGhostLowestY = 1000000000;
// The pose counters whose cells lie on the runner's sheet.
constexpr int kGhostMaxAnimX = kCharaSheetColumns * kAnimPerCell - 1;
constexpr int kGhostMaxAnimY = kCharaSheetRows * kAnimPerCell - 1;

// Where the runner was after one frame.
struct GhostFrame {
    int score;    // the score after the frame: the distance run
    int y;        // the sprite's top edge, kGhostHighestY to kGhostLowestY
    int animX;    // the pose counters, as the runner's drawing reads them: cells on the sheet
    int animY;
    Uint8 keys = 0;   // the key-state byte the frame was played with (0 in a file without keys)
    bool operator==(const GhostFrame& o) const
    {
        return score == o.score && y == o.y && animX == o.animX && animY == o.animY && keys == o.keys;
    }
};

struct GhostRun {
    Uint32 terrainChecksum = 0;       // the terrain it was run on (the recorded runs' checksum)
    Uint32 startEntry = 0;            // the map list's position as its first frame began
    CourseRules rules = CourseRules::kSameCourse;   // the rules its game was played under
    Uint32 sectionsChecksum = 0;      // the course's sections as read (CourseIdentity)
    RunMode mode;                     // the whole course, a practice or a daily course
    Assists assists;                  // what its game was played with
    bool hasKeys = true;              // false for a file of the keyless version
    std::vector<GhostFrame> frames;   // from the first frame of play
    int Score() const { return frames.empty() ? 0 : frames.back().score; }
    // The frame (from 1) at whose end the run had reached score; 0 when it never did.
    int FrameReaching(int score) const;
    // Whether it ran on the same course as another: terrain, sections, start, rules and mode alike.
    bool SameCourse(const GhostRun& other) const
    {
        return terrainChecksum == other.terrainChecksum && sectionsChecksum == other.sectionsChecksum &&
               startEntry == other.startEntry && rules == other.rules && mode == other.mode;
    }
};

// What a best-run file held.
enum class BestRunState {
    kValid, kMissing, kUnreadable, kForeign, kWrongVersion, kNoStart, kTruncated, kDamaged,
    kOtherTerrain, kOtherStart, kOtherRules, kOtherSections, kOtherMode
};

std::string EncodeBestRun(const GhostRun& run);
// Checks everything but the terrain, which only the game can compare.
BestRunState DecodeBestRun(const std::string& bytes, GhostRun* run);
// How a state reads after the file's name in a line.
const char* DescribeBestRun(BestRunState state);

// The run-wide best run: read once at start, replaced when a game beats the best score. A bad
// file is named once on standard error and ignored; the next best replaces it.
class BestRun {
public:
    // Reads path (an empty path keeps nothing).
    void Load(const std::string& path);
    // The run a game on this course races (the terrain, the list entry it starts at, the rules);
    // null when there is none for it. A run of another course, start or rules is named once and
    // dropped.
    // The whole course is raced here; the sections are the course's as read (their checksum).
    const GhostRun* For(Uint32 terrainChecksum, Uint32 startEntry = 0, CourseRules rules = CourseRules::kSameCourse,
                        Uint32 sectionsChecksum = 0);
    // A game beat the best score: its run becomes the best and is handed to the worker to be
    // saved atomically.
    void Keep(const GhostRun& run);
    // The best score on file is bestScore (0: none). A best run that scored more is not the
    // best score's run (the best score was deleted or replaced): it is named once and dropped,
    // and the next best replaces its file.
    void MatchBestScore(int bestScore);
    // At each pass outside play: reads the answer of the save handed over, and hands over again a save that
    // found the directory locked by another program, or a run kept meanwhile.
    void Follow();
    // Whether a best run is not saved yet (with the worker, or kept for the lock).
    bool Unsaved() const { return keeper_.Unsaved(); }
    // Whether the latest answer was a lock held by another program.
    bool LockedOut() const { return keeper_.LockedOut(); }

private:
    bool Request(SaveRequest* request);
    void Answered(const SaveAnswer& answer);
    std::string path_;       // the file; empty when the user has no data directory
    GhostRun run_;           // the best run; no frames when there is none
    SaveKeeper keeper_;      // its saves: due, with the worker, kept for the lock
    int dropped_ = -1;       // the score of the file's run dropped by MatchBestScore; -1: none
};

// $XDG_DATA_HOME/farrun/best-run, beside the best score; empty when there is no data directory.
std::string BestRunPath();


// Where the ghost shows in a frame.
enum class GhostPlace { kNone, kInView, kAhead, kBehind };
struct GhostView {
    GhostPlace place = GhostPlace::kNone;
    int x = 0, y = 0;          // the sprite's top-left corner, in view; the marker's, out of view
    int animX = 0, animY = 0;  // the pose, in view
    int distance = 0;          // pixels between the ghost and the runner, out of view
};

// A game's side of the ghost: the run it races, and its own run noted frame by frame so that it
// can become the best. Noting reserves its room when the game is built, not in play.
class Ghost {
public:
    Ghost();
    // The game is about to play against this run (null: none), on this course.
    void Race(const GhostRun* best, Uint32 terrainChecksum, Uint32 startEntry = 0,
              CourseRules rules = CourseRules::kSameCourse, Uint32 sectionsChecksum = 0);
    // After a frame's update: the runner's place and pose, and the keys it was played with.
    void NoteFrame(int score, const CChara& runner, Uint8 keys = 0);
    // Where the raced run's ghost stands in the latest noted frame, for a runner at score.
    GhostView View(int score) const;
    // The raced run's final score, as it was when the game began; 0 when none was raced.
    int RacedScore() const { return racedScore_; }
    bool Racing() const { return raced_ != nullptr; }
    const GhostRun* Raced() const { return raced_; }
    const GhostRun& Noted() const { return noted_; }

private:
    const GhostRun* raced_ = nullptr;   // the best run, kept by the run state or a test; null: none
    int racedScore_ = 0;                // its final score: the best run may be replaced as the game ends
    int frames_ = 0;                    // frames noted so far, also past the room kept for them
    GhostRun noted_;                    // this game's run so far
};

// The marker of a ghost out of view: the distance and an arrow that points to it.
std::string GhostMarkerText(const GhostView& view);

#endif
