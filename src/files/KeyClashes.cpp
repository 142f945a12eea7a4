/*
 * Removes a key or pad button that two actions read on the same screen would both answer. For each
 * screen, ResolveKeyClashes takes every pair of its actions, earlier then later, and TakeKeys or
 * TakeButtons empties the later action's place when the earlier one holds the same key. Each
 * emptied place is recorded as a KeyClash for DescribeClash to phrase. The removal is made in the
 * bindings themselves, so it holds on every screen, and a place emptied by an earlier screen is
 * not reported again by a later one. Screens are processed in table order, play first.
 */
#include "KeyClashes.h"

#include <initializer_list>

namespace {
// The actions each screen reads, in the order that decides who keeps a key. The title starts
// a game on any key, the run and jump keys first among them; play quits on the quit key of the
// pause screen.
struct KeyScreen {
    const char* name;
    std::initializer_list<KeyAction> actions;
};
// Each screen lists its actions in KeyAction order, so "earlier in the list" is also earlier in
// the settings file.
const KeyScreen kKeyScreens[] = {
    {"play",
     {KeyAction::kRun, KeyAction::kJump, KeyAction::kPause, KeyAction::kSound, KeyAction::kFullscreen,
      KeyAction::kQuitPaused, KeyAction::kGhost}},
    {"the title",
     {KeyAction::kRun, KeyAction::kJump, KeyAction::kSound, KeyAction::kFullscreen, KeyAction::kQuitTitle}},
    {"the pause", {KeyAction::kPause, KeyAction::kSound, KeyAction::kFullscreen, KeyAction::kQuitPaused}},
};
struct PadScreen {
    const char* name;
    std::initializer_list<PadAction> actions;
};
const PadScreen kPadScreens[] = {
    {"play", {PadAction::kJump, PadAction::kPause}},
    {"the result", {PadAction::kRetry, PadAction::kExit}},
};

// Empties the places of keys that the earlier action has, and notes each.
void TakeKeys(KeyBindings* b, KeyAction kept, KeyAction lost, const char* screen, std::vector<KeyClash>* clashes)
{
    const int k = static_cast<int>(kept), l = static_cast<int>(lost);
    for (BoundKey& key : b->keys[l]) {
        if (key.key == SDLK_UNKNOWN) continue;
        for (const BoundKey& have : b->keys[k]) {
            // Only the key code is compared: Alt+Enter for one action clashes with a plain Enter
            // for another.
            if (have.key != key.key) continue;
            KeyClash clash;
            // The lost place's key is recorded, with its own alt flag.
            clash.key = key;
            clash.kept = k;
            clash.lost = l;
            clash.screen = screen;
            clashes->push_back(clash);
            // The lost place is emptied, and the break stops that one place from being reported
            // twice.
            key = BoundKey();
            break;
        }
    }
}

void TakeButtons(KeyBindings* b, PadAction kept, PadAction lost, const char* screen, std::vector<KeyClash>* clashes)
{
    const int k = static_cast<int>(kept), l = static_cast<int>(lost);
    for (int& button : b->buttons[l]) {
        if (button == kNoButton) continue;
        for (const int have : b->buttons[k]) {
            if (have != button) continue;
            KeyClash clash;
            clash.pad = true;
            clash.button = button;
            clash.kept = k;
            clash.lost = l;
            clash.screen = screen;
            clashes->push_back(clash);
            button = kNoButton;
            break;
        }
    }
}
}

std::vector<KeyClash> ResolveKeyClashes(KeyBindings* bindings)
{
    std::vector<KeyClash> clashes;
    // For example, with escape bound to run and pause, the play screen's pair (run, pause) empties
    // pause's escape. The pause screen, checked later, then finds no clash.
    for (const KeyScreen& screen : kKeyScreens)
        for (auto kept = screen.actions.begin(); kept != screen.actions.end(); ++kept)
            for (auto lost = kept + 1; lost != screen.actions.end(); ++lost)
                TakeKeys(bindings, *kept, *lost, screen.name, &clashes);
    for (const PadScreen& screen : kPadScreens)
        for (auto kept = screen.actions.begin(); kept != screen.actions.end(); ++kept)
            for (auto lost = kept + 1; lost != screen.actions.end(); ++lost)
                TakeButtons(bindings, *kept, *lost, screen.name, &clashes);
    return clashes;
}

std::string DescribeClash(const KeyClash& clash)
{
    const std::string what = clash.pad ? "button " + std::to_string(clash.button) : "key " + KeyName(clash.key);
    // The pad flag decides which enum kept and lost are cast back to, since KeyClash stores both
    // as plain ints.
    const std::string kept = clash.pad ? ActionName(static_cast<PadAction>(clash.kept))
                                       : ActionName(static_cast<KeyAction>(clash.kept));
    const std::string lost = clash.pad ? ActionName(static_cast<PadAction>(clash.lost))
                                       : ActionName(static_cast<KeyAction>(clash.lost));
    return what + " is bound to " + kept + " and " + lost + ", both read in " + clash.screen + ": " + kept +
           " keeps it";
}
