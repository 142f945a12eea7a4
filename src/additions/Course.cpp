/*
 * Comfort picks the same course, which resets the map list position and reseeds the shots before
 * each game; otherwise BeginCourse leaves both as they stood.
 */
#include "Course.h"

#include "GameRandom.h"
#include "MapClass.h"

CourseRules RulesOf(const Options& options)
{
    return options.comfort ? CourseRules::kSameCourse : CourseRules::kContinuingList;
}

bool EasedFireOf(CourseRules rules)
{
    return rules == CourseRules::kSameCourse;
}

void BeginCourse(CourseRules rules)
{
    if (rules != CourseRules::kSameCourse) return;
    MapClass::ListPosition() = 0;
    SeekGameRand(0);
}
