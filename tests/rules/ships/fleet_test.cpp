/*
 * Checks the counts of a player's ships by kind and the player's 32-bit score against small
 * hand-built fleets. The tests put ships into slots of player 3 through Add and then query
 * functions that take only a player number and work on the global Game. A FleetCounts built once
 * and fed ship by ship must agree with a fresh count of the table.
 */
#include "rules/ships/fleet.h"

#include "rules/ships/stats.h"
#include "ship_helpers.h"
#include "support/fixtures.h"

#include <utility>

class FleetTest : public GameTest {
  protected:
    // Overwrites the whole slot and gives the ship full armour. A starbase takes its armour from
    // the settings, so BaseHitPoints must be set before this call.
    ShipRecord& Add(int slot, const char* pods, bool starBase = false) {
        ShipRecord& ship = Game.Players[3].Ships[slot];
        ship = MakeShip({pods});
        ship.IsStarBase = starBase;
        ship.Armor = starBase ? Game.Settings.BaseHitPoints : MaxArmor(ship.Pods);
        return ship;
    }
};

TEST_F(FleetTest, CountsSortShipsByKind) {
    Add(1, "MLP", true); // a firing starbase is no weapon ship
    Add(2, "CL");        // cargo beats weapons
    Add(3, "W");         // a mine layer is a weapon ship
    Add(4, "L");
    Add(5, "cL"); // a damaged cargo pod is no cargo pod
    Add(6, "SS");
    Add(7, "BOO");
    ShipRecord& stale = Add(9, "CCC", true);
    stale.InUse = false; // free slots count for nothing
    EXPECT_EQ(StarBaseCount(3), 1);
    // The starbase is one of the seven. "SS" and "BOO" count here too, but as neither cargo nor
    // weapon ships.
    EXPECT_EQ(ShipCount(3), 7);
    EXPECT_EQ(CargoShipCount(3), 1);
    EXPECT_EQ(WeaponShipCount(3), 3);
    EXPECT_EQ(ShipCount(4), 0);

    // The counts in one pass, and kept up to date ship by ship, agree.
    FleetCounts fleet(3);
    EXPECT_EQ(fleet.Ships, 7);
    EXPECT_EQ(fleet.CargoShips, 1);
    EXPECT_EQ(fleet.WeaponShips, 3);
    // Each ship enters the table and the running counts together. "CCX" makes cargo ships 2, "PPL"
    // and "cW" make weapon ships 5, and "A" raises only the total.
    for (const auto& [slot, pods] : {std::pair{10, "CCX"}, {11, "PPL"}, {12, "cW"}, {13, "A"}}) {
        fleet.Add(Add(slot, pods));
    }
    EXPECT_EQ(fleet.Ships, ShipCount(3));
    EXPECT_EQ(fleet.CargoShips, CargoShipCount(3));
    EXPECT_EQ(fleet.WeaponShips, WeaponShipCount(3));
    EXPECT_EQ(fleet.WeaponShips, 5);
}

TEST_F(FleetTest, ScoreIsMoneyPlusWorthLessRepairs) {
    struct Case {
        const char* What;
        const char* Pods;
        bool StarBase;
        int ArmorBelowFull;
        int Cargo;
        int HitPoints;
        std::int32_t Money;
        std::int32_t Score;
    };
    // An intact "CL" is worth 6500: cargo of 300 makes it 6800, and one missing armour point costs
    // 1500, leaving 5000. At the money cap, 2147483647 + 6800 - 4294967296 = -2147476849.
    const Case cases[] = {
        {"full starbase", "SS", true, 0, 0, 60, 12345, 12345},
        {"negative money", "SS", true, 0, 0, 60, -3000, -3000},
        {"battered starbase", "SS", true, 100, 0, 150, 0, -50000},
        {"ship with cargo", "CL", false, 0, 300, 60, 0, 6800},
        {"damaged armour", "CL", false, 1, 0, 60, 0, 5000},
        {"damaged pod", "Cc", false, 0, 0, 60, 0, 4000},
        {"both at once cost 1500", "cl", false, 2, 0, 60, 0, 3500},
        {"spent jump pod is no damage", "J+", false, 0, 0, 60, 0, 7000},
        // A 32-bit score, as it always was: past its ends it wraps.
        {"money at its cap wraps", "CL", false, 0, 300, 60, 2147483647, -2147476849},
        {"money at its floor wraps", "SS", true, 100, 0, 150, -2147483647 - 1, 2147433648},
    };
    for (const Case& c : cases) {
        Game = GameState{};
        ApplyDefaults();
        Game.Settings.BaseHitPoints = static_cast<std::int16_t>(c.HitPoints);
        ShipRecord& ship = Add(1, c.Pods, c.StarBase);
        ship.Armor = static_cast<std::int16_t>(ship.Armor - c.ArmorBelowFull);
        ship.Cargo = static_cast<std::int16_t>(c.Cargo);
        Game.Players[3].Money = c.Money;
        EXPECT_EQ(PlayerScore(3), c.Score) << c.What;
    }
}

TEST_F(FleetTest, FreeSlotsAndSoundBasesAddNothing) {
    // Counted by mistake, this ship would raise the score and the armourless base below would
    // lower it.
    ShipRecord& stale = Add(1, "XXX");
    stale.InUse = false;
    ShipRecord& weak = Add(2, "SS", true);
    weak.InUse = false;
    weak.Armor = 0;
    Add(3, "SS", true);
    Game.Players[3].Money = 777;
    EXPECT_EQ(PlayerScore(3), 777);
}
