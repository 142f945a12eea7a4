/*
 * Tells which of play's six keys are held, as a byte of key bits. The bits come from SDL's own key
 * state, or, in a build for X11 whose window is on an X display, from the X server's keymap
 * queried at the moment of the call. KeyBit maps one SDL key to its bit, and DropQueuedReleases
 * empties SDL's queue of pending key releases.
 */
#include "HeldKeys.h"

#include <SDL_syswm.h>

#include "SpriteClass.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/keysym.h>
// Only makes the X path compilable; whether it is taken is decided at run time by XInfo.
#define FARRUN_KEYS_FROM_X 1
#endif

namespace {
// Play's keys: SDL's symbol, X's symbol and the key bit.
struct PlayKey {
    SDLKey sdl;
    unsigned long x;
    int bit;
};
#ifdef FARRUN_KEYS_FROM_X
constexpr PlayKey kPlayKeys[] = {
    {SDLK_UP, XK_Up, KEY_UP},       {SDLK_DOWN, XK_Down, KEY_DOWN}, {SDLK_LEFT, XK_Left, KEY_LEFT},
    {SDLK_RIGHT, XK_Right, KEY_RIGHT}, {SDLK_z, XK_z, KEY_Z},         {SDLK_x, XK_x, KEY_X},
};
#else
// Without X the middle field is never read, so it is left 0.
constexpr PlayKey kPlayKeys[] = {
    {SDLK_UP, 0, KEY_UP},       {SDLK_DOWN, 0, KEY_DOWN}, {SDLK_LEFT, 0, KEY_LEFT},
    {SDLK_RIGHT, 0, KEY_RIGHT}, {SDLK_z, 0, KEY_Z},       {SDLK_x, 0, KEY_X},
};
#endif
constexpr int kMaxQueuedReleases = 64;   // more than the keyboard can hold down at once

#ifdef FARRUN_KEYS_FROM_X
// The window's X connection, when the video driver is X11.
bool XInfo(SDL_SysWMinfo* info)
{
    // SDL_GetWMInfo fails unless the version field is filled in first.
    SDL_VERSION(&info->version);
    return SDL_GetWMInfo(info) > 0 && info->subsystem == SDL_SYSWM_X11 && info->info.x11.display != nullptr;
}
#endif
}

// A key that is not one of play's gives 0, so OR-ing the result into a key byte changes nothing.
int KeyBit(SDLKey key)
{
    for (const PlayKey& k : kPlayKeys)
        if (k.sdl == key) return k.bit;
    return 0;
}

bool HeldKeys::FromX()
{
#ifdef FARRUN_KEYS_FROM_X
    SDL_SysWMinfo info;
    return XInfo(&info);
#else
    return false;
#endif
}

Uint8 HeldKeys::FromSdl()
{
    int count = 0;
    const Uint8* state = SDL_GetKeyState(&count);
    Uint8 bits = 0;
    for (const PlayKey& k : kPlayKeys)
        if (state != nullptr && k.sdl < count && state[k.sdl] != 0) bits = static_cast<Uint8>(bits | k.bit);
    return bits;
}

Uint8 HeldKeys::Now(Uint8 otherwise)
{
#ifdef FARRUN_KEYS_FROM_X
    SDL_SysWMinfo info;
    // No usable X connection: the caller's own bits are returned unchanged.
    if (!XInfo(&info)) return otherwise;
    Display* display = info.info.x11.display;
    char keymap[32];
    // SDL's event thread (if any) shares the connection: hold its lock while asking.
    if (info.info.x11.lock_func != nullptr) info.info.x11.lock_func();
    XQueryKeymap(display, keymap);
    Uint8 bits = 0;
    for (const PlayKey& k : kPlayKeys) {
        const KeyCode code = XKeysymToKeycode(display, k.x);
        // XKeysymToKeycode gives 0 for a symbol with no key on this keyboard. The keymap holds one
        // bit per keycode, so keycode 111 is byte 13, bit 7.
        if (code != 0 && (keymap[code / 8] & (1 << (code % 8))) != 0) bits = static_cast<Uint8>(bits | k.bit);
    }
    if (info.info.x11.unlock_func != nullptr) info.info.x11.unlock_func();
    return bits;
#else
    return otherwise;
#endif
}

void HeldKeys::DropQueuedReleases()
{
    SDL_Event releases[kMaxQueuedReleases];
    // A full batch of 64 may leave more queued, so it fetches again until fewer come back; an
    // error (-1) also ends the loop.
    while (SDL_PeepEvents(releases, kMaxQueuedReleases, SDL_GETEVENT, SDL_KEYUPMASK) == kMaxQueuedReleases) {}
}
