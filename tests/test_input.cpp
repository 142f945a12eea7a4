// What a key means in each loop, as the input layer reads it: the same key asks for different
// commands on the title, in play, paused and on the result screen, and the comforts change some.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "Input.h"
#include "Options.h"
#include "SpriteClass.h"

namespace {
SDL_Event KeyDown(SDLKey key)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

std::string Names(const Commands& commands)
{
    static const char* const kNames[] = {"pause", "focus-lost", "show", "quit", "close", "sound",
                                         "fullscreen", "ghost", "start", "retry", "exit"};
    static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(Command::kCount), "a name for each");
    std::string names;
    for (int c = 0; c < static_cast<int>(Command::kCount); c++)
        if (commands.Has(static_cast<Command>(c))) names += std::string(names.empty() ? "" : " ") + kNames[c];
    return names;
}
}

TEST(Input, EachLoopReadsAKeyForWhatItMeansThere)
{
    struct Case {
        InputScreen screen;
        bool comfort;
        SDLKey key;
        const char* commands;   // what the key asks for, by name
        Uint8 held;             // the key byte after it (play and paused only)
    };
    const Case cases[] = {
        {InputScreen::kTitle, false, SDLK_m, "sound start", 0},   // the designed title: every key starts
        {InputScreen::kTitle, true, SDLK_m, "sound", 0},          // the sound key only mutes
        {InputScreen::kTitle, false, SDLK_ESCAPE, "start", 0},
        {InputScreen::kTitle, true, SDLK_ESCAPE, "quit", 0},
        {InputScreen::kTitle, true, SDLK_q, "quit", 0},
        {InputScreen::kTitle, false, SDLK_LALT, "show", 0},       // Alt alone is no "any key"
        {InputScreen::kTitle, false, SDLK_F11, "fullscreen", 0},
        {InputScreen::kPlay, false, SDLK_RIGHT, "", KEY_RIGHT},
        {InputScreen::kPlay, false, SDLK_x, "", KEY_X},           // a bit play never reads
        {InputScreen::kPlay, false, SDLK_p, "pause", 0},          // neither pause nor quit keys are held
        {InputScreen::kPlay, false, SDLK_q, "quit", 0},
        {InputScreen::kPlay, false, SDLK_g, "ghost", 0},
        {InputScreen::kPlay, false, SDLK_m, "sound", 0},
        {InputScreen::kPause, false, SDLK_ESCAPE, "pause", 0},
        {InputScreen::kPause, false, SDLK_UP, "", KEY_UP},
        {InputScreen::kResult, false, SDLK_e, "exit", 0},
        {InputScreen::kResult, false, SDLK_r, "retry", 0},
        {InputScreen::kResult, false, SDLK_ESCAPE, "", 0},
        {InputScreen::kResult, true, SDLK_ESCAPE, "exit", 0},
        {InputScreen::kResult, false, SDLK_m, "sound", 0},
        {InputScreen::kResult, false, SDLK_SPACE, "", 0},
    };
    const KeyBindings bindings = DefaultKeyBindings();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + " in loop " + std::to_string(static_cast<int>(c.screen)) +
                     (c.comfort ? " with the comforts" : ""));
        Options options;
        options.comfort = c.comfort;
        Input input(&bindings, &options);
        EXPECT_EQ(Names(input.Read(KeyDown(c.key), c.screen)), c.commands);
        EXPECT_EQ(input.KeyState(), c.held);
    }
}

// The pad's buttons, as bound by default: any starts the title, 0 retries and 1 exits on the
// result, Start pauses play, and the jump button holds Up only in play.
TEST(Input, PadButtonsMeanWhatTheirLoopReads)
{
    struct Case { InputScreen screen; Uint8 button; const char* commands; Uint8 held; };
    const Case cases[] = {
        {InputScreen::kTitle, 5, "start", 0},  {InputScreen::kTitle, 0, "start", 0},
        {InputScreen::kResult, 0, "retry", 0}, {InputScreen::kResult, 1, "exit", 0},
        {InputScreen::kResult, 5, "", 0},      {InputScreen::kPlay, 7, "pause", 0},
        {InputScreen::kPlay, 0, "", KEY_UP},   {InputScreen::kPause, 9, "pause", 0},
    };
    const KeyBindings bindings = DefaultKeyBindings();
    const Options options;
    for (const Case& c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button) + " in loop " + std::to_string(static_cast<int>(c.screen)));
        Input input(&bindings, &options);
        SDL_Event e{};
        e.type = SDL_JOYBUTTONDOWN;
        e.jbutton.button = c.button;
        EXPECT_EQ(Names(input.Read(e, c.screen)), c.commands);
        EXPECT_EQ(input.KeyState(), c.held);
    }
}
