#ifndef FARRUN_BEAMCLASS_H
#define FARRUN_BEAMCLASS_H

#include <SDL.h>

#include "SpriteClass.h"

// The character's beam: a bar that grows to the right from a stub, is released and flies off.
// Nothing in play starts one, so it stays idle and unseen, but it is advanced every frame.
class BeamClass {
public:
    int active;       // 1 while in flight and drawn
    int length;       // body length in pixels between the two end pieces
    CSprite image;    // "./Images/BEAM1.bmp": left end, body, right end, 32x32 each; no colour key
    int x;            // screen x of the left end piece
    int y;            // screen y of the top edge
    int firing;       // 1 from CreateBeam until the release; holds the character back

    BeamClass();
    ~BeamClass() {}

    void CreateBeam(int startX, int startY);
    void DrawBeam(SDL_Surface* screen);
};

#endif
