/*
 * Checks how new ships come into being: which slot they take, how they are loaded, where they
 * land, what they are called and who pays. Each test starts with a starbase of player 1 in slot 1
 * at (10, -20) and a counter installed as the no-room notice. NewShip is called directly for the
 * building rules, and PurchaseShip on top of it for the money. Both report slot 0 when nothing was
 * built.
 */
#include "rules/ships/construction.h"

#include "rules/core/random.h"
#include "rules/ships/classes.h"
#include "rules/ships/stats.h"
#include "ship_helpers.h"
#include "support/fixtures.h"

#include <set>

namespace {

// Lives at file level because the notice is a plain function that cannot carry a fixture pointer;
// SetUp zeroes it for each test.
int TonesSounded = 0;
void CountTone() {
    ++TonesSounded;
}

} // namespace

class ConstructionTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        TonesSounded = 0;
        SetNoRoomNotice(CountTone);
        PlaceBase(1, 10, -20);
    }
    // The notice is installed outside the fixture and would outlast it, so it is taken out again
    // here.
    void TearDown() override { SetNoRoomNotice(nullptr); }

    ShipRecord& Slot(int s) { return Game.Players[1].Ships[s]; }
    void PlaceBase(int s, int x, int y) {
        ShipRecord& base = Slot(s);
        base.InUse = true;
        base.IsStarBase = true;
        base.LocX = static_cast<std::int16_t>(x);
        base.LocY = static_cast<std::int16_t>(y);
    }
    // Only the in-use flag is set, which is enough to leave no slot for NewShip.
    void FillTable() {
        for (int s = 1; s <= MaxShips; ++s) {
            Slot(s).InUse = true;
        }
    }
};

TEST_F(ConstructionTest, NewShipTakesTheLowestFreeSlotAndClearsItsStaleData) {
    for (int s = 2; s <= 6; ++s) {
        Slot(s).InUse = true;
    }
    // Slots 1 to 6 are taken, then 4 is freed with leftovers in it, so a field that NewShip fails
    // to reset shows up below.
    ShipRecord& stale = Slot(4);
    stale.InUse = false;
    stale.IsStarBase = true;
    stale.Cloaked = true;
    stale.MineLaying = true;
    stale.TorpedoFiring = true;
    stale.FlotillaLeader = true;
    stale.RepairedThisTurn = true;
    stale.Flotilla = 3;
    stale.AtcEngagements = 2;
    stale.Cargo = 250;
    stale.TargetX = 7;
    stale.PodReload[3] = 5;

    int slot = NewShip(1, 1, "LC", 2, true, true);
    ASSERT_EQ(slot, 4);
    const ShipRecord& ship = Slot(4);
    EXPECT_TRUE(ship.InUse);
    EXPECT_FALSE(ship.IsStarBase);
    EXPECT_EQ(ship.Pods, "LC");
    EXPECT_EQ(ship.Armor, MaxArmor(ship.Pods));
    EXPECT_EQ(ship.EngineType, 2);
    EXPECT_TRUE(ship.Booster);
    EXPECT_TRUE(ship.RobotCrew);
    EXPECT_EQ(ship.Cargo, 0);
    EXPECT_EQ(ship.TargetX, 0);
    EXPECT_EQ(ship.TargetY, 0);
    EXPECT_EQ(ship.Flotilla, 0);
    EXPECT_EQ(ship.AtcEngagements, 0);
    EXPECT_FALSE(ship.Cloaked || ship.MineLaying || ship.TorpedoFiring || ship.FlotillaLeader ||
                 ship.RepairedThisTurn);
    for (std::uint8_t reload : ship.PodReload) {
        EXPECT_EQ(reload, 0);
    }
    EXPECT_TRUE(ship.AnyStar);
    EXPECT_TRUE(ship.AnyBase);
    EXPECT_TRUE(ship.AutoMine);
    // It heads for its starbase and delivers there.
    EXPECT_EQ(ship.DestX, 10);
    EXPECT_EQ(ship.DestY, -20);
    EXPECT_EQ(ship.MineBaseX, 10);
    EXPECT_EQ(ship.MineBaseY, -20);
    EXPECT_EQ(ship.Name.View().substr(0, 4), "ISS ");
    // With 4 filled again, slots 1 to 6 are all in use and the next free one is 7.
    EXPECT_EQ(NewShip(1, 1, "S", 1, false, false), 7);
}

TEST_F(ConstructionTest, NewShipFillsHoldsTrimsAndCutsThePods) {
    struct Case {
        const char* Given;
        const char* Pods;
        int Torps, Mines;
        bool AutoMine;
    };
    // Working pods set the load: "OOK" holds 3 + 3 + 5 = 11 torpedoes and each "W" 10 mines, while
    // cargo starts empty. AutoMine needs a working cargo pod, so "cL" goes without. Blanks and
    // backspaces around the pods are dropped, and twelve pods are cut to nine.
    const Case cases[] = {
        {"OOK", "OOK", 11, 0, false},
        {"WW", "WW", 0, 20, false},
        {" \bCW \b", "CW", 0, 10, true},
        {"cL", "cL", 0, 0, false},
        {"CCCCCCCCCCCC", "CCCCCCCCC", 0, 0, true},
        {"", "", 0, 0, false},
    };
    for (const Case& c : cases) {
        int slot = NewShip(1, 1, c.Given, 1, false, false);
        ASSERT_GT(slot, 0);
        const ShipRecord& ship = Slot(slot);
        SCOPED_TRACE(c.Given);
        EXPECT_EQ(ship.Pods, c.Pods);
        EXPECT_EQ(ship.Torps, c.Torps);
        EXPECT_EQ(ship.Mines, c.Mines);
        EXPECT_EQ(ship.Cargo, 0);
        EXPECT_EQ(ship.AutoMine, c.AutoMine);
        EXPECT_EQ(ship.Armor, MaxArmor(ship.Pods));
    }
}

TEST_F(ConstructionTest, NewShipLandsWithinFourOfItsBaseInsideTheField) {
    struct Case {
        int X, Y, MinX, MaxX, MinY, MaxY;
    };
    // Four squares either way, held within -59..59: a base at x = 58 gives 54 to 59 instead of 54
    // to 62.
    const Case cases[] = {
        {0, 0, -4, 4, -4, 4}, {58, -59, 54, 59, -59, -55}, {-57, 59, -59, -53, 55, 59}};
    for (const Case& c : cases) {
        PlaceBase(1, c.X, c.Y);
        std::set<int> xs, ys;
        // Both ends of each range must turn up, not merely bound the results; with nine offsets to
        // draw from, 400 tries make a miss practically impossible.
        for (int i = 0; i < 400; ++i) {
            for (int s = 2; s <= MaxShips; ++s) {
                Slot(s).InUse = false;
            }
            const ShipRecord& ship = Slot(NewShip(1, 1, "C", 1, false, false));
            xs.insert(ship.LocX);
            ys.insert(ship.LocY);
        }
        EXPECT_EQ(*xs.begin(), c.MinX);
        EXPECT_EQ(*xs.rbegin(), c.MaxX);
        EXPECT_EQ(*ys.begin(), c.MinY);
        EXPECT_EQ(*ys.rbegin(), c.MaxY);
    }
}

TEST_F(ConstructionTest, NewShipDrawsXThenYThenTheName) {
    // Replays the generator by hand from the same seed. A change in the order or number of draws
    // inside NewShip breaks the match, and with it every sequence that depends on a seed.
    SeedRandom(99);
    int dx = Random(9) - 4;
    int dy = Random(9) - 4;
    int name = Random(100);
    SeedRandom(99);
    const ShipRecord& ship = Slot(NewShip(1, 1, "L", 1, false, false));
    EXPECT_EQ(ship.LocX, 10 + dx);
    EXPECT_EQ(ship.LocY, -20 + dy);
    EXPECT_EQ(ship.Name.Str(), std::string("ISS ") + ShipNames[static_cast<std::size_t>(name)]);
}

TEST_F(ConstructionTest, AFullTableBuildsNothingAndSoundsTheTone) {
    FillTable();
    ShipRecord before = Slot(50);
    EXPECT_EQ(NewShip(1, 1, "L", 1, false, false), 0);
    EXPECT_EQ(TonesSounded, 1);
    EXPECT_EQ(Slot(50).Name, before.Name.View());
    SetNoRoomNotice(nullptr); // no speaker installed: still refused quietly
    EXPECT_EQ(NewShip(1, 1, "L", 1, false, false), 0);
}

TEST_F(ConstructionTest, PurchasePaysOnlyForABuiltShip) {
    ShipRecord design = MakeShip({"LC", 2});
    std::int32_t price = ShipPrice(design);
    // 9500 in all; the cases below stand one credit under it and exactly on it.
    ASSERT_EQ(price, 5000 + 3000 + 1000 + 500);
    PlayerRecord& player = Game.Players[1];

    player.Money = price - 1;
    // Starts at a value that is no valid answer, so the 0 below proves that a refused purchase
    // writes the slot too.
    int slot = -1;
    EXPECT_EQ(PurchaseShip(1, 1, design, &slot), PurchaseResult::CannotAfford);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(player.Money, price - 1);
    EXPECT_FALSE(Slot(2).InUse);

    player.Money = price; // exactly enough
    EXPECT_EQ(PurchaseShip(1, 1, design, &slot), PurchaseResult::Bought);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(player.Money, 0);
    EXPECT_EQ(Slot(2).Pods, "LC");
    EXPECT_EQ(Slot(2).EngineType, 2);

    FillTable();
    // Far more than the price, so the full table is the sole reason for the refusal.
    player.Money = 100000;
    EXPECT_EQ(PurchaseShip(1, 1, design, &slot), PurchaseResult::NoRoom);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(player.Money, 100000);
}

TEST_F(ConstructionTest, AFullFleetBearsOneHundredDifferentNames) {
    for (std::uint64_t seed : {1U, 2U, 3U}) {
        SeedRandom(seed);
        for (int s = 2; s <= MaxShips; ++s) {
            Slot(s).InUse = false;
            // Freed slots still count when a name is checked for duplicates, so the names of the
            // previous round must go as well.
            Slot(s).Name = "";
        }
        while (NewShip(1, 1, "C", 1, false, false) != 0) {
        }
        std::set<std::string> names;
        for (int s = 1; s <= MaxShips; ++s) {
            names.insert(Slot(s).Name.Str());
        }
        // The starbase in slot 1 counts with its own name, next to 99 built ships.
        EXPECT_EQ(names.size(), 100U);
    }
}
