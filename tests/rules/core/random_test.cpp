/*
 * Checks the generator's range and evenness, its repeatability from a seed, and that decorative
 * draws leave the game's sequence alone.
 */
#include "rules/core/random.h"

#include <gtest/gtest.h>

#include <array>

TEST(Random, StaysInRangeAndCoversIt) {
    SeedRandom(7);
    std::array<int, 10> seen{};
    for (int i = 0; i < 10000; ++i) {
        int r = Random(10);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 10);
        ++seen[static_cast<std::size_t>(r)];
    }
    for (int count : seen) {
        // Ten values share 10000 draws, so about 1000 each is expected; the fixed seed keeps the
        // outcome repeatable.
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(0), 0);
}

TEST(Random, ASeedFixesTheSequenceAndDecorationsDoNotDisturbIt) {
    SeedRandom(99);
    std::array<int, 20> first{};
    for (int& r : first) {
        r = Random(1000);
    }
    SeedRandom(99);
    for (int i = 0; i < 20; ++i) {
        DecorRandom(5); // drawn screens must not change the game
        EXPECT_EQ(Random(1000), first[static_cast<std::size_t>(i)]);
    }
}
