/*
 * Turns a score into a medal and the result-screen line about it. kSteps must stay in ascending
 * distance order: MedalOf keeps the last step reached, and DistanceToNextMedal takes the first
 * step not yet reached.
 */
#include "Medals.h"

namespace {
struct MedalStep {
    Medal medal;
    int distance;   // the score that wins it
};
constexpr MedalStep kSteps[] = {
    {Medal::kBronze, kBronzeDistance},
    {Medal::kSilver, kSilverDistance},
    {Medal::kGold, kGoldDistance},
};
}

Medal MedalOf(int score)
{
    Medal won = Medal::kNone;
    for (const MedalStep& step : kSteps)
        if (score >= step.distance) won = step.medal;
    return won;
}

const char* MedalName(Medal medal)
{
    switch (medal) {
    case Medal::kBronze: return "BRONZE";
    case Medal::kSilver: return "SILVER";
    case Medal::kGold: return "GOLD";
    // kNone lands here, which gives "NO MEDAL".
    default: return "NO";
    }
}

int DistanceToNextMedal(int score)
{
    for (const MedalStep& step : kSteps)
        if (score < step.distance) return step.distance - score;
    return 0;
}

std::string MedalLine(int score)
{
    const Medal won = MedalOf(score);
    std::string line = std::string(MedalName(won)) + " MEDAL";
    if (won == Medal::kGold) return line;
    // This relies on the enum's order kNone, kBronze, kSilver, kGold. Gold has already returned,
    // so the next medal exists. For 5688: silver, 6500 - 5688 = 812.
    const Medal next = static_cast<Medal>(static_cast<int>(won) + 1);
    return line + "  " + std::to_string(DistanceToNextMedal(score)) + " TO " + MedalName(next);
}
