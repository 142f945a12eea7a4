#include "Events.h"

namespace {
void PushKey(Uint8 type, SDLKey key)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}
}

void PushKeyDown(SDLKey key) { PushKey(SDL_KEYDOWN, key); }
void PushKeyUp(SDLKey key) { PushKey(SDL_KEYUP, key); }

void PushQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}
