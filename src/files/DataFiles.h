#ifndef FARRUN_DATAFILES_H
#define FARRUN_DATAFILES_H

// The data files the game opens by fixed names, relative to its data directory (its working
// directory). The game opens them, tools/makeart writes them, and the build reads this list for
// the files the art build makes: one quoted name a line, in this form. The terrain panels are
// named by the map list itself, the sounds in Audio.cpp.
constexpr const char* kMapListFile = "./map.ini";
constexpr const char* kSectionsFile = "./sections.ini";
constexpr const char* kIconFile = "p.bmp";
constexpr const char* kTitleImageFile = "./Images/StartImage.bmp";
constexpr const char* kResultImageFile = "./Images/End.bmp";
constexpr const char* kBackdropFile = "./Images/Sky.bmp";
constexpr const char* kDigitImageFile = "./Images/num.bmp";
constexpr const char* kFontFile = "./Images/font.bmp";
constexpr const char* kRunnerImageFile = "./Images/RAZAVID.bmp";
constexpr const char* kBeamImageFile = "./Images/BEAM1.bmp";
constexpr const char* kShotImageFile = "./Images/Beam.bmp";
constexpr const char* kBurstImageFile = "./Images/Burst.bmp";

#endif
