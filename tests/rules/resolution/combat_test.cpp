/*
 * Tests gunfire, damage and bomb blasts by arranging a few ships, letting them fight and reading
 * both the ship records and the events noted by the recording view. Where chance decides, a test
 * seeds the generator, makes the expected draws itself, seeds it again with the same value and
 * runs the rules, so an added, dropped or reordered draw breaks the prediction. Even choice among
 * targets is checked by counting over many trials instead. Loops call SetUp by hand where one case
 * must not leave ships or settings to the next.
 */
#include "rules/core/random.h"
#include "rules/resolution/combat.h"
#include "rules/resolution/movement.h"
#include "rules/resolution/occupancy.h"
#include "rules/resolution/resolution_fixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using CombatTest = ResolutionTest;

// Six targeters: every laser shot hits.
constexpr const char* SureLaser = "LTTTTTT";

// The gunfire of one ship, with the table of where ships stand made from the
// records as a movement pass makes it.
bool Fire(int player = 1, int slot = 1) {
    static Occupancy occupancy; // large: kept off the stack
    // The table outlives the call, and tests add and destroy ships in between, so it has to be
    // rebuilt from the records before each use.
    occupancy.Update();
    bool combat = false;
    FireWeapons(player, slot, combat, occupancy);
    return combat;
}

TEST_F(CombatTest, TheNearestEnemyInReachIsShot) {
    AddShip(1, 1, SureLaser, 0, 0);
    // The farther ship has the lower slot, so taking the first enemy in reach instead of the
    // nearest would fail here.
    ShipRecord& far = AddTarget(2, 1, 3, 0);
    ShipRecord& near = AddTarget(2, 2, 0, 2);
    EXPECT_TRUE(Fire());
    EXPECT_EQ(far.Armor, 100);
    EXPECT_EQ(near.Armor, 98);
}

TEST_F(CombatTest, ATieAtTheSmallestDistanceIsDrawnEvenly) {
    int firstChosen = 0;
    const int trials = 400;
    for (int n = 0; n < trials; ++n) {
        // Adding the same slots again puts both targets back to full armour. The generator is not
        // reseeded, so each trial makes a fresh draw.
        AddShip(1, 1, SureLaser, 0, 0);
        ShipRecord& a = AddTarget(2, 1, 2, 0);
        AddTarget(2, 2, 0, -2);
        Fire();
        firstChosen += a.Armor < 100 ? 1 : 0;
    }
    // An even draw gives 200 on average with a standard deviation of 10, so both limits lie five
    // deviations out.
    EXPECT_GT(firstChosen, 150);
    EXPECT_LT(firstChosen, 250);
}

TEST_F(CombatTest, AnyNumberOfTiedTargetsIsDrawnFrom) {
    // Starbases are never pushed apart: 45 of them can share one square.
    int beyondForty = 0;
    // One base is shot per trial and slots 41 to 45 are 5 of the 45 candidates: 450 * 5 / 45 = 50.
    // A candidate list cut off at forty would leave the count at zero.
    for (int n = 0; n < 450; ++n) {
        AddShip(1, 1, SureLaser, 0, 0);
        for (int k = 1; k <= 45; ++k) {
            AddBase(2, k, 1, 0);
        }
        Fire();
        for (int k = 41; k <= 45; ++k) {
            beyondForty += Game.Players[2].Ships[k].Armor < Game.Settings.BaseHitPoints ? 1 : 0;
        }
    }
    EXPECT_GT(beyondForty, 25); // about 50 expected
    EXPECT_LT(beyondForty, 80);
}

TEST_F(CombatTest, OnlyVisibleEnemiesInReachOfAShooterThatMayFireAreShot) {
    struct Case {
        const char* What;
        std::function<void(ResolutionTest&, ShipRecord& shooter)> Arrange;
        bool Fires;
    };
    // Reach is measured on the larger axis: (4, -4) is a distance of 4 and is shot at, (5, 0) is 5
    // and is not.
    const Case cases[] = {
        {"enemy 4 away on both axes", [](auto& t, auto&) { t.AddTarget(2, 1, 4, -4); }, true},
        {"enemy 5 away on one axis", [](auto& t, auto&) { t.AddTarget(2, 1, 5, 0); }, false},
        {"team mate",
         [](auto& t, auto&) {
             t.AddTarget(2, 1, 1, 0);
             Game.Players[2].Team = 1;
         },
         false},
        {"own ship", [](auto& t, auto&) { t.AddTarget(1, 2, 1, 0); }, false},
        {"cloaked enemy", [](auto& t, auto&) { t.AddTarget(2, 1, 1, 0).Cloaked = true; }, false},
        {"player beyond the players in the game", [](auto& t, auto&) { t.AddTarget(3, 1, 1, 0); },
         false},
        {"third player in a three-player game",
         [](auto& t, auto&) {
             Game.PlayersInGame = 3;
             t.AddTarget(3, 1, 1, 0);
         },
         true},
        {"cloaked shooter",
         [](auto& t, ShipRecord& s) {
             t.AddTarget(2, 1, 1, 0);
             s.Cloaked = true;
         },
         false},
        {"starbase shooter while bases cannot be shot",
         [](auto& t, ShipRecord& s) {
             t.AddTarget(2, 1, 1, 0);
             s.IsStarBase = true;
             Game.Settings.BasesCanBeShot = false;
         },
         false},
        {"starbase shooter while bases can be shot",
         [](auto& t, ShipRecord& s) {
             t.AddTarget(2, 1, 1, 0);
             s.IsStarBase = true;
         },
         true},
        {"starbase target while bases cannot be shot",
         [](auto& t, auto&) {
             // The setting silences a base's own guns but does not stop others from firing at it.
             // The row checks that a shot is made, not what it does to the base.
             t.AddTarget(2, 1, 1, 0).IsStarBase = true;
             Game.Settings.BasesCanBeShot = false;
         },
         true},
        {"no working weapon",
         [](auto& t, ShipRecord& s) {
             t.AddTarget(2, 1, 1, 0);
             // A lower-case letter is a damaged pod, so the laser is out, and the other two are no
             // weapons.
             s.Pods = "lCA";
         },
         false},
    };
    for (const Case& c : cases) {
        // Starts each row from fresh settings. The row where bases can be shot follows one that
        // turned the setting off and does not turn it on itself.
        SetUp();
        ShipRecord& shooter = AddShip(1, 1, SureLaser, 0, 0);
        c.Arrange(*this, shooter);
        EXPECT_EQ(Fire(), c.Fires) << c.What;
        // The blank in "Shot " keeps "ShotOver" from being counted.
        EXPECT_EQ(View.Count("Shot ") > 0, c.Fires) << c.What;
        EXPECT_EQ(View.Count("HideMouse"), 1) << c.What; // hidden whether it fires or not
    }
}

TEST_F(CombatTest, HitChancesFollowTargetersEcmAndCrew) {
    struct Case {
        const char* Pods;
        bool Robot;
        const char* TargetPods;
        int Chance, Damage;
    };
    // The chances are out of 12. A laser or P starts at 6 and an M at 4; each working T adds one,
    // a robot crew adds one and each working E on the target takes one away. PTT against E is 6 +
    // 2 - 1 = 7, and the robot's sure laser is 6 + 6 + 1 = 13.
    const Case cases[] = {
        {"L", false, "", 6, 2},
        {"M", false, "", 4, 3},
        {"PTT", false, "E", 7, 4},
        {"M", true, "Ae", 5, 3}, // a damaged ECM does nothing
        {SureLaser, true, "", 13, 2},
        {"M", false, "EEEEE", -1, 3},
        {"LTTTTT", false, "EEEEEE", 5, 2},
    };
    for (const Case& c : cases) {
        int hits = 0;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            SetUp();
            SeedRandom(seed);
            Random(1); // the target draw among one candidate
            int roll = Random(12);
            bool expected = c.Chance >= 0 && roll < c.Chance;
            // Rewinds the generator so that the rules repeat the two draws predicted above, first
            // the target and then the roll. Arranging the ships after this point must not draw
            // anything.
            SeedRandom(seed);
            ShipRecord& shooter = AddShip(1, 1, c.Pods, 0, 0);
            shooter.RobotCrew = c.Robot;
            ShipRecord& target = AddTarget(2, 1, 1, 1);
            target.Pods = c.TargetPods;
            Fire();
            bool hit = target.Armor == 100 - c.Damage;
            EXPECT_EQ(hit, expected) << c.Pods << " seed " << seed;
            // A shot takes the weapon's full damage or nothing; an amount in between would also
            // point to a second hit.
            EXPECT_TRUE(hit || target.Armor == 100) << c.Pods;
            hits += hit ? 1 : 0;
        }
        // The roll is 0 to 11, so a chance of 12 or more hits with all sixty seeds and one of 0 or
        // less with none.
        if (c.Chance >= 12) {
            EXPECT_EQ(hits, 60) << c.Pods;
        } else if (c.Chance <= 0) {
            EXPECT_EQ(hits, 0) << c.Pods;
        }
    }
}

TEST_F(CombatTest, WeaponsHoldFireOnceTheTargetIsDestroyed) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SetUp();
        SeedRandom(seed);
        Random(1);
        int shots = 0;
        bool destroyed = false;
        // Plays the fight ahead: three lasers, each hitting on a roll below 6, until one hits.
        // Rolls of 8 and 3, for instance, mean two shots and a destroyed target, and the third
        // laser never draws.
        while (shots < 3 && !destroyed) {
            ++shots;
            destroyed = Random(12) < 6;
        }
        SeedRandom(seed);
        AddShip(1, 1, "LALCL", 0, 0);
        // Armour 2 equals one laser hit, so the first hit destroys.
        ShipRecord& target = AddTarget(2, 1, -1, 0, 2);
        Fire();
        EXPECT_EQ(View.Count("Shot 1/1 at 0 0 -> ship 2/1 at -1 0"), shots) << "seed " << seed;
        EXPECT_EQ(View.Count("ShotOver"), shots);
        EXPECT_EQ(!target.InUse, destroyed) << "seed " << seed;
        EXPECT_EQ(View.Count("Pause"), shots);
    }
}

TEST_F(CombatTest, DamageDestroysAtZeroArmourAndSetsOffWorkingBombsOnly) {
    struct Case {
        const char* Pods;
        int Armor, Damage;
        bool Survives, Blasts;
    };
    // Armour 5 less 3 leaves 2 and the ship lives; 3 less 3 leaves 0, which already destroys it.
    // The last two rows differ in the bomb pod, working in one and damaged in the other.
    for (const Case& c : {Case{"", 5, 3, true, false}, Case{"", 3, 3, false, false},
                          Case{"B", 3, 4, false, true}, Case{"b", 1, 4, false, false}}) {
        SetUp();
        ShipRecord& ship = AddShip(2, 4, c.Pods, 0, 0);
        ship.Armor = static_cast<std::int16_t>(c.Armor);
        DamageShip(2, 4, c.Damage);
        EXPECT_EQ(bool(ship.InUse), c.Survives) << c.Pods << c.Armor;
        // Armour is not cut off at zero: 3 less 4 stays as -1 in the freed record.
        EXPECT_EQ(ship.Armor, c.Armor - c.Damage);
        EXPECT_EQ(View.Count("Destroyed ship 2/4 Test"), c.Survives ? 0 : 1);
        EXPECT_EQ(View.Count("Effect 1"), c.Survives ? 0 : 1);
        EXPECT_EQ(View.Count("Blast bombs 2/4 at 0 0") > 0, c.Blasts);
    }
}

TEST_F(CombatTest, EachBombPodMakesOneWaveThatSparesNoAllegiance) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SetUp();
        Game.Settings.BasesCanBeBombed = false;
        SeedRandom(seed);
        int enemyLoss = 0;
        int ownLoss = 0;
        for (int wave = 0; wave < 3; ++wave) {
            // Each wave draws one loss of 3 to 6 per harmed ship, in player order. The base is not
            // drawn for, since bases cannot be bombed here; a draw for it would shift the later
            // losses.
            enemyLoss += Random(4) + 3; // player 1 is scanned first
            ownLoss += Random(4) + 3;
        }
        SeedRandom(seed);
        ShipRecord& bomb = AddShip(2, 1, "BBB", 0, 0); // radius 3 / 2 + 1 = 2
        // Two away on both axes is still distance 2, so the corner of the blast square is hit.
        ShipRecord& enemy = AddTarget(1, 1, 2, 2);
        ShipRecord& base = AddBase(1, 3, 0, -2);
        ShipRecord& outside = AddTarget(1, 2, 3, 0);
        ShipRecord& own = AddTarget(2, 2, -2, 0);
        BombBlast(2, 1);
        EXPECT_FALSE(bomb.InUse);
        EXPECT_EQ(enemy.Armor, 100 - enemyLoss);
        EXPECT_EQ(own.Armor, 100 - ownLoss);
        EXPECT_EQ(base.Armor, Game.Settings.BaseHitPoints); // flashed but unharmed
        EXPECT_EQ(outside.Armor, 100);
        EXPECT_EQ(View.Count("Blast bombs 2/1 at 0 0"), 3);
        EXPECT_EQ(View.Count("BlastOver"), 3);
        EXPECT_EQ(View.Count("CaughtInBlast"), 9); // three ships in three waves
        EXPECT_EQ(View.Count("CaughtInBlast 1/3 at 0 -2"), 3);
        EXPECT_EQ(View.Count("Destroyed"), 1); // the bomb alone
    }
}

TEST_F(CombatTest, AWreckWithBombsExplodesInTheMiddleOfTheWaveThatDestroyedIt) {
    SeedRandom(3);
    // The order of these draws is the point of the test: the neighbour's loss comes first, then
    // its own two waves draw for the far ship before the first wave goes on.
    Random(4); // the neighbour's loss: at least 3, and it has 1 armour
    int farLoss = Random(4) + 3;
    farLoss += Random(4) + 3;
    SeedRandom(3);
    AddShip(2, 1, "B", 0, 0);                          // radius 1
    ShipRecord& neighbour = AddShip(1, 1, "BB", 1, 0); // radius 2
    neighbour.Armor = 1;
    // Three away from the first bomb and two from the neighbour, so only the neighbour's blast can
    // reach it.
    ShipRecord& far = AddTarget(1, 2, 3, 0);
    BombBlast(2, 1);

    EXPECT_FALSE(neighbour.InUse);
    EXPECT_EQ(far.Armor, 100 - farLoss);
    const std::vector<std::string> expected = {
        "Destroyed ship 2/1 Test (Kamikaze)", "Blast bombs 2/1 at 0 0", "Effect 3",
        "CaughtInBlast 1/1 at 1 0", "Destroyed ship 1/1 Test (Kamikaze)", "Effect 1",
        // the neighbour's two waves
        "Blast bombs 1/1 at 1 0", "Effect 3", "CaughtInBlast 1/2 at 3 0", "Effect 3", "BlastOver",
        "Blast bombs 1/1 at 1 0", "Effect 3", "CaughtInBlast 1/2 at 3 0", "Effect 3", "BlastOver",
        // back in the first wave: the wreck's hit is over, nobody is left in reach
        "HitOver", "Effect 3", "BlastOver"};
    EXPECT_EQ(View.Events, expected);
}

TEST_F(CombatTest, TheShooterCanDieInItsTargetsBlast) {
    ShipRecord& shooter = AddShip(1, 1, SureLaser, 0, 0);
    // A wave takes at least 3, so being caught in the blast one square away is certain death.
    shooter.Armor = 1;
    ShipRecord& target = AddShip(2, 1, "B", 1, 0);
    target.Armor = 2;
    // Combat is reported although the shooter is gone by the time the call returns.
    EXPECT_TRUE(Fire());
    EXPECT_FALSE(target.InUse);
    EXPECT_FALSE(shooter.InUse);
}

TEST_F(CombatTest, OneFightIsShownInTheOrderItHappens) {
    AddShip(1, 1, "LLTTTTTT", 0, 0);
    AddShip(2, 5, "", 2, -1).Armor = 2; // the first laser destroys it
    bool combat = false;
    // Runs a movement pass instead of Fire, so the key poll and the working display around the
    // fight are in the list too. The second laser leaves no event, because its target is already
    // destroyed.
    MoveShips(false, combat);
    EXPECT_TRUE(combat);
    const std::vector<std::string> expected = {
        "PollGameKeys",
        "HideMouse",
        "ShowFightAt 0 0",
        "ShowWorking",
        "OpenFire 1/1 at 0 0",
        "Shot 1/1 at 0 0 -> ship 2/5 at 2 -1, colour 12",
        "Effect 2",
        "Hit 2/5 at 2 -1",
        "Effect 1",
        "Destroyed ship 2/5 Test (Yacht)",
        "Effect 1",
        "HitOver",
        "ShotOver",
        "Pause",
        "ShowWorking",
    };
    EXPECT_EQ(View.Events, expected);
}

TEST_F(CombatTest, ShotColoursAreThoseOfTheWeapons) {
    AddShip(1, 1, "PLM", 0, 0);
    // With 1000 armour the target outlasts all three weapons; a destroyed one would end the fire
    // before each colour was seen.
    AddTarget(2, 1, 0, 1, 1000);
    Fire();
    ASSERT_EQ(View.Count("Shot "), 3);
    for (const char* colour : {"14", "12", "9"}) {
        // No seed is needed, because a shot is reported with its colour whether it hits or misses.
        EXPECT_EQ(View.Count(std::string("Shot 1/1 at 0 0 -> ship 2/1 at 0 1, colour ") + colour),
                  1);
    }
}

} // namespace
