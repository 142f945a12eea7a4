/*
 * Turns a recorded run into the demo file's bytes and back, and drives the recording and the
 * playback of it. The layout is the magic word, the format version, the rules byte, the game
 * version, the map list names and terrain checksum, the sections and run mode, then each game's
 * figures, keys and check bytes, closed by a CRC-32 of everything before it. DecodeDemo checks the
 * layout first, then the checksum, then the bounds on each game's fields. DemoRecording expects
 * BeginGame, then NoteFrame once a frame, then EndGame, and rewrites the whole file each time a
 * game ends. DemoPlayback follows the same order with FeedKeys and CheckFrame, comparing each
 * frame's FrameCheck byte with the recorded one.
 */
#include "Demo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CharaClass.h"
#include "Enemy.h"
#include "Files.h"
#include "GameRandom.h"
#include "MapClass.h"
#include "RunState.h"
#include "SaveFile.h"
#include "Version.h"

namespace {
constexpr char kMagic[] = {'F', 'A', 'R', 'R', 'U', 'N', 'D', 'M'};
constexpr size_t kMagicSize = sizeof kMagic;
constexpr size_t kMaxVersionBytes = 64;       // the game's version string

void PutBytes(std::string& out, const std::vector<Uint8>& bytes) { out.append(bytes.begin(), bytes.end()); }

void EncodeGame(std::string& out, const DemoGame& game)
{
    PutU32(out, game.randPosition);
    PutU32(out, game.listPosition);
    PutU32(out, static_cast<Uint32>(game.endScore));
    PutU32(out, static_cast<Uint32>(game.endTime));
    PutU32(out, static_cast<Uint32>(game.endLives));
    PutAssists(out, game.assists);
    PutU32(out, static_cast<Uint32>(game.keys.size()));
    PutBytes(out, game.keys);
    PutBytes(out, game.checks);
}

bool DecodeGame(ByteReader& in, Uint32 version, DemoGame* game, std::string* error)
{
    game->randPosition = in.U32();
    game->listPosition = in.U32();
    game->endScore = static_cast<Sint32>(in.U32());
    game->endTime = static_cast<Sint32>(in.U32());
    game->endLives = static_cast<Sint32>(in.U32());
    // Only current-version files carry assists; a game from an older file keeps the default
    // assists.
    if (version == kDemoFormatVersion && !ReadAssists(in, &game->assists, error)) return false;
    const Uint32 frames = in.U32();
    // A short read returns without complaint here: DecodeDemo's final checksum read reports the
    // truncation as one error.
    if (in.Short()) return true;
    // A game of no frames is refused as well as an oversized one, so every decoded game has at
    // least one key byte.
    if (frames == 0 || frames > kMaxDemoFrames) {
        *error = "damaged: a game of " + std::to_string(frames) + " frames";
        return false;
    }
    game->keys = in.Bytes(frames);
    // The checks take exactly as many bytes as the keys, so a check byte lines up with each
    // frame's key byte.
    game->checks = in.Bytes(frames);
    return true;
}

bool DecodeList(ByteReader& in, DemoFile* demo, std::string* error)
{
    const Uint32 names = in.U16();
    if (names > static_cast<Uint32>(kMapSlots)) {
        *error = "damaged: a map list of " + std::to_string(names) + " names";
        return false;
    }
    for (Uint32 i = 0; i < names && !in.Short(); i++) {
        const Uint32 length = in.U8();
        // A name's length is only judged while the reader still has bytes; an empty name or one
        // reaching kMapNameSize is refused.
        if (!in.Short() && (length == 0 || length >= static_cast<Uint32>(kMapNameSize))) {
            *error = "damaged: a map list name of " + std::to_string(length) + " characters";
            return false;
        }
        demo->listNames.push_back(in.Text(length));
    }
    demo->terrainChecksum = in.U32();
    return true;
}

// The course's sections and the run's mode; an older file's are the shipped sections' whole course.
bool DecodeCourse(ByteReader& in, DemoFile* demo, std::string* error)
{
    // Files before the current version hold no sections or mode: they get the shipped sections for
    // their rules, and the mode stays at its default.
    if (demo->formatVersion != kDemoFormatVersion) {
        demo->sections = ShippedSections(demo->rules);
        return true;
    }
    if (!ReadSections(in, demo->listNames, &demo->sections, error)) return false;
    // The mode is read after the sections because it is checked against their count and the list's
    // length.
    return ReadRunMode(in, demo->sections.size(), demo->listNames.size(), &demo->mode, error);
}

// The fields of each game that a real run bounds: the map-list position lies within the list
// (0 for an empty one), and the rand position follows from the games before, so that seeking it
// costs no more than playing them did. On the same course every game starts afresh, and each is
// bounded as a first game is.
bool CheckGameFields(const DemoFile& demo, std::string* error)
{
    const Uint32 listSize = static_cast<Uint32>(demo.listNames.size());
    // Bounds are 64-bit so that a position near the top of Uint32 plus the game's largest draw
    // cannot wrap. Example: a first game at rand 500 with 4000 frames lets the second start
    // anywhere from 500 to 8500.
    Uint64 mostRand = kMaxDemoFirstRandPosition;
    Uint64 leastRand = 0;
    for (size_t i = 0; i < demo.games.size(); i++) {
        const DemoGame& game = demo.games[i];
        const std::string which = "game " + std::to_string(i + 1) + "'s ";
        // An empty list allows only position 0; otherwise the position must be a valid index into
        // the names.
        if (game.listPosition >= listSize && !(game.listPosition == 0 && listSize == 0)) {
            *error = "damaged: " + which + "map-list position " + std::to_string(game.listPosition) +
                     " is outside its list of " + std::to_string(listSize) + " names";
            return false;
        }
        if (game.randPosition < leastRand || game.randPosition > mostRand) {
            *error = "damaged: " + which + "rand position " + std::to_string(game.randPosition) +
                     " is outside what the games before could draw (" + std::to_string(leastRand) + " to " +
                     std::to_string(mostRand) + ")";
            return false;
        }
        // On the same course the window is never moved, so every game stays within 0 to
        // kMaxDemoFirstRandPosition.
        if (demo.rules == CourseRules::kSameCourse) continue;
        leastRand = game.randPosition;
        mostRand = game.randPosition + static_cast<Uint64>(kMaxRandCallsPerFrame) * game.keys.size();
    }
    return true;
}

std::string Hex(Uint32 v)
{
    char text[16];
    // Eight lower-case hex digits, zero-padded, as the checksum mismatch line prints them.
    snprintf(text, sizeof text, "%08x", v);
    return text;
}

// The figures a game ended with, as printed.
std::string Ending(int score, int time, int lives)
{
    return "score " + std::to_string(score) + " time " + std::to_string(time) + " lives " + std::to_string(lives);
}

// The whole part of the time left, as the status line shows it.
int ShownTime(const DemoGameView& game) { return game.time < 0.0f ? 0 : static_cast<int>(game.time); }

// CRC-32 of a value's bytes, continued.
template <typename T>
Uint32 CrcOf(const T& value, Uint32 crc)
{
    return Crc32(&value, sizeof value, crc);
}
}

std::string EncodeDemo(const DemoFile& demo)
{
    std::string out(kMagic, kMagicSize);
    // The current version is always written, so rules, sections, mode and assists are always
    // present in a written file.
    PutU32(out, kDemoFormatVersion);
    PutU8(out, static_cast<Uint32>(demo.rules));
    PutU16(out, static_cast<Uint32>(demo.gameVersion.size()));
    out += demo.gameVersion;
    PutU16(out, static_cast<Uint32>(demo.listNames.size()));
    for (const std::string& name : demo.listNames) {
        PutU8(out, static_cast<Uint32>(name.size()));
        out += name;
    }
    PutU32(out, demo.terrainChecksum);
    PutSections(out, demo.sections);
    PutRunMode(out, demo.mode);
    PutU32(out, static_cast<Uint32>(demo.games.size()));
    for (const DemoGame& game : demo.games) EncodeGame(out, game);
    // The checksum covers every byte before it, the magic word included, matching what DecodeDemo
    // recomputes.
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

bool DecodeDemo(const std::string& bytes, DemoFile* demo, std::string* error)
{
    *demo = DemoFile();
    // Only the bytes present are compared, so an empty or very short file with a matching start
    // goes on to be reported as truncated rather than as a wrong magic word.
    const size_t magicSeen = bytes.size() < kMagicSize ? bytes.size() : kMagicSize;
    if (bytes.compare(0, magicSeen, kMagic, magicSeen) != 0) {
        *error = "not a Farrun demo (wrong magic word)";
        return false;
    }
    ByteReader in(bytes);
    in.Text(kMagicSize);
    const Uint32 version = in.U32();
    // Range errors are reported only for a fully read value; a short read falls through to the
    // truncation check at the end.
    if (!in.Short() && (version < kDemoFormatFirstVersion || version > kDemoFormatVersion)) {
        *error = "demo format version " + std::to_string(version) + "; this game reads versions " +
                 std::to_string(kDemoFormatFirstVersion) + " to " + std::to_string(kDemoFormatVersion);
        return false;
    }
    demo->formatVersion = version;
    // Version 1 files have no rules byte and keep the default continuing-list rules.
    if (version >= kDemoFormatRulesVersion) {
        const Uint32 rules = in.U8();
        if (!in.Short() && rules >= static_cast<Uint32>(kCourseRulesCount)) {
            *error = "damaged: rules " + std::to_string(rules) + ", which this game does not know";
            return false;
        }
        demo->rules = static_cast<CourseRules>(rules);
    }
    const Uint32 versionBytes = in.U16();
    if (versionBytes > kMaxVersionBytes) {
        *error = "damaged: a game version of " + std::to_string(versionBytes) + " characters";
        return false;
    }
    demo->gameVersion = in.Text(versionBytes);
    if (!DecodeList(in, demo, error) || !DecodeCourse(in, demo, error)) return false;
    const Uint32 games = in.U32();
    if (!in.Short() && (games == 0 || games > kMaxDemoGames)) {
        *error = "damaged: a run of " + std::to_string(games) + " games";
        return false;
    }
    for (Uint32 i = 0; i < games && !in.Short(); i++) {
        demo->games.emplace_back();
        if (!DecodeGame(in, version, &demo->games.back(), error)) return false;
    }
    // The offset before the stored CRC is the span it must cover.
    const size_t covered = in.At();
    const Uint32 crc = in.U32();
    if (in.Short()) {
        *error = "truncated: the file ends before its last game does";
        return false;
    }
    if (crc != Crc32(bytes.data(), covered)) {
        *error = "damaged: its checksum does not match its contents";
        return false;
    }
    // Any bytes after the checksum are refused, so one file holds exactly one run.
    if (in.At() != bytes.size()) {
        *error = "damaged: " + std::to_string(bytes.size() - in.At()) + " bytes after its end";
        return false;
    }
    // Field bounds are checked last, only on a file whose structure and checksum already hold.
    return CheckGameFields(*demo, error);
}

bool ReadDemo(const std::string& path, DemoFile* demo, std::string* error)
{
    std::string bytes;
    bool whole = false, missing = false, special = false;
    if (!ReadSmallFile(path, kMaxDemoBytes, &bytes, &whole, &missing, &special)) {
        *error = missing ? "no such file" : special ? "not a regular file" : "cannot be read";
        return false;
    }
    // Not whole means the file ran past kMaxDemoBytes; it is refused rather than decoded in part.
    if (!whole) {
        *error = "too large to be a demo";
        return false;
    }
    return DecodeDemo(bytes, demo, error);
}

std::vector<std::string> MapListNames(const MapClass& map)
{
    std::vector<std::string> names;
    for (int i = 0; i < map.ListEnd(); i++) names.emplace_back(map.mapNames[i]);
    return names;
}

Uint8 FrameCheck(const DemoGameView& game)
{
    Uint32 crc = CrcOf(game.score, 0);
    crc = CrcOf(game.time, crc);
    crc = CrcOf(game.chara.Get_Life(), crc);
    crc = CrcOf(game.chara.x, crc);
    crc = CrcOf(game.chara.y, crc);
    // Each shot's active flag is summed, but its position only when active, so leftover
    // coordinates of spent shots never count as a departure.
    for (const EnemyShot& s : game.enemy.shot) {
        crc = CrcOf(s.active, crc);
        if (s.active == 0) continue;
        crc = CrcOf(s.x, crc);
        crc = CrcOf(s.y, crc);
    }
    // Only the CRC's low byte is kept, so two different states can by chance give the same check.
    return static_cast<Uint8>(crc);
}

bool DemoRecording::CanWrite(const std::string& path, std::string* error)
{
    struct stat st {};
    // A path that does not exist skips straight to the directory check.
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            *error = S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file";
            return false;
        }
        if (access(path.c_str(), W_OK) != 0) {
            *error = std::string("cannot be written: ") + std::strerror(errno);
            return false;
        }
    }
    const std::string dir = DirectoryOf(path);
    // The recording is written beside the file and renamed over it: the directory must take it.
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        *error = "its directory " + dir + " cannot be written: " + std::strerror(errno);
        return false;
    }
    return true;
}

bool DemoRecording::BeginGame(const MapClass& map, const CourseSections& sections)
{
    // The game in progress is reset even when stopped, so a stopped recording never carries stale
    // frames.
    game_ = DemoGame();
    if (stopped_) return false;
    const CourseIdentity course = CourseIdentityOf(MapListNames(map), sections, demo_.rules);
    // The first game fixes the course; every later game must match it or the recording stops for
    // good.
    if (demo_.games.empty()) {
        demo_.gameVersion = FARRUN_VERSION;
        demo_.listNames = course.listNames;
        demo_.terrainChecksum = course.terrainChecksum;
        demo_.sections = course.sections;
    } else if (!(course == demo_.Course())) {
        fprintf(stderr, "farrun: the course changed since the first game; %s keeps the games before\n",
                path_.c_str());
        stopped_ = true;
        return false;
    }
    // Where the generator and the map list stand now is where playback must put them back before
    // this game's first frame.
    game_.randPosition = static_cast<Uint32>(GameRandCalls());
    game_.listPosition = static_cast<Uint32>(MapClass::ListPosition());
    return true;
}

void DemoRecording::NoteFrame(Uint8 keys, Uint8 check)
{
    // Frames past kMaxDemoFrames are dropped, keeping the game within what DecodeDemo accepts.
    if (stopped_ || game_.keys.size() >= kMaxDemoFrames) return;
    game_.keys.push_back(keys);
    game_.checks.push_back(check);
}

// The assists a game of the run is played with, as its record keeps them.
Assists AssistsOf(const Options& options)
{
    Assists assists;
    assists.speedPercent = options.Speed();
    if (options.AutoRun()) assists.flags |= kAssistAutoRun;
    if (options.TapJump()) assists.flags |= kAssistTapJump;
    if (options.ReducedMotion()) assists.flags |= kAssistReducedMotion;
    if (options.ShotCue()) assists.flags |= kAssistShotCue;
    return assists;
}

void DemoRecording::EndGame(const DemoGameView& game)
{
    // A game with no frames is never added, since decoding refuses a game of zero frames.
    if (stopped_ || game.quit || game_.keys.empty()) return;
    game_.assists = AssistsOf(CurrentRun().options);
    game_.endScore = game.score;
    game_.endTime = ShownTime(game);
    game_.endLives = game.chara.Get_Life();
    demo_.games.push_back(std::move(game_));
    game_ = DemoGame();
    std::string error;
    // The whole run is encoded again on each game's end, so the file always holds every finished
    // game.
    if (!SaveFileAtomically(path_, EncodeDemo(demo_), false, &error))
        fprintf(stderr, "farrun: the recording was not saved: %s\n", error.c_str());
}

bool DemoPlayback::TerrainMatches(const MapClass& map, const CourseSections& sections, const std::string& path) const
{
    const CourseIdentity here = CourseIdentityOf(MapListNames(map), sections, demo_.rules);
    if (here.listNames != demo_.listNames || here.terrainChecksum != demo_.terrainChecksum) {
        fprintf(stderr, "farrun: %s: recorded on other terrain (map list checksum %s, here %s)\n", path.c_str(),
                Hex(demo_.terrainChecksum).c_str(), Hex(here.terrainChecksum).c_str());
        return false;
    }
    if (here.sections == demo_.sections) return true;
    fprintf(stderr, "farrun: %s: a run of another course (its sections: %s; here: %s)\n", path.c_str(),
            DescribeSections(demo_.sections).c_str(), DescribeSections(here.sections).c_str());
    return false;
}

void DemoPlayback::BeginGame()
{
    const DemoGame& game = demo_.games[game_];
    SeekGameRand(game.randPosition, game_ > 0);
    MapClass::ListPosition() = static_cast<int>(game.listPosition);
    frame_ = 0;
    // Clearing departedAt_ means a departure in one game never carries into the next.
    departedAt_ = 0;
}

bool DemoPlayback::FeedKeys(Uint8* keyState)
{
    const DemoGame& game = demo_.games[game_];
    // Once the record's frames are spent, no keys are fed and the caller ends the game.
    if (frame_ >= game.keys.size()) return false;
    *keyState = game.keys[frame_];
    return true;
}

void DemoPlayback::CheckFrame(Uint8 check)
{
    const DemoGame& game = demo_.games[game_];
    // Called only after FeedKeys gave this frame, so checks[frame_] exists. The first mismatch is
    // stored counting from 1: a difference on frame index 0 gives 1, leaving 0 free to mean no
    // departure.
    if (departedAt_ == 0 && check != game.checks[frame_]) departedAt_ = frame_ + 1;
    frame_++;
    framesPlayed_++;
}

bool DemoPlayback::EndGame(const DemoGameView& game)
{
    const DemoGame& record = demo_.games[game_];
    const std::string ended = Ending(game.score, ShownTime(game), game.chara.Get_Life());
    const std::string recorded = Ending(record.endScore, record.endTime, record.endLives);
    // A game that ended sooner or later than its record departed at the first frame that differs.
    const bool stillPlaying = game.playing;
    // A record that runs out while the game still plays departs at the first frame past it: 4000
    // recorded frames give 4001. A game that ended before its record ran out departs at its last
    // frame played: ending after 3500 of 4000 gives 3500.
    if (departedAt_ == 0 && (frame_ != record.keys.size() || stillPlaying))
        departedAt_ = (stillPlaying ? frame_ : frame_ - 1) + 1;
    // A game matches only if it never departed and its printed score, shown time and lives equal
    // the recorded ones.
    const bool same = departedAt_ == 0 && ended == recorded;
    // Advancing before printing makes the printed game number count from 1.
    game_++;
    if (same) {
        printf("game %zu: %s, as recorded\n", game_, ended.c_str());
    } else if (departedAt_ != 0) {
        printf("game %zu departed from its record at frame %zu: %s, recorded %s\n", game_, departedAt_,
               ended.c_str(), recorded.c_str());
    } else {
        printf("game %zu ended differently: %s, recorded %s\n", game_, ended.c_str(), recorded.c_str());
    }
    return same;
}
