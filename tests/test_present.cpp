// Presenting: the game's 420x250 5-6-5 picture shown in a window enlarged by a whole number,
// each pixel an N x N block, in the window's own format with exactly SDL's colours; the
// fullscreen toggle keeps the picture and the game's state.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "GameBase.h"
#include "Options.h"
#include "Present.h"
#include "RunState.h"
#include "Simd.h"
#include "TestSupport.h"

namespace {
bool refuseFullscreen = false;   // SDL_SetVideoMode fails for fullscreen modes, as a display may
}

// Replaces SDL's for the game's code in this test, to make a switch to fullscreen fail.
extern "C" SDL_Surface* SDL_SetVideoMode(int w, int h, int bpp, Uint32 flags)
{
    if (refuseFullscreen && (flags & SDL_FULLSCREEN) != 0) {
        SDL_SetError("no fullscreen mode here");
        return nullptr;
    }
    using Real = SDL_Surface* (*)(int, int, int, Uint32);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_SetVideoMode"));
    return real(w, h, bpp, flags);
}

namespace {
const Uint8* At(SDL_Surface* s, int x, int y)
{
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
}

// The window holds the frame in SDL's own conversion to the window's format, each pixel
// repeated n x n from (left, top), byte for byte.
void ExpectEnlarged(SDL_Surface* frame, SDL_Surface* window, int n, int left, int top)
{
    SDL_Surface* sdl = SDL_ConvertSurface(frame, window->format, SDL_SWSURFACE);
    ASSERT_NE(sdl, nullptr);
    const int bytes = window->format->BytesPerPixel;
    for (int y = 0; y < kScreenHeight * n; y++)
        for (int x = 0; x < kScreenWidth * n; x++)
            ASSERT_EQ(std::memcmp(At(window, left + x, top + y), At(sdl, x / n, y / n), bytes), 0)
                << "window pixel " << x << "," << y;
    SDL_FreeSurface(sdl);
}

// A game played from a fixed start for a while with right held, its window at the given scale
// and depth (the dummy driver gives the depth asked for).
struct PlayedGame {
    TempDir dir;
    GameBase* game = nullptr;
    PlayedGame(int scale, int depth, bool fullscreen = false)
    {
        dir.CopyGameData();
        testClock.Reset();
        CurrentRun().options.scale = scale;
        CurrentRun().options.fullscreen = fullscreen;
        game = new GameBase();
        game->present.requestDepth = depth;
        if (!game->InitGame()) return;
        game->SetKeyStateDown(SDLK_RIGHT);   // right held, as a pressed key holds it
        for (int frame = 0; frame < 40; frame++) {
            game->UpdateTask();
            game->Draw();
        }
    }
    ~PlayedGame()
    {
        delete game;
        CurrentRun().options = Options();
    }
};
}

// At scale 1 with a 16-bit window the game draws into the window itself, as it always did; at
// 2 and 3, and on a 32-bit window at any scale, the window is the frame enlarged, at every level.
TEST(Present, WindowIsTheFrameRepeatedNByN)
{
    struct Case { int scale, depth; };
    const Case cases[] = {{1, 16}, {2, 16}, {3, 16}, {1, 32}, {2, 32}, {3, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", depth " << c.depth);
        PlayedGame played(c.scale, c.depth);
        GameBase& game = *played.game;
        ASSERT_NE(game.present.frame, nullptr);
        SDL_Surface* window = game.present.window;
        EXPECT_EQ(window->w, kScreenWidth * c.scale);
        EXPECT_EQ(window->h, kScreenHeight * c.scale);
        EXPECT_EQ(window->format->BitsPerPixel, c.depth);
        EXPECT_EQ(game.present.frame->w, kScreenWidth);
        EXPECT_EQ(game.present.frame->format->BitsPerPixel, 16);
        EXPECT_EQ(game.present.frame == window, c.scale == 1 && c.depth == 16);
        EXPECT_EQ(game.screen, game.present.frame);
        for (SimdLevel level : SimdLevels()) {
            SCOPED_TRACE(SimdLevelName(level));
            ForceSimdLevel(level);
            SDL_FillRect(window, nullptr, 0x12345678);   // nothing left from the previous level
            game.present.ShowWhole();
            game.Draw();
            ExpectEnlarged(game.present.frame, window, c.scale, 0, 0);
        }
        ForceSimdLevel(CpuSimdLevel());
    }
}

// A row the window already shows is not drawn again, so every change to the frame must still
// reach the window: single pixels at either end of a row, the first and the last row, a whole
// row, and a row changed back to what it showed two frames before.
TEST(Present, ChangedRowsReachTheWindow)
{
    struct Case { int scale, depth; };
    for (const Case& c : {Case{2, 16}, Case{3, 16}, Case{1, 32}, Case{3, 32}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", depth " << c.depth);
        PlayedGame played(c.scale, c.depth);
        GameBase& game = *played.game;
        ASSERT_NE(game.present.frame, nullptr);
        SDL_Surface* frame = game.present.frame;
        const auto pixel = [&](int x, int y) -> Uint16& {
            return reinterpret_cast<Uint16*>(static_cast<Uint8*>(frame->pixels) + y * frame->pitch)[x];
        };
        const Uint16 before = pixel(7, 100);
        const std::vector<std::vector<std::pair<int, int>>> changes = {
            {{0, 0}}, {{kScreenWidth - 1, kScreenHeight - 1}}, {{kScreenWidth - 1, 30}, {0, 31}}, {{7, 100}}};
        for (const auto& change : changes) {
            for (const auto& [x, y] : change) pixel(x, y) = static_cast<Uint16>(~pixel(x, y));
            game.present.Show();
            ExpectEnlarged(frame, game.present.window, c.scale, 0, 0);
        }
        SDL_FillRect(frame, nullptr, 0x1234);
        game.present.Show();
        ExpectEnlarged(frame, game.present.window, c.scale, 0, 0);
        pixel(7, 100) = before;
        game.present.Show();
        ExpectEnlarged(frame, game.present.window, c.scale, 0, 0);
    }
}

// All 65,536 colours through the present, against SDL's own 16-to-32-bit conversion, for the
// window layouts SDL hands out (XRGB, and BGR) at every level.
TEST(Present, ConversionMatchesSdlForEveryColour)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    Present present;
    present.requestDepth = 32;
    ASSERT_TRUE(present.Open(1, false));
    ASSERT_EQ(present.window->format->BytesPerPixel, 4);
    ASSERT_NE(present.frame, present.window);
    for (int i = 0; i < kScreenWidth * kScreenHeight; i++)
        reinterpret_cast<Uint16*>(static_cast<Uint8*>(present.frame->pixels) + (i / kScreenWidth) * present.frame->pitch)[i % kScreenWidth] =
            static_cast<Uint16>(i * 40503);   // odd: every colour within the first 65,536 pixels
    for (SimdLevel level : SimdLevels()) {
        SCOPED_TRACE(SimdLevelName(level));
        ForceSimdLevel(level);
        present.ShowWhole();   // the same frame again, drawn by this level
        present.Show();
        ExpectEnlarged(present.frame, present.window, 1, 0, 0);
    }
    // Both byte orders, through the row conversion with the layout learnt from SDL.
    SDL_Surface* all = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 256, 16, 0xF800, 0x07E0, 0x001F, 0);
    for (int c = 0; c < 65536; c++) reinterpret_cast<Uint16*>(all->pixels)[c] = static_cast<Uint16>(c);
    for (Uint32 redMask : {0x00FF0000u, 0x000000FFu}) {
        SCOPED_TRACE(testing::Message() << "red mask " << std::hex << redMask);
        SDL_Surface* layout = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, redMask, 0x0000FF00, redMask ^ 0x00FF00FFu, 0);
        SDL_Surface* sdl = SDL_ConvertSurface(all, layout->format, SDL_SWSURFACE);
        const Uint32* want = static_cast<const Uint32*>(sdl->pixels);
        std::vector<Uint32> table;
        Conversion conversion;
        const bool formula = LearnConversion(layout->format, &table, &conversion);
        RecordProperty(redMask == 0xFF ? "bgr_formula" : "xrgb_formula", formula ? 1 : 0);
        std::vector<Uint32> got(65536);
        for (SimdLevel level : SimdLevels()) {
            SCOPED_TRACE(SimdLevelName(level));
            ForceSimdLevel(level);
            ConvertRow565(static_cast<const Uint16*>(all->pixels), got.data(), 65536, conversion, table.data(), formula);
            for (int i = 0; i < 65536; i++) ASSERT_EQ(got[i], want[i]) << "colour " << std::hex << i;
        }
        SDL_FreeSurface(sdl);
        SDL_FreeSurface(layout);
    }
    ForceSimdLevel(CpuSimdLevel());
    SDL_FreeSurface(all);
    present.Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
TEST(Present, DefaultAndFullscreenScales)
{
    struct Case { int w, h, window, fullscreen; };
    const Case cases[] = {
        {1920, 1080, 3, 4},   // 4x would be 1000 rows, more than 9/10 of 1080
        {3840, 2160, 7, 8},
        {2560, 1440, 5, 5},
        {1280, 800, 2, 3},
        {1366, 768, 2, 3},
        {640, 480, 1, 1},
        {420, 250, 1, 1},
        {320, 200, 1, 1},     // smaller than the picture: still 1
        {0, 0, 1, 1},         // the desktop size unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(DesktopFitScale(c.w, c.h), c.window);
        EXPECT_EQ(ScreenFitScale(c.w, c.h), c.fullscreen);
    }
}

// F11 and Alt+Enter switch modes in play; the picture, the key state, the game's state and the
// clock are untouched, and the next frame shows at the new mode's scale.
TEST(Present, ToggleKeepsThePictureAndThePlay)
{
    PlayedGame played(1, 16);
    GameBase& game = *played.game;
    ASSERT_NE(game.present.frame, nullptr);
    std::vector<Uint8> before(size_t(kScreenWidth) * 2 * kScreenHeight);
    auto copyScreen = [&](std::vector<Uint8>& to) {
        for (int y = 0; y < kScreenHeight; y++)
            std::memcpy(&to[size_t(y) * kScreenWidth * 2], static_cast<Uint8*>(game.present.frame->pixels) + y * game.present.frame->pitch, kScreenWidth * 2);
    };
    copyScreen(before);
    const Uint8 keys = game.keyState;
    const int score = game.score, reads = testClock.reads;
    const float time = game.time;

    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_Event altEnter = f11;
    altEnter.key.keysym.sym = SDLK_RETURN;
    altEnter.key.keysym.mod = KMOD_LALT;
    for (const SDL_Event& key : {f11, altEnter}) {
        const bool wasFull = game.present.fullscreen;
        SDL_Event e = key;
        SDL_PushEvent(&e);
        game.DrainEvents();
        EXPECT_NE(game.present.fullscreen, wasFull);
        EXPECT_EQ(game.screen, game.present.frame) << "drawing goes to a picture no longer shown";
        std::vector<Uint8> after(before.size());
        copyScreen(after);
        EXPECT_EQ(after, before) << "the picture changed in the switch";
        EXPECT_EQ(game.keyState, keys);
        EXPECT_EQ(game.score, score);
        EXPECT_EQ(game.time, time);
        EXPECT_EQ(game.gameState, kPlaying);
        EXPECT_EQ(testClock.reads, reads) << "the switch read the clock";
        game.Draw();
        ExpectEnlarged(game.present.frame, game.present.window, game.present.scale, game.present.left, game.present.top);
    }
    EXPECT_FALSE(game.present.fullscreen);
    // Enter alone is not a toggle.
    SDL_Event enter = altEnter;
    enter.key.keysym.mod = KMOD_NONE;
    EXPECT_FALSE(game.input.Read(enter, InputScreen::kPlay).Has(Command::kFullscreen));
}

// On the title, F11 and Alt+Enter after the lockout switch the mode but do not start the game.
TEST(Present, ToggleOnTheTitleDoesNotStartPlay)
{
    TempDir dir;
    dir.CopyGameData();
    testClock.Reset();
    GameBase game;
    ASSERT_TRUE(game.InitGame());
    testFlip.Reset();
    testFlip.onFlip = [&](SDL_Surface*, int flip) {
        if (flip == 510) PushKeyDown(SDLK_F11);
        if (flip == 515) PushKeyDown(SDLK_LALT);
        if (flip == 516) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = SDLK_RETURN;
            e.key.keysym.mod = KMOD_LALT;
            SDL_PushEvent(&e);
        }
        if (flip == 520) PushQuit();
    };
    game.Start();
    EXPECT_EQ(testFlip.flips, 521);
    EXPECT_EQ(game.gameState, kQuit);
    EXPECT_FALSE(game.present.fullscreen);   // switched twice
    testFlip.Reset();
}

// A switch the display refuses keeps the window as it was, says so in one line, and play goes on
// with the same picture.
TEST(Present, FailedToggleKeepsTheWindow)
{
    PlayedGame played(2, 32);
    GameBase& game = *played.game;
    ASSERT_NE(game.present.frame, nullptr);
    refuseFullscreen = true;
    PushKeyDown(SDLK_F11);
    const std::string said = CaptureStdout([&] { game.DrainEvents(); });
    refuseFullscreen = false;
    EXPECT_FALSE(game.present.fullscreen);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("fullscreen"), std::string::npos) << said;
    ASSERT_NE(game.present.window, nullptr);
    EXPECT_EQ(game.present.window->w, 2 * kScreenWidth);
    EXPECT_EQ(game.present.scale, 2);
    game.UpdateTask();
    game.Draw();
    ExpectEnlarged(game.present.frame, game.present.window, 2, 0, 0);
}

// A fullscreen screen smaller than the picture (400x240) shows the picture's middle at 1x,
// cropped, at both depths, and nothing is written outside the screen.
TEST(Present, ScreenSmallerThanThePictureShowsItsMiddle)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    constexpr int kSmallW = 400, kSmallH = 240;
    for (int depth : {16, 32}) {
        SCOPED_TRACE(depth);
        Present present;
        present.requestDepth = depth;
        ASSERT_TRUE(present.Open(1, false));
        present.desktopW = kSmallW;
        present.desktopH = kSmallH;
        ASSERT_TRUE(present.ToggleFullscreen());
        ASSERT_EQ(present.window->w, kSmallW);
        ASSERT_EQ(present.window->h, kSmallH);
        EXPECT_EQ(present.scale, 1);
        for (int y = 0; y < kScreenHeight; y++)
            for (int x = 0; x < kScreenWidth; x++)
                reinterpret_cast<Uint16*>(static_cast<Uint8*>(present.frame->pixels) + y * present.frame->pitch)[x] =
                    static_cast<Uint16>(x * 131 + y * 7);
        present.Show();
        SDL_Surface* sdl = SDL_ConvertSurface(present.frame, present.window->format, SDL_SWSURFACE);
        ASSERT_NE(sdl, nullptr);
        const int bytes = present.window->format->BytesPerPixel;
        const int dx = (kScreenWidth - kSmallW) / 2, dy = (kScreenHeight - kSmallH) / 2;
        for (int y = 0; y < kSmallH; y++)
            for (int x = 0; x < kSmallW; x++)
                ASSERT_EQ(std::memcmp(At(present.window, x, y), At(sdl, x + dx, y + dy), bytes), 0)
                    << "screen pixel " << x << "," << y;
        SDL_FreeSurface(sdl);
        present.Close();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
