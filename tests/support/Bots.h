#ifndef FARRUN_BOTS_H
#define FARRUN_BOTS_H

// Scripted players for the built default terrain. A bot reads the character and the shots as a
// player sees them and answers with the keys held for the next frame; the stage runs through the
// game's own frame update (terrain, shots, hit test, character), headless.

#include <map>
#include <string>
#include <vector>

#include "GameBase.h"

// The rules of each bot are written out in docs/terrain.md; they play as a player would, from what
// is on screen, and know nothing of the course ahead.
enum class BotKind {
    kNovice,         // holds right; a full charged jump whenever blocked; nothing else
    kIntermediate,   // also a second jump at the top when still blocked, and a dash when a shot is near
    kExpert,         // the same, but times each dash by the shot's speed to the frame
    kMetronome,      // holds right and starts a full charged jump every 0.7 s, whatever is ahead
};
const char* BotName(BotKind kind);

constexpr int kPanelWidth = kScreenWidth;       // one terrain panel, in score pixels
constexpr int kTwoSecondsOfFrames = 2000 / kFramePeriodMs;   // 125 frames of 16 ms
constexpr int kOneSecondOfFrames = 1000 / kFramePeriodMs;    // 62 frames of 16 ms

// A place on the default terrain: the list entry on screen at a world x and the x inside it.
struct TerrainSpot {
    std::string panel;   // the map list's name of the panel, e.g. "Maps/meadow.bmp"
    int x = 0;           // column inside the panel
    std::string Describe() const;
};

// How long a bot stood still on one panel: frames without any advance while the runner's front
// edge was over it.
struct PanelStand {
    int total = 0;     // all such frames
    int longest = 0;   // the most in a row
};

// What one stage of a bot showed.
struct BotRun {
    int score = 0;                       // distance reached, in pixels
    int frames = 0;                      // frames played
    bool gameOver = false;               // the stage ended: lives or time ran out
    bool finished = false;               // the clock ran out with a life to spare
    std::vector<TerrainSpot> livesLost;  // where each hit landed, in order
    std::vector<int> livesLostAtFrame;   // the frame of each hit, in order
    int longestStuck = 0;                // the most frames in a row without any advance
    TerrainSpot stuckAt;                 // where that was
    int fellOutAtFrame = -1;             // the first frame the runner was below the window, or -1
    int firstBlockedFrame = 0;           // the first frame without any advance after the drop-in, or 0
    TerrainSpot firstBlockedAt;          // where that was
    std::map<std::string, PanelStand> stands;   // by the map list's panel name; a panel crossed without a stand has a row of zeros
};

// Plays one game in the working directory, which must hold the game's data. With shots on it
// runs the stage as the game does, to the clock's end or the last life; with shots off no shot
// ever spawns, the clock is held, and it runs until the score reaches stopAtScore or the bot has
// been stuck for stuckLimit frames. The game's own generator is seeded with seed in a run of the bot's own. The game
// runs in a child process, so each starts at the list's first panel; frames is -1 if it failed.
// With comfort the game is the default one (the comforts on), else the designed game (--classic).
BotRun PlayBot(BotKind kind, bool shots, unsigned seed, int stopAtScore = 0, int stuckLimit = 0, bool comfort = false);

// The spot under the runner's front edge at a score.
TerrainSpot SpotAtScore(const MapClass& map, int score);

#endif
