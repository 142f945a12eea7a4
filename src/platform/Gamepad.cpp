#include "Gamepad.h"

#include "KeyBits.h"

namespace {
constexpr int kPadIndex = 0;             // the first joystick SDL finds
constexpr Uint8 kStickXAxis = 0;         // the left stick on every common pad
constexpr Uint8 kStickYAxis = 1;
constexpr Sint16 kStickDeadZone = 16000; // about half way: a resting or worn stick holds nothing
constexpr Uint8 kHat = 0;                // the d-pad, where the driver reports it as a hat

// The key bits of a stick axis at value: the low key past the dead zone one way, the high key
// past it the other way (SDL's y axis grows downward).
Uint8 AxisKeys(Sint16 value, int lowKey, int highKey)
{
    if (value < -kStickDeadZone) return static_cast<Uint8>(lowKey);
    if (value > kStickDeadZone) return static_cast<Uint8>(highKey);
    return 0;
}

Uint8 HatKeys(Uint8 hat)
{
    int keys = 0;
    if ((hat & SDL_HAT_UP) != 0) keys |= KEY_UP;
    if ((hat & SDL_HAT_DOWN) != 0) keys |= KEY_DOWN;
    if ((hat & SDL_HAT_LEFT) != 0) keys |= KEY_LEFT;
    if ((hat & SDL_HAT_RIGHT) != 0) keys |= KEY_RIGHT;
    return static_cast<Uint8>(keys);
}

// The buttons as bound: by default 0 (the bottom face button) retries, 1 (the right one) exits,
// and Start (7 or 9) pauses.
PadPress PressOf(Uint8 button, const KeyBindings& bindings)
{
    if (bindings.Means(PadAction::kRetry, button)) return PadPress::kFirst;
    if (bindings.Means(PadAction::kExit, button)) return PadPress::kSecond;
    if (bindings.Means(PadAction::kPause, button)) return PadPress::kStart;
    return PadPress::kOther;
}
}

void Gamepad::Open()
{
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) return;
    if (SDL_NumJoysticks() > kPadIndex) joystick = SDL_JoystickOpen(kPadIndex);
    SDL_JoystickEventState(SDL_ENABLE);
}

void Gamepad::Close()
{
    if (joystick != nullptr) SDL_JoystickClose(joystick);
    joystick = nullptr;
}

PadPress Gamepad::Read(const SDL_Event& event, const KeyBindings& bindings)
{
    switch (event.type) {
    case SDL_JOYAXISMOTION: {
        const SDL_JoyAxisEvent& e = event.jaxis;
        if (e.which != kPadIndex) break;
        if (e.axis == kStickXAxis)
            stickKeys = static_cast<Uint8>((stickKeys & ~(KEY_LEFT | KEY_RIGHT)) | AxisKeys(e.value, KEY_LEFT, KEY_RIGHT));
        if (e.axis == kStickYAxis)
            stickKeys = static_cast<Uint8>((stickKeys & ~(KEY_UP | KEY_DOWN)) | AxisKeys(e.value, KEY_UP, KEY_DOWN));
        break;
    }
    case SDL_JOYHATMOTION:
        if (event.jhat.which == kPadIndex && event.jhat.hat == kHat) hatKeys = HatKeys(event.jhat.value);
        break;
    case SDL_JOYBUTTONDOWN:
        if (event.jbutton.which == kPadIndex && bindings.Means(PadAction::kJump, event.jbutton.button))
            buttonKeys = static_cast<Uint8>(buttonKeys | KEY_UP);
        break;
    case SDL_JOYBUTTONUP:
        if (event.jbutton.which == kPadIndex && bindings.Means(PadAction::kJump, event.jbutton.button))
            buttonKeys = static_cast<Uint8>(buttonKeys & ~KEY_UP);
        break;
    default: break;
    }
    return Press(event, bindings);
}

PadPress Gamepad::Press(const SDL_Event& event, const KeyBindings& bindings) const
{
    if (event.type != SDL_JOYBUTTONDOWN || event.jbutton.which != kPadIndex) return PadPress::kNone;
    return PressOf(event.jbutton.button, bindings);
}
