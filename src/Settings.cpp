/*
 * Reads, checks, writes and describes the player's settings file. One table of SettingLine
 * entries, built once and kept in file order, drives both directions: ParseSettings splits the
 * text into lines and ReadSetting looks each name up and parses its value into a Settings.
 * FormatSettings writes the same table back with its notes, so a written file reads back as it
 * was. SettingsFile keeps the path and the settings. Load marks a file it cannot read, or one that
 * is too large, as left alone so that Save never overwrites it. NoteFullscreen and NoteSound save
 * only on a change, and Reset moves the old file aside before it writes the defaults.
 */
#include "Settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "SaveFile.h"

namespace {
constexpr const char* kDirectory = "/farrun";
constexpr const char* kFileName = "/farrun.conf";
constexpr const char* kOldSuffix = ".old";
constexpr const char* kDefaultConfigHome = "/.config";
// Passed to ReadSmallFile as its limit: a larger file reads as not whole, and Load keeps the
// defaults and leaves the file alone.
constexpr size_t kMaxFileBytes = 64 * 1024;   // hundreds of times a full file: larger is not one
// Checked after trimming, so leading and trailing blanks do not count toward it.
constexpr size_t kMaxLineBytes = 256;         // the longest line of three long key names, twice over
constexpr size_t kMaxShownBytes = 40;         // of a line's text in a complaint
constexpr char kComment = '#';
constexpr const char* kAutoScale = "auto";
constexpr const char* kKeyPrefix = "key.";
constexpr const char* kPadPrefix = "pad.";

// One setting: its name in the file, how its value is read and written, and the comment above it.
struct SettingLine {
    std::string name;
    // Writes into the Settings on success; on failure it fills why and returns false.
    std::function<bool(const std::string& value, Settings* s, std::string* why)> parse;
    std::function<std::string(const Settings& s)> format;
    const char* note;   // the comment written above it; null for none
};

// ASCII letters only; every other byte, UTF-8 included, passes through unchanged.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Only spaces and tabs are trimmed; a line of nothing but blanks gives the empty string.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A file's text as one line of a message: bytes that are not printable ASCII (a damaged or
// foreign file, or UTF-8) as \xNN, and no more than kMaxShownBytes of it.
std::string Shown(const std::string& text, size_t limit = kMaxShownBytes)
{
    std::string shown;
    for (size_t i = 0; i < text.size() && i < limit; i++) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            // A byte such as 0xC3 becomes the four characters \xC3, which with the terminator fit
            // in the 8-byte buffer.
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    // The dots mark a cut: a 50-byte text with the default limit shows its first 40 bytes and then
    // "...".
    if (text.size() > limit) shown += "...";
    return shown;
}

// Case-insensitive, and yes/no and on/off are taken for every switch, so "sound = YES" reads as
// on. On a bad value *result is left untouched.
bool ParseSwitch(const std::string& value, const char* on, const char* off, bool* result, std::string* why)
{
    const std::string v = Lower(value);
    if (v == on || v == "yes" || v == "on") {
        *result = true;
        return true;
    }
    if (v == off || v == "no" || v == "off") {
        *result = false;
        return true;
    }
    *why = std::string("it takes ") + on + " or " + off;
    return false;
}

// The member pointer is captured by value, so one parser and one formatter serve any bool field of
// Settings.
SettingLine Switch(const char* name, bool Settings::*field, const char* on, const char* off, const char* note)
{
    return {name,
            [=](const std::string& value, Settings* s, std::string* why) {
                return ParseSwitch(value, on, off, &(s->*field), why);
            },
            [=](const Settings& s) { return std::string(s.*field ? on : off); }, note};
}

// "auto" in any case gives 0. Otherwise a single digit is required, so "3" gives 3 while "03" or
// "10" is rejected by its size alone.
bool ParseScale(const std::string& value, int* scale, std::string* why)
{
    if (Lower(value) == kAutoScale) {
        *scale = 0;
        return true;
    }
    if (value.size() == 1 && value[0] >= '0' + kMinScale && value[0] <= '0' + kMaxScale) {
        *scale = value[0] - '0';
        return true;
    }
    *why = std::string("it takes ") + kAutoScale + " or a whole number from " + std::to_string(kMinScale) + " to " +
           std::to_string(kMaxScale);
    return false;
}

// Every line of the file, in the order it is written.
const std::vector<SettingLine>& SettingLines()
{
    // Built on the first call only. Its order is the order lines are written in, and ReadSetting's
    // setOn vector is indexed by position in it.
    static const std::vector<SettingLine> lines = [] {
        std::vector<SettingLine> all;
        all.push_back({"scale",
                       [](const std::string& value, Settings* s, std::string* why) {
                           return ParseScale(value, &s->scale, why);
                       },
                       [](const Settings& s) { return s.scale == 0 ? std::string(kAutoScale) : std::to_string(s.scale); },
                       "The window's enlargement: auto (the largest that fits the desktop) or 1 to 8."});
        all.push_back(Switch("fullscreen", &Settings::fullscreen, "yes", "no",
                             "Start fullscreen: yes or no. F11 (or Alt+Enter) in the game changes it."));
        all.push_back(Switch("sound", &Settings::sound, "on", "off", "Sound: on or off. M in the game changes it."));
        all.push_back(Switch("classic", &Settings::classic, "yes", "no",
                             "Play the game exactly as designed at every start, without the comforts: yes or no."));
        all.push_back(Switch("ghost", &Settings::ghost, "on", "off", "The ghost of your best run beside you: on or off."));
        all.push_back(Switch("shake", &Settings::shake, "on", "off",
                             "The picture shakes briefly when a shot hits you: on or off (off for motion sensitivity)."));
        // One line for each key action, named by the key prefix followed by the action's name;
        // only the first carries the shared note.
        for (int a = 0; a < kKeyActionCount; a++) {
            const KeyAction action = static_cast<KeyAction>(a);
            all.push_back({kKeyPrefix + std::string(ActionName(action)),
                           [=](const std::string& value, Settings* s, std::string* why) {
                               BoundKey keys[kMaxBoundKeys];
                               // Parsed into a local array first, so a rejected alt+ leaves the
                               // binding in Settings unchanged.
                               if (!ParseKeyList(value, keys, why)) return false;
                               // Alt is looked at by the window switch alone.
                               for (const BoundKey& k : keys) {
                                   if (k.alt && action != KeyAction::kFullscreen) {
                                       *why = "alt+ counts only for the fullscreen key";
                                       return false;
                                   }
                               }
                               // Copied only once every key has passed the alt check.
                               for (int i = 0; i < kMaxBoundKeys; i++) s->bindings.keys[a][i] = keys[i];
                               return true;
                           },
                           [=](const Settings& s) { return FormatKeyList(s.bindings.keys[a]); },
                           a == 0 ? "Keys: up to three key names each, separated by commas (the comma key is\n"
                                    "# written comma). The names are SDL's: a to z, 0 to 9, space, return, escape,\n"
                                    "# up, down, left, right, left shift, right ctrl, f1 to f12, [0] to [9] on the\n"
                                    "# keypad... alt+ before a name counts that key only with Alt held (fullscreen)."
                                  : nullptr});
        }
        for (int a = 0; a < kPadActionCount; a++) {
            const PadAction action = static_cast<PadAction>(a);
            all.push_back({kPadPrefix + std::string(ActionName(action)),
                           [=](const std::string& value, Settings* s, std::string* why) {
                               return ParseButtonList(value, s->bindings.buttons[a], why);
                           },
                           [=](const Settings& s) { return FormatButtonList(s.bindings.buttons[a]); },
                           a == 0 ? "Gamepad buttons by number, one or two each (the d-pad and the left stick\n"
                                    "# always walk and jump)."
                                  : nullptr});
        }
        return all;
    }();
    return lines;
}

// A linear, exact match against the name as it is stored; ReadSetting has already lowercased and
// trimmed the name it passes.
const SettingLine* FindLine(const std::string& name)
{
    for (const SettingLine& line : SettingLines())
        if (line.name == name) return &line;
    return nullptr;
}

// One complaint: "farrun: FILE:LINE: what".
std::string Complaint(const std::string& fileName, int lineNo, const std::string& what)
{
    return "farrun: " + fileName + ":" + std::to_string(lineNo) + ": " + what;
}

// Returns an empty string for a good, blank or comment line, and otherwise a complaint to show.
std::string ReadSetting(const std::string& raw, int lineNo, const std::string& fileName, Settings* settings,
                        std::vector<int>* setOn)
{
    const std::string line = Trim(raw);
    // Only a # as the first non-blank character makes a comment; a # after a value stays part of
    // the value.
    if (line.empty() || line[0] == kComment) return "";
    if (line.size() > kMaxLineBytes)
        return Complaint(fileName, lineNo,
                         "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes; it is ignored");
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return Complaint(fileName, lineNo, "'" + Shown(line) + "' is not a setting (name = value); it is ignored");
    const std::string name = Lower(Trim(line.substr(0, equals)));
    const std::string value = Trim(line.substr(equals + 1));
    const SettingLine* setting = FindLine(name);
    if (setting == nullptr) return Complaint(fileName, lineNo, "unknown setting '" + Shown(name) + "'; it is ignored");
    // The pointer difference is valid because FindLine returns a pointer into this same static
    // vector.
    const size_t index = static_cast<size_t>(setting - SettingLines().data());
    // Recorded before the value is parsed, so even a bad line becomes the "first" line a later
    // duplicate names.
    const int earlier = (*setOn)[index];
    (*setOn)[index] = lineNo;
    std::string why;
    if (!setting->parse(value, settings, &why)) {
        std::string ignored;
        // Reparsing the default's formatted text puts the field back to its default. So "scale =
        // 2" followed later by "scale = 12" ends at the default, not at 2.
        setting->parse(setting->format(Settings()), settings, &ignored);
        return Complaint(fileName, lineNo, "bad value '" + Shown(value) + "' for " + name + ": " +
                                               Shown(why, kMaxLineBytes) + "; the default (" +
                                               setting->format(Settings()) + ") is used");
    }
    // A repeat is reported only when its value parsed; the last good line wins.
    if (earlier != 0)
        return Complaint(fileName, lineNo,
                         name + " is set again (first on line " + std::to_string(earlier) + "); this line counts");
    return "";
}
}

// Starts from the defaults, so a setting the text never names keeps its default.
Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>* complaints)
{
    Settings settings;
    std::vector<int> setOn(SettingLines().size(), 0);   // the line that last set each setting
    int lineNo = 0;
    // A last line without a newline is still read, and a trailing newline adds no empty line
    // because start then equals the size.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();   // written on another system
        lineNo++;
        const std::string complaint = ReadSetting(raw, lineNo, fileName, &settings, &setOn);
        if (!complaint.empty()) complaints->push_back(complaint);
        start = end + 1;
    }
    return settings;
}

// Each note is preceded by a blank line, and every value comes from the same format function its
// parser reads back.
std::string FormatSettings(const Settings& settings)
{
    std::string text =
        "# Farrun's settings. The game rewrites this file when F11 (or Alt+Enter) or M changes the\n"
        "# window or the sound; edit it while the game is not running. Lines are name = value; a line\n"
        "# starting with # is a comment. Options on the command line win over this file for one run\n"
        "# and never change it. farrun --reset-settings writes the defaults (keeping this file as\n"
        "# farrun.conf.old); farrun --keys shows the keys in use.\n";
    for (const SettingLine& line : SettingLines()) {
        if (line.note != nullptr) text += std::string("\n# ") + line.note + "\n";
        text += line.name + " = " + line.format(settings) + "\n";
    }
    return text;
}

// The file's sound and classic are inverted into the options' mute and comfort.
void ApplySettings(const Settings& settings, Options* options)
{
    options->scale = settings.scale;
    options->fullscreen = settings.fullscreen;
    options->mute = !settings.sound;
    options->comfort = !settings.classic;
    options->ghost = settings.ghost;
    options->shake = settings.shake;
}

std::string DescribeBindings(const KeyBindings& bindings, const std::string& path)
{
    constexpr int kNameColumn = 14;
    std::string text = "Keys (settings file: " + (path.empty() ? std::string("none") : path) + "):\n";
    auto row = [&](const char* name, const std::string& value) {
        // A row longer than the 160-byte buffer is cut short by snprintf; an empty value is shown
        // as "(none)".
        char line[160];
        snprintf(line, sizeof line, "  %-*s%s\n", kNameColumn, name, value.empty() ? "(none)" : value.c_str());
        text += line;
    };
    for (int a = 0; a < kKeyActionCount; a++) row(ActionName(static_cast<KeyAction>(a)), FormatKeyList(bindings.keys[a]));
    text += "Gamepad buttons:\n";
    for (int a = 0; a < kPadActionCount; a++)
        row(ActionName(static_cast<PadAction>(a)), FormatButtonList(bindings.buttons[a]));
    return text;
}

// XDG_CONFIG_HOME counts only when it is absolute. Otherwise HOME=/home/u gives
// /home/u/.config/farrun/farrun.conf, and with neither the empty path means there is no file.
std::string SettingsPath()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + kDirectory + kFileName;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + kDefaultConfigHome + kDirectory + kFileName;
    return "";
}

std::string OldSettingsPath(const std::string& path) { return path + kOldSuffix; }

// All state is reset first, so a second Load starts clean, including the once-only save complaint.
void SettingsFile::Load(const std::string& path)
{
    path_ = path;
    settings_ = Settings();
    leftAlone_ = false;
    saveFailed_ = false;
    if (path_.empty()) return;
    std::string text;
    bool whole = false, missing = false;
    if (!ReadSmallFile(path_, kMaxFileBytes, &text, &whole, &missing)) {
        // Nothing there (a directory on the way may be missing or a file): nothing to leave alone.
        struct stat there;
        // When stat succeeds, something is there but could not be read, so it is kept as it is
        // rather than overwritten.
        if (missing || stat(path_.c_str(), &there) != 0) return;
        leftAlone_ = true;
        fprintf(stderr, "farrun: settings file %s cannot be read; the defaults are used and the file is left as it is\n",
                path_.c_str());
        return;
    }
    if (!whole) {
        leftAlone_ = true;
        fprintf(stderr,
                "farrun: settings file %s is too large to be one; the defaults are used and the file is left as it is\n",
                path_.c_str());
        return;
    }
    std::vector<std::string> complaints;
    settings_ = ParseSettings(text, path_, &complaints);
    for (const std::string& c : complaints) fprintf(stderr, "%s\n", c.c_str());
}

// Saves only when the value really changes, so repeated toggles to the same state write nothing.
void SettingsFile::NoteFullscreen(bool fullscreen)
{
    if (settings_.fullscreen == fullscreen) return;
    settings_.fullscreen = fullscreen;
    Save();
}

void SettingsFile::NoteSound(bool on)
{
    if (settings_.sound == on) return;
    settings_.sound = on;
    Save();
}

// A file left alone, or a run with no path, is never written. A failed save is reported only once
// until the next Load.
void SettingsFile::Save()
{
    if (path_.empty() || leftAlone_) return;
    std::string error;
    if (SaveFileAtomically(path_, FormatSettings(settings_), true, &error)) return;
    if (saveFailed_) return;
    saveFailed_ = true;
    fprintf(stderr, "farrun: the settings were not saved: %s (play goes on; this is said once)\n", error.c_str());
}

bool SettingsFile::Reset(const std::string& path, bool* keptOld, std::string* error)
{
    *keptOld = false;
    if (path.empty()) {
        *error = "there is no configuration directory (neither XDG_CONFIG_HOME nor HOME names one)";
        return false;
    }
    const std::string old = OldSettingsPath(path);
    // Cleared so that, after a successful rename, the ENOENT test below finds no stale value and
    // reports the old file as kept.
    errno = 0;
    if (SaveFileCalls().rename(path.c_str(), old.c_str()) != 0 && errno != ENOENT) {
        *error = "cannot rename " + path + " to " + old + ": " + std::strerror(errno);
        return false;
    }
    *keptOld = errno != ENOENT;
    path_ = path;
    settings_ = Settings();
    // Cleared so that the defaults are written even where Load had refused the earlier file.
    leftAlone_ = false;
    return SaveFileAtomically(path_, FormatSettings(settings_), true, error);
}
