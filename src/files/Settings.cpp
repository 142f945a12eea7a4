#include "Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>

#include "Files.h"
#include "SaveFile.h"

namespace {
constexpr const char* kFileName = "/farrun.conf";
constexpr const char* kOldSuffix = ".old";
constexpr int kMaxKeptFiles = 1000;           // farrun.conf.old to farrun.conf.old.1000: then the reset stops
constexpr PlayerFileNames kNames = {"settings", "the defaults are used"};
constexpr const char* kLeftAlone = "the defaults are used and the file is left as it is";
constexpr size_t kMaxFileBytes = 64 * 1024;   // hundreds of times a full file: larger is not one
constexpr size_t kMaxLineBytes = 256;         // the longest line of three long key names, twice over
constexpr size_t kMaxShownBytes = 40;         // of a line's text in a complaint
constexpr char kComment = '#';
constexpr const char* kAutoScale = "auto";
constexpr const char* kKeyPrefix = "key.";
constexpr const char* kPadPrefix = "pad.";
constexpr const char* kFullscreenName = "fullscreen";   // the settings the game itself changes
constexpr const char* kSoundName = "sound";

// One setting: its name in the file, how its value is read and written, and the comment above it.
struct SettingLine {
    std::string name;
    std::function<bool(const std::string& value, Settings* s, std::string* why)> parse;
    std::function<std::string(const Settings& s)> format;
    const char* note;   // the comment written above it; null for none
};

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A file's text as one line of a message, at most kMaxShownBytes of it (ShownText, Files.h).
std::string Shown(const std::string& text, size_t limit = kMaxShownBytes) { return ShownText(text, limit); }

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

SettingLine Switch(const char* name, bool Settings::*field, const char* on, const char* off, const char* note)
{
    return {name,
            [=](const std::string& value, Settings* s, std::string* why) {
                return ParseSwitch(value, on, off, &(s->*field), why);
            },
            [=](const Settings& s) { return std::string(s.*field ? on : off); }, note};
}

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

bool ParseSpeed(const std::string& value, int* speed, std::string* why)
{
    for (int known : kSpeeds) {
        if (value == std::to_string(known)) {
            *speed = known;
            return true;
        }
    }
    *why = "it takes 70, 80, 90 or 100";
    return false;
}

// Every line of the file, in the order it is written. Never destroyed: the save worker may still
// be editing the file with it while the program ends.
const std::vector<SettingLine>& SettingLines()
{
    static const std::vector<SettingLine>* lines = new std::vector<SettingLine>([] {
        std::vector<SettingLine> all;
        all.push_back({"scale",
                       [](const std::string& value, Settings* s, std::string* why) {
                           return ParseScale(value, &s->scale, why);
                       },
                       [](const Settings& s) { return s.scale == 0 ? std::string(kAutoScale) : std::to_string(s.scale); },
                       "The window's enlargement: auto (the largest that fits the desktop) or 1 to 8."});
        all.push_back(Switch(kFullscreenName, &Settings::fullscreen, "yes", "no",
                             "Start fullscreen: yes or no. F11 (or Alt+Enter) in the game changes it."));
        all.push_back(Switch(kSoundName, &Settings::sound, "on", "off", "Sound: on or off. M in the game changes it."));
        all.push_back(Switch("classic", &Settings::classic, "yes", "no",
                             "Play the game exactly as designed at every start, without the comforts: yes or no."));
        all.push_back(Switch("ghost", &Settings::ghost, "on", "off", "The ghost of your best run beside you: on or off."));
        all.push_back(Switch("shake", &Settings::shake, "on", "off",
                             "The picture shakes briefly when a shot hits you: on or off (off for motion sensitivity)."));
        all.push_back({"speed",
                       [](const std::string& value, Settings* s, std::string* why) { return ParseSpeed(value, &s->speed, why); },
                       [](const Settings& s) { return std::to_string(s.speed); },
                       "Assists (the default game; not with classic = yes). The game's pace in percent: 70, 80,\n"
                       "# 90 or 100. Below 100 a game is ASSISTED: it sets no best score and no best run."});
        all.push_back(Switch("run-mode", &Settings::autoRun, "auto", "hold",
                             "auto: the runner runs without Right held, and a tap of Right dashes; or hold."));
        all.push_back(Switch("jump-mode", &Settings::tapJump, "tap", "hold",
                             "tap: a tap of Up is a fully charged jump; or hold (hold to charge)."));
        all.push_back(Switch("motion", &Settings::reducedMotion, "reduced", "full",
                             "reduced: no shake, no flash, sparks that do not fly; or full."));
        all.push_back(Switch("shot-cue", &Settings::shotCue, "on", "off", "A short sound as each shot enters: on or off."));
        for (int a = 0; a < kKeyActionCount; a++) {
            const KeyAction action = static_cast<KeyAction>(a);
            all.push_back({kKeyPrefix + std::string(ActionName(action)),
                           [=](const std::string& value, Settings* s, std::string* why) {
                               BoundKey keys[kMaxBoundKeys];
                               if (!ParseKeyList(value, keys, why)) return false;
                               // Alt is looked at by the window switch alone.
                               for (const BoundKey& k : keys) {
                                   if (k.alt && action != KeyAction::kFullscreen) {
                                       *why = "alt+ counts only for the fullscreen key";
                                       return false;
                                   }
                               }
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
    }());
    return *lines;
}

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

// Where each setting's value came from: the line (0: none) and how many lines set it.
struct SetOn {
    std::vector<int> line;    // the line the value comes from
    std::vector<int> first;   // the first line that set it
    std::vector<int> times;   // the lines that set it
};

std::string ReadSetting(const std::string& raw, int lineNo, const std::string& fileName, Settings* settings,
                        SetOn* setOn, const std::vector<std::string>* only)
{
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == kComment) return "";
    if (line.size() > kMaxLineBytes)
        return Complaint(fileName, lineNo,
                         "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes; it is ignored");
    const size_t equals = line.find('=');
    if (equals == std::string::npos)
        return Complaint(fileName, lineNo, "'" + Shown(line) + "' is not a setting (name = value); it is ignored");
    const std::string name = Lower(Trim(line.substr(0, equals)));
    const std::string value = Trim(line.substr(equals + 1));
    if (only != nullptr && std::find(only->begin(), only->end(), name) == only->end()) return "";
    const SettingLine* setting = FindLine(name);
    if (setting == nullptr) return Complaint(fileName, lineNo, "unknown setting '" + Shown(name) + "'; it is ignored");
    const size_t index = static_cast<size_t>(setting - SettingLines().data());
    const int earlier = setOn->line[index];
    std::string why;
    // A value that cannot be read leaves the setting as it was: the default, or an earlier line's.
    if (!setting->parse(value, settings, &why)) {
        const std::string bad = "bad value '" + Shown(value) + "' for " + name + ": " + Shown(why, kMaxLineBytes);
        if (earlier != 0)
            return Complaint(fileName, lineNo, bad + "; the value of line " + std::to_string(earlier) + " (" +
                                                   setting->format(*settings) + ") is kept");
        setOn->line[index] = setOn->first[index] = lineNo;
        setOn->times[index] = 1;
        return Complaint(fileName, lineNo, bad + "; the default (" + setting->format(Settings()) + ") is used");
    }
    if (earlier == 0) setOn->first[index] = lineNo;
    setOn->line[index] = lineNo;
    setOn->times[index]++;
    return "";
}

// A setting set on more than one line: one complaint, on the line that counts, however many;
// in the order of those lines.
void SayRepeats(const SetOn& setOn, const std::string& fileName, std::vector<std::string>* complaints)
{
    std::vector<size_t> repeated;
    for (size_t i = 0; i < setOn.times.size(); i++)
        if (setOn.times[i] >= 2) repeated.push_back(i);
    std::sort(repeated.begin(), repeated.end(), [&](size_t a, size_t b) { return setOn.line[a] < setOn.line[b]; });
    for (const size_t i : repeated) {
        const int times = setOn.times[i];
        const std::string how = times == 2 ? "again" : std::to_string(times) + " times";
        complaints->push_back(Complaint(fileName, setOn.line[i],
                                        SettingLines()[i].name + " is set " + how + " (first on line " +
                                            std::to_string(setOn.first[i]) + "); this line counts"));
    }
}

// Where the text starts after a UTF-8 byte-order mark, which some editors write first.
size_t SkipByteOrderMark(const std::string& text)
{
    static const std::string mark = "\xEF\xBB\xBF";
    return text.compare(0, mark.size(), mark) == 0 ? mark.size() : 0;
}

// The line of the file that bound an action's keys or buttons; 0 for the default.
int LineOf(const std::string& name, const std::vector<int>& setOn)
{
    return setOn[static_cast<size_t>(FindLine(name) - SettingLines().data())];
}

// Each key bound to two actions of one screen, named on the line that gave it to the action that
// loses it (or, when that one kept its default, to the one that keeps it).
void SayClashes(const std::vector<KeyClash>& clashes, const std::string& fileName, const std::vector<int>& setOn,
                std::vector<std::string>* complaints)
{
    for (const KeyClash& c : clashes) {
        const std::string prefix = c.pad ? kPadPrefix : kKeyPrefix;
        const auto name = [&](int action) {
            return prefix + (c.pad ? ActionName(static_cast<PadAction>(action)) : ActionName(static_cast<KeyAction>(action)));
        };
        const int lost = LineOf(name(c.lost), setOn);
        complaints->push_back(Complaint(fileName, lost != 0 ? lost : LineOf(name(c.kept), setOn), DescribeClash(c)));
    }
}

// The settings of text, and for each setting the line its value came from (0: none). With only,
// the lines of the settings it names alone are read, and clashes are left unsettled.
Settings ReadSettings(const std::string& text, const std::string& fileName, std::vector<std::string>* complaints,
                      SetOn* setOn, std::vector<KeyClash>* clashes,
                      const std::vector<std::string>* only = nullptr)
{
    Settings settings;
    setOn->line.assign(SettingLines().size(), 0);
    setOn->first.assign(SettingLines().size(), 0);
    setOn->times.assign(SettingLines().size(), 0);
    int lineNo = 0;
    for (size_t start = SkipByteOrderMark(text); start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();   // written on another system
        lineNo++;
        const std::string complaint = ReadSetting(raw, lineNo, fileName, &settings, setOn, only);
        if (!complaint.empty()) complaints->push_back(complaint);
        start = end + 1;
    }
    if (only != nullptr) return settings;
    SayRepeats(*setOn, fileName, complaints);
    *clashes = ResolveKeyClashes(&settings.bindings);
    SayClashes(*clashes, fileName, setOn->line, complaints);
    return settings;
}

// The text's lines, each with its line end ("\n", "\r\n" or none on the last).
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// The line end a line had, kept when the line is rewritten.
std::string LineEnd(const std::string& line)
{
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
    if (!line.empty() && line.back() == '\n') return "\n";
    return "";
}
}

Settings ParseSettings(const std::string& text, const std::string& fileName, std::vector<std::string>* complaints,
                       std::vector<KeyClash>* clashes)
{
    SetOn setOn;
    std::vector<KeyClash> found;
    const Settings settings = ReadSettings(text, fileName, complaints, &setOn, &found);
    if (clashes != nullptr) *clashes = found;
    return settings;
}

std::string EditSettings(const std::string& text, const Settings& settings, const std::vector<std::string>& names)
{
    std::vector<std::string> ignored;
    SetOn setOn;
    std::vector<KeyClash> clashes;
    ReadSettings(text, "", &ignored, &setOn, &clashes, &names);
    std::vector<std::string> lines = SplitLines(text);
    // The byte-order mark stays where it was: on the first line.
    const std::string mark = text.substr(0, SkipByteOrderMark(text));
    std::string added;
    for (const std::string& name : names) {
        const SettingLine* setting = FindLine(name);
        if (setting == nullptr) continue;
        const std::string written = setting->name + " = " + setting->format(settings);
        const int lineNo = setOn.line[static_cast<size_t>(setting - SettingLines().data())];
        if (lineNo == 0) {
            added += written + "\n";
            continue;
        }
        std::string& line = lines[static_cast<size_t>(lineNo - 1)];
        line = (lineNo == 1 ? mark : "") + written + LineEnd(line);
    }
    std::string edited;
    for (const std::string& line : lines) edited += line;
    if (!added.empty() && !edited.empty() && edited.back() != '\n') edited += "\n";
    return edited + added;
}

std::string FormatSettings(const Settings& settings)
{
    std::string text =
        "# Farrun's settings. F11 (or Alt+Enter) and M in the game change their own lines here and\n"
        "# leave the rest as you wrote it; an edit counts from the next start. Lines are\n"
        "# name = value; a line starting with # is a comment. Options on the command line win over\n"
        "# this file for one run and never change it. farrun --reset-settings writes the defaults\n"
        "# (keeping this file as farrun.conf.old, .old.2...); farrun --keys shows the keys in use.\n";
    for (const SettingLine& line : SettingLines()) {
        if (line.note != nullptr) text += std::string("\n# ") + line.note + "\n";
        text += line.name + " = " + line.format(settings) + "\n";
    }
    return text;
}

void ApplySettings(const Settings& settings, Options* options)
{
    options->scale = settings.scale;
    options->fullscreen = settings.fullscreen;
    options->mute = !settings.sound;
    options->comfort = !settings.classic;
    options->ghost = settings.ghost;
    options->shake = settings.shake;
    options->speed = settings.speed;
    options->autoRun = settings.autoRun;
    options->tapJump = settings.tapJump;
    options->reducedMotion = settings.reducedMotion;
    options->shotCue = settings.shotCue;
}

std::string DescribeBindings(const KeyBindings& bindings, const std::string& path, const std::vector<KeyClash>& clashes)
{
    constexpr int kNameColumn = 14;
    std::string text = "Keys (settings file: " + (path.empty() ? std::string("none") : path) + "):\n";
    auto row = [&](const char* name, const std::string& value, bool pad, int action) {
        char line[160];
        snprintf(line, sizeof line, "  %-*s%s", kNameColumn, name, value.empty() ? "(none)" : value.c_str());
        text += line;
        // A key the file gave this action and another: which of the two has it.
        for (const KeyClash& c : clashes) {
            if (c.pad != pad || (c.kept != action && c.lost != action)) continue;
            const std::string what = pad ? std::to_string(c.button) : KeyName(c.key);
            const int other = c.kept == action ? c.lost : c.kept;
            const char* otherName = pad ? ActionName(static_cast<PadAction>(other)) : ActionName(static_cast<KeyAction>(other));
            text += c.kept == action ? "  [clash: " + what + " also " + otherName + "'s, kept here]"
                                     : "  [clash: " + what + " lost to " + otherName + "]";
        }
        text += "\n";
    };
    for (int a = 0; a < kKeyActionCount; a++)
        row(ActionName(static_cast<KeyAction>(a)), FormatKeyList(bindings.keys[a]), false, a);
    text += "Gamepad buttons:\n";
    for (int a = 0; a < kPadActionCount; a++)
        row(ActionName(static_cast<PadAction>(a)), FormatButtonList(bindings.buttons[a]), true, a);
    return text;
}

std::string SettingsPath()
{
    return ConfigFilePath(kFileName);
}

std::string OldSettingsPath(const std::string& path, int n)
{
    return path + kOldSuffix + (n > 1 ? "." + std::to_string(n) : std::string());
}

void SettingsFile::Load(const std::string& path)
{
    path_ = path;
    settings_ = Settings();
    leftAlone_ = false;
    saveFailed_ = false;
    keeper_ = SaveKeeper();
    changed_.clear();
    clashes_.clear();
    if (path_.empty()) return;
    std::string text;
    const PlayerFileRead read = LoadPlayerFile(path_, kMaxFileBytes, kNames, &text);
    if (read == PlayerFileRead::kMissing) return;
    if (read == PlayerFileRead::kUnreadable || read == PlayerFileRead::kSpecial) {
        // Nothing there (a directory on the way may be missing or a file): nothing to leave alone.
        struct stat there;
        if (stat(path_.c_str(), &there) != 0) return;
        NamePlayerFile(kNames, path_, "cannot be read", kLeftAlone);
    } else if (read == PlayerFileRead::kTooLarge) {
        NamePlayerFile(kNames, path_, "is too large to be one", kLeftAlone);
    }
    if (read != PlayerFileRead::kRead) {
        leftAlone_ = true;
        return;
    }
    std::vector<std::string> complaints;
    settings_ = ParseSettings(text, path_, &complaints, &clashes_);
    for (const std::string& c : complaints) fprintf(stderr, "%s\n", c.c_str());
}

void SettingsFile::NoteFullscreen(bool fullscreen)
{
    if (settings_.fullscreen == fullscreen) return;
    settings_.fullscreen = fullscreen;
    Changed(kFullscreenName);
}

void SettingsFile::NoteSound(bool on)
{
    if (settings_.sound == on) return;
    settings_.sound = on;
    Changed(kSoundName);
}

void SettingsFile::Changed(const char* name)
{
    if (std::find(changed_.begin(), changed_.end(), name) == changed_.end()) changed_.push_back(name);
    keeper_.Change([this](SaveRequest* request) { return Request(request); });
}

// The save of the changes, made on the file as it is then.
bool SettingsFile::Request(SaveRequest* request)
{
    if (path_.empty() || leftAlone_ || changed_.empty()) return false;   // nothing this run can save
    // The file as it is now, under the lock: another game of the player's may have changed other
    // settings since this one read it, and the player may have edited it. Everything the edit
    // needs is copied into it.
    const std::string path = path_;
    const Settings settings = settings_;
    const std::vector<std::string> names = changed_;
    const std::string fresh = FormatSettings(Settings());
    auto refused = std::make_shared<EditRefused>(EditRefused::kNone);
    const auto edit = [=](std::string* bytes) {
        std::string text;
        bool whole = false, missing = false;
        const bool read = ReadSmallFile(path, kMaxFileBytes, &text, &whole, &missing);
        if ((!read && !missing) || (read && !whole)) {
            *refused = EditRefused::kUnreadable;
            return false;
        }
        if (!read) text = fresh;
        *bytes = EditSettings(text, settings, names);
        // The next start would refuse a file past the limit, and every setting in it with it.
        if (bytes->size() > kMaxFileBytes) {
            *refused = EditRefused::kTooLarge;
            return false;
        }
        return *bytes != text;
    };
    refused_ = refused;
    *request = SaveRequest{path_, edit};
    return true;
}

void SettingsFile::Follow()
{
    keeper_.Follow([this](SaveRequest* request) { return Request(request); },
                   [this](const SaveAnswer& answer) { Answered(answer); });
}

void SettingsFile::Answered(const SaveAnswer& answer)
{
    const EditRefused refused = *refused_;
    if (answer.saved && refused == EditRefused::kNone) {
        // Changes made while it was with the worker are still to be saved.
        if (!keeper_.Due()) changed_.clear();
        return;
    }
    if (answer.busy) {
        // Kept for a later pass; said once.
        if (keeper_.FirstLockOut())
            fprintf(stderr, "farrun: the settings are not saved yet: %s; they will be when it is free\n",
                    answer.error.c_str());
        return;
    }
    if (saveFailed_) return;
    saveFailed_ = true;
    fprintf(stderr, "farrun: the settings were not saved: %s (play goes on; this is said once)\n",
            WhyNotSaved(refused, answer.error).c_str());
}

std::string SettingsFile::WhyNotSaved(EditRefused refused, const std::string& error) const
{
    if (refused == EditRefused::kUnreadable) return path_ + " can no longer be read as a settings file; it is left as it is";
    if (refused == EditRefused::kTooLarge)
        return "the change would make " + path_ + " larger than " + std::to_string(kMaxFileBytes / 1024) +
               " KiB, which the game no longer reads; it is left as it is";
    return error;
}

bool SettingsFile::Unsaved(std::string* what) const
{
    if (!keeper_.Unsaved()) return false;
    *what = "the settings (";
    for (size_t i = 0; i < changed_.size(); i++) {
        const SettingLine* setting = FindLine(changed_[i]);
        *what += (i > 0 ? ", " : "") + setting->name + " = " + setting->format(settings_);
    }
    *what += ")";
    return true;
}

bool SettingsFile::Reset(const std::string& path, std::string* keptAs, std::string* error)
{
    keptAs->clear();
    if (path.empty()) {
        *error = "there is no configuration directory (neither XDG_CONFIG_HOME nor HOME names one)";
        return false;
    }
    // The player's file is kept under the first free name beside it (through a link, beside the
    // file it leads to): a second reset never overwrites what the first kept. A hard link keeps
    // it without copying, and fails rather than replace a name that is taken.
    std::string target;
    if (!SaveTarget(path, &target, error)) return false;
    struct stat there {};
    if (lstat(target.c_str(), &there) == 0) {
        for (int n = 1;; n++) {
            const std::string old = OldSettingsPath(target, n);
            if (link(target.c_str(), old.c_str()) == 0) {
                *keptAs = old;
                break;
            }
            if (errno != EEXIST || n == kMaxKeptFiles) {
                *error = "cannot keep " + target + " as " + old + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    path_ = path;
    settings_ = Settings();
    leftAlone_ = false;
    changed_.clear();
    keeper_ = SaveKeeper();
    return SaveFileAtomically(path_, FormatSettings(settings_), true, error);
}
