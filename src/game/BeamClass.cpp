#include "BeamClass.h"

#include "DataFiles.h"

namespace {
constexpr int kCell = 32;              // size of each of the three sheet cells
constexpr int kBodyX = 32;             // sheet x of the body piece
constexpr int kRightEndX = 64;         // sheet x of the right end piece
constexpr int kStartLength = 20;       // body length of a new beam
constexpr int kGrowth = 5;             // body growth per frame
constexpr int kReleaseLength = 100;    // past this length the beam is released
constexpr int kFlightStep = 20;        // pixels moved per frame, and again once released
// Once released an idle beam keeps drifting right; any x past the screen is the same to it,
// so the drift is held here, far from overflow and never drawn.
constexpr int kDriftLimit = 1 << 30;
}

BeamClass::BeamClass() : active(0), length(0), x(0), y(0), firing(0)
{
    image.LoadImage(kBeamImageFile);
}

void BeamClass::CreateBeam(int startX, int startY)
{
    x = startX;
    y = startY;
    active = 1;
    firing = 1;
    length = kStartLength;
}

void BeamClass::DrawBeam(SDL_Surface* screen)
{
    if (active == 1) {
        x += kFlightStep;
        image.Draw(x, y, 0, 0, kCell, kCell, screen);
        const int fullPieces = length / kCell;
        for (int i = 0; i < fullPieces; i++)
            image.Draw(x + kCell + kCell * i, y, kBodyX, 0, kCell, kCell, screen);
        const int rest = length % kCell;
        if (rest > 0)
            image.Draw(x + kCell + kCell * fullPieces, y, kBodyX, 0, rest, kCell, screen);
        image.Draw(x + length + kCell, y, kRightEndX, 0, kCell, kCell, screen);
    }
    if (length > kReleaseLength) {
        if (x < kDriftLimit) x += kFlightStep;
        firing = 0;
    } else {
        length += kGrowth;
    }
    if (x > kScreenWidth) active = 0;
}
