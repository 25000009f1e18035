/*
 * Compares two names in up to three passes: character ranks, then length, then letter case.
 */
#include "level/PhaseOrder.h"

#include <algorithm>
#include <cctype>

namespace {

// The offsets keep the groups apart: '_' ranks 95, '1' 1049 and 'a' 2097.
int primaryRank(unsigned char c) {
    if (std::isalpha(c)) return 2000 + std::tolower(c);
    if (std::isdigit(c)) return 1000 + c;
    return c;
}

}  // namespace

bool phaseNameLess(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ra = primaryRank(static_cast<unsigned char>(a[i]));
        const int rb = primaryRank(static_cast<unsigned char>(b[i]));
        if (ra != rb) return ra < rb;
    }
    // A name that is a prefix of the other comes first: "Phase" before "Phase1".
    if (a.size() != b.size()) return a.size() < b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const bool la = std::islower(static_cast<unsigned char>(a[i])) != 0;
        const bool lb = std::islower(static_cast<unsigned char>(b[i])) != 0;
        if (la != lb) return la;
    }
    return false;
}
