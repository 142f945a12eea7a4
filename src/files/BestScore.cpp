#include "BestScore.h"

#include <cstdio>

#include "Files.h"

namespace {
constexpr const char* kVersionLine = "farrun-best-score 1\n";
constexpr const char* kOurPrefix = "farrun-best-score ";   // any version of ours
constexpr const char* kScoreWord = "score ";
constexpr size_t kMaxFileBytes = 64;     // far more than a valid file: larger is not ours
constexpr int kMaxDigits = 6;
constexpr const char* kFileName = "/best-score";
constexpr PlayerFileNames kNames = {"best score", "no best is kept this run"};

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// One to six digits, then a line end, then nothing.
bool ParseScoreLine(const std::string& rest, int* value)
{
    size_t digits = 0;
    int v = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
        v = v * 10 + (rest[digits] - '0');
        digits++;
        if (digits > static_cast<size_t>(kMaxDigits)) return false;
    }
    if (digits == 0 || rest.substr(digits) != "\n") return false;
    *value = v;
    return true;
}

// What a file read as, and *best when it is valid. A FIFO or a device is never waited on: it
// counts as a file that is not ours.
BestFileState Judge(PlayerFileRead read, const std::string& text, int* best)
{
    switch (read) {
    case PlayerFileRead::kRead: return ParseBestScore(text, best);
    case PlayerFileRead::kMissing: return BestFileState::kMissing;
    case PlayerFileRead::kSpecial: return BestFileState::kSpecial;
    case PlayerFileRead::kTooLarge: return BestFileState::kTooLarge;
    default: return BestFileState::kUnreadable;
    }
}

const char* Describe(BestFileState state)
{
    switch (state) {
    case BestFileState::kUnreadable: return "cannot be read";
    case BestFileState::kSpecial: return "is not a regular file";
    case BestFileState::kTooLarge: return "is too large to be a best score file";
    case BestFileState::kForeign: return "is not a best score file";
    case BestFileState::kWrongVersion: return "is of a version this game does not know";
    case BestFileState::kCorrupt: return "is damaged";
    default: return "";
    }
}
}

BestFileState ParseBestScore(const std::string& text, int* best)
{
    if (text.size() > kMaxFileBytes) return BestFileState::kTooLarge;
    if (!StartsWith(text, kOurPrefix)) return BestFileState::kForeign;
    if (!StartsWith(text, kVersionLine)) return BestFileState::kWrongVersion;
    const std::string rest = text.substr(std::string(kVersionLine).size());
    if (!StartsWith(rest, kScoreWord)) return BestFileState::kCorrupt;
    int value = 0;
    if (!ParseScoreLine(rest.substr(std::string(kScoreWord).size()), &value)) return BestFileState::kCorrupt;
    *best = value;
    return BestFileState::kValid;
}

std::string FormatBestScore(int best)
{
    return std::string(kVersionLine) + kScoreWord + std::to_string(best) + "\n";
}

void BestScore::Load(const std::string& path)
{
    path_ = path;
    best_ = before_ = 0;
    beaten_ = false;
    keeper_ = SaveKeeper();
    if (path_.empty()) return;
    std::string text;
    const PlayerFileRead read = LoadPlayerFile(path_, kMaxFileBytes, kNames, &text);
    if (read == PlayerFileRead::kBrokenLink) {
        path_.clear();
        return;
    }
    const BestFileState state = Judge(read, text, &best_);
    if (state == BestFileState::kValid || state == BestFileState::kMissing) return;
    best_ = 0;
    NamePlayerFile(kNames, path_, Describe(state), "it is ignored and kept until a new best replaces it");
}

bool BestScore::Offer(int score)
{
    before_ = best_;
    beaten_ = score > best_;
    if (!beaten_) return false;
    best_ = score > kMaxBestScore ? kMaxBestScore : score;
    keeper_.Change([this](SaveRequest* request) { return Request(request); });
    return beaten_;
}

void BestScore::PassOver()
{
    before_ = best_;
    beaten_ = false;
}

void BestScore::Follow()
{
    keeper_.Follow([this](SaveRequest* request) { return Request(request); },
                   [this](const SaveAnswer& answer) { Answered(answer); });
}

// The save of the best: under the lock, a better best on file (another game's) stays.
bool BestScore::Request(SaveRequest* request)
{
    if (path_.empty()) return false;   // nowhere to save
    const int best = best_;
    auto onFile = std::make_shared<int>(-1);
    const auto kept = [=](const std::string& text) {
        int saved = 0;
        if (ParseBestScore(text, &saved) != BestFileState::kValid || saved < best) return false;
        *onFile = saved;
        return true;
    };
    onFile_ = onFile;
    *request = SaveRequest{path_, SaveUnlessKept(path_, kMaxFileBytes, kept, [=] { return FormatBestScore(best); })};
    return true;
}

void BestScore::Answered(const SaveAnswer& answer)
{
    // Another game saved a best at least as good meanwhile: that is the best, and this game's
    // score did not beat it.
    if (*onFile_ >= best_) {
        best_ = *onFile_;
        beaten_ = false;
    }
    if (answer.saved) return;
    // A lock held elsewhere: tried again at later passes, and named once.
    if (answer.busy && !keeper_.FirstLockOut()) return;
    fprintf(stderr, "farrun: the best score was not saved%s: %s\n", answer.busy ? " yet" : "", answer.error.c_str());
}

std::string BestScorePath()
{
    return DataFilePath(kFileName);
}
