/* The page's gamepad for SDL 1.2's joystick API: the browser's first connected gamepad (the
   Gamepad API), read at each of SDL's joystick updates. Browsers show a pad to a page only once
   one of its buttons is pressed, later than the game looks for pads as it starts: so there is
   always one joystick, at rest while no pad is connected. A pad in the browser's standard
   layout gives the left stick as axes 0 and 1, the d-pad (buttons 12 to 15) as hat 0 and its
   first twelve buttons as buttons 0 to 11 (button 0 is the bottom face button, "A"). */
#include "SDL_config.h"
#include "SDL_events.h"
#include "SDL_joystick.h"
#include "SDL_sysjoystick.h"
#include "SDL_joystick_c.h"

#include <emscripten.h>

#define WEB_PAD_NAME "the browser's gamepad"
#define WEB_PAD_AXES 2
#define WEB_PAD_BUTTONS 12
#define WEB_PAD_HATS 1
#define WEB_PAD_DPAD_UP 0
#define WEB_PAD_DPAD_DOWN 1
#define WEB_PAD_DPAD_LEFT 2
#define WEB_PAD_DPAD_RIGHT 3
#define WEB_PAD_DPAD_BUTTONS 4

/* Fills axes (-32768 to 32767), buttons (0 or 1) and dpad (up, down, left, right: 0 or 1) from
   the first connected pad, all at rest when there is none. */
EM_JS(void, web_pad_read, (short *axes, int naxes, unsigned char *buttons, int nbuttons, unsigned char *dpad), {
	Module.farrunReadPad(axes, naxes, buttons, nbuttons, dpad);
});

int SDL_SYS_JoystickInit(void)
{
	SDL_numjoysticks = 1;
	return SDL_numjoysticks;
}

const char *SDL_SYS_JoystickName(int index)
{
	return WEB_PAD_NAME;
}

int SDL_SYS_JoystickOpen(SDL_Joystick *joystick)
{
	joystick->naxes = WEB_PAD_AXES;
	joystick->nbuttons = WEB_PAD_BUTTONS;
	joystick->nhats = WEB_PAD_HATS;
	joystick->nballs = 0;
	return 0;
}

static Uint8 DpadHat(const unsigned char *dpad)
{
	Uint8 hat = SDL_HAT_CENTERED;
	if (dpad[WEB_PAD_DPAD_UP]) hat |= SDL_HAT_UP;
	if (dpad[WEB_PAD_DPAD_DOWN]) hat |= SDL_HAT_DOWN;
	if (dpad[WEB_PAD_DPAD_LEFT]) hat |= SDL_HAT_LEFT;
	if (dpad[WEB_PAD_DPAD_RIGHT]) hat |= SDL_HAT_RIGHT;
	return hat;
}

/* Only what changed becomes an event, as a desktop driver reports a pad. */
void SDL_SYS_JoystickUpdate(SDL_Joystick *joystick)
{
	short axes[WEB_PAD_AXES];
	unsigned char buttons[WEB_PAD_BUTTONS];
	unsigned char dpad[WEB_PAD_DPAD_BUTTONS];
	int i;
	Uint8 hat;
	web_pad_read(axes, WEB_PAD_AXES, buttons, WEB_PAD_BUTTONS, dpad);
	for (i = 0; i < WEB_PAD_AXES; i++)
		if (joystick->axes[i] != axes[i]) SDL_PrivateJoystickAxis(joystick, (Uint8)i, axes[i]);
	for (i = 0; i < WEB_PAD_BUTTONS; i++)
		if (joystick->buttons[i] != buttons[i])
			SDL_PrivateJoystickButton(joystick, (Uint8)i, buttons[i] ? SDL_PRESSED : SDL_RELEASED);
	hat = DpadHat(dpad);
	if (joystick->hats[0] != hat) SDL_PrivateJoystickHat(joystick, 0, hat);
}

void SDL_SYS_JoystickClose(SDL_Joystick *joystick)
{
}

void SDL_SYS_JoystickQuit(void)
{
}
