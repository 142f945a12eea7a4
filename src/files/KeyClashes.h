#ifndef FARRUN_KEYCLASHES_H
#define FARRUN_KEYCLASHES_H

#include <string>
#include <vector>

#include "KeyBindings.h"

// A key (or pad button) bound to two actions that one screen reads, which would mean both at
// once there. The rule: the action earlier in the list of the settings file (run, jump, pause,
// sound, fullscreen, quit-paused, quit-title, ghost; for the pad jump, pause, retry, exit) keeps
// it, and the later one loses it on every screen. The default keys have no clash.
struct KeyClash {
    bool pad = false;                 // a pad button, not a key
    BoundKey key;                     // the key, when not a pad button
    int button = kNoButton;           // the button, when a pad button
    int kept = 0;                     // the action that keeps it (a KeyAction or PadAction)
    int lost = 0;                     // the action that loses it
    const char* screen = "";          // where both are read ("play", "the title"...)
};

// Takes every clashing key and button from the action that loses it, and says what was taken,
// each key or button once.
std::vector<KeyClash> ResolveKeyClashes(KeyBindings* bindings);

// "escape is bound to run and pause, both read in play: run keeps it".
std::string DescribeClash(const KeyClash& clash);

#endif
