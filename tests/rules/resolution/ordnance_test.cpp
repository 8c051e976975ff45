/*
 * Checks the rules for mines and torpedoes, from laying and launching through flight and blast to
 * the pods that shoot torpedoes down. Each test sets up a small position in the shared Game, runs
 * a rule function on it, and compares the records left behind, in some tests also the events noted
 * in View. LayMine and ServiceTorpedoes put records into a player's ordnance slots, and
 * ResolveOrdnance then ages, flies and explodes them. Where a result is random, the test seeds the
 * generator, draws the expected numbers itself, seeds again with the same value and runs the rule,
 * so the order of the draws is tested too. Tests that loop over cases or seeds call SetUp again to
 * start each round from a fresh game.
 */
#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/resolution/movement.h"
#include "rules/resolution/ordnance.h"
#include "rules/resolution/resolution_fixture.h"
#include "rules/ships/stats.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using OrdnanceTest = ResolutionTest;

// Slots are numbered from 1. The reference points into Game itself, so tests use it both to plant
// records and to read what a rule left there.
OrdnanceRecord& Slot(int player, int slot) {
    return Game.Players[player].Ordnance[slot];
}

int CountKind(int player, int kind) {
    int n = 0;
    for (const OrdnanceRecord& o : Game.Players[player].Ordnance) {
        n += o.Kind == kind ? 1 : 0;
    }
    return n;
}

// The flag starts out false, so the answer tells whether this one step reported combat, not an
// earlier one.
bool ResolveOrdnanceStep() {
    bool combat = false;
    ResolveOrdnance(combat);
    return combat;
}

TEST_F(OrdnanceTest, AMineLayerLeavesOneMinePerTurnUnderItself) {
    ShipRecord& layer = AddShip(1, 1, "W", 5, 5);
    layer.MineLaying = true;
    layer.Mines = 3;
    // One turn more than there are mines: the fourth call finds the layer empty and must neither
    // add a mine nor take the count below 0.
    for (int turn = 0; turn < 4; ++turn) {
        LayMine(1, 1);
    }
    EXPECT_EQ(layer.Mines, 0);
    EXPECT_EQ(CountKind(1, OrdnanceMine), 3);
    EXPECT_EQ(Slot(1, 1).LocX, 5); // the first stays on the layer's square
    EXPECT_EQ(Slot(1, 1).LocY, 5);
    // Laying leaves the age at 0. Only ResolveOrdnance ages a mine, and that 0 is how it later
    // knows a mine as newly laid.
    EXPECT_EQ(Slot(1, 1).Age, 0);
    // the later ones were pushed off: a small cluster, no two on one square
    for (int a = 1; a <= 3; ++a) {
        EXPECT_LE(AxisDistance(Slot(1, a).LocX, Slot(1, a).LocY, 5, 5), 2);
        for (int b = a + 1; b <= 3; ++b) {
            EXPECT_FALSE(Slot(1, a).LocX == Slot(1, b).LocX && Slot(1, a).LocY == Slot(1, b).LocY);
        }
    }
}

// Each case starts from a layer that could lay a mine and takes away one condition, so a failure
// points at that condition alone.
TEST_F(OrdnanceTest, NoMineIsLaidWithoutOrderPodMinesOrAFreeSlot) {
    struct Case {
        const char* What;
        std::function<void(ShipRecord&)> Spoil;
    };
    const Case cases[] = {
        {"not laying", [](ShipRecord& s) { s.MineLaying = false; }},
        {"damaged pod", [](ShipRecord& s) { s.Pods = "w"; }},
        {"no mines", [](ShipRecord& s) { s.Mines = 0; }},
        {"wreck", [](ShipRecord& s) { s.InUse = false; }},
        {"sixty mines out",
         [](ShipRecord&) {
             // Mines may use only slots 1 to MaxMineSlots. With all of them taken, a further mine
             // must not spill into slot 61, which is kept for torpedoes.
             for (int j = 1; j <= MaxMineSlots; ++j) {
                 Slot(1, j).Kind = OrdnanceMine;
             }
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        ShipRecord& layer = AddShip(1, 1, "W", 5, 5);
        layer.MineLaying = true;
        layer.Mines = 3;
        c.Spoil(layer);
        // Counted after Spoil, because the last case puts mines out itself: there the count must
        // stay at its full 60, in the others at 0.
        int before = CountKind(1, OrdnanceMine);
        LayMine(1, 1);
        EXPECT_EQ(CountKind(1, OrdnanceMine), before) << c.What;
        EXPECT_EQ(Slot(1, 61).Kind, OrdnanceFree) << c.What;
    }
}

TEST_F(OrdnanceTest, TorpedoesStillLaunchIntoTheLastFourSlotsWhenMinesFillTheRest) {
    for (int j = 1; j <= MaxMineSlots; ++j) {
        Slot(1, j).Kind = OrdnanceMine;
    }
    ShipRecord& ship = AddShip(1, 1, "O", 0, 0);
    ship.TorpedoFiring = true;
    ship.Torps = 3;
    ship.TargetX = 30;
    ship.TargetY = -10;
    ServiceTorpedoes(1, 1);
    EXPECT_EQ(Slot(1, 61).Kind, OrdnanceTorpedo);
    EXPECT_EQ(ship.Torps, 2);
    // The stored target is the ordered one plus a scatter of up to 4 on each axis: x from 26 to
    // 34, y from -14 to -6.
    EXPECT_LE(std::abs(Slot(1, 61).TargetX - 30), 4);
    EXPECT_LE(std::abs(Slot(1, 61).TargetY + 10), 4);
    // A tube that has just fired stands at 5 at the end of the same call, as the countdown comes
    // before the launch.
    EXPECT_EQ(ship.PodReload[1], 5);
}

// One launch a turn at most, although both tubes are ready at the start. Tube 3 fires on turn 1
// and is set to 5; turns 2 to 5 bring it down to 1, and turn 6 brings it to 0 and fires it again.
// Tube 1 follows the same cycle one turn later, which gives launches on turns 1, 2, 6, 7, 11 and
// 12.
TEST_F(OrdnanceTest, EachTubeFiresOnceInFiveTurnsHighestPositionFirst) {
    ShipRecord& ship = AddShip(1, 1, "OAO", 0, 0);
    ship.TorpedoFiring = true;
    ship.Torps = 20;
    std::vector<int> launches;
    std::vector<int> tubes;
    for (int turn = 1; turn <= 12; ++turn) {
        int before = ship.Torps;
        int reload3 = ship.PodReload[3];
        ServiceTorpedoes(1, 1);
        if (ship.Torps < before) {
            launches.push_back(turn);
            // The tube is told by its reload: if position 3 jumped to 5 in this call, it fired. On
            // turn 2 it goes from 5 to 4, so the torpedo came from position 1.
            tubes.push_back(ship.PodReload[3] == 5 && reload3 != 5 ? 3 : 1);
        }
    }
    EXPECT_EQ(launches, (std::vector<int>{1, 2, 6, 7, 11, 12}));
    EXPECT_EQ(tubes, (std::vector<int>{3, 1, 3, 1, 3, 1}));
}

TEST_F(OrdnanceTest, ReloadsCountDownWithinThePodsOnEveryShipFiringOrNot) {
    struct Case {
        const char* What;
        bool InUse;
        bool Firing;
    };
    // The same slot is filled anew for each case without a SetUp between, so every field the test
    // depends on is set again below.
    for (const Case& c : {Case{"firing", true, true}, Case{"holding fire", true, false},
                          Case{"a wreck", false, true}}) {
        SCOPED_TRACE(c.What);
        ShipRecord& ship = AddShip(1, 1, "OLO", 0, 0);
        ship.InUse = c.InUse;
        ship.TorpedoFiring = c.Firing;
        ship.Torps = 9;
        // A damaged tube still counts down; a reload past the length stays.
        ship.Pods = "oLO";
        ship.PodReload[1] = 2;
        ship.PodReload[2] = 0;
        ship.PodReload[3] = 5;
        // The pod string is three long, so position 9 lies past its end and must not be counted
        // down.
        ship.PodReload[9] = 4;
        ServiceTorpedoes(1, 1);
        EXPECT_EQ(ship.PodReload[1], 1);
        EXPECT_EQ(ship.PodReload[2], 0);
        EXPECT_EQ(ship.PodReload[3], 4);
        EXPECT_EQ(ship.PodReload[9], 4);
        EXPECT_EQ(ship.Torps, 9); // no tube was ready
    }
}

// The two draws are made here first, x before y, and then replayed by the launch. This holds only
// while neither AddShip nor ServiceTorpedoes draws a number ahead of them.
TEST_F(OrdnanceTest, TheScatterAroundTheTargetSpansFourSquaresEachWay) {
    int lowest = 99;
    int highest = -99;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        SetUp();
        SeedRandom(seed);
        int ex = Random(9) - 4;
        int ey = Random(9) - 4;
        SeedRandom(seed);
        ShipRecord& ship = AddShip(1, 1, "O", 0, 0);
        ship.TorpedoFiring = true;
        ship.Torps = 1;
        ship.TargetX = 10;
        ship.TargetY = 10;
        ServiceTorpedoes(1, 1);
        EXPECT_EQ(Slot(1, 1).TargetX, 10 + ex);
        EXPECT_EQ(Slot(1, 1).TargetY, 10 + ey);
        // The equality checks alone would pass if the extremes never came up. Over 200 seeds both
        // ends of the x scatter, -4 and 4, must be seen.
        lowest = std::min(lowest, ex);
        highest = std::max(highest, ex);
    }
    EXPECT_EQ(lowest, -4);
    EXPECT_EQ(highest, 4);
}

TEST_F(OrdnanceTest, LoadersHandTheirSurplusToNearbyTorpedoShipsLowestSlotFirst) {
    struct Case {
        const char* What;
        int LoaderTorps;
        int LoaderAfter, SecondAfter, ThirdAfter;
    };
    // The loader (slot 1, "KO", holds 8) keeps 3 for its own tube. Slot 2 ("O",
    // holds 3) has 1, slot 3 ("OO", holds 6) has none, slot 4 is 5 away.
    const Case cases[] = {
        {"surplus 5, loader full", 8, 3, 3, 3},
        // The loader has room itself: filling itself changes nothing but uses
        // up 2 of its surplus of 3.
        {"surplus 3, loader not full", 6, 5, 2, 0},
        {"no surplus", 3, 3, 1, 0},
    };
    // With 8 aboard, 5 are spare: slot 2 takes 2 to reach 3, slot 3 gets the other 3, and the
    // loader ends on 3. With 6 aboard, 3 are spare: the loader's own room uses up 2 with no change
    // to its count, so slot 2 gets the last one and the loader ends on 5.
    for (const Case& c : cases) {
        SetUp();
        AddShip(1, 1, "KO", 0, 0).Torps = static_cast<std::int16_t>(c.LoaderTorps);
        // Reach is counted on the larger axis offset, so the corner (4, -4) is still within 4,
        // while slot 4 at (5, 0) is not.
        AddShip(1, 2, "O", 4, -4).Torps = 1;
        AddShip(1, 3, "OO", -1, 2);
        AddShip(1, 4, "O", 5, 0);
        AddShip(2, 1, "O", 1, 1); // not ours
        ServiceTorpedoes(1, 1);
        EXPECT_EQ(Game.Players[1].Ships[1].Torps, c.LoaderAfter) << c.What;
        EXPECT_EQ(Game.Players[1].Ships[2].Torps, c.SecondAfter) << c.What;
        EXPECT_EQ(Game.Players[1].Ships[3].Torps, c.ThirdAfter) << c.What;
        EXPECT_EQ(Game.Players[1].Ships[4].Torps, 0) << c.What;
        EXPECT_EQ(Game.Players[2].Ships[1].Torps, 0) << c.What;
    }
}

// The receiver is 6 away from where the loader starts but only 3 from the hole. It would be in
// reach if the loader still handed out torpedoes after its move, so the 0 shows that a lost ship
// is skipped.
TEST_F(OrdnanceTest, ALoaderLostInABlackHoleHandsOutNothing) {
    PlaceHole(8, 3, 0);
    ShipRecord& loader = AddShip(1, 1, "K", 0, 0);
    loader.Torps = 5;
    loader.DestX = 3;
    ShipRecord& receiver = AddShip(1, 2, "O", 6, 0);
    bool combat = false;
    MoveShips(false, combat);
    EXPECT_FALSE(loader.InUse);
    EXPECT_EQ(receiver.Torps, 0);
}

TEST_F(OrdnanceTest, MinesGoOffUnderEnemyAndAlliedShipsButNeverTheirOwnersOrStarBases) {
    struct Case {
        const char* What;
        int MineOwner;
        bool AlliedOwner, StarBase;
        int ShipX, ShipY;
        bool Explodes;
    };
    const Case cases[] = {
        {"enemy mine diagonal next to the ship", 2, false, false, 1, 1, true},
        {"enemy mine two away", 2, false, false, 2, 0, false},
        {"own mine", 1, false, false, 0, 0, false},
        {"ally's mine", 2, true, false, 0, 1, true},
        {"under a starbase", 2, false, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.AlliedOwner) {
            Game.Players[2].Team = 1;
        }
        // An age above 0 keeps the mine where it is put. A new mine could be pushed off its square
        // first, and the distances in the cases would no longer hold.
        PlaceOrdnance(c.MineOwner, 5, OrdnanceMine, 0, 0, 0, 0).Age = 10;
        ShipRecord& ship =
            c.StarBase ? AddBase(1, 1, c.ShipX, c.ShipY) : AddShip(1, 1, "", c.ShipX, c.ShipY);
        int armor = ship.Armor;
        // Three things must agree: the combat flag, the mine's slot being freed, and the ship
        // losing armor. When the mine stays quiet, none of them may change.
        EXPECT_EQ(ResolveOrdnanceStep(), c.Explodes) << c.What;
        EXPECT_EQ(Slot(c.MineOwner, 5).Kind, c.Explodes ? OrdnanceFree : OrdnanceMine) << c.What;
        EXPECT_EQ(ship.Armor < armor, c.Explodes) << c.What;
    }
}

TEST_F(OrdnanceTest, AMineBlastHitsEveryShipWithinTwoStarBasesAndItsOwnerIncluded) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SetUp();
        PlaceOrdnance(2, 1, OrdnanceMine, 0, 0, 0, 0).Age = 5;
        ShipRecord& trigger = AddTarget(1, 1, 1, 0);
        ShipRecord& base = AddBase(1, 2, -2, 2);
        ShipRecord& owner = AddTarget(2, 3, 2, 0);
        ShipRecord& outside = AddTarget(2, 4, 3, 0);
        SeedRandom(seed);
        // A hit costs 2 to 5. The draws go by player and then slot: 1/1, 1/2, 2/3. The ship 3
        // squares away takes no hit and so uses no draw.
        int lossTrigger = Random(4) + 2;
        int lossBase = Random(4) + 2;
        int lossOwner = Random(4) + 2;
        SeedRandom(seed);
        EXPECT_TRUE(ResolveOrdnanceStep());
        EXPECT_EQ(trigger.Armor, 100 - lossTrigger);
        // Unlike in the torpedo blast test, the starbase takes the full loss here.
        EXPECT_EQ(base.Armor, Game.Settings.BaseHitPoints - lossBase);
        EXPECT_EQ(owner.Armor, 100 - lossOwner);
        EXPECT_EQ(outside.Armor, 100);
        const std::vector<std::string> opening = {"HideMouse", "ShowFightAt 0 0", "ShowWorking",
                                                  "Blast mine 2/1 at 0 0", "Effect 3"};
        ASSERT_GE(View.Events.size(), opening.size());
        EXPECT_EQ(std::vector<std::string>(View.Events.begin(), View.Events.begin() + 5), opening);
        // Each hit sounds and is over before the next.
        for (const char* ship : {"1/1 at 1 0", "1/2 at -2 2", "2/3 at 2 0"}) {
            const auto hit =
                std::find(View.Events.begin(), View.Events.end(), std::string("Hit ") + ship);
            ASSERT_LE(hit + 3, View.Events.end()) << ship;
            EXPECT_EQ(*(hit + 1), "Effect 1");
            EXPECT_EQ(*(hit + 2), "HitOver");
        }
        EXPECT_EQ(View.Count("Hit "), 3);
        EXPECT_EQ(View.Events.back(), "BlastOver");
    }
}

TEST_F(OrdnanceTest, MinesAgeAndArePushedOffOnlyInTheResolutionThatLaidThem) {
    PlaceStar(3, 10, 10, 0);
    OrdnanceRecord& mine = PlaceOrdnance(2, 1, OrdnanceMine, 10, 10, 0, 0);
    OrdnanceRecord& old = PlaceOrdnance(2, 2, OrdnanceMine, 20, 20, 0, 0);
    old.Age = 99;
    PlaceStar(4, 20, 20, 0);
    ResolveOrdnanceStep();
    EXPECT_EQ(mine.Age, 1);
    EXPECT_LE(AxisDistance(mine.LocX, mine.LocY, 10, 10), 1);
    EXPECT_FALSE(mine.LocX == 10 && mine.LocY == 10);
    EXPECT_EQ(mine.TargetX, 10); // its location, taken before the push-off
    EXPECT_EQ(old.Age, 100);
    EXPECT_EQ(old.LocX, 20); // old mines stay put even on a star's square
    // A second resolution shows that the age stops at 100 instead of counting on.
    ResolveOrdnanceStep();
    EXPECT_EQ(old.Age, 100);
}

// The target is 60 squares off along x and 5 along y. Both axes close at once, so y is done within
// the first flight. x goes from -30 to -6 to 18, and the last flight needs only 12 of its 24
// squares to reach 30.
TEST_F(OrdnanceTest, TorpedoesFly24SquaresPerOwnerResolution) {
    OrdnanceRecord& torpedo = PlaceOrdnance(1, 1, OrdnanceTorpedo, -30, 0, 30, 5);
    std::vector<std::string> path;
    for (int mover : {1, 2, 1, 2, 1}) {
        Game.CurrentPlayer = static_cast<std::int16_t>(mover);
        ResolveOrdnanceStep();
        path.push_back(std::to_string(torpedo.LocX) + "," + std::to_string(torpedo.LocY) + ":" +
                       std::to_string(torpedo.Kind));
    }
    // Only the owner's resolutions move it; it blows up at its target.
    EXPECT_EQ(path, (std::vector<std::string>{"-6,5:2", "-6,5:2", "18,5:2", "18,5:2", "30,5:0"}));
    // Age counts all five resolutions, also the two of player 2 in which the torpedo did not fly.
    EXPECT_EQ(torpedo.Age, 5);
}

TEST_F(OrdnanceTest, ATorpedoExplodesOnceWithinThreeOfItsTarget) {
    // The flight ends on x = -24 in both rounds, with the target at -21 or at -20. At 3 squares
    // the torpedo blows up and its slot is freed; at 4 it stays in play. No ship is near, so the
    // blast alone sets the combat flag.
    for (int gap : {3, 4}) {
        SetUp();
        // One flight of 24 leaves it gap squares short of its target.
        OrdnanceRecord& torpedo = PlaceOrdnance(1, 1, OrdnanceTorpedo, -48, 0, -24 + gap, 0);
        bool combat = ResolveOrdnanceStep();
        EXPECT_EQ(torpedo.LocX, -24);
        EXPECT_EQ(combat, gap <= 3) << gap;
        EXPECT_EQ(torpedo.Kind, gap <= 3 ? OrdnanceFree : OrdnanceTorpedo) << gap;
    }
}

TEST_F(OrdnanceTest, ATorpedoBlastRunsAlongEightRaysAndShipsShieldWhatLiesBehind) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SetUp();
        // Placed on its own target, the torpedo has nowhere to fly and explodes in this step.
        PlaceOrdnance(1, 1, OrdnanceTorpedo, 0, 0, 0, 0);
        ShipRecord& ring1 = AddTarget(2, 1, 1, 0);    // ray (1, 0), the last searched
        ShipRecord& shielded = AddTarget(2, 2, 2, 0); // behind it
        ShipRecord& ring3 = AddBase(2, 3, 0, -3);     // ray (0, -1), nothing before it
        ShipRecord& own = AddTarget(1, 4, -2, 2);     // ray (-1, 1), the torpedo's owner's
        // On a diagonal ray, but 4 steps out, one past the blast's reach of 3.
        ShipRecord& beyond = AddTarget(2, 5, 4, 4);
        ShipRecord& offRay = AddTarget(2, 6, 1, 2);
        SeedRandom(seed);
        // The draws follow the search along the rays, not player and slot: first the owner's ship,
        // then the starbase, then the ship next to the blast. The starbase 3 squares off loses
        // half, rounded down: a draw of 3, 4 or 5 costs it 1, 2 or 2. The shielded ship uses no
        // draw.
        int lossOwn = Random(3) + 3;
        int lossRing3 = (Random(3) + 3) >> 1;
        int lossRing1 = Random(3) + 3;
        SeedRandom(seed);
        EXPECT_TRUE(ResolveOrdnanceStep());
        EXPECT_EQ(ring1.Armor, 100 - lossRing1);
        EXPECT_EQ(shielded.Armor, 100);
        EXPECT_EQ(ring3.Armor, Game.Settings.BaseHitPoints - lossRing3);
        EXPECT_EQ(own.Armor, 100 - lossOwn);
        EXPECT_EQ(beyond.Armor, 100);
        EXPECT_EQ(offRay.Armor, 100);
        EXPECT_EQ(Slot(1, 1).Kind, OrdnanceFree);
        EXPECT_EQ(View.Events[3], "Blast torpedo 1/1 at 0 0");
        EXPECT_EQ(View.Count("Hit "), 3);
        EXPECT_EQ(View.Count("Hit 2/1 at 1 0"), 1);
        EXPECT_EQ(View.Count("Hit 2/3 at 0 -3"), 1);
        EXPECT_EQ(View.Count("Hit 1/4 at -2 2"), 1);
        EXPECT_EQ(View.Count("HitOver"), 3);
        EXPECT_EQ(View.Events.back(), "BlastOver");
    }
}

TEST_F(OrdnanceTest, AntiTorpedoPodsShootAtOtherPlayersTorpedoesTwiceAResolution) {
    // Three enemy torpedoes near a defender with two pods: the first two are
    // engaged with shots, the third is engaged but gets none.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SetUp();
        SeedRandom(seed);
        ShipRecord& defender = AddShip(1, 1, "VV", 0, 0);
        for (int j = 1; j <= 3; ++j) {
            // far from their targets, not flying in player 1's resolution
            PlaceOrdnance(2, j, OrdnanceTorpedo, j, 4, 50, 50);
        }
        PlaceOrdnance(1, 1, OrdnanceTorpedo, 2, 2, 50, 50); // own: never engaged
        // predicted: shots until one hits (Random(24) >= 12), at most two per torpedo
        std::vector<int> shots;
        std::vector<bool> down;
        // Only two torpedoes are predicted, as the third gets no shots and so no draws. All draws
        // for the first come before those for the second, and a hit on the first shot saves the
        // second pod's draw.
        for (int j = 1; j <= 2; ++j) {
            int n = 0;
            bool hit = false;
            while (n < 2 && !hit) {
                ++n;
                hit = Random(24) >= 12;
            }
            shots.push_back(n);
            down.push_back(hit);
        }
        SeedRandom(seed);
        // Combat is reported for every seed, whether or not a torpedo is brought down.
        EXPECT_TRUE(ResolveOrdnanceStep());
        EXPECT_EQ(defender.AtcEngagements, 3);
        EXPECT_EQ(View.Count("ShowFightAt 0 0"), 3);
        // The text stops after the player number, so shots at both torpedoes are counted together;
        // the check further down names torpedo 2/1 alone.
        EXPECT_EQ(View.Count("Shot 1/1 at 0 0 -> torpedo 2/"), shots[0] + shots[1]);
        EXPECT_EQ(View.Count("ShotOver"), shots[0] + shots[1]);
        EXPECT_EQ(View.Count("Blast torpedo shot down"), (down[0] ? 1 : 0) + (down[1] ? 1 : 0));
        EXPECT_EQ(Slot(2, 1).Kind, down[0] ? OrdnanceFree : OrdnanceTorpedo);
        EXPECT_EQ(Slot(2, 2).Kind, down[1] ? OrdnanceFree : OrdnanceTorpedo);
        EXPECT_EQ(Slot(2, 3).Kind, OrdnanceTorpedo);
        EXPECT_EQ(Slot(1, 1).Kind, OrdnanceTorpedo);
        EXPECT_EQ(View.Count("Shot 1/1 at 0 0 -> torpedo 2/1 at 1 4, colour 15"), shots[0]);
        EXPECT_EQ(View.Count("Blast torpedo shot down 2/1 at 1 4"), down[0] ? 1 : 0);
    }
}

// With a single V pod there is one shot per seed. At 3 in 4, about 150 of 200 are expected, and
// the bounds leave some 20 either way. Without the targeters it would be about 100, well below the
// lower bound.
TEST_F(OrdnanceTest, TargetersRaiseTheKillChanceOfEachPod) {
    int kills = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        SetUp();
        SeedRandom(seed);
        AddShip(1, 1, "VTTTTTT", 0, 0);
        PlaceOrdnance(2, 1, OrdnanceTorpedo, 3, 3, 50, 50);
        ResolveOrdnanceStep();
        kills += Slot(2, 1).Kind == OrdnanceFree ? 1 : 0;
    }
    // (12 + 6) / 24 = 3 in 4
    EXPECT_GT(kills, 130);
    EXPECT_LT(kills, 170);
}

// Runs the whole resolution, so it depends on the order of its steps: mine and torpedo must leave
// the ship during its move, before the ordnance is resolved. Scatter puts the target at most 14
// away, less than one flight of 24, so the torpedo arrives whatever is drawn.
TEST_F(OrdnanceTest, AMovedShipLaysAndLaunchesInItsMoveAndTheTorpedoFliesInTheSameResolution) {
    AddShip(2, 1, "", 10, 0).Armor = 100;
    ShipRecord& ship = AddShip(1, 1, "WO", 0, 0);
    ship.MineLaying = true;
    ship.Mines = 5;
    ship.TorpedoFiring = true;
    ship.Torps = 3;
    ship.TargetX = 10;
    ship.TargetY = 0;
    EXPECT_TRUE(Resolve());
    EXPECT_EQ(CountKind(1, OrdnanceMine), 1);
    EXPECT_EQ(ship.Mines, 4);
    EXPECT_EQ(ship.Torps, 2);
    EXPECT_EQ(CountKind(1, OrdnanceTorpedo), 0); // launched 10 away: it flew and blew up
}

} // namespace
