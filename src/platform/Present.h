#ifndef FARRUN_PRESENT_H
#define FARRUN_PRESENT_H

#include <SDL.h>

#include <vector>

// How a 5-6-5 colour becomes a 32-bit window pixel: each channel shifted up to eight bits (its
// top bits repeated below where `repeat`), placed at its shift, with fixed bits `extra`.
struct Conversion {
    Uint32 redShift, greenShift, blueShift;   // where the window keeps each 8-bit channel
    bool repeat;                              // low bits filled from the top ones (0x1F -> 0xFF)
    Uint32 extra;                             // bits SDL sets outside the three channels
};

// Shows the game's picture: the game draws every frame into one 420x250 5-6-5 surface, and this
// last step converts it to the window's own format and enlarges it by a whole number in one pass,
// then flips. A 16-bit window at scale 1 is the game's surface itself, and showing is SDL_Flip.
class Present {
public:
    SDL_Surface* window;            // the video surface; null until Open
    SDL_Surface* icon;              // the window's icon, kept until the window closes so it can be freed
    SDL_Surface* frame;             // the game's 420x250 picture: the window itself, or owned
    bool ownFrame;                  // frame is ours to free
    int scale;                      // whole enlargement now shown
    int left, top;                  // the picture's top-left corner in the window
    int fromX, fromY;               // the frame's first pixel shown: not 0 on a screen smaller than it
    int shownW, shownH;             // the frame's pixels shown across and down
    bool fullscreen;                // the mode now shown
    int windowScale;                // enlargement of the windowed mode: the option, or the desktop's fit
    int desktopW, desktopH;         // the desktop as SDL reported it before any mode was set; 0 unknown
    int requestDepth;               // the depth asked of SDL, which may give the display's own instead
    std::vector<Uint32> toWindow;   // each 5-6-5 colour as SDL itself converts it to the window's format
    bool formulaExact;              // conversion gives toWindow for all 65,536 colours
    Conversion conversion;          // the window's channel layout, for the vector loops
    std::vector<Uint32> row;        // one converted row before it is enlarged
    std::vector<Uint16> lastShown;  // the frame's pixels as the window shows them now; empty when the window must be drawn whole

    Present();
    ~Present();
    Present(const Present&) = delete;
    Present& operator=(const Present&) = delete;

    // Starts SDL's video, gives the window its icon and caption, and opens it black with Open;
    // false when SDL or the mode cannot be had.
    bool OpenWindow(int scaleOption, bool startFullscreen);
    // Closes the window and SDL itself, then frees the icon.
    void CloseWindow();
    // Reads the desktop's size and sets the first mode (SDL's video must be up). scaleOption 0
    // picks the largest scale that fits the desktop.
    bool Open(int scaleOption, bool startFullscreen);
    // Window to fullscreen or back; on failure the mode stays as it was and one line says so.
    bool ToggleFullscreen();
    // Converts and enlarges the frame into the window, then flips. Rows the window already shows
    // as they are are not drawn again.
    void Show();
    // The next Show draws every row: for whoever drew into the window itself.
    void ShowWhole() { lastShown.clear(); }
    // Frees what Open made (before SDL_Quit).
    void Close();

private:
    bool SetMode(bool full);
    void LearnConversion();
    void Enlarge();
    bool RowShown(int y, const Uint16* from, bool whole);
};

// The last step of every shown picture: SDL_Flip of the window. Tests set another in its place to
// watch each picture as it is shown (and then flip it themselves with SDL_Flip).
using FlipFunction = int (*)(SDL_Surface* window);
FlipFunction& WindowFlip();

// The largest whole scale (1 to 8) whose window fits in nine tenths of a desktop of w x h;
// 1 where the desktop is smaller or unknown.
int DesktopFitScale(int w, int h);
// The largest whole scale whose picture fits a screen of w x h; at least 1.
int ScreenFitScale(int w, int h);

// Asks SDL to convert every 5-6-5 colour into a 32-bit format once, so the picture shows exactly
// the colours SDL's own conversion would: fills *table (65,536 entries) and *conversion, and says
// whether the shift formula of the vector loops gives the table (classic SDL 1.2 shifts; SDL 2
// under sdl12-compat rounds 6-bit green, which only the table reproduces).
bool LearnConversion(const SDL_PixelFormat* format, std::vector<Uint32>* table, Conversion* conversion);

// Converts a row of 5-6-5 pixels into 32-bit ones, by the formula at the active SIMD level where
// it is exact, else through the table.
void ConvertRow565(const Uint16* from, Uint32* to, int w, const Conversion& c, const Uint32* table, bool formulaExact);

#endif
