#include "Ghost.h"

#include <climits>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "CharaClass.h"
#include "CourseIdentity.h"
#include "Files.h"
#include "Glyphs.h"
#include "MapClass.h"
#include "SpriteClass.h"

namespace {
constexpr char kMagic[] = {'F', 'A', 'R', 'R', 'U', 'N', 'G', 'H'};
constexpr size_t kMagicSize = sizeof kMagic;
constexpr size_t kKeylessHeaderBytes = kMagicSize + 4 + 4 + 4 + 1 + 4 + 4;   // magic, version, terrain, start, rules, score, frames
constexpr size_t kVersionBytes = kMagicSize + 4;                        // enough to tell the version
constexpr size_t kKeylessFrameBytes = 1 + 4 + 1 + 1;           // advance, y, animX, animY
constexpr size_t kFrameBytes = kKeylessFrameBytes + 1;         // and the keys
constexpr size_t kTrailerBytes = 4;                            // CRC-32 of all before it
// The longest header: the keyless one's fields, the sections' checksum, a daily course's mode
// (mode, year, month, day, panel count and panels) and the assists.
constexpr size_t kMaxModeBytes = 1 + 2 + 1 + 1 + 1 + kMaxDailyPanels;
constexpr size_t kMaxHeaderBytes = kKeylessHeaderBytes + 4 + kMaxModeBytes + 2;
constexpr size_t kMaxFileBytes = kMaxHeaderBytes + kFrameBytes * kMaxGhostFrames + kTrailerBytes;
constexpr const char* kFileName = "/best-run";
constexpr PlayerFileNames kNames = {"best-run", "no best run is kept this run"};
constexpr const char* kIgnored = "it is ignored until a new best replaces it";

// The marker of a ghost out of view: glyph cells, beside the play area's edge, never over the
// status line.
constexpr int kMarkerTop = 24;
constexpr int kMarkerBottom = kScreenHeight - kGlyph;
constexpr int kMarkerRowOffset = (kCharaCell - kGlyph) / 2;   // level with the middle of the sprite

long long Clamp(long long v, long long low, long long high) { return v < low ? low : (v > high ? high : v); }

// A frame no runner of a stage could have made.
bool OutOfReach(const GhostFrame& f)
{
    return f.y < kGhostHighestY || f.y > kGhostLowestY || f.animX > kGhostMaxAnimX || f.animY > kGhostMaxAnimY;
}
}

std::string EncodeBestRun(const GhostRun& run)
{
    std::string out(kMagic, kMagicSize);
    PutU32(out, kBestRunVersion);
    PutU32(out, run.terrainChecksum);
    PutU32(out, run.sectionsChecksum);
    PutU32(out, run.startEntry);
    PutU8(out, static_cast<Uint32>(run.rules));
    PutRunMode(out, run.mode);
    PutAssists(out, run.assists);
    PutU32(out, static_cast<Uint32>(run.Score()));
    PutU32(out, static_cast<Uint32>(run.frames.size()));
    int before = 0;
    for (const GhostFrame& f : run.frames) {
        PutU8(out, static_cast<Uint32>(f.score - before));
        PutU32(out, static_cast<Uint32>(f.y));
        PutU8(out, static_cast<Uint32>(f.animX));
        PutU8(out, static_cast<Uint32>(f.animY));
        PutU8(out, f.keys);
        before = f.score;
    }
    PutU32(out, Crc32(out.data(), out.size()));
    return out;
}

BestRunState DecodeBestRun(const std::string& bytes, GhostRun* run)
{
    if (bytes.compare(0, kMagicSize, kMagic, std::min(bytes.size(), kMagicSize)) != 0) return BestRunState::kForeign;
    if (bytes.size() < kVersionBytes) return BestRunState::kTruncated;
    ByteReader in(bytes);
    in.Text(kMagicSize);
    const Uint32 version = in.U32();
    if (version == kBestRunFirstVersion) return BestRunState::kNoStart;
    if (version != kBestRunVersion && version != kBestRunKeylessVersion) return BestRunState::kWrongVersion;
    const bool keyed = version == kBestRunVersion;
    GhostRun read;
    read.hasKeys = keyed;
    read.terrainChecksum = in.U32();
    if (keyed) read.sectionsChecksum = in.U32();
    read.startEntry = in.U32();
    const Uint32 rules = in.U8();
    if (!in.Short() && rules >= static_cast<Uint32>(kCourseRulesCount)) return BestRunState::kDamaged;
    read.rules = static_cast<CourseRules>(rules);
    std::string error;
    if (keyed && (!ReadRunMode(in, kMaxSections, kMapSlots, &read.mode, &error) || !ReadAssists(in, &read.assists, &error)))
        return BestRunState::kDamaged;
    // The keyless version's runs were whole courses on the sections the game shipped.
    if (!keyed) read.sectionsChecksum = SectionsChecksum(ShippedSections(read.rules));
    const int score = static_cast<Sint32>(in.U32());
    const Uint32 frames = in.U32();
    if (in.Short()) return BestRunState::kTruncated;
    if (frames == 0 || frames > kMaxGhostFrames) return BestRunState::kDamaged;
    const size_t frameBytes = keyed ? kFrameBytes : kKeylessFrameBytes;
    const size_t size = in.At() + frameBytes * frames + kTrailerBytes;
    if (bytes.size() < size) return BestRunState::kTruncated;
    if (bytes.size() > size) return BestRunState::kDamaged;
    read.frames.reserve(frames);
    int total = 0;
    for (Uint32 i = 0; i < frames; i++) {
        const int advance = static_cast<int>(in.U8());
        if (advance > kMaxGhostAdvance) return BestRunState::kDamaged;
        total += advance;
        const int y = static_cast<Sint32>(in.U32());
        const int animX = static_cast<int>(in.U8());
        const int animY = static_cast<int>(in.U8());
        const GhostFrame f = {total, y, animX, animY, static_cast<Uint8>(keyed ? in.U8() : 0)};
        if (OutOfReach(f)) return BestRunState::kDamaged;
        read.frames.push_back(f);
    }
    // Every failure past the size's is damage, whichever is found first.
    const size_t covered = in.At();
    if (Crc32(bytes.data(), covered) != in.U32() || total != score) return BestRunState::kDamaged;
    *run = std::move(read);
    return BestRunState::kValid;
}

const char* DescribeBestRun(BestRunState state)
{
    switch (state) {
    case BestRunState::kUnreadable: return "cannot be read";
    case BestRunState::kForeign: return "is not a best-run file";
    case BestRunState::kWrongVersion: return "is of a version this game does not know";
    case BestRunState::kTruncated: return "is truncated";
    case BestRunState::kDamaged: return "is damaged";
    case BestRunState::kNoStart: return "cannot say where its run started (an older game's file)";
    case BestRunState::kOtherTerrain: return "was run on other terrain";
    case BestRunState::kOtherStart: return "started elsewhere in the map list";
    case BestRunState::kOtherRules: return "was run under other rules (--classic)";
    case BestRunState::kOtherSections: return "was run on another course (other sections)";
    case BestRunState::kOtherMode: return "is not a run of the whole course";
    default: return "";
    }
}

void BestRun::Load(const std::string& path)
{
    path_ = path;
    run_ = GhostRun();
    keeper_ = SaveKeeper();
    if (path_.empty()) return;
    std::string bytes;
    const PlayerFileRead read = LoadPlayerFile(path_, kMaxFileBytes, kNames, &bytes);
    if (read == PlayerFileRead::kBrokenLink) {
        path_.clear();
        return;
    }
    BestRunState state = BestRunState::kUnreadable;
    if (read == PlayerFileRead::kRead)
        state = DecodeBestRun(bytes, &run_);
    else if (read == PlayerFileRead::kTooLarge)
        state = BestRunState::kDamaged;
    else if (read == PlayerFileRead::kMissing)
        state = BestRunState::kMissing;
    if (state == BestRunState::kValid || state == BestRunState::kMissing) return;
    NamePlayerFile(kNames, path_, DescribeBestRun(state), kIgnored);
}

const GhostRun* BestRun::For(Uint32 terrainChecksum, Uint32 startEntry, CourseRules rules, Uint32 sectionsChecksum)
{
    if (run_.frames.empty()) return nullptr;
    BestRunState state = BestRunState::kValid;
    if (run_.terrainChecksum != terrainChecksum)
        state = BestRunState::kOtherTerrain;
    else if (run_.sectionsChecksum != sectionsChecksum)
        state = BestRunState::kOtherSections;
    else if (run_.mode.mode != CourseMode::kWholeCourse)
        state = BestRunState::kOtherMode;
    else if (run_.startEntry != startEntry)
        state = BestRunState::kOtherStart;
    else if (run_.rules != rules)
        state = BestRunState::kOtherRules;
    if (state == BestRunState::kValid) return &run_;
    NamePlayerFile(kNames, path_, DescribeBestRun(state), kIgnored);
    run_ = GhostRun();
    return nullptr;
}

void BestRun::Keep(const GhostRun& run)
{
    if (run.frames.empty()) return;
    run_ = run;
    keeper_.Change([this](SaveRequest* request) { return Request(request); });
}

void BestRun::MatchBestScore(int bestScore)
{
    if (run_.frames.empty() || run_.Score() <= bestScore) return;
    fprintf(stderr, "farrun: best-run file %s scored %d, more than the best score on file (%d); it is ignored until a "
                    "new best replaces it\n", path_.c_str(), run_.Score(), bestScore);
    dropped_ = run_.Score();
    run_ = GhostRun();
}

void BestRun::Follow()
{
    keeper_.Follow([this](SaveRequest* request) { return Request(request); },
                   [this](const SaveAnswer& answer) { Answered(answer); });
}

// The save of a copy of the run: under the lock, a better run on file (another game's) stays.
bool BestRun::Request(SaveRequest* request)
{
    if (path_.empty()) return false;   // nowhere to save
    const auto run = std::make_shared<const GhostRun>(run_);
    const int dropped = dropped_;
    // Another game of the player's may have kept a better run since this one's best was saved:
    // read under the save's lock, a better run of the same terrain stays.
    const auto kept = [=](const std::string& saved) {
        GhostRun other;
        // The run dropped at the start for scoring over the best score is no better run.
        return DecodeBestRun(saved, &other) == BestRunState::kValid && other.SameCourse(*run) &&
               other.Score() > run->Score() && other.Score() != dropped;
    };
    *request = SaveRequest{path_, SaveUnlessKept(path_, kMaxFileBytes, kept, [=] { return EncodeBestRun(*run); })};
    return true;
}

void BestRun::Answered(const SaveAnswer& answer)
{
    if (answer.saved) return;
    // A lock held elsewhere: tried again at later passes, and named once.
    if (answer.busy && !keeper_.FirstLockOut()) return;
    fprintf(stderr, "farrun: the best run was not saved%s: %s\n", answer.busy ? " yet" : "", answer.error.c_str());
}

std::string BestRunPath()
{
    return DataFilePath(kFileName);
}

Ghost::Ghost()
{
    noted_.frames.reserve(kMaxGhostFrames);
}

void Ghost::Race(const GhostRun* best, Uint32 terrainChecksum, Uint32 startEntry, CourseRules rules,
                 Uint32 sectionsChecksum)
{
    noted_.sectionsChecksum = sectionsChecksum;
    raced_ = best != nullptr && !best->frames.empty() ? best : nullptr;
    racedScore_ = raced_ != nullptr ? raced_->Score() : 0;
    noted_.terrainChecksum = terrainChecksum;
    noted_.startEntry = startEntry;
    noted_.rules = rules;
}

int GhostRun::FrameReaching(int score) const
{
    const auto at = std::lower_bound(frames.begin(), frames.end(), score,
                                     [](const GhostFrame& f, int s) { return f.score < s; });
    return at == frames.end() ? 0 : static_cast<int>(at - frames.begin()) + 1;
}

void Ghost::NoteFrame(int score, const CChara& runner, Uint8 keys)
{
    frames_++;
    // Past the room kept nothing more is noted: no stage runs that long.
    if (noted_.frames.size() >= kMaxGhostFrames) return;
    // Held to what a file may hold, so that the run, once kept, reads back.
    noted_.frames.push_back({score, static_cast<int>(Clamp(runner.y, kGhostHighestY, kGhostLowestY)),
                             static_cast<int>(Clamp(runner.animX, 0, kGhostMaxAnimX)),
                             static_cast<int>(Clamp(runner.animY, 0, kGhostMaxAnimY)), keys});
}

GhostView Ghost::View(int score) const
{
    GhostView view;
    if (raced_ == nullptr || frames_ == 0) return view;
    // A run that ended sooner stands where it ended.
    const size_t at = std::min(static_cast<size_t>(frames_), raced_->frames.size()) - 1;
    const GhostFrame& f = raced_->frames[at];
    // Widened before offsets are added: a runner's score and a ghost's height are only as small
    // as play and the file's checks keep them.
    const long long lead = static_cast<long long>(f.score) - score;
    const long long x = kCharaColumn + lead;
    const int markerY = static_cast<int>(Clamp(static_cast<long long>(f.y) + kMarkerRowOffset, kMarkerTop, kMarkerBottom));
    if (x >= kScreenWidth) {
        view.place = GhostPlace::kAhead;
        view.distance = static_cast<int>(std::min<long long>(lead, INT_MAX));
        view.y = markerY;
        view.x = kScreenWidth - kGlyph * static_cast<int>(GhostMarkerText(view).size());
    } else if (x + kCharaCell <= 0) {
        view.place = GhostPlace::kBehind;
        view.distance = static_cast<int>(std::min<long long>(-lead, INT_MAX));
        view.y = markerY;
        view.x = 0;
    } else {
        view.place = GhostPlace::kInView;
        view.x = static_cast<int>(x);
        view.y = f.y;
        view.animX = f.animX;
        view.animY = f.animY;
    }
    return view;
}

std::string GhostMarkerText(const GhostView& view)
{
    const std::string digits = std::to_string(view.distance);
    if (view.place == GhostPlace::kAhead) return digits + ">";
    if (view.place == GhostPlace::kBehind) return "<" + digits;
    return "";
}
