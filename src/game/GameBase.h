#ifndef FARRUN_GAMEBASE_H
#define FARRUN_GAMEBASE_H

#include <SDL.h>

#include <functional>
#include <string>

#include "Assists.h"
#include "Backdrop.h"
#include "CharaClass.h"
#include "Course.h"
#include "CourseSections.h"
#include "Demo.h"
#include "Devices.h"
#include "Enemy.h"
#include "Ghost.h"
#include "HitClass.h"
#include "HitFeel.h"
#include "Input.h"
#include "MapClass.h"
#include "Pause.h"
#include "Present.h"
#include "ScreenLoop.h"
#include "ShotBursts.h"
#include "SpriteClass.h"
#include "Splits.h"
#include "StatusText.h"

struct RunState;

// Game-state codes.
constexpr int kPlaying = 0;      // also: retry, after the result screen
constexpr int kGameOver = 1;
constexpr int kQuit = 9;

constexpr int kFramePeriodMs = 16;   // the shortest frame
constexpr float kStartTime = 100.0f;
constexpr float kTimeStep = 0.025f;  // 4000 frames to a stage

// One game, from construction to destruction; a retry builds a new one.
class GameBase {
public:
    SDL_Surface* screen;     // the surface every drawing call targets: the video surface at 1x 16-bit, else the picture shown enlarged
    CSprite startImage;      // the title picture
    CSprite font;            // 8x8 glyphs of the status line
    int score;               // distance scrolled in pixels
    float time;              // time left: 100 at the start, 0.025 less every frame
    CChara chara;            // the player character
    EnemyClass enemy;        // enemy fire
    Backdrop sky{kBackdropFile};  // the sky under the terrain, when its file is there; read before the terrain
    MapClass map;            // scrolling terrain and the composed map image
    HitClass hit;            // the hit test
    int gameState;           // kPlaying, kGameOver or kQuit
    SDL_Event event;         // the frame loop's event buffer
    Uint8 keyState;          // key bits held during play: the keyboard's and the pad's together
    Input input;             // what the keys and the pad mean, and the key bits they hold
    PauseNotice pauseNotice; // the notice of a paused game and the screen rows under it
    bool quitAsked;          // the window was closed this game: the quit outranks a game over
    Devices ownDevices;      // the window and pad of a game that opens its own: opened by InitGame, closed at its end
    Devices* devices;        // what the game plays on: its own, or the run's, lent for this game
    Present& present;        // the window and the game's 420x250 picture in it: the devices' own
    Ghost ghost;             // the best run raced beside the runner, and this game's run noted
    bool playAtOnce;         // the player asked for this game from the result screen: the title starts play at once
    bool easedFire;          // the default game's fire: eased in, fired from the sky, bursting on the ground
    ShotBursts bursts;       // shots that met the ground, bursting there (with easedFire)
    HitFeel feel;            // a hit's flash, shake and sparks (a comfort); they only draw
    AssistKeys assistKeys;   // the keys the assists hold for the player (run-mode, jump-mode)
    RunState* run;           // the run the game belongs to: its options, best score and settings
    CourseSections sections; // the course's sections, from their file beside the map list
    Splits splits;           // the checkpoints' times, shown as each section is reached
    StatusText text;         // the lines written beside the status line and on the title and result

    // A game of the run in use (a default run unless main handed its own in), on a window of its
    // own, or on the devices the run lends it (open already, and left open at its end).
    GameBase();
    explicit GameBase(RunState* runState, Devices* lent = nullptr);
    ~GameBase();
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    bool InitGame();
    void DrainEvents();
    void UpdateTask();
    void Draw();
    void SetKeyStateDown(SDLKey key);
    void SetKeyStateUp(SDLKey key);
    void Pause();
    void Start();
    void End();
    void DrawNum(int x, int y, int timeValue, int topPlace, int life);
    // The commands every loop carries out alike: window to fullscreen or back, sound off or on,
    // the ghost shown or hidden, and a quit.
    void CarryOut(Commands commands, InputScreen screenShown);
    void SwitchDisplay(InputScreen screenShown);
    void ToggleSound();

    // What the program asks of a game between its screens and frames.
    bool Playing() const { return gameState == kPlaying; }
    bool QuitChosen() const { return gameState == kQuit; }
    // Play ends here, as at the end of the time: the result screen follows.
    void StopPlay();
    // The run's best run on this course raced beside the runner, and the splits timed against it.
    void RaceBestRun();
    // The game's score offered as the run's best, and its run kept as the best run when it is.
    void OfferBest();
    // The fire of the rules a recorded run was played under, whatever this run's choice.
    void PlayFireOf(CourseRules rules);
    // What a recorded run notes and checks of the game.
    DemoGameView View() const;

private:
    // screen follows the picture the window shows, which a display switch may replace.
    void FollowPicture();
    void FireFromTheSky(int waitBefore, int freeSlot);
    // Shows the paused picture as it is.
    void ShowPaused();
    bool ReadScreenEvents(InputScreen screenShown, const std::function<void(Commands)>& press, bool keysCount);
    void RunScreen(ScreenParts& parts);
    StoryLines Story();
};

// Paces frames to at least kFramePeriodMs apart; with RestartPacing the only reader of the clock.
void fps_no();
// Makes now the pacing point, as after a paused game resumes: the next frame is paced from here.
void RestartPacing();

#endif
