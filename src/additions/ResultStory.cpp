/*
 * Builds the result screen's lines from plain figures: how the run ended, the best score and the
 * lead over the ghost.
 */
#include "ResultStory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

RunEnding EndingOf(int livesLeft)
{
    // The count goes to -1 when the last life is lost; 0 still means the run finished on the last
    // life.
    return livesLeft < 0 ? RunEnding::kOutOfLives : RunEnding::kFinished;
}

std::string EndingLine(RunEnding ending, int livesLeft, const std::string& section)
{
    std::string where;
    if (!section.empty()) {
        where = " IN THE " + section;
        std::transform(where.begin(), where.end(), where.begin(), [](unsigned char c) { return std::toupper(c); });
    }
    if (ending == RunEnding::kOutOfLives) return "OUT OF LIVES" + where;
    if (livesLeft == 0) return "FINISHED" + where + " ON THE LAST LIFE";
    return "FINISHED" + where + " WITH " + std::to_string(livesLeft) + (livesLeft == 1 ? " LIFE LEFT" : " LIVES LEFT");
}

std::string BestLine(int best, bool beaten)
{
    char line[32];
    // The %06d pads 4024 to "004024"; 32 bytes hold any int's digits and " NEW".
    std::snprintf(line, sizeof line, "BEST %06d%s", best, beaten ? " NEW" : "");
    return line;
}

std::string GhostLine(int lead)
{
    if (lead > 0) return "AHEAD OF THE GHOST BY " + std::to_string(lead);
    // The lead is negated so the line reads "BY 40", not "BY -40".
    if (lead < 0) return "BEHIND THE GHOST BY " + std::to_string(-lead);
    return "LEVEL WITH THE GHOST";
}
