#include "rules/core/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

// The reach as the rules state it, in 64 bits so that no difference overflows.
bool PlainReach(int x1, int y1, int x2, int y2, int n) {
    return std::llabs(std::int64_t{x1} - x2) <= n && std::llabs(std::int64_t{y1} - y2) <= n;
}

TEST(Geometry, WithinReachIsWithinNOnBothAxes) {
    // Every small offset on each axis against every small reach, none and
    // negative reaches included.
    for (int n = -3; n <= 6; ++n) {
        for (int dx = -8; dx <= 8; ++dx) {
            for (int dy = -8; dy <= 8; ++dy) {
                ASSERT_EQ(WithinReach(5 + dx, -7 + dy, 5, -7, n),
                          PlainReach(5 + dx, -7 + dy, 5, -7, n))
                    << "dx " << dx << " dy " << dy << " n " << n;
            }
        }
    }
    // The records' extremes and reaches far beyond the map.
    struct Case {
        int X1, Y1, X2, Y2, N;
        bool Within;
    };
    const Case cases[] = {
        {INT16_MIN, 0, INT16_MAX, 0, 65535, true},     {INT16_MIN, 0, INT16_MAX, 0, 65534, false},
        {0, INT16_MAX, 0, INT16_MIN, INT_MAX, true},   {INT_MIN, 0, INT_MAX, 0, INT_MAX, false},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, true}, {3, 3, 3, 3, INT_MIN, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithinReach(c.X1, c.Y1, c.X2, c.Y2, c.N), c.Within)
            << c.X1 << "," << c.Y1 << " to " << c.X2 << "," << c.Y2 << " reach " << c.N;
    }
}

} // namespace
