#include "HitClass.h"

namespace {
constexpr int kBoxWidth = 32;    // both boxes: the upper 32x20 of their 32x32 cells
constexpr int kBoxHeight = 20;
}

void HitClass::HitSystem(CChara* chara, EnemyShot* shots)
{
    const int cx = chara->Get_X();
    const int cy = chara->Get_Y();
    // Dashing, respawning and protected characters are immune; the shots fly through.
    if (chara->reviveWait != 0 || chara->Get_invincibleFlg() != 0 || chara->Get_DashDelay() != 0) return;
    for (int i = 0; i < kShotCount; i++) {
        EnemyShot& s = shots[i];
        if (s.active != 1) continue;
        // Right and bottom edges are open: boxes that only touch do not hit. Double precision
        // holds the character's ints exactly, even far below the window.
        const double sx = s.x;
        const double sy = s.y;
        const bool overlap = double(cx) + kBoxWidth > sx && sx + kBoxWidth > double(cx) &&
                             double(cy) + kBoxHeight > sy && sy + kBoxHeight > double(cy);
        if (!overlap) continue;
        s.active = 0;
        chara->damageState = 2;
    }
}
