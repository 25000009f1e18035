#include "services/GPGS.h"

// The reports to the games service (chest counts of a puzzle phase, level results and the
// achievements they move) are built by the games service work, which fills these bodies.

void GPGS::APuzzlePhaseEnded(PhaseManager& /*phaseManager*/) {}

void GPGS::ALevelFinished(int /*levelIndex*/, bool /*isVictory*/) {}
