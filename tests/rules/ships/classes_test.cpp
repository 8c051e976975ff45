#include "rules/ships/classes.h"

#include "rules/core/random.h"
#include "ship_helpers.h"
#include "support/fixtures.h"

#include <set>
#include <string>

using ClassesTest = GameTest;

TEST_F(ClassesTest, ClassNameFollowsTheRulesInOrder) {
    struct Case {
        const char* Pods;
        const char* Name;
    };
    const Case cases[] = {
        {"", "Yacht"}, // scout, then kamikaze, then yacht
        {"C", "Lt. Transport"},
        {"CCL", "Cargo Transport"},
        {"CCCCCC", "Hvy Freighter"},
        {"CCCCCLLLL", "Freighter"},
        {"CCCCCCC", "StarShip"}, // no row for seven cargo pods
        {"CCCCCCCLL", "StarShip"},
        {"L", "Ordinance Ship"},
        {"LLLLLCCCC", "Hvy Cruiser"},
        {"LLLLLLCCC", "Battleship"},
        {"PPPPPPP", "Hvy Battleship"},
        {"LMPLMPLM", "Weapons Platform"},
        {"LLLLLLLLL", "Weapons Platform"},
        {"CL", "Lt. Freighter Escort"},
        {"CCLL", "Hvy Freighter Escort"},
        {"LLLCCC", "MultiPurpose Cruiser"},
        {"CCCCLLLL", "MultiPurpose Cruiser"},
        {"AAA", "Small Scout"},
        {"BBS", "Fast Scout"},
        {"SSSS", "Explorer"},
        {"SSSSSS", "Science Vessel"},
        {"SSSSSSS", "StarShip"},
        {"BB", "Kamikaze"},
        {"B", "Kamikaze"},
        {"Bb", "Small Scout"}, // damaged pods count for the length only
        {"b", "Small Scout"},
        {"lC", "Lt. Transport"},
        {"cccLL", "Patrol Vessel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShipClassName(MakeShip({c.Pods})), c.Name) << c.Pods;
    }
}

TEST_F(ClassesTest, RandomNamesDrawEveryListEntry) {
    std::set<std::string> seen;
    for (int i = 0; i < 5000; ++i) {
        std::string name = RandomShipName();
        ASSERT_EQ(name.substr(0, 4), "ISS ");
        seen.insert(name.substr(4));
    }
    EXPECT_EQ(seen.size(), 100U);
    EXPECT_TRUE(seen.count("Antidisestablishment"));
    EXPECT_TRUE(seen.count("Osiris"));
    EXPECT_TRUE(seen.count("Skeleton"));
}

class UniqueNameTest : public GameTest {
  protected:
    // The name the next draw gives; the generator is put back where it was.
    std::string NextBase(std::uint64_t seed) {
        SeedRandom(seed);
        std::string base = RandomShipName();
        SeedRandom(seed);
        return base;
    }
    // A seed whose first draw is the wanted name.
    std::uint64_t SeedFor(const std::string& wanted) {
        for (std::uint64_t seed = 1;; ++seed) {
            SeedRandom(seed);
            if (RandomShipName() == wanted) {
                SeedRandom(seed);
                return seed;
            }
        }
    }
    ShipRecord& Slot(int s) { return Game.Players[2].Ships[s]; }
};

TEST_F(UniqueNameTest, TakenNamesGetTheFirstFreeNumber) {
    SeedFor("ISS Nova");
    Slot(5).Name = "ISS Nova";
    Slot(6).Name = "ISS Nova 2";
    EXPECT_EQ(UniqueShipName(2, 10), "ISS Nova 3");

    // Another player's names do not count.
    SeedFor("ISS Nova");
    Game.Players[1].Ships[1].Name = "ISS Zeus";
    EXPECT_EQ(UniqueShipName(3, 10), "ISS Nova");
}

TEST_F(UniqueNameTest, OnlyOtherSlotsCountButFreedSlotsDo) {
    std::string base = NextBase(77);
    Slot(10).Name = base; // the slot being named
    EXPECT_EQ(UniqueShipName(2, 10), base);

    NextBase(77);
    Slot(40).InUse = false;
    Slot(40).Name = base; // a freed slot keeps its name
    EXPECT_EQ(UniqueShipName(2, 10), base + " 2");
}

TEST_F(UniqueNameTest, LongNamesMakeRoomForTheirNumber) {
    // "ISS Antidisestablishment" fills 24 of the 25 characters: cutting " 2"
    // would leave every later duplicate the same stored name.
    SeedFor("ISS Antidisestablishment");
    Slot(1).Name = "ISS Antidisestablishment";
    std::string second = UniqueShipName(2, 2);
    EXPECT_EQ(second, "ISS Antidisestablishmen 2");
    Slot(2).Name = second;
    SeedFor("ISS Antidisestablishment");
    EXPECT_EQ(UniqueShipName(2, 3), "ISS Antidisestablishmen 3");
}

TEST_F(UniqueNameTest, AFullTableOfOneNameStaysUnique) {
    // Every slot bears the same base with the numbers up to 100 in use:
    // the last slot still gets a fresh, storable name.
    for (const char* wanted : {"ISS Antidisestablishment", "ISS Bob", "ISS GoodShip Lollie Pop"}) {
        std::set<std::string> names;
        for (int s = 1; s <= MaxShips; ++s) {
            SeedFor(wanted);
            std::string name = UniqueShipName(2, s);
            ASSERT_LE(name.size(), NameString::Capacity) << name;
            Slot(s).Name = name;
            names.insert(Slot(s).Name.Str());
        }
        EXPECT_EQ(names.size(), 100U) << wanted;
        for (int s = 1; s <= MaxShips; ++s) {
            Slot(s).Name = "";
        }
    }
}
