#ifndef FARRUN_SETTINGS_H
#define FARRUN_SETTINGS_H

#include <string>
#include <vector>

#include "KeyBindings.h"
#include "Options.h"

// What the player chose and the game keeps between runs, in one text file of "name = value"
// lines. The defaults are the program's own: a missing file plays as before it existed.
struct Settings {
    int scale = 0;              // window enlargement, kMinScale to kMaxScale; 0: the largest that fits
    bool fullscreen = false;    // start fullscreen
    bool sound = true;          // start with the sound on
    bool classic = false;       // the designed game at every start: every comfort off
    bool ghost = true;          // the best run's ghost (a comfort)
    bool shake = true;          // the picture shakes on a hit (a comfort); off for players sensitive to motion
    KeyBindings bindings = DefaultKeyBindings();
};

// Reads a settings file's text. Every line it cannot use (unknown name, bad value, not a setting,
// too long) adds one line to *complaints naming fileName and the line, and leaves that setting at
// its default; a name set twice takes the later line's value and is named too.
Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>* complaints);
// The file's text for settings, with comments saying what each line takes.
std::string FormatSettings(const Settings& settings);
// The file's choices made the run's, before the command line is read.
void ApplySettings(const Settings& settings, Options* options);
// The keys and buttons of bindings as --keys prints them, below a line naming the file.
std::string DescribeBindings(const KeyBindings& bindings, const std::string& path);

// $XDG_CONFIG_HOME/farrun/farrun.conf, or ~/.config/farrun/farrun.conf when that is unset (or not
// an absolute path); empty when neither names a directory.
std::string SettingsPath();
// Where --reset-settings keeps the file it replaces.
std::string OldSettingsPath(const std::string& path);

// The run's settings file. The game changes the window and the sound through it, so that the
// next start opens as the player left it; what the command line chose for one run never reaches
// it. A file that cannot be written leaves play as it is and says so once.
class SettingsFile {
public:
    // Reads path (an empty path keeps nothing); every complaint goes to standard error. A file
    // that cannot be read at all is left as it is for the run, and the defaults are used.
    void Load(const std::string& path);
    const Settings& Held() const { return settings_; }
    // The player switched the window (F11) or the sound (M): the file follows.
    void NoteFullscreen(bool fullscreen);
    void NoteSound(bool on);
    // Keeps the file at path as farrun.conf.old (*keptOld: there was one) and writes the defaults
    // there, which this run then holds; false with *error on failure.
    bool Reset(const std::string& path, bool* keptOld, std::string* error);

private:
    void Save();
    std::string path_;            // the file; empty when the user has no configuration directory
    Settings settings_;           // what the file holds, as read and as changed since
    bool leftAlone_ = false;      // the file could not be read: never overwritten this run
    bool saveFailed_ = false;     // a save failed and was reported: later failures stay quiet
};

#endif
