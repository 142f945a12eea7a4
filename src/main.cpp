#include <cstdio>

#include "GameBase.h"

namespace {
// Reads every pending event: keys feed the key state, a window close asks to quit.
void DrainEvents(GameBase* game)
{
    while (SDL_PollEvent(&game->event) != 0) {
        switch (game->event.type) {
        case SDL_KEYDOWN: game->SetKeyStateDown(game->event.key.keysym.sym); break;
        case SDL_KEYUP: game->SetKeyStateUp(game->event.key.keysym.sym); break;
        case SDL_QUIT: game->gameState = kQuit; break;
        default: break;
        }
    }
}
}

// One game per GameBase: title, play, result; a retry throws the game away and builds a new one.
int main(int, char**)
{
    // Lines reach a pipe as they are printed, not when the game ends.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    for (;;) {
        GameBase* game = new GameBase();
        if (!game->InitGame()) {
            printf("Can Not Init");
            return -1;
        }
        game->Start();
        while (game->gameState == kPlaying) {
            DrainEvents(game);
            game->UpdateTask();
            game->Draw();
        }
        if (game->gameState != kQuit) game->End();
        const int state = game->gameState;
        delete game;
        if (state == kQuit) {
            printf("OFF\n");
            return 1;
        }
    }
}
