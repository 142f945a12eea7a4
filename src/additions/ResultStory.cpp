#include "ResultStory.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

RunEnding EndingOf(int livesLeft)
{
    return livesLeft < 0 ? RunEnding::kOutOfLives : RunEnding::kFinished;
}

std::string EndingLine(RunEnding ending, int livesLeft)
{
    if (ending == RunEnding::kOutOfLives) return "OUT OF LIVES";
    if (livesLeft == 0) return "FINISHED ON THE LAST LIFE";
    return "FINISHED WITH " + std::to_string(livesLeft) + (livesLeft == 1 ? " LIFE LEFT" : " LIVES LEFT");
}

std::string SectionLine(const std::string& section)
{
    if (section.empty()) return "";
    std::string upper = section;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return "REACHED THE " + upper;
}

std::string BestLine(int best, bool beaten)
{
    char line[32];
    std::snprintf(line, sizeof line, "BEST %06d%s", best, beaten ? " NEW" : "");
    return line;
}

std::string GhostLine(int lead)
{
    if (lead > 0) return "AHEAD OF THE GHOST BY " + std::to_string(lead);
    if (lead < 0) return "BEHIND THE GHOST BY " + std::to_string(-lead);
    return "LEVEL WITH THE GHOST";
}
