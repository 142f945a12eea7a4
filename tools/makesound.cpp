// makesound: renders the game's sounds from the text sources under assets/sounds/.
//
//   makesound SOUND_DIR DATA_DIR
//
// Writes DATA_DIR/Sounds/<name>.wav for every SOUND_DIR/effects/<name>.txt and
// SOUND_DIR/tunes/<name>.txt (docs/sounds.md). The same sources always give the same bytes.

#include <cstdio>
#include <string>

#include "soundbuild.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makesound SOUND_DIR DATA_DIR\n");
        return 2;
    }
    std::string error;
    if (!BuildSounds(argv[1], argv[2], &error)) {
        std::fprintf(stderr, "makesound: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
