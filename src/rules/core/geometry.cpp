/*
 * Jitters a map point by at most one square per axis.
 */
#include "rules/core/geometry.h"

#include "rules/core/random.h"

void Nudge(std::int16_t& x, std::int16_t& y) {
    // At 32767 a +1 draw stays 32767.
    x = To16(x + Random(3) - 1);
    y = To16(y + Random(3) - 1);
}
