#ifndef FARRUN_SETTINGS_H
#define FARRUN_SETTINGS_H

#include <memory>
#include <string>
#include <vector>

#include "KeyBindings.h"
#include "KeyClashes.h"
#include "Options.h"
#include "SaveKeeper.h"

// What the player chose and the game keeps between runs, in one text file of "name = value"
// lines. The defaults are the program's own: a missing file plays as before it existed.
struct Settings {
    int scale = 0;              // window enlargement, kMinScale to kMaxScale; 0: the largest that fits
    bool fullscreen = false;    // start fullscreen
    bool sound = true;          // start with the sound on
    bool classic = false;       // the designed game at every start: every comfort off
    bool ghost = true;          // the best run's ghost (a comfort)
    bool shake = true;          // the picture shakes on a hit (a comfort); off for players sensitive to motion
    int speed = kFullSpeed;     // the game's pace in percent (an assist): one of kSpeeds
    bool autoRun = false;       // run-mode = auto (an assist)
    bool tapJump = false;       // jump-mode = tap (an assist)
    bool reducedMotion = false; // motion = reduced (an assist)
    bool shotCue = false;       // shot-cue = on (an assist)
    KeyBindings bindings = DefaultKeyBindings();
};

// Reads a settings file's text (after a UTF-8 byte-order mark, when there is one). Every line it
// cannot use (unknown name, bad value, not a setting, too long) adds one line to *complaints
// naming fileName and the line, and leaves that setting as it was: at its default, or at the
// value of an earlier good line. A name set twice takes the later good line's value and is named
// too. A key bound to two actions of one screen is taken from one of them (ResolveKeyClashes),
// named on the line that bound it, and listed in *clashes when given.
Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>* complaints,
                       std::vector<KeyClash>* clashes = nullptr);
// text with each setting named in names given its value in settings: on the line its value comes
// from when there is one, else on a line added at the end. Comments, blank lines, the order and
// every other line stay as they were. Only the named settings' lines are read, so for the window
// and the sound (the settings the game changes) it asks nothing of SDL and runs beside the game.
std::string EditSettings(const std::string& text, const Settings& settings, const std::vector<std::string>& names);
// The file's text for settings, with comments saying what each line takes.
std::string FormatSettings(const Settings& settings);
// The file's choices made the run's, before the command line is read.
void ApplySettings(const Settings& settings, Options* options);
// The keys and buttons of bindings as --keys prints them, below a line naming the file; each
// clash marked on the rows of both its actions.
std::string DescribeBindings(const KeyBindings& bindings, const std::string& path,
                             const std::vector<KeyClash>& clashes = {});

// $XDG_CONFIG_HOME/farrun/farrun.conf, or ~/.config/farrun/farrun.conf when that is unset (or not
// an absolute path); empty when neither names a directory.
std::string SettingsPath();
// Where --reset-settings keeps the file it replaces: path.old, then path.old.2, path.old.3...
// for the nth file kept.
std::string OldSettingsPath(const std::string& path, int n);

// The run's settings file. The game changes the window and the sound through it, so that the
// next start opens as the player left it; what the command line chose for one run never reaches
// it. A file that cannot be written leaves play as it is and says so once.
class SettingsFile {
public:
    // Reads path (an empty path keeps nothing); every complaint goes to standard error. A file
    // that cannot be read at all is left as it is for the run, and the defaults are used.
    void Load(const std::string& path);
    const Settings& Held() const { return settings_; }
    // The keys the file bound to two actions of one screen, as they were settled.
    const std::vector<KeyClash>& Clashes() const { return clashes_; }
    // The player switched the window (F11) or the sound (M): the file follows.
    void NoteFullscreen(bool fullscreen);
    void NoteSound(bool on);
    // At each pass outside play: reads the answer of the save handed over, and hands over again a save that
    // found the directory locked by another program, or the changes made meanwhile.
    void Follow();
    // Whether a change is not saved yet (with the worker, or kept for the lock); *what names it.
    bool Unsaved(std::string* what) const;
    // Whether the latest answer was a lock held by another program.
    bool LockedOut() const { return keeper_.LockedOut(); }
    // Keeps the file at path under the first free OldSettingsPath (*keptAs; empty when there was
    // no file) and writes the defaults there, which this run then holds; false with *error on
    // failure.
    bool Reset(const std::string& path, std::string* keptAs, std::string* error);

private:
    void Changed(const char* name);
    bool Request(SaveRequest* request);
    void Answered(const SaveAnswer& answer);
    // Why the worker's edit left the file as it was, when it did.
    enum class EditRefused { kNone, kUnreadable, kTooLarge };
    std::string WhyNotSaved(EditRefused refused, const std::string& error) const;
    std::string path_;            // the file; empty when the user has no configuration directory
    Settings settings_;           // what the file held at the start, as this game changed it since
    std::vector<std::string> changed_;   // the settings this game changed and has not yet saved
    std::vector<KeyClash> clashes_;      // the file's clashing keys, as read
    bool leftAlone_ = false;      // the file could not be read: never overwritten this run
    bool saveFailed_ = false;     // a save failed and was reported: later failures stay quiet
    SaveKeeper keeper_;           // its saves: due, with the worker, kept for the lock
    std::shared_ptr<EditRefused> refused_;   // set by the worker when its edit left the file as it was
};

#endif
