#ifndef FARRUN_MEDALS_H
#define FARRUN_MEDALS_H

#include <string>

// Medals for the distance run on the course, in the default game: bronze, silver and gold. The
// distances come from how far the bots get on the course with its fire (docs/terrain.md): gold
// needs an expert's run.
enum class Medal { kNone, kBronze, kSilver, kGold };

constexpr int kBronzeDistance = 2500;
constexpr int kSilverDistance = 4500;
constexpr int kGoldDistance = 6500;

Medal MedalOf(int score);
const char* MedalName(Medal medal);
// The distance still to run to the next medal; 0 once gold is won.
int DistanceToNextMedal(int score);
// The result screen's line: the medal won and the distance to the next, e.g.
// "SILVER MEDAL  812 TO GOLD", "NO MEDAL  340 TO BRONZE", "GOLD MEDAL".
std::string MedalLine(int score);

#endif
