#ifndef FARRUN_MAPCLASS_H
#define FARRUN_MAPCLASS_H

#include <SDL.h>

#include <cstdio>
#include <set>
#include <string>

#include "Backdrop.h"

constexpr int kPanelCount = 2;      // panels on stage at a time
constexpr int kMapSlots = 100;      // entries read from the map list at most
constexpr int kMapNameSize = 30;    // a slot: 29 characters and the terminating NUL

// The scrolling terrain: two panels from the map list, composed every frame into the one
// image that is both the background and the collision surface.
class MapClass {
public:
    SDL_Surface* panel[kPanelCount];     // panels 0 and 1, owned; null where a load failed
    SDL_Rect srcRect;                    // scratch source rectangle of the panel blit being prepared
    SDL_Rect dstRect;                    // scratch destination rectangle
    SDL_Surface* mapImage;               // the composed map image, 420x250 RGBA, owned
    int panelX[kPanelCount];             // screen x of each panel's left edge
    int lastScore;                       // score passed to the previous UpdateMap
    // The map list; the slot after the last one always holds an end marker, so a list
    // that lacks "EOF" still ends.
    char mapNames[kMapSlots + 1][kMapNameSize];
    FILE* mapFile;                       // "./map.ini" while the constructor reads it
    int mapEnd;                          // 1 once a reload met "EOF" at the list's first entry
    std::set<std::string> namedHere;     // panels that gave no picture, named once this game
    std::set<std::string>* panelsNamed;  // where a named panel is noted: namedHere, or the run's own set

    // A map whose refused panels are named once a game, or once a run where the run's set is given.
    explicit MapClass(std::set<std::string>* namedBefore = nullptr);
    ~MapClass();
    MapClass(const MapClass&) = delete;
    MapClass& operator=(const MapClass&) = delete;

    void UpdateMap(int score);
    // Draws the terrain; over the sky where one is given and loaded.
    void DrawMap(SDL_Surface* screen, Backdrop* sky = nullptr);
    SDL_Surface* MapImage() { return mapImage; }

    // The position in the list, which outlives the game: a retry continues the ring where it
    // stopped. A recorded run notes it as each game starts, and its playback sets it.
    static int& ListPosition();

    // The index of the list's first "EOF": the number of panel names it shows.
    int ListEnd() const;

private:
    int ReadList();
    void ReloadPanel(int k, int& mapname);
    SDL_Surface* LoadPanel(const char* path);
};

#endif
