#ifndef FARRUN_BESTSCORE_H
#define FARRUN_BESTSCORE_H

#include <memory>
#include <string>

#include "SaveKeeper.h"

constexpr int kMaxBestScore = 999999;   // six places, as the screens show it

// What a best score file held.
enum class BestFileState { kValid, kMissing, kUnreadable, kSpecial, kTooLarge, kForeign, kWrongVersion, kCorrupt };

// Reads the text of a best score file: its version line, then "score N".
BestFileState ParseBestScore(const std::string& text, int* best);
// The text that ParseBestScore reads back as best.
std::string FormatBestScore(int best);

// The player's best score, kept in a file of its own between runs. A file that cannot be read
// counts as no best and is left as it is until a better score replaces it; a save that fails
// says so in one line and the game plays on.
class BestScore {
public:
    // Reads path (an empty path keeps nothing); a file it ignores is named in one line.
    void Load(const std::string& path);
    // A game ended with score: a better score becomes the best and is handed to the worker to be
    // saved. Returns whether it beat the best this game knew of. The save reads the file again
    // under its lock and writes only when the score still beats what it holds: another game
    // running beside this one may have saved a better one, which its answer makes the best.
    bool Offer(int score);
    // A game ended that may not set a best (an assisted game): nothing is offered, and the latest
    // offer beat nothing.
    void PassOver();

    // At each pass outside play: reads the answer of the save handed over, and hands over again a save that
    // found the directory locked by another program, or a best set meanwhile.
    void Follow();
    // Whether a new best is not saved yet (with the worker, or kept for the lock).
    bool Unsaved() const { return keeper_.Unsaved(); }
    // Whether the latest answer was a lock held by another program.
    bool LockedOut() const { return keeper_.LockedOut(); }

    int Best() const { return best_; }
    // The best before the latest Offer: 0 when none was kept, so there was nothing to show.
    int Before() const { return before_; }
    // Whether the latest Offer beat the best.
    bool Beaten() const { return beaten_; }

private:
    bool Request(SaveRequest* request);
    void Answered(const SaveAnswer& answer);
    std::string path_;       // the file; empty when the user has no data directory
    SaveKeeper keeper_;      // its saves: due, with the worker, kept for the lock
    std::shared_ptr<int> onFile_;   // the better best the worker found on file; -1: none
    int best_ = 0;           // the best score so far, 0 when none
    int before_ = 0;         // the best before the latest game
    bool beaten_ = false;    // the latest game beat the best
};

// $XDG_DATA_HOME/farrun/best-score, or ~/.local/share/farrun/best-score when that is unset (or
// not an absolute path); empty when neither names a directory.
std::string BestScorePath();

#endif
