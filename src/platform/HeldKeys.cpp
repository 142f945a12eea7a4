#include "HeldKeys.h"

#include <SDL_syswm.h>


#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/keysym.h>
#define FARRUN_KEYS_FROM_X 1
#endif

namespace {
constexpr int kMaxQueuedReleases = 64;   // more than the keyboard can hold down at once

#ifdef FARRUN_KEYS_FROM_X
// The window's X connection, when the video driver is X11.
bool XInfo(SDL_SysWMinfo* info)
{
    SDL_VERSION(&info->version);
    return SDL_GetWMInfo(info) > 0 && info->subsystem == SDL_SYSWM_X11 && info->info.x11.display != nullptr;
}

// X's symbol of an SDL key; 0 for one we cannot name to X, whose state then comes from SDL.
// SDL 1.2 gives printable keys their Latin-1 codes, as X does.
KeySym XSymbolOf(SDLKey key)
{
    if (key >= SDLK_SPACE && key <= SDLK_z) return static_cast<KeySym>(key);
    if (key >= SDLK_F1 && key <= SDLK_F15) return XK_F1 + (key - SDLK_F1);
    if (key >= SDLK_KP0 && key <= SDLK_KP9) return XK_KP_0 + (key - SDLK_KP0);
    switch (key) {
    case SDLK_UP: return XK_Up;
    case SDLK_DOWN: return XK_Down;
    case SDLK_LEFT: return XK_Left;
    case SDLK_RIGHT: return XK_Right;
    case SDLK_RETURN: return XK_Return;
    case SDLK_TAB: return XK_Tab;
    case SDLK_BACKSPACE: return XK_BackSpace;
    case SDLK_ESCAPE: return XK_Escape;
    case SDLK_DELETE: return XK_Delete;
    case SDLK_INSERT: return XK_Insert;
    case SDLK_HOME: return XK_Home;
    case SDLK_END: return XK_End;
    case SDLK_PAGEUP: return XK_Page_Up;
    case SDLK_PAGEDOWN: return XK_Page_Down;
    case SDLK_LSHIFT: return XK_Shift_L;
    case SDLK_RSHIFT: return XK_Shift_R;
    case SDLK_LCTRL: return XK_Control_L;
    case SDLK_RCTRL: return XK_Control_R;
    case SDLK_LALT: return XK_Alt_L;
    case SDLK_RALT: return XK_Alt_R;
    case SDLK_KP_ENTER: return XK_KP_Enter;
    default: return 0;
    }
}
#endif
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

Uint8 HeldKeys::FromSdl(const KeyBindings& bindings)
{
    int count = 0;
    const Uint8* state = SDL_GetKeyState(&count);
    Uint8 bits = 0;
    for (int key = 0; state != nullptr && key < count; key++)
        if (state[key] != 0) bits = static_cast<Uint8>(bits | bindings.Bits(static_cast<SDLKey>(key)));
    return bits;
}

Uint8 HeldKeys::Now(const KeyBindings& bindings, Uint8 otherwise)
{
#ifdef FARRUN_KEYS_FROM_X
    SDL_SysWMinfo info;
    if (!XInfo(&info)) return otherwise;
    Display* display = info.info.x11.display;
    char keymap[32];
    // SDL's event thread (if any) shares the connection: hold its lock while asking.
    if (info.info.x11.lock_func != nullptr) info.info.x11.lock_func();
    XQueryKeymap(display, keymap);
    Uint8 bits = 0;
    for (int key = 0; key < SDLK_LAST; key++) {
        const int bit = bindings.Bits(static_cast<SDLKey>(key));
        if (bit == 0) continue;
        const KeySym symbol = XSymbolOf(static_cast<SDLKey>(key));
        const KeyCode code = symbol != 0 ? XKeysymToKeycode(display, symbol) : 0;
        // A key X cannot be asked about keeps what the caller knew of it.
        const bool down = code != 0 ? (keymap[code / 8] & (1 << (code % 8))) != 0 : (otherwise & bit) != 0;
        if (down) bits = static_cast<Uint8>(bits | bit);
    }
    if (info.info.x11.unlock_func != nullptr) info.info.x11.unlock_func();
    return bits;
#else
    // No X to ask (the browser build): what the caller knew stands.
    (void)bindings;
    return otherwise;
#endif
}

void HeldKeys::DropQueuedReleases()
{
    SDL_Event releases[kMaxQueuedReleases];
    while (SDL_PeepEvents(releases, kMaxQueuedReleases, SDL_GETEVENT, SDL_KEYUPMASK) == kMaxQueuedReleases) {}
}
