/*
 * Forwards each reported phase to a swappable function pointer that starts as a no-op.
 */
#include "GamePhase.h"

namespace {
void NobodyListens(GamePhase) {}
}

PhaseFunction& PhaseReport()
{
    static PhaseFunction report = NobodyListens;   // replaced by tests
    return report;
}

void ReportPhase(GamePhase phase) { PhaseReport()(phase); }
