#include <cstdio>

#include "GameBase.h"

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
            game->DrainEvents();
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
