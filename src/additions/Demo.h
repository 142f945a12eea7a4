#ifndef FARRUN_DEMO_H
#define FARRUN_DEMO_H

#include <SDL.h>

#include <string>
#include <vector>

#include "Course.h"
#include "CourseIdentity.h"
#include "Files.h"
#include "Options.h"
#include "RunKind.h"

class CChara;
class EnemyClass;
class MapClass;

// A recorded run: what each game needs to start the same way and the key-state byte of each of
// its frames. The file layout is described in docs/demo-format.md.
constexpr Uint32 kDemoFormatVersion = 3;
// Files of the second version say nothing of their sections, mode or assists: they were whole
// courses, on the sections the game shipped, without assists.
constexpr Uint32 kDemoFormatRulesVersion = 2;
// Files of the first version say nothing of their rules: they were all played on the continuing list.
constexpr Uint32 kDemoFormatFirstVersion = 1;
constexpr Uint32 kMaxDemoGames = 10000;       // far more than a run plays; a larger count is damage
constexpr Uint32 kMaxDemoFrames = 100000;     // a stage lasts 4000 frames; a larger count is damage
constexpr size_t kMaxDemoBytes = 64u << 20;   // a larger file is not a demo
// A frame draws at most one shot, which takes two rand() calls: a game can move the generator no
// further than twice its frames. The first game of a run may start after games not recorded in
// this process (a test's earlier runs) and is held to what one longest game could draw.
constexpr Uint32 kMaxRandCallsPerFrame = 2;
constexpr Uint32 kMaxDemoFirstRandPosition = kMaxRandCallsPerFrame * kMaxDemoFrames;

// What a demo reads of a game: the figures, the runner and the shots it checks after each frame,
// and how the game stands when it ends.
struct DemoGameView {
    int score;                 // distance scrolled in pixels
    float time;                // time left
    const CChara& chara;       // the runner: its place and lives
    const EnemyClass& enemy;   // the shots
    bool playing;              // the game has not ended (a record can run out before it does)
    bool quit;                 // the player left before the game ended
};

// How one game went.
struct DemoGame {
    Uint32 randPosition = 0;      // rand() calls made in the run before the game's first frame
    Uint32 listPosition = 0;      // the map list's position as the game's first frame began
    Sint32 endScore = 0;          // the score when it ended
    Sint32 endTime = 0;           // the time left when it ended, as the status line shows it
    Sint32 endLives = 0;          // the lives left when it ended
    Assists assists;              // what the game was played with
    std::vector<Uint8> keys;      // the key-state byte of each frame, from the first
    std::vector<Uint8> checks;    // a check byte of the game's state after each frame
};

struct DemoFile {
    std::string gameVersion;             // the version of the game that recorded it
    CourseRules rules = CourseRules::kContinuingList;   // how each game of the run began
    std::vector<std::string> listNames;  // the map list's panel names, up to its "EOF"
    Uint32 terrainChecksum = 0;          // CRC-32 of the names and the panel files they name
    std::vector<SectionMark> sections;   // the course's sections as read (none on the continuing list)
    RunMode mode;                        // the whole course, a practice or a daily course
    std::vector<DemoGame> games;         // every game of the run, in order
    Uint32 formatVersion = kDemoFormatVersion;   // the version it was read from (written: the current one)
    // The course it was recorded on.
    CourseIdentity Course() const { return {listNames, terrainChecksum, sections}; }
};

// The file's bytes and back. Decoding checks everything and says what is wrong in *error.
std::string EncodeDemo(const DemoFile& demo);
bool DecodeDemo(const std::string& bytes, DemoFile* demo, std::string* error);
bool ReadDemo(const std::string& path, DemoFile* demo, std::string* error);

// The map list of a game's terrain, as its constructor read it: the names TerrainChecksum (in
// Files.h) sums up with the panel files they name.
std::vector<std::string> MapListNames(const MapClass& map);

// A byte summing up the game's state after a frame: score, time, lives, the runner and every
// shot. Where a playback's byte first differs from the record's is where it departed.
Uint8 FrameCheck(const DemoGameView& game);

// --record: notes each game as it is played and rewrites the file, atomically, as each ends, so
// that the file always holds every game finished so far.
// The assists a game of the run is played with, as a recorded game keeps them.
Assists AssistsOf(const Options& options);

class DemoRecording {
public:
    DemoRecording(std::string path, CourseRules rules) : path_(std::move(path)) { demo_.rules = rules; }
    // Whether path can take the recording: its directory writable, and an existing path a regular
    // file that can be written (a directory or a device is refused, never replaced).
    static bool CanWrite(const std::string& path, std::string* error);
    // The game's first frame is next, on the course of map and sections. False (after a line) when
    // the course differs from the run's first game's: the file then keeps the games before.
    bool BeginGame(const MapClass& map, const CourseSections& sections);
    void NoteFrame(Uint8 keys, Uint8 check);
    // The game reached its end: it is added and the file saved. A game left by closing the
    // window is not added.
    // The game's record, with the assists the run plays it with, joins the file.
    void EndGame(const DemoGameView& game);

private:
    std::string path_;       // the file
    DemoFile demo_;          // the games finished so far
    DemoGame game_;          // the game being played
    bool stopped_ = false;   // the terrain changed: no more games are added
};

// --playdemo and --timedemo: feeds a recorded run's keys to the games that play it and compares
// each game with its record.
class DemoPlayback {
public:
    explicit DemoPlayback(const DemoFile& demo) : demo_(demo) {}
    bool Done() const { return game_ >= demo_.games.size(); }
    // False (after one line) when the game's course (its terrain and its sections as read) is not
    // the one recorded.
    bool TerrainMatches(const MapClass& map, const CourseSections& sections, const std::string& path) const;
    // Puts the random generator and the map list where the next recorded game began.
    void BeginGame();
    // The key state of the next frame; false when the record has no more frames.
    bool FeedKeys(Uint8* keyState);
    void CheckFrame(Uint8 check);
    // The game ended, or its record ran out: prints how it ended beside the record and where it
    // first departed, then moves to the next game. Returns whether it ended as recorded.
    bool EndGame(const DemoGameView& game);
    Uint32 FramesPlayed() const { return framesPlayed_; }
    size_t GamesPlayed() const { return game_; }

private:
    const DemoFile& demo_;         // the run being played
    size_t game_ = 0;              // the game being played
    size_t frame_ = 0;             // frames of it played so far
    size_t departedAt_ = 0;        // the first frame whose check differed, from 1; 0 while none
    Uint32 framesPlayed_ = 0;      // frames of every game so far
};

#endif
