// libFuzzer target for the recorded-run reader: each input is decoded as a demo file; one that
// decodes must encode back to the same bytes, and a short playback of each of its games (the seek
// of the random generator, the map list's position, a panel reload at it, the first frames' keys
// and checks) must run within the bounds the reader promised.
// Built by the FARRUN_FUZZ build (scripts/test-fuzz.sh), seeded by the stored runs of tests/data
// and by demo_seeds (runs of every mode, with sections and assists).

#include <SDL.h>

#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "Demo.h"
#include "FuzzWorkDir.h"
#include "GameBase.h"
#include "MapClass.h"
#include "SpriteClass.h"

namespace {
constexpr int kFramesPerGame = 40;   // enough to feed keys and checks; the play itself is not run
constexpr int kScrollPastAPanel = kScreenWidth + 1;
GameBase* game = nullptr;            // the game whose figures each recorded game ends with
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnterFuzzWorkDir("farrun-fuzz-demo");
    // Panels that do not exist: the reload at each recorded position reads as missing.
    std::ofstream("map.ini") << "a.bmp\nb.bmp\nc.bmp\nEOF\n";
    game = new GameBase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    DemoFile demo;
    std::string error;
    if (!DecodeDemo(bytes, &demo, &error)) return 0;
    // A file of this version encodes back to its bytes; an older one to a file of this version
    // that reads back the same.
    const std::string encoded = EncodeDemo(demo);
    if (demo.formatVersion == kDemoFormatVersion && encoded != bytes) abort();
    DemoFile again;
    if (!DecodeDemo(encoded, &again, &error) || EncodeDemo(again) != encoded || !(again.Course() == demo.Course()) ||
        !(again.mode == demo.mode))
        abort();
    DemoPlayback playback(demo);
    while (!playback.Done()) {
        playback.BeginGame();
        game->map.lastScore = 0;
        game->map.panelX[0] = 0;
        game->map.mapEnd = 0;
        game->map.UpdateMap(kScrollPastAPanel);
        Uint8 keys = 0;
        for (int frame = 0; frame < kFramesPerGame && playback.FeedKeys(&keys); frame++) playback.CheckFrame(keys);
        playback.EndGame({game->score, game->time, game->chara, game->enemy, game->gameState == kPlaying,
                          game->gameState == kQuit});
    }
    return 0;
}
