#ifndef FARRUN_WEBPLATFORM_H
#define FARRUN_WEBPLATFORM_H

// The browser build's set-up, before the game reads any option or opens any window: SDL's video
// driver is the page's, and the game's clock waits on the browser's animation frames.
void WebSetUp();

#endif
