/*
 * Parses, formats and tests the game's key and pad-button bindings. Key names come from SDL's own
 * table, which LearnKeyNames fills on demand before KeyByName or KeyName read it. ParseKeyList and
 * ParseButtonList split a settings value with EachItem and write the caller's places only when
 * every item is valid. Means answers whether a pressed key or button stands for an action, and
 * Bits turns a press into play's key bits through those same bindings.
 */
#include "KeyBindings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "KeyBits.h"

namespace {
constexpr const char* kUnknownKeyName = "unknown key";   // SDL_GetKeyName's answer for no name
constexpr const char* kAltPrefix = "alt+";
constexpr const char* kCommaName = "comma";
constexpr char kListSeparator = ',';
constexpr const char* kVideoDriverVar = "SDL_VIDEODRIVER";
constexpr const char* kNamesDriver = "dummy";

// Indexed by the KeyAction value, so the order must follow the enum's.
const char* const kKeyActionNames[kKeyActionCount] = {
    "run", "jump", "pause", "sound", "fullscreen", "quit-paused", "quit-title", "ghost",
};
// Indexed by the PadAction value, in the enum's order.
const char* const kPadActionNames[kPadActionCount] = {"jump", "pause", "retry", "exit"};

std::string Lower(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string Trim(const std::string& text)
{
    // Only spaces and tabs are trimmed, and a blank item comes back empty, which the list parsers
    // report as missing.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The right arrow's name serves as a probe: while SDL's name table is unfilled it answers the
// no-name text.
bool KeyNamesKnown() { return std::strcmp(SDL_GetKeyName(SDLK_RIGHT), kUnknownKeyName) != 0; }

// Classic SDL 1.2 fills its table of key names only when its video starts (sdl12-compat has it
// from the start). Before the game's window opens, SDL's dummy video driver, which needs no
// display, starts for a moment to fill it; the names stay when it stops.
void LearnKeyNames()
{
    if (KeyNamesKnown()) return;
    const char* named = std::getenv(kVideoDriverVar);
    // The old value is copied first, because setenv may overwrite the string getenv returned.
    const std::string saved = named != nullptr ? named : "";
    setenv(kVideoDriverVar, kNamesDriver, 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The variable is put back as it was, or removed when it was unset, so the game's own window
    // later opens with the user's driver.
    if (named != nullptr) {
        setenv(kVideoDriverVar, saved.c_str(), 1);
    } else {
        unsetenv(kVideoDriverVar);
    }
}

// The list's items between commas, trimmed.
template <typename F>
void EachItem(const std::string& text, F f)
{
    // f runs at least once, so empty text gives one empty item, and "a,,b" or a trailing comma
    // give an empty one too.
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(kListSeparator, start);
        f(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) return;
        start = comma + 1;
    }
}
}

bool KeyBindings::Means(KeyAction action, SDLKey key, SDLMod mod) const
{
    // Empty places hold SDLK_UNKNOWN, and this stops an unknown key from matching them.
    if (key == SDLK_UNKNOWN) return false;
    for (const BoundKey& bound : keys[static_cast<int>(action)])
        if (bound.key == key && (!bound.alt || (mod & KMOD_ALT) != 0)) return true;
    return false;
}

bool KeyBindings::Means(PadAction action, int button) const
{
    // The kNoButton check keeps a button number of -1 from matching an empty place.
    for (int bound : buttons[static_cast<int>(action)])
        if (bound != kNoButton && bound == button) return true;
    return false;
}

int KeyBindings::Bits(SDLKey key) const
{
    // Passing KMOD_NONE means a run or jump key bound with Alt never sets a bit. For example, with
    // run bound to "d", D gives KEY_RIGHT, and the Right arrow then gives 0 unless it is bound
    // too.
    int bits = 0;
    if (Means(KeyAction::kRun, key, KMOD_NONE)) bits |= KEY_RIGHT;
    if (Means(KeyAction::kJump, key, KMOD_NONE)) bits |= KEY_UP;
    switch (key) {
    case SDLK_DOWN: return bits | KEY_DOWN;
    case SDLK_LEFT: return bits | KEY_LEFT;
    case SDLK_z: return bits | KEY_Z;
    case SDLK_x: return bits | KEY_X;
    default: return bits;
    }
}

bool KeyBindings::operator==(const KeyBindings& other) const
{
    // Compared field by field, since BoundKey defines no operator==.
    for (int a = 0; a < kKeyActionCount; a++)
        for (int i = 0; i < kMaxBoundKeys; i++)
            if (keys[a][i].key != other.keys[a][i].key || keys[a][i].alt != other.keys[a][i].alt) return false;
    for (int a = 0; a < kPadActionCount; a++)
        for (int i = 0; i < kMaxBoundButtons; i++)
            if (buttons[a][i] != other.buttons[a][i]) return false;
    return true;
}

KeyBindings DefaultKeyBindings()
{
    KeyBindings b;
    // Every call sets all three places, so the places it does not name are emptied.
    auto bind = [&](KeyAction action, BoundKey k0, BoundKey k1 = {}, BoundKey k2 = {}) {
        BoundKey* keys = b.keys[static_cast<int>(action)];
        keys[0] = k0;
        keys[1] = k1;
        keys[2] = k2;
    };
    bind(KeyAction::kRun, {SDLK_RIGHT, false});
    bind(KeyAction::kJump, {SDLK_UP, false});
    bind(KeyAction::kPause, {SDLK_p, false}, {SDLK_PAUSE, false}, {SDLK_ESCAPE, false});
    bind(KeyAction::kSound, {SDLK_m, false});
    bind(KeyAction::kFullscreen, {SDLK_F11, false}, {SDLK_RETURN, true}, {SDLK_KP_ENTER, true});
    bind(KeyAction::kQuitPaused, {SDLK_q, false});
    bind(KeyAction::kQuitTitle, {SDLK_ESCAPE, false}, {SDLK_q, false});
    bind(KeyAction::kGhost, {SDLK_g, false});
    auto button = [&](PadAction action, int first, int second = kNoButton) {
        b.buttons[static_cast<int>(action)][0] = first;
        b.buttons[static_cast<int>(action)][1] = second;
    };
    button(PadAction::kJump, 0);       // the bottom face button
    button(PadAction::kPause, 7, 9);   // Start: 7 with the layout of Linux's Xbox driver, 9 on most others
    button(PadAction::kRetry, 0);
    button(PadAction::kExit, 1);       // the right face button
    return b;
}

const char* ActionName(KeyAction action) { return kKeyActionNames[static_cast<int>(action)]; }
const char* ActionName(PadAction action) { return kPadActionNames[static_cast<int>(action)]; }

BoundKey KeyByName(const std::string& name)
{
    BoundKey bound;
    std::string rest = Lower(name);
    // The prefix is stripped only when something follows it, so "alt+" alone is looked up as a
    // whole name.
    if (rest.compare(0, std::strlen(kAltPrefix), kAltPrefix) == 0 && rest.size() > std::strlen(kAltPrefix)) {
        bound.alt = true;
        rest = rest.substr(std::strlen(kAltPrefix));
    }
    // "comma" is matched before the name table is needed.
    if (rest == kCommaName) {
        bound.key = SDLK_COMMA;
        return bound;
    }
    LearnKeyNames();
    // The first key whose name matches wins. Unnamed keys are skipped, so the no-name text itself
    // never binds a key.
    for (int k = SDLK_FIRST; k < SDLK_LAST; k++) {
        const SDLKey key = static_cast<SDLKey>(k);
        const char* keyName = SDL_GetKeyName(key);
        if (std::strcmp(keyName, kUnknownKeyName) != 0 && rest == Lower(keyName)) {
            bound.key = key;
            return bound;
        }
    }
    // A fresh BoundKey is returned so that a failed "alt+..." name does not come back with alt
    // set.
    return BoundKey{};
}

std::string KeyName(const BoundKey& key)
{
    LearnKeyNames();
    const std::string name = key.key == SDLK_COMMA ? kCommaName : SDL_GetKeyName(key.key);
    return key.alt ? kAltPrefix + name : name;
}

bool ParseKeyList(const std::string& text, BoundKey (&keys)[kMaxBoundKeys], std::string* error)
{
    // A local copy whose unused places stay SDLK_UNKNOWN: on success a shorter list empties the
    // later places, and on failure the caller's places are untouched.
    BoundKey parsed[kMaxBoundKeys];
    int count = 0;
    bool ok = true;
    EachItem(text, [&](const std::string& item) {
        // After the first error the remaining items are skipped, so *error names that first error.
        // A key repeated in one list is not rejected.
        if (!ok) return;
        if (item.empty()) {
            *error = "a key name is missing";
            ok = false;
        } else if (count == kMaxBoundKeys) {
            *error = "more than " + std::to_string(kMaxBoundKeys) + " keys";
            ok = false;
        } else if ((parsed[count] = KeyByName(item)).key == SDLK_UNKNOWN) {
            *error = "unknown key name '" + item + "'";
            ok = false;
        } else {
            count++;
        }
    });
    if (!ok) return false;
    for (int i = 0; i < kMaxBoundKeys; i++) keys[i] = parsed[i];
    return true;
}

std::string FormatKeyList(const BoundKey (&keys)[kMaxBoundKeys], std::string (*nameOf)(const BoundKey&))
{
    std::string text;
    for (const BoundKey& k : keys) {
        // Empty places are skipped, so the list closes up any holes between keys.
        if (k.key == SDLK_UNKNOWN) continue;
        if (!text.empty()) text += ", ";
        text += nameOf(k);
    }
    return text;
}

bool ParseButtonList(const std::string& text, int (&buttons)[kMaxBoundButtons], std::string* error)
{
    // Unused places stay kNoButton and are copied in as well, so "7" clears a second button.
    int parsed[kMaxBoundButtons] = {kNoButton, kNoButton};
    int count = 0;
    bool ok = true;
    EachItem(text, [&](const std::string& item) {
        if (!ok) return;
        // Digits only, at most three of them: strtol alone would take signs and blanks.
        const bool digits = !item.empty() && item.size() <= 3 &&
                            item.find_first_not_of("0123456789") == std::string::npos;
        // With at most three digits strtol cannot overflow, and "007" reads as 7. A value such as
        // 300 passes the digit check and is refused against kMaxPadButton.
        const long value = digits ? std::strtol(item.c_str(), nullptr, 10) : -1;
        // The count is checked before the item, so any third item reports "more than 2 buttons"
        // even when it is not a number.
        if (count == kMaxBoundButtons) {
            *error = "more than " + std::to_string(kMaxBoundButtons) + " buttons";
            ok = false;
        } else if (!digits || value > kMaxPadButton) {
            *error = "'" + item + "' is not a button number from 0 to " + std::to_string(kMaxPadButton);
            ok = false;
        } else {
            parsed[count++] = static_cast<int>(value);
        }
    });
    if (!ok) return false;
    for (int i = 0; i < kMaxBoundButtons; i++) buttons[i] = parsed[i];
    return true;
}

std::string FormatButtonList(const int (&buttons)[kMaxBoundButtons])
{
    std::string text;
    for (int b : buttons) {
        if (b == kNoButton) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(b);
    }
    return text;
}
