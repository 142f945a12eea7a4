#ifndef FARRUN_KEYBITS_H
#define FARRUN_KEYBITS_H

// Key bits of the key state.
constexpr int KEY_UP = 0x01;
constexpr int KEY_DOWN = 0x02;
constexpr int KEY_LEFT = 0x04;
constexpr int KEY_RIGHT = 0x08;
constexpr int KEY_Z = 0x10;
constexpr int KEY_X = 0x20;

#endif
