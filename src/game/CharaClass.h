#ifndef FARRUN_CHARACLASS_H
#define FARRUN_CHARACLASS_H

#include <SDL.h>

#include "BeamClass.h"
#include "SpriteClass.h"

// One afterimage pose: a copy of the character's position and animation counters.
struct TrailRecord {
    int x;       // screen x, moved left by every later advance
    int y;       // screen y
    int animX;   // animation column counter
    int animY;   // animation row counter
};

constexpr int kTrailLength = 10;   // afterimage poses kept, oldest first
constexpr int kCharaColumn = 110;  // the character's screen x for the whole game
constexpr int kCharaStartY = -35;  // drop-in height at the start and after a respawn
constexpr int kCharaCell = 32;     // size of a pose cell on the sheet
constexpr int kAnimPerCell = 8;    // pose counter steps per sheet cell
constexpr int kCharaSheetColumns = 17;   // pose cells across the runner's sheet
constexpr int kCharaSheetRows = 8;       // pose cells down the runner's sheet

// The player character. It never leaves its screen column: walking and dashing move the world.
class CChara {
public:
    CSprite image;              // "./Images/RAZAVID.bmp", 32x32 poses; black is transparent
    int animX;                  // pose column counter: sheet column = animX / 8
    int animY;                  // pose row counter: sheet row = animY / 8
    int jumpState;              // 0 ground or free fall, 1 first jump (also the respawn arc), 2 second jump
    float jumpSpeed;            // pixels per update, upward positive; on the ground it holds the charge
    float jumpTime;             // time term of a jump: +0.01 per update, 1.0 after a ceiling bump
    int secondJumpReady;        // 1 once the second jump is armed; 0 after a landing
    int x;                      // screen x of the sprite's left edge
    int y;                      // screen y of the sprite's top edge; negative above the window
    float fallSpeed;            // free-fall factor: 3.0 standing, +0.01 per update of free fall
    int dashDelay;              // updates of dash left; 0 when not dashing
    int dashTapTimer;           // double-tap detector: 100 while right counts, then counts down
    int invincibleFlg;          // protection and blink countdown
    TrailRecord trail[kTrailLength];  // afterimage history, trail[0] oldest
    BeamClass beam;             // the beam; its firing flag holds the character back
    int life;                   // lives left besides the current one
    int dashCoolTime;           // updates until a dash may start again
    int reviveWait;             // key lockout after a respawn
    int damageState;            // 0 normal, 2 just hit (set by the hit test), 1 knocked out
    int scrollStep;             // advance of the last full update, in pixels

    CChara();
    ~CChara() {}

    void UpDate(SDL_Surface* screen, SDL_Surface* mapImage, int* score, int keyState, int* gameState);
    void Draw(SDL_Surface* screen);
    // Draws one pose at (px, py) seen through at alpha, as a copy of the runner that is not it;
    // the sheet is left opaque, as Draw leaves it.
    void DrawSeeThrough(int px, int py, int ax, int ay, int alpha, SDL_Surface* screen);

    int Get_X() const { return x; }
    int Get_Y() const { return y; }
    int Get_DashDelay() const { return dashDelay; }
    int Get_invincibleFlg() const { return invincibleFlg; }
    int Get_Life() const { return life; }

private:
    void TakeHit(int* gameState);
    bool KnockOut();
    void Respawn();
    void Walk(SDL_Surface* map, int keys, int& advance);
    void FreeFall(SDL_Surface* map);
    void ChargeJump(int keys);
    void StartJump();
    void JumpMotion(SDL_Surface* map, int advance);
    void SecondJump(int keys);
    void DashTrigger(int keys);
    void DashMotion(SDL_Surface* map, int& advance);
    void RecordTrail(int advance);
    void Land();

    bool FrontBlocked(SDL_Surface* map, int advance) const;
    bool RowSolid(SDL_Surface* map, int left, int row) const;
    void DrawPose(int px, int py, int ax, int ay, SDL_Surface* screen);
};

#endif
