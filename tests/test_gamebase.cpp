#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameBase.h"
#include "TestSupport.h"

TEST(KeyState, EachKeyOwnsOneBit)
{
    TempDir dir;
    GameBase game;
    struct Case { SDLKey key; Uint8 bit; };
    const Case cases[] = {
        {SDLK_UP, 0x01}, {SDLK_DOWN, 0x02}, {SDLK_LEFT, 0x04}, {SDLK_RIGHT, 0x08}, {SDLK_z, 0x10}, {SDLK_x, 0x20},
        // Keys that play does not know change nothing.
        {SDLK_e, 0}, {SDLK_r, 0}, {SDLK_SPACE, 0}, {SDLK_RETURN, 0}, {SDLK_a, 0}, {SDLK_y, 0}, {SDLK_ESCAPE, 0},
    };
    const SDLKey allKeys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_z, SDLK_x};
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        for (SDLKey k : allKeys) game.SetKeyStateUp(k);
        game.SetKeyStateDown(c.key);
        EXPECT_EQ(game.keyState, c.bit);
        game.SetKeyStateDown(c.key);   // a repeated press holds the same bit
        EXPECT_EQ(game.keyState, c.bit);
        for (SDLKey k : allKeys) game.SetKeyStateDown(k);
        ASSERT_EQ(game.keyState, 0x3F);
        game.SetKeyStateUp(c.key);
        EXPECT_EQ(game.keyState, 0x3F & ~c.bit);
    }
}

TEST(KeyState, PressesAndReleasesCombine)
{
    TempDir dir;
    GameBase game;
    EXPECT_EQ(game.keyState, 0);
    game.SetKeyStateUp(SDLK_RIGHT);   // a release never pressed, as for the key that ended the title
    EXPECT_EQ(game.keyState, 0);
    game.SetKeyStateDown(SDLK_LEFT);
    game.SetKeyStateDown(SDLK_RIGHT);  // nothing makes left and right exclusive
    game.SetKeyStateDown(SDLK_UP);
    EXPECT_EQ(game.keyState, KEY_LEFT | KEY_RIGHT | KEY_UP);
    game.SetKeyStateUp(SDLK_LEFT);
    EXPECT_EQ(game.keyState, KEY_RIGHT | KEY_UP);
    game.SetKeyStateUp(SDLK_UP);
    game.SetKeyStateUp(SDLK_RIGHT);
    EXPECT_EQ(game.keyState, 0);
}

TEST(Pacing, WaitsOutTheRestOfSixteenMilliseconds)
{
    testClock.Reset();
    struct Case { Uint32 elapsed; std::vector<Uint32> delays; };
    const Case cases[] = {{0, {16}}, {1, {15}}, {15, {1}}, {16, {}}, {17, {}}, {1000, {}}};
    Uint32 base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        base += 10000;   // well past the previous case: a fresh pacing point
        testClock.now = base;
        fps_no();
        const Uint32 point = testClock.now;
        testClock.delays.clear();
        testClock.now = point + c.elapsed;
        fps_no();
        EXPECT_EQ(testClock.delays, c.delays);
    }
}

TEST(Pacing, ClockRestartedBySdlNeverWaitsLong)
{
    // A retry shuts SDL down and starts it again: its tick counter begins anew at 0, far below the
    // pacing point that the previous game left.
    testClock.Reset();
    testClock.now = 70000;
    fps_no();
    testClock.delays.clear();
    testClock.now = 0;
    fps_no();
    for (Uint32 d : testClock.delays) EXPECT_LE(d, 16u);
    // The restart is the new pacing point: the next frame is paced from it.
    testClock.delays.clear();
    testClock.now += 5;
    fps_no();
    EXPECT_EQ(testClock.delays, std::vector<Uint32>{11});
}

TEST(Window, OpensAt420x250With16BitsCaptionedFarrun)
{
    for (bool withIcon : {false, true}) {
        SCOPED_TRACE(withIcon);
        TempDir dir;
        if (withIcon) WriteSolidBmp("p.bmp", 32, 32, {200, 40, 40});
        GameBase game;
        EXPECT_EQ(game.screen, nullptr);
        bool opened = false;
        // A missing icon is no error and says nothing.
        EXPECT_EQ(CaptureStdout([&] { opened = game.InitGame(); }), "");
        ASSERT_TRUE(opened);
        // The designed game draws straight into the video surface.
        ASSERT_NE(game.screen, nullptr);
        EXPECT_EQ(game.screen, SDL_GetVideoSurface());
        EXPECT_EQ(game.screen->w, 420);
        EXPECT_EQ(game.screen->h, 250);
        EXPECT_EQ(game.screen->format->BitsPerPixel, 16);
        char* caption = nullptr;
        char* iconName = nullptr;
        SDL_WM_GetCaption(&caption, &iconName);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(std::string(caption), "Farrun");
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        EXPECT_EQ(game.present.icon != nullptr, withIcon);
    }
}
