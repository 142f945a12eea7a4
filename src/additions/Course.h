#ifndef FARRUN_COURSE_H
#define FARRUN_COURSE_H

#include "Options.h"

// The rules a run's games follow from one game to the next. Designed, each game carries on in
// the map list where the game before stopped, and the shots go on with the generator where it
// stood; the default game runs the same course every game (the list from its first entry, the
// shots from the start of their sequence), so that a stretch can be learnt and two runs compare.
// Recorded runs and best runs keep the rules they were played under, as these numbers.
enum class CourseRules { kContinuingList = 0, kSameCourse = 1 };
constexpr int kCourseRulesCount = 2;

CourseRules RulesOf(const Options& options);
// The default game's fire (eased in by the course's sections, fired from the sky, bursting on the
// ground) belongs to its rules; the continuing list keeps the designed fire. A recorded run's
// rules thus say which fire it was played with.
bool EasedFireOf(CourseRules rules);

// Puts the map list and the shots where the next game of a run starts under rules: the same
// course starts both afresh; the continuing list leaves both where the game before left them.
void BeginCourse(CourseRules rules);

#endif
