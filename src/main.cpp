#include <cstdio>

#include "Audio.h"
#include "GameBase.h"
#include "Options.h"

// One game per GameBase: title, play, result; a retry throws the game away and builds a new one.
int main(int argc, char** argv)
{
    // Lines reach a pipe as they are printed, not when the game ends.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    // A bad command line ends the run before any window opens or any file is read.
    switch (ParseOptions(argc, argv, &RunOptions())) {
    case ParseOutcome::kPlay: break;
    case ParseOutcome::kExitOk: return 0;
    case ParseOutcome::kExitUsage: return kExitUsageStatus;
    }
    for (;;) {
        GameBase* game = new GameBase();
        if (!game->InitGame()) {
            printf("Can Not Init");
            return -1;
        }
        AudioOpen();
        game->Start();
        while (game->gameState == kPlaying) {
            game->DrainEvents();
            game->UpdateTask();
            game->Draw();
        }
        if (game->gameState != kQuit) game->End();
        const int state = game->gameState;
        AudioClose();
        delete game;
        if (state == kQuit) {
            printf("OFF\n");
            return 1;
        }
    }
}
