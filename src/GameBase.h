#ifndef FARRUN_GAMEBASE_H
#define FARRUN_GAMEBASE_H

#include <SDL.h>

#include "CharaClass.h"
#include "Enemy.h"
#include "HitClass.h"
#include "MapClass.h"
#include "Present.h"
#include "SpriteClass.h"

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
    SDL_Surface* screen;     // the game's 420x250 16-bit picture, drawn every frame; null until InitGame
    CSprite startImage;      // the title picture
    CSprite font;            // 8x8 glyphs of the status line
    int score;               // distance scrolled in pixels
    float time;              // time left: 100 at the start, 0.025 less every frame
    CChara chara;            // the player character
    EnemyClass enemy;        // enemy fire
    MapClass map;            // scrolling terrain and the composed map image
    HitClass hit;            // the hit test
    int gameState;           // kPlaying, kGameOver or kQuit
    SDL_Event event;         // the frame loop's event buffer
    Uint8 keyState;          // key bits held during play
    SDL_Surface* icon;       // the window icon, kept until the game ends so it can be freed
    Present present;         // shows the picture in the window: scaled, converted, flipped

    GameBase();
    ~GameBase();
    GameBase(const GameBase&) = delete;
    GameBase& operator=(const GameBase&) = delete;

    bool InitGame();
    void DrainEvents();
    void UpdateTask();
    void Draw();
    void SetKeyStateDown(SDLKey key);
    void SetKeyStateUp(SDLKey key);
    void Start();
    void End();
    void DrawNum(int x, int y, int timeValue, int topPlace, int life);
    bool TakeDisplayKey(const SDL_Event& e);
};

// Paces frames to at least kFramePeriodMs apart; the only reader of the clock.
void fps_no();

#endif
