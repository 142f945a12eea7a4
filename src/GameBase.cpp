#include "GameBase.h"

#include <cmath>
#include <cstdlib>

#include "Options.h"

namespace {
constexpr const char* kCaption = "Farrun";
constexpr const char* kIconFile = "p.bmp";
// With no X display, SDL would fall back to a driver without a window: classic SDL 1.2 draws
// into the terminal with libcaca (or ends the process when there is no terminal), sdl12-compat
// picks SDL 2's offscreen driver and plays unseen. Asking for X11 makes that "Can Not Init".
// A driver the user names in SDL_VIDEODRIVER still wins.
constexpr const char* kVideoDriverVar = "SDL_VIDEODRIVER";
constexpr const char* kWindowDriver = "x11";

// Status line: 8x8 opaque glyph cells in character-code order, 16 to a row.
constexpr int kGlyph = 8;
constexpr int kDigitRow = 8;             // sheet y of the digits 0 to 9
constexpr int kStatusTopPlace = 5;       // six digits
constexpr int kStatusX = 10;
constexpr int kStatusY = 10;
struct Cell { int sx, sy; };
constexpr Cell kTimeLabel[] = {{32, 24}, {72, 16}, {104, 16}, {40, 16}};
constexpr Cell kScoreLabel[] = {{24, 24}, {24, 16}, {120, 16}, {16, 24}, {40, 16}};
constexpr Cell kLifeLabel[] = {{96, 16}, {72, 16}, {48, 16}, {40, 16}};
constexpr Cell kLifeMarker = {0, 0};

// Title and result screens.
constexpr int kTitleKeyWait = 500;       // passes before a key starts the game
constexpr int kResultKeyWait = 600;      // passes before E or R count
constexpr int kNumDigitW = 21;           // digit cells of num.bmp, digit d at x = 21d
constexpr int kNumDigitH = 32;
constexpr int kNumLabelX = 215;          // the label's place on num.bmp
constexpr int kNumLabelW = 120;
constexpr int kResultLabelX = 60;
constexpr int kResultDigitsX = 190;
constexpr int kResultRowOffset = 100;    // label and digits stand this far below the picture's top
constexpr int kResultTopPlace = 5;

// Draws the number's digits, most significant first, with leading zeros; a value too large for
// its places shows a cell past the digits in the first place, as the sheet has it.
template <typename DrawDigit>
void EachDigit(int value, int topPlace, DrawDigit drawDigit)
{
    int v = value;
    for (int k = topPlace, i = 0; k >= 0; k--, i++) {
        const int p = static_cast<int>(std::pow(10.0, k));
        const int q = v / p;
        v = v - static_cast<int>(std::pow(10.0, k) * q);
        drawDigit(i, q);
    }
}

// The bouncing drop of the title and result pictures; one step per pass.
struct DropIn {
    float dropY = -250.0f;       // row of the picture's top edge
    float riseSpeed = 10.0f;     // rows moved up per pass; negative moves down
    float bounceSpeed = 10.0f;   // rise speed given at the next bounce
    float bounceTime = 0.0f;     // time term since the last bounce

    int Step()
    {
        if (riseSpeed != 0.0f) {
            bounceTime = bounceTime + 0.125f;
            riseSpeed = riseSpeed + bounceTime * -0.025f;
            dropY = dropY - riseSpeed;
        }
        if (dropY > 0.0f) {
            bounceTime = 0.0f;
            bounceSpeed = bounceSpeed - 1.0f;
            if (bounceSpeed < 0.0f) bounceSpeed = 0.0f;
            riseSpeed = bounceSpeed;
        }
        return static_cast<int>(dropY);
    }
};

int KeyBit(SDLKey key)
{
    switch (key) {
    case SDLK_UP: return KEY_UP;
    case SDLK_DOWN: return KEY_DOWN;
    case SDLK_LEFT: return KEY_LEFT;
    case SDLK_RIGHT: return KEY_RIGHT;
    case SDLK_z: return KEY_Z;
    case SDLK_x: return KEY_X;
    default: return 0;
    }
}
}

GameBase::GameBase()
{
    gameState = kPlaying;
    keyState = 0;
    score = 0;
    screen = nullptr;
    icon = nullptr;
    time = kStartTime;
    startImage.LoadImage("./Images/StartImage.bmp");
    font.LoadImage("./Images/font.bmp");
}

GameBase::~GameBase()
{
    present.Close();
    SDL_Quit();
    SDL_FreeSurface(icon);
}

bool GameBase::InitGame()
{
    setenv(kVideoDriverVar, kWindowDriver, 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) return false;
    icon = SDL_LoadBMP_RW(OpenBmp(kIconFile), 1);
    SDL_WM_SetIcon(icon, nullptr);
    SDL_WM_SetCaption(kCaption, nullptr);
    if (!present.Open(RunOptions().scale, RunOptions().fullscreen)) return false;
    screen = present.frame;
    // The screens draw only their pictures, so the window must start black. sdl12-compat can
    // hand a retry the previous game's screen memory, last frame and all.
    SDL_FillRect(screen, nullptr, 0);
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

// Reads every pending event: keys feed the key state, a window close asks to quit. The drain
// goes on after a quit, and the frame that began runs to its end.
void GameBase::DrainEvents()
{
    while (SDL_PollEvent(&event) != 0) {
        if (TakeDisplayKey(event)) continue;
        switch (event.type) {
        case SDL_KEYDOWN: SetKeyStateDown(event.key.keysym.sym); break;
        case SDL_KEYUP: SetKeyStateUp(event.key.keysym.sym); break;
        case SDL_QUIT: gameState = kQuit; break;
        default: break;
        }
    }
}

void GameBase::UpdateTask()
{
    time = time - kTimeStep;
    if (time <= 0.0f) gameState = kGameOver;
    fps_no();
    map.UpdateMap(score);
    enemy.MakeShot(time);
    enemy.MoveAllShot(chara.scrollStep);
    hit.HitSystem(&chara, enemy.shot);
    chara.UpDate(screen, map.MapImage(), &score, keyState, &gameState);
}

void GameBase::Draw()
{
    map.DrawMap(screen);
    chara.Draw(screen);
    enemy.DrawAllShot(screen);
    DrawNum(kStatusX, kStatusY, static_cast<int>(time), kStatusTopPlace, chara.Get_Life());
    present.Show();
}

// F11 or Alt+Enter switches between window and fullscreen, in any of the three loops; the game
// itself never sees the key, nor Alt pressed alone, which would otherwise count as the title's
// "any key" before its Enter came. The picture survives the switch: no frame is lost or shown twice.
bool GameBase::TakeDisplayKey(const SDL_Event& e)
{
    if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT)) return true;
    if (!IsFullscreenToggle(e)) return false;
    present.ToggleFullscreen();
    screen = present.frame;
    return true;
}

void GameBase::SetKeyStateDown(SDLKey key)
{
    keyState = static_cast<Uint8>(keyState | KeyBit(key));
}

void GameBase::SetKeyStateUp(SDLKey key)
{
    keyState = static_cast<Uint8>(keyState & ~KeyBit(key));
}

void GameBase::DrawNum(int x, int y, int timeValue, int topPlace, int life)
{
    const int places = topPlace >= 0 ? topPlace + 1 : 0;
    if (timeValue < 0) timeValue = 0;
    auto drawCells = [&](const Cell* cells, int count, int left) {
        for (int i = 0; i < count; i++) font.Draw(left + kGlyph * i, y, cells[i].sx, cells[i].sy, kGlyph, kGlyph, screen);
    };
    auto drawNumber = [&](int value, int left) {
        if (places == 0) return;
        EachDigit(value, topPlace, [&](int i, int q) {
            font.Draw(left + kGlyph * i, y, kGlyph * q, kDigitRow, kGlyph, kGlyph, screen);
        });
    };
    // Two cells between a label and its digits for TIME, one for SCORE and LIFE;
    // two between a number and the next label.
    drawCells(kTimeLabel, 4, x);
    drawNumber(timeValue, x + 6 * kGlyph);
    const int scoreX = x + 8 * kGlyph + kGlyph * places;
    drawCells(kScoreLabel, 5, scoreX);
    drawNumber(score, scoreX + 6 * kGlyph);
    const int lifeX = scoreX + 8 * kGlyph + kGlyph * places;
    drawCells(kLifeLabel, 4, lifeX);
    for (int j = 0; j < life; j++)
        font.Draw(lifeX + 5 * kGlyph + kGlyph * j, y, kLifeMarker.sx, kLifeMarker.sy, kGlyph, kGlyph, screen);
}

// The title: the picture drops in, keys are ignored for 500 passes, then any key starts play.
// Not paced: each pass is one step of the drop and one flip.
void GameBase::Start()
{
    DropIn drop;
    SDL_Event titleEvent;
    int keyWait = kTitleKeyWait;
    int running = 1;
    while (running != 0) {
        while (SDL_PollEvent(&titleEvent) != 0) {
            if (TakeDisplayKey(titleEvent)) continue;
            if (titleEvent.type == SDL_KEYDOWN) {
                if (keyWait <= 0) running = 0;
            } else if (titleEvent.type == SDL_QUIT) {
                running = 0;
                gameState = kQuit;
            }
        }
        const int row = drop.Step();
        startImage.Draw(0, row, 0, 0, kScreenWidth, kScreenHeight, screen);
        present.Show();
        if (keyWait > 0) keyWait--;
    }
}

// The result: the picture drops in with the score; after 600 passes E exits and R retries.
void GameBase::End()
{
    CSprite endImage;
    CSprite numImage;
    endImage.LoadImage("./Images/End.bmp");
    numImage.LoadImage("./Images/num.bmp");
    numImage.SetColorKey(0);

    DropIn drop;
    SDL_Event resultEvent;
    int keyWait = kResultKeyWait;
    for (;;) {
        while (SDL_PollEvent(&resultEvent) != 0) {
            if (TakeDisplayKey(resultEvent)) continue;
            if (resultEvent.type == SDL_KEYDOWN) {
                if (keyWait > 0) continue;
                if (resultEvent.key.keysym.sym == SDLK_e) gameState = kQuit;
                if (resultEvent.key.keysym.sym == SDLK_r) gameState = kPlaying;
            } else if (resultEvent.type == SDL_QUIT) {
                gameState = kQuit;
            }
        }
        const int row = drop.Step();
        endImage.Draw(0, row, 0, 0, kScreenWidth, kScreenHeight, screen);
        numImage.Draw(kResultLabelX, row + kResultRowOffset, kNumLabelX, 0, kNumLabelW, kNumDigitH, screen);
        EachDigit(score, kResultTopPlace, [&](int i, int q) {
            numImage.Draw(kResultDigitsX + kNumDigitW * i, row + kResultRowOffset, kNumDigitW * q, 0, kNumDigitW,
                          kNumDigitH, screen);
        });
        present.Show();
        if (keyWait > 0) keyWait--;
        if (gameState == kPlaying || gameState == kQuit) break;
    }
}

void fps_no()
{
    // Outlives every game: the pacing point of the previous frame.
    static Sint32 before_time = 0;

    // Subtracted as unsigned so that a tick count past 2^31 wraps instead of overflowing.
    const Sint32 elapsed = static_cast<Sint32>(SDL_GetTicks() - static_cast<Uint32>(before_time));
    // SDL's tick counter restarts with SDL on a retry (and wraps after 49 days): a negative
    // difference starts a new pacing point rather than waiting out the lost time.
    if (elapsed >= 0 && static_cast<float>(kFramePeriodMs) > static_cast<float>(elapsed))
        SDL_Delay(static_cast<Uint32>(kFramePeriodMs - static_cast<float>(elapsed)));
    before_time = static_cast<Sint32>(SDL_GetTicks());
}
