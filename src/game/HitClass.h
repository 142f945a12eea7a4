#ifndef FARRUN_HITCLASS_H
#define FARRUN_HITCLASS_H

#include "CharaClass.h"
#include "Enemy.h"

// The overlap test between the shots and the character. Keeps no state.
class HitClass {
public:
    void HitSystem(CChara* chara, EnemyShot* shots);
};

#endif
