#include "WebPlatform.h"

#include <cstdlib>

#include <sys/stat.h>

#include <emscripten.h>

#include <cstdio>
#include <string>

#include "Clock.h"
#include "soundbuild.h"

namespace {
constexpr const char* kVideoDriverVar = "SDL_VIDEODRIVER";
constexpr const char* kPageDriver = "web";   // web/sdl/SDL_webvideo.c
// Emscripten starts a program with a umask of 0777, which makes every file the game saves
// unreadable, to the game itself after a reload too; a desktop session starts with this one.
constexpr mode_t kDesktopUmask = 022;
// The page carries the sounds' text sources, not their samples; they are rendered into the data
// directory (the page's root) before the game opens its sound, to the same bytes as the
// desktop build's.
constexpr const char* kSoundSources = FARRUN_WEB_SOUND_SOURCES;
constexpr const char* kDataDir = "/";
constexpr const char* kSoundsMade = "/Sounds";

// Waits until the frame's time has come, on the browser's animation frames: a wait that ended
// late gives its lateness to the next one, so that steps of 16 ms keep their average pace on a
// display of any rate (two steps in one animation frame where the display is slower than the
// game). The page keeps the carried lateness (web/page.js).
EM_ASYNC_JS(void, web_wait, (Uint32 ms), {
    await Module.farrunWait(ms);
});

void WaitOnPage(Uint32 ms) { web_wait(ms); }
}

void WebSetUp()
{
    setenv(kVideoDriverVar, kPageDriver, 1);
    umask(kDesktopUmask);
    // The page runs the program again after each quit: the sounds are made by the first run.
    struct stat made;
    std::string error;
    if (stat(kSoundsMade, &made) != 0 && !BuildSounds(kSoundSources, kDataDir, &error))
        std::fprintf(stderr, "farrun: the sounds could not be made: %s\n", error.c_str());
    ClockFunctions& clock = GameClock();
    clock.delay = WaitOnPage;
}
