/*
 * Pins down the figures derived from a ship's pods, options and load: capacities, armour, scan
 * range, mass, speed, weapon strength and value. Most tests are tables: a short sketch of a ship
 * goes through MakeShip and the results are compared with figures worked out by hand. Upper-case
 * letters are working pods and lower-case ones damaged, and the pod string's length, not its
 * bytes, decides what is aboard. The starbase test also writes the global settings, which base
 * speed depends on.
 */
#include "rules/ships/stats.h"

#include "ship_helpers.h"
#include "support/fixtures.h"

#include <algorithm>
#include <string>

using StatsTest = GameTest;

TEST_F(StatsTest, CapacitiesArmourAndScanCountOnlyWorkingPods) {
    struct Case {
        const char* Pods;
        int Armor, Cargo, Mines, Torps, Scan;
    };
    // Armour is 6 plus 3 for each position, working or not, and 4 more for each A: "AAS" gives 6 +
    // 9 + 8 = 23. Each O holds 3 torpedoes and each K 5, so "OOK" holds 11. Scan range starts at 4
    // and each S adds 4.
    const Case cases[] = {
        {"", 6, 0, 0, 0, 4},
        {"Ccc", 15, 400, 0, 0, 4}, // damaged pods count for the length only
        {"AAS", 23, 0, 0, 0, 8},
        {"OOK", 15, 0, 0, 11, 4},
        {"WW", 12, 0, 20, 0, 4},
        {"CCCCCCAAA", 45, 2400, 0, 0, 4},
        {"aw+-x", 21, 0, 0, 0, 4},
        {"SSSSSSSSS", 33, 0, 0, 0, 40},
        {"KKKOOOOWW", 33, 0, 20, 27, 4},
    };
    for (const Case& c : cases) {
        ShipRecord ship = MakeShip({c.Pods});
        SCOPED_TRACE(c.Pods);
        EXPECT_EQ(MaxArmor(ship.Pods), c.Armor);
        EXPECT_EQ(MaxCargo(ship), c.Cargo);
        EXPECT_EQ(MaxMines(ship), c.Mines);
        EXPECT_EQ(MaxTorps(ship), c.Torps);
        EXPECT_EQ(ScanRange(ship), c.Scan);
    }
}

TEST_F(StatsTest, CountPodsIsAnExactCaseSensitiveMatch) {
    PodString pods("CcC+J-");
    EXPECT_EQ(CountPods(pods, 'C'), 2);
    EXPECT_EQ(CountPods(pods, 'c'), 1);
    EXPECT_EQ(CountPods(pods, 'J'), 1);
    EXPECT_EQ(CountPods(PodString(""), 'C'), 0);
    // Stale bytes past the length are not pods.
    PodString cut("CCCCCCCCC");
    cut = "C";
    EXPECT_EQ(CountPods(cut, 'C'), 1);
    // One position gives 6 + 3 = 9; counting the old nine would give at least 33.
    EXPECT_EQ(MaxArmor(cut), 9);

    // Only a working pod is had.
    const ShipRecord ship = MakeShip({"cJ"});
    EXPECT_FALSE(HasPod(ship, 'C'));
    EXPECT_TRUE(HasPod(ship, 'J'));
}

// HasPod and CountPods look at the first eight positions together and the
// ninth on its own: a letter at any position within the length is had and
// counted, one past it (stale bytes of a shorter string) is not.
TEST_F(StatsTest, PodsAreFoundAtEveryPositionWithinTheLengthOnly) {
    for (std::size_t length = 0; length <= PodString::Capacity; ++length) {
        for (std::size_t at = 0; at < PodString::Capacity; ++at) {
            ShipRecord ship;
            // The bytes are filled directly, past the length too, so that a search running too far
            // would find a letter there.
            ship.Pods.Chars.fill('A');
            ship.Pods.Chars[at] = 'X';
            ship.Pods.Length = static_cast<std::uint8_t>(length);
            EXPECT_EQ(HasPod(ship, 'X'), at < length) << "length " << length << ", at " << at;
            // With two or more pods at least one is an A. With a single pod it is an A unless the
            // X took position 0.
            EXPECT_EQ(HasPod(ship, 'A'), length > 1 || (length == 1 && at != 0));
            EXPECT_FALSE(HasPod(ship, 'x'));
            EXPECT_EQ(CountPods(ship.Pods, 'X'), at < length ? 1 : 0);
            EXPECT_EQ(CountPods(ship.Pods, 'A'), at < length ? length - 1 : length);
        }
    }
}

TEST_F(StatsTest, MassAndSpeedForEachLoadMode) {
    struct Case {
        ShipSketch Ship;
        int MassEmpty, MassCurrent, MassFull;
        int SpeedEmpty, SpeedCurrent, SpeedFull;
    };
    // Speed fits 18 minus the counted mass over 250, cut toward zero, where the bare hull counts
    // as 0. "CC" weighs 600 more than the hull: 600 / 250 gives 2, so speed 16; with 500 cargo
    // 1100 / 250 gives 4, so 14; full, with 800, 1400 / 250 gives 5, so 13. The booster adds 400
    // to the real mass but takes 1000 off the counted one, hence 22 when empty.
    const Case cases[] = {
        // The bare hull.
        {{""}, 2100, 2100, 2100, 18, 18, 18},
        // Thrusters push the counted mass below zero, which raises the speed.
        {{"FFFFF"}, 4600, 4600, 4600, 23, 23, 23},
        // A damaged thruster neither weighs nor pushes.
        {{"fF"}, 2600, 2600, 2600, 19, 19, 19},
        {{"CC", 1, false, false, 500}, 2700, 3200, 3500, 16, 14, 13},
        // Engine 2, booster and robots: heavier hull, faster ship.
        {{"WOK", 2, true, true, 0, 5, 4}, 5100, 5400, 5700, 17, 16, 15},
        {{"L", 2}, 3200, 3200, 3200, 18, 18, 18},
        // Never slower than 1.
        {{"BBBBBBBBB"}, 13350, 13350, 13350, 1, 1, 1},
        // Truncation toward zero: 499 and 250 cost one, 249 nothing.
        {{"", 1, false, false, 499}, 2100, 2599, 2100, 18, 17, 18},
        {{"", 1, false, false, 250}, 2100, 2350, 2100, 18, 17, 18},
        {{"", 1, false, false, 249}, 2100, 2349, 2100, 18, 18, 18},
        // With the booster: m = -249 gains nothing, m = -251 gains one.
        {{"", 1, true, false, 751}, 2500, 3251, 2500, 22, 18, 22},
        {{"", 1, true, false, 749}, 2500, 3249, 2500, 22, 19, 22},
        // Damaged and spent pods weigh nothing.
        {{"bbb+"}, 2100, 2100, 2100, 18, 18, 18},
    };
    for (const Case& c : cases) {
        ShipRecord ship = MakeShip(c.Ship);
        SCOPED_TRACE(std::string(c.Ship.Pods) + " cargo " + std::to_string(c.Ship.Cargo));
        EXPECT_EQ(ShipMass(ship, LoadMode::Empty), c.MassEmpty);
        EXPECT_EQ(ShipMass(ship, LoadMode::Current), c.MassCurrent);
        EXPECT_EQ(ShipMass(ship, LoadMode::Full), c.MassFull);
        EXPECT_EQ(ShipSpeed(ship, LoadMode::Empty), c.SpeedEmpty);
        EXPECT_EQ(ShipSpeed(ship, LoadMode::Current), c.SpeedCurrent);
        EXPECT_EQ(ShipSpeed(ship, LoadMode::Full), c.SpeedFull);
    }
}

TEST_F(StatsTest, EveryPodHasItsCataloguedMassAndPrice) {
    // Two designs between them hold every pod once (and A twice).
    ShipRecord first = MakeShip({"PLMCASTEB"});
    // These totals are for pods alone in PodMass, while ShipValue also includes the 5000 of the
    // bare ship.
    ShipRecord second = MakeShip({"IFXWOKJVA"});
    EXPECT_EQ(PodMass(first, false), 4300);
    EXPECT_EQ(PodMass(second, false), 6600);
    EXPECT_EQ(ShipValue(first), 17700);
    EXPECT_EQ(ShipValue(second), 34600);

    // Finds the first row with the letter, or the end of the catalogue if there is none.
    const auto entry = [](char letter) {
        return std::find_if(PodCatalogue.begin(), PodCatalogue.end(),
                            [letter](const PodInfo& pod) { return pod.Letter == letter; });
    };
    for (const PodInfo& pod : PodCatalogue) {
        EXPECT_TRUE(pod.Letter >= 'A' && pod.Letter <= 'Z') << pod.Letter;
        // Compares addresses, not contents: a second row with the same letter would find the first
        // one instead of itself. The loop must therefore take its rows by reference.
        EXPECT_EQ(entry(pod.Letter), &pod) << pod.Letter << " is catalogued twice";
        // F is the one pod whose key differs from its letter.
        EXPECT_EQ(pod.Key, pod.Letter == 'F' ? 'U' : pod.Letter);
    }
    EXPECT_EQ(entry('D'), PodCatalogue.end());
    EXPECT_STREQ(entry('F')->PanelLabel, "Thrustr");
    EXPECT_STREQ(entry('V')->LegendName, "Viper ATC");
}

TEST_F(StatsTest, PodMassAddsTheLoadOnlyWhenAsked) {
    ShipRecord ship = MakeShip({"CWO", 1, false, false, 120, 3, 2});
    EXPECT_EQ(PodMass(ship, false), 1950);
    // The load is 120 cargo, 3 mines at 20 each and 2 torpedoes at 50 each.
    EXPECT_EQ(PodMass(ship, true), 1950 + 120 + 60 + 100);
}

TEST_F(StatsTest, StarBaseSpeedIgnoresPodsAndLoad) {
    struct Case {
        int BaseSpeed;
        bool CanMove;
        int Speed;
    };
    // A base that may move makes at least 1, even with a setting of 0; one that may not stands at
    // 0 whatever the setting.
    const Case cases[] = {{2, true, 2}, {0, true, 1}, {1, true, 1}, {6, true, 6}, {6, false, 0}};
    for (const Case& c : cases) {
        Game.Settings.BaseSpeed = static_cast<std::int16_t>(c.BaseSpeed);
        Game.Settings.BasesCanMove = c.CanMove;
        // Nine B pods would slow an ordinary ship to 1, and the 900 cargo below would tell the
        // load modes apart, so either would show if it leaked into the base's speed.
        for (const char* pods : {"", "SS", "BBBBBBBBB"}) {
            ShipRecord base = MakeShip({pods, 1, false, false, 900});
            base.IsStarBase = true;
            SCOPED_TRACE(std::string(pods) + " base speed " + std::to_string(c.BaseSpeed));
            for (LoadMode mode : {LoadMode::Current, LoadMode::Empty, LoadMode::Full}) {
                EXPECT_EQ(ShipSpeed(base, mode), c.Speed);
            }
        }
    }
}

TEST_F(StatsTest, WeaponRatingAndBlastRoundHalvesUp) {
    struct Case {
        const char* Pods;
        int Rating, Radius, Blast;
    };
    // One T raises the rating by a quarter and three by a half: "MMT" is 2 * 1.25 = 2.5, rounded
    // to 3, and "LLLTTT" is 3 * 1.5 = 4.5, rounded to 5. T alone gives nothing. The blast fits 4.5
    // per working B, so three make 13.5, rounded to 14.
    const Case cases[] = {
        {"", 0, 0, 0},       {"L", 1, 0, 0},          {"P", 2, 0, 0},    {"M", 1, 0, 0},
        {"LLLTTT", 5, 0, 0}, // 4.5
        {"MMT", 3, 0, 0},    // 2.5
        {"MT", 1, 0, 0},     // 1.25
        {"LM", 2, 0, 0},     {"PPPPPPTTT", 18, 0, 0}, {"lmpT", 0, 0, 0}, {"B", 0, 1, 5},
        {"BB", 0, 2, 9},     {"BBB", 0, 2, 14},       {"Bb", 0, 1, 5},   {"BBBBBBBBB", 0, 5, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pods);
        PodString pods(c.Pods);
        EXPECT_EQ(WeaponRating(pods), c.Rating);
        EXPECT_EQ(BlastRadius(pods), c.Radius);
        EXPECT_EQ(AverageBlast(pods), c.Blast);
    }
}

TEST_F(StatsTest, ValueCountsOptionsAndWorkingPodsIn32Bits) {
    struct Case {
        ShipSketch Ship;
        std::int32_t Value;
    };
    // Over the bare 5000, engine 2 adds 3000, the booster 7000 and the robots 5000. Damaged and
    // spent pods add nothing, so "Cc" is 5000 + 500. The last row, 58000, is more than a signed
    // 16-bit number can hold.
    const Case cases[] = {
        {{""}, 5000},
        {{"", 2}, 8000},
        {{"", 1, true}, 12000},
        {{"", 1, false, true}, 10000},
        {{"Cc"}, 5500},
        {{"J+"}, 7000},
        {{"XIOOOOWWW", 2, true, true}, 58000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ship.Pods);
        EXPECT_EQ(ShipValue(MakeShip(c.Ship)), c.Value);
    }
}
