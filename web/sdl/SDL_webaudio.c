/* SDL 1.2's sound driver in the page: Web Audio asks for samples, and the driver answers from
 * the game's own callback (its mixer), as SDL's mixing thread would on the desktop. The browser
 * holds sound until the player's first key (web/page.js resumes it then). It takes the place of
 * SDL's dummy sound driver. */
#include "SDL_config.h"
#include "SDL_audio.h"
#include "SDL_audio_c.h"
#include "SDL_sysaudio.h"

#include <emscripten.h>

#undef _THIS
#define _THIS SDL_AudioDevice *this

#define WEB_AUDIO_DRIVER_NAME "web"
/* SDL_OpenAudio's answer for a driver that is called from outside rather than by SDL's thread. */
#define WEB_AUDIO_NO_THREAD 1

struct SDL_PrivateAudioData {
	const SDL_AudioSpec *opened;   /* the device's format and callback, as SDL settled them */
};

/* The page's audio graph at the game's rate, mono, asking for `samples` at a time. */
EM_JS(int, web_audio_open, (int freq, int channels, int samples), {
	return Module.farrunAudioOpen(freq, channels, samples);
});

EM_JS(void, web_audio_close, (void), {
	Module.farrunAudioClose();
});

/* Called by the page for each block it plays: len bytes of the opened format into buf, from the
 * game's callback, or silence while the sound is paused or locked. */
EMSCRIPTEN_KEEPALIVE void web_audio_fill(Uint8 *buf, int len)
{
	SDL_AudioDevice *audio = current_audio;
	const SDL_AudioSpec *opened = audio != NULL ? audio->hidden->opened : NULL;
	if (opened == NULL || !audio->enabled || audio->paused) {
		SDL_memset(buf, opened != NULL ? opened->silence : 0, len);
		return;
	}
	SDL_memset(buf, opened->silence, len);
	opened->callback(opened->userdata, buf, len);
}

static int WEBAUD_Available(void)
{
	return 1;
}

static int WEBAUD_OpenAudio(_THIS, SDL_AudioSpec *asked)
{
	if (asked->format != AUDIO_S16SYS) {
		SDL_SetError("the page plays signed 16-bit samples only");
		return -1;
	}
	if (!web_audio_open(asked->freq, asked->channels, asked->samples)) {
		SDL_SetError("the browser has no Web Audio");
		return -1;
	}
	this->hidden->opened = asked;   /* SDL's own copy, which it keeps while the device is open */
	return WEB_AUDIO_NO_THREAD;
}

static void WEBAUD_CloseAudio(_THIS)
{
	web_audio_close();
}

static void WEBAUD_DeleteDevice(SDL_AudioDevice *device)
{
	SDL_free(device->hidden);
	SDL_free(device);
}

static SDL_AudioDevice *WEBAUD_CreateDevice(int devindex)
{
	SDL_AudioDevice *this = (SDL_AudioDevice *)SDL_calloc(1, sizeof(SDL_AudioDevice));
	if (this != NULL) this->hidden = (struct SDL_PrivateAudioData *)SDL_calloc(1, sizeof *this->hidden);
	if (this == NULL || this->hidden == NULL) {
		SDL_OutOfMemory();
		SDL_free(this);
		return NULL;
	}
	this->OpenAudio = WEBAUD_OpenAudio;
	this->CloseAudio = WEBAUD_CloseAudio;
	this->free = WEBAUD_DeleteDevice;
	return this;
}

AudioBootStrap DUMMYAUD_bootstrap = {
	WEB_AUDIO_DRIVER_NAME, "the page's Web Audio",
	WEBAUD_Available, WEBAUD_CreateDevice
};
