#pragma once

#include <string>

// The order in which a level runs its phases: by the names of their entities, the way the
// authoring tools list them. Letters compare without regard to case first, punctuation and spaces
// come before digits and digits before letters; only when two names are equal that way does case
// decide, lower case first. Names made of one case and digits thus compare character by character
// ("Phase10" before "Phase2"). The level manager sorts by it and the level validator checks that
// the phases so ordered stand left to right.
bool phaseNameLess(const std::string& a, const std::string& b);
