#include <gtest/gtest.h>

#include "SpriteClass.h"
#include "TestSupport.h"

TEST(Sprite, MissingFileSaysSoAndDrawsNothing)
{
    TempDir dir;
    CSprite sprite;
    int result = -1;
    const std::string out = CaptureStdout([&] { result = sprite.LoadImage("./Images/nothing.bmp"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "Not Found ./Images/nothing.bmp\n");
    EXPECT_EQ(sprite.surface, nullptr);
    SDL_Surface* dst = MakeMapImage();
    sprite.SetColorKey(0);
    sprite.Draw(0, 0, 0, 0, 32, 32, dst);
    EXPECT_EQ(getpixel(dst, 0, 0), 255u);
    SDL_FreeSurface(dst);
}
