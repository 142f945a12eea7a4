/* SDL 1.2's video driver in the page: the game's surfaces, blits and BMP reading stay SDL's own
 * (the rest of SDL is compiled as on the desktop); this driver only keeps the screen in memory,
 * hands each flipped picture to the page's canvas, and turns the page's key and focus events into
 * SDL's. It takes the place of SDL's dummy driver (the one slot the browser build compiles). */
#include "SDL_config.h"
#include "SDL_video.h"
#include "SDL_mouse.h"
#include "SDL_sysvideo.h"
#include "SDL_pixels_c.h"
#include "SDL_events_c.h"

#include <emscripten.h>

/* The driver's functions name their device "this", as SDL's own drivers do. */
#undef _THIS
#define _THIS SDL_VideoDevice *this

#define WEB_DRIVER_NAME "web"
/* The desktop the game is told of: exactly its own picture, so it keeps 420x250 at 16 bits and
 * leaves enlarging to the page, which scales the canvas. */
#define WEB_DESKTOP_W 420
#define WEB_DESKTOP_H 250
#define WEB_DEPTH 16
/* The page's input codes: what happened in bits 16 and up, the SDL key symbol below. */
#define WEB_INPUT_KIND_SHIFT 16
#define WEB_INPUT_SYM_MASK 0xFFFF
#define WEB_KEY_UP 0
#define WEB_KEY_DOWN 1
#define WEB_FOCUS_LOST 2
#define WEB_FOCUS_GAINED 3
#define WEB_NO_INPUT (-1)

/* The mouse's cursor is the browser's own: SDL draws no cursor of its own into the game's
   screen (and shows no flip of its own for it), and hiding it hides the browser's over the
   canvas. */
struct WMcursor {
	int unused;
};

struct SDL_PrivateVideoData {
	void *buffer;   /* the screen's pixels, owned by the driver */
};

/* Hands the page the flipped 5-6-5 picture, which it paints on the canvas at its next animation
 * frame; a null picture (the screen going away) has it paint what it holds at once. */
EM_JS(void, web_show, (const void *pixels, int w, int h, int pitch), {
	Module.farrunShow(pixels, w, h, pitch);
});

EM_JS(void, web_show_cursor, (int shown), {
	Module.farrunShowCursor(shown);
});

/* The page's next key or focus event, or -1 when none is waiting. */
EM_JS(int, web_next_input, (void), {
	return Module.farrunNextInput();
});

/* Whether the game has held the browser for a frame's time since its last turn (a wait or a
 * yield), and the turn itself: a task for input, drawing and the log, so that a loop that never
 * waits, as the unpaced screens and a timed demo are, still lets the page live. */
EM_JS(int, web_turn_due, (void), {
	return Module.farrunTurnDue() ? 1 : 0;
});

EM_ASYNC_JS(void, web_yield, (void), {
	await Module.farrunYield();
});

/* Asked first, synchronously: each call of an asynchronous import unwinds and rewinds the game's
 * whole stack, even when it has nothing to wait for. */
static void web_breathe(void)
{
	if (web_turn_due()) web_yield();
}

static int WEB_Available(void)
{
	return 1;
}

static int WEB_VideoInit(_THIS, SDL_PixelFormat *vformat)
{
	vformat->BitsPerPixel = WEB_DEPTH;
	vformat->BytesPerPixel = WEB_DEPTH / 8;
	this->info.current_w = WEB_DESKTOP_W;
	this->info.current_h = WEB_DESKTOP_H;
	return 0;
}

static SDL_Rect **WEB_ListModes(_THIS, SDL_PixelFormat *format, Uint32 flags)
{
	return (SDL_Rect **)-1;
}

/* Every mode is a 16-bit one in memory, whatever depth was asked: the page converts it. */
static SDL_Surface *WEB_SetVideoMode(_THIS, SDL_Surface *current, int width, int height, int bpp, Uint32 flags)
{
	const int bytes = WEB_DEPTH / 8;
	SDL_free(this->hidden->buffer);
	this->hidden->buffer = SDL_calloc(1, width * height * bytes);
	if (this->hidden->buffer == NULL) {
		SDL_SetError("Couldn't allocate buffer for requested mode");
		return NULL;
	}
	if (!SDL_ReallocFormat(current, WEB_DEPTH, 0, 0, 0, 0)) {
		SDL_free(this->hidden->buffer);
		this->hidden->buffer = NULL;
		return NULL;
	}
	current->flags = flags & SDL_FULLSCREEN;
	current->w = width;
	current->h = height;
	current->pitch = width * bytes;
	current->pixels = this->hidden->buffer;
	return current;
}

static int WEB_SetColors(_THIS, int firstcolor, int ncolors, SDL_Color *colors)
{
	return 1;
}

static int WEB_AllocHWSurface(_THIS, SDL_Surface *surface)
{
	return -1;
}

static void WEB_FreeHWSurface(_THIS, SDL_Surface *surface)
{
}

static int WEB_LockHWSurface(_THIS, SDL_Surface *surface)
{
	return 0;
}

static void WEB_UnlockHWSurface(_THIS, SDL_Surface *surface)
{
}

/* The whole picture goes to the canvas on every update: it is small, and the game flips it whole. */
static void WEB_UpdateRects(_THIS, int numrects, SDL_Rect *rects)
{
	SDL_Surface *screen = this->screen;
	if (screen == NULL || screen->pixels == NULL) return;
	web_show(screen->pixels, screen->w, screen->h, screen->pitch);
	web_breathe();
}

static void WEB_VideoQuit(_THIS)
{
	web_show(NULL, 0, 0, 0);
	SDL_free(this->hidden->buffer);
	this->hidden->buffer = NULL;
	if (this->screen != NULL) this->screen->pixels = NULL;
}

static WMcursor *WEB_CreateWMCursor(_THIS, Uint8 *data, Uint8 *mask, int w, int h, int hot_x, int hot_y)
{
	WMcursor *cursor = (WMcursor *)SDL_calloc(1, sizeof *cursor);
	if (cursor == NULL) SDL_OutOfMemory();
	return cursor;
}

static void WEB_FreeWMCursor(_THIS, WMcursor *cursor)
{
	SDL_free(cursor);
}

static int WEB_ShowWMCursor(_THIS, WMcursor *cursor)
{
	web_show_cursor(cursor != NULL);
	return 1;
}

static void WEB_InitOSKeymap(_THIS)
{
}

/* The page's keys and focus changes, in the order they came. */
static void WEB_PumpEvents(_THIS)
{
	int input;
	while ((input = web_next_input()) != WEB_NO_INPUT) {
		const int kind = input >> WEB_INPUT_KIND_SHIFT;
		if (kind == WEB_KEY_UP || kind == WEB_KEY_DOWN) {
			SDL_keysym keysym;
			SDL_memset(&keysym, 0, sizeof keysym);
			keysym.sym = (SDLKey)(input & WEB_INPUT_SYM_MASK);
			SDL_PrivateKeyboard(kind == WEB_KEY_DOWN ? SDL_PRESSED : SDL_RELEASED, &keysym);
		} else if (kind == WEB_FOCUS_LOST || kind == WEB_FOCUS_GAINED) {
			SDL_PrivateAppActive(kind == WEB_FOCUS_GAINED, SDL_APPINPUTFOCUS);
		}
	}
}

static void WEB_DeleteDevice(SDL_VideoDevice *device)
{
	SDL_free(device->hidden);
	SDL_free(device);
}

static SDL_VideoDevice *WEB_CreateDevice(int devindex)
{
	SDL_VideoDevice *device = (SDL_VideoDevice *)SDL_calloc(1, sizeof(SDL_VideoDevice));
	if (device != NULL) device->hidden = (struct SDL_PrivateVideoData *)SDL_calloc(1, sizeof *device->hidden);
	if (device == NULL || device->hidden == NULL) {
		SDL_OutOfMemory();
		SDL_free(device);
		return NULL;
	}
	device->VideoInit = WEB_VideoInit;
	device->ListModes = WEB_ListModes;
	device->SetVideoMode = WEB_SetVideoMode;
	device->SetColors = WEB_SetColors;
	device->UpdateRects = WEB_UpdateRects;
	device->VideoQuit = WEB_VideoQuit;
	device->AllocHWSurface = WEB_AllocHWSurface;
	device->LockHWSurface = WEB_LockHWSurface;
	device->UnlockHWSurface = WEB_UnlockHWSurface;
	device->FreeHWSurface = WEB_FreeHWSurface;
	device->CreateWMCursor = WEB_CreateWMCursor;
	device->FreeWMCursor = WEB_FreeWMCursor;
	device->ShowWMCursor = WEB_ShowWMCursor;
	device->InitOSKeymap = WEB_InitOSKeymap;
	device->PumpEvents = WEB_PumpEvents;
	device->free = WEB_DeleteDevice;
	return device;
}

VideoBootStrap DUMMY_bootstrap = {
	WEB_DRIVER_NAME, "the page's canvas and keys",
	WEB_Available, WEB_CreateDevice
};
