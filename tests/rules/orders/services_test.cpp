/*
 * Checks what can be done for a ship or starbase on demand, mostly in two steps: an Offer call
 * tells whether the service is open, and a second call carries it out, both answering with a
 * ServiceResult. The priced services run from one table of cases; patching a base, jettison, jump
 * and self-destruction have tests of their own. They all work on the global Game, where player 1's
 * starbase is in slot 1 and the ship in slot 2. The jump and blast tests also install a recording
 * view, whose event list shows what was reported and in what order.
 */
#include "rules/orders/services.h"

#include "rules/ships/stats.h"
#include "support/fixtures.h"
#include "support/fleet.h"
#include "support/recording_battleview.h"

#include <string>

namespace {

// Player 1's only starbase in slot 1 at (10, -20); the ship under service in slot 2.
class ServicesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        PutStarBase(1, 1, BaseX, BaseY);
        PutStarBase(2, 1, -50, 50);
    }
    ShipRecord& Ship(int slot = 2) { return Game.Players[1].Ships[slot]; }
    std::int32_t& Money() { return Game.Players[1].Money; }

    static constexpr int BaseX = 10;
    static constexpr int BaseY = -20;
};

// The After fields default to empty and zero, so each row has to state the pods and armour it
// expects even when nothing changes. In a row that is refused or too far away, Price only sets the
// player's money and isn't compared.
struct ServiceCase {
    const char* Name = "";
    Service Kind = Service::Repair;
    const char* Pods = "";
    int Armor = -1; // -1: whole
    int Torps = 0;
    int Mines = 0;
    int Dx = 0; // from the starbase
    int Dy = 0;
    int Extra = 0; // money beyond the price
    int Price = 0; // what the box asks
    ServiceResult Result = ServiceResult::Done;
    const char* PodsAfter = "";
    int ArmorAfter = 0;
    int TorpsAfter = 0;
    int MinesAfter = 0;
};

void PrintTo(const ServiceCase& c, std::ostream* os) {
    *os << c.Name;
}

class ServiceTableTest : public ServicesTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(ServiceTableTest, ChecksPricesAndApplies) {
    const ServiceCase& c = GetParam();
    ShipRecord& ship = PutShip(1, 2, c.Pods, BaseX + c.Dx, BaseY + c.Dy);
    if (c.Armor >= 0) {
        ship.Armor = static_cast<std::int16_t>(c.Armor);
    }
    ship.Torps = static_cast<std::int16_t>(c.Torps);
    ship.Mines = static_cast<std::int16_t>(c.Mines);
    // Extra moves the money around the price: -1 leaves the player one credit short, 7 leaves 7
    // over after the purchase.
    Money() = c.Price + c.Extra;
    // An offer doesn't look at the money, so a row that ends in CannotAfford is still Offered
    // first; the shortage shows only at the purchase.
    const ServiceResult offered =
        c.Result == ServiceResult::Done || c.Result == ServiceResult::CannotAfford
            ? ServiceResult::Offered
            : c.Result;

    // The load is checked before the distance: an L ship 30 away that asks for torpedoes gets
    // Refused, not NotNearStarBase.
    EXPECT_EQ(OfferService(c.Kind, 1, 2), offered);
    if (offered == ServiceResult::Offered) {
        // The price depends on the ship as it is now, so it has to be read before BuyService
        // changes it. Torpedoes cost 100 plus 80 each: OK holds 3 + 5 = 8, and from 2 that is 6 *
        // 80 + 100 = 580. Mines cost 100 plus 50 each: WW from 5 to 20 is 15 * 50 + 100 = 850.
        EXPECT_EQ(ServicePrice(c.Kind, ship), c.Price);
    }
    EXPECT_EQ(BuyService(c.Kind, 1, 2), c.Result);
    EXPECT_EQ(Money(), c.Result == ServiceResult::Done ? c.Extra : c.Price + c.Extra);
    EXPECT_EQ(ship.Pods.View(), c.PodsAfter);
    EXPECT_EQ(ship.Armor, c.ArmorAfter);
    EXPECT_EQ(ship.Torps, c.TorpsAfter);
    EXPECT_EQ(ship.Mines, c.MinesAfter);
}

using S = Service;
using R = ServiceResult;
// A repair costs 1500 plus 500 for each damaged pod, written in lower case: Cab has two, so 1500 +
// 2 * 500 = 2500. Its armour becomes 6 + 3 * 3 + 4 = 19, the last 4 being for the shield pod A. A
// spent jump pod, the +, isn't damaged and adds nothing to the price: +jL costs 2000. Near means
// at most 4 away on each axis, so an offset of (4, -4) passes and (5, 0) doesn't.
const ServiceCase ServiceCases[] = {
    // Armour: 4 per shield pod, 3 per position, 6.
    {.Name = "RepairRestoresDamagedPods",
     .Kind = S::Repair,
     .Pods = "Cab",
     .Armor = 5,
     .Price = 2500,
     .Result = R::Done,
     .PodsAfter = "CAB",
     .ArmorAfter = 19},
    {.Name = "RepairOneCreditShort",
     .Kind = S::Repair,
     .Pods = "Cab",
     .Armor = 5,
     .Extra = -1,
     .Price = 2500,
     .Result = R::CannotAfford,
     .PodsAfter = "Cab",
     .ArmorAfter = 5},
    {.Name = "RepairOfAWholeShipIsStillCharged",
     .Kind = S::Repair,
     .Pods = "L",
     .Price = 1500,
     .Result = R::Done,
     .PodsAfter = "L",
     .ArmorAfter = 9},
    {.Name = "SpentJumpPodIsFreeAndStaysSpent",
     .Kind = S::Repair,
     .Pods = "+jL",
     .Armor = 10,
     .Extra = 7,
     .Price = 2000,
     .Result = R::Done,
     .PodsAfter = "+JL",
     .ArmorAfter = 15},
    {.Name = "FourAwayOnBothAxesIsNear",
     .Kind = S::Repair,
     .Pods = "l",
     .Armor = 1,
     .Dx = 4,
     .Dy = -4,
     .Price = 2000,
     .Result = R::Done,
     .PodsAfter = "L",
     .ArmorAfter = 9},
    {.Name = "FiveAwayOnOneAxisIsNot",
     .Kind = S::Repair,
     .Pods = "l",
     .Armor = 1,
     .Dx = 5,
     .Price = 2000,
     .Result = R::NotNearStarBase,
     .PodsAfter = "l",
     .ArmorAfter = 1},
    {.Name = "FiveAwayOnTheOtherAxis",
     .Kind = S::Repair,
     .Pods = "l",
     .Armor = 1,
     .Dx = -1,
     .Dy = -5,
     .Price = 2000,
     .Result = R::NotNearStarBase,
     .PodsAfter = "l",
     .ArmorAfter = 1},
    // Torpedoes: 3 per "O", 5 per "K".
    {.Name = "TorpedoesToTheMaximum",
     .Kind = S::ReloadTorpedoes,
     .Pods = "OK",
     .Torps = 2,
     .Price = 580,
     .Result = R::Done,
     .PodsAfter = "OK",
     .ArmorAfter = 12,
     .TorpsAfter = 8},
    {.Name = "TorpedoesOneCreditShort",
     .Kind = S::ReloadTorpedoes,
     .Pods = "OK",
     .Torps = 2,
     .Extra = -1,
     .Price = 580,
     .Result = R::CannotAfford,
     .PodsAfter = "OK",
     .ArmorAfter = 12,
     .TorpsAfter = 2},
    {.Name = "DamagedTorpedoPodDoesNotCount",
     .Kind = S::ReloadTorpedoes,
     .Pods = "oK",
     .Torps = 2,
     .Price = 340,
     .Result = R::Done,
     .PodsAfter = "oK",
     .ArmorAfter = 12,
     .TorpsAfter = 5},
    {.Name = "TorpedoesFull",
     .Kind = S::ReloadTorpedoes,
     .Pods = "OK",
     .Torps = 8,
     .Result = R::Refused,
     .PodsAfter = "OK",
     .ArmorAfter = 12,
     .TorpsAfter = 8},
    {.Name = "MoreThanADamagedPodHolds",
     .Kind = S::ReloadTorpedoes,
     .Pods = "oK",
     .Torps = 7,
     .Result = R::Refused,
     .PodsAfter = "oK",
     .ArmorAfter = 12,
     .TorpsAfter = 7},
    {.Name = "NoTorpedoPod",
     .Kind = S::ReloadTorpedoes,
     .Pods = "Lo",
     .Result = R::Refused,
     .PodsAfter = "Lo",
     .ArmorAfter = 12},
    {.Name = "TorpedoesAway",
     .Kind = S::ReloadTorpedoes,
     .Pods = "O",
     .Dy = 5,
     .Price = 340,
     .Result = R::NotNearStarBase,
     .PodsAfter = "O",
     .ArmorAfter = 9},
    {.Name = "NothingToLoadBeatsTheDistance",
     .Kind = S::ReloadTorpedoes,
     .Pods = "L",
     .Dx = 30,
     .Result = R::Refused,
     .PodsAfter = "L",
     .ArmorAfter = 9},
    // Mines: 10 per "W".
    {.Name = "MinesToTheMaximum",
     .Kind = S::ReloadMines,
     .Pods = "WW",
     .Mines = 5,
     .Price = 850,
     .Result = R::Done,
     .PodsAfter = "WW",
     .ArmorAfter = 12,
     .MinesAfter = 20},
    {.Name = "MinesOneCreditShort",
     .Kind = S::ReloadMines,
     .Pods = "W",
     .Extra = -1,
     .Price = 600,
     .Result = R::CannotAfford,
     .PodsAfter = "W",
     .ArmorAfter = 9},
    {.Name = "MinesFull",
     .Kind = S::ReloadMines,
     .Pods = "W",
     .Mines = 10,
     .Result = R::Refused,
     .PodsAfter = "W",
     .ArmorAfter = 9,
     .MinesAfter = 10},
    {.Name = "DeadMinePod",
     .Kind = S::ReloadMines,
     .Pods = "w",
     .Result = R::Refused,
     .PodsAfter = "w",
     .ArmorAfter = 9},
    // Jump pods: one "+" per purchase, the first.
    {.Name = "FirstSpentJumpPodOnly",
     .Kind = S::ReloadJumpPod,
     .Pods = "+J+",
     .Price = 2000,
     .Result = R::Done,
     .PodsAfter = "JJ+",
     .ArmorAfter = 15},
    {.Name = "JumpPodOneCreditShort",
     .Kind = S::ReloadJumpPod,
     .Pods = "+",
     .Extra = -1,
     .Price = 2000,
     .Result = R::CannotAfford,
     .PodsAfter = "+",
     .ArmorAfter = 9},
    {.Name = "DeadJumpPodIsNoSpentOne",
     .Kind = S::ReloadJumpPod,
     .Pods = "Jj",
     .Result = R::Refused,
     .PodsAfter = "Jj",
     .ArmorAfter = 12},
    {.Name = "JumpPodAway",
     .Kind = S::ReloadJumpPod,
     .Pods = "+",
     .Dy = 9,
     .Price = 2000,
     .Result = R::NotNearStarBase,
     .PodsAfter = "+",
     .ArmorAfter = 9},
};

INSTANTIATE_TEST_SUITE_P(Services, ServiceTableTest, ::testing::ValuesIn(ServiceCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

// The ally's base is 2 away at (32, 30) and player 1's first base 20 and 50 away, so the false
// answer shows that ownership counts and not the team.
TEST_F(ServicesTest, OnlyTheOwnPlayersStarBasesCount) {
    ShipRecord& ship = PutShip(1, 2, "l", 30, 30);
    Game.Players[2].Team = Game.Players[1].Team; // an ally's starbase next to it
    PutStarBase(2, 2, 32, 30);
    EXPECT_FALSE(NearStarBase(1, 2));
    EXPECT_EQ(OfferService(Service::Repair, 1, 2), ServiceResult::NotNearStarBase);

    PutStarBase(1, 5, 26, 34); // 4 away on both axes
    PutStarBase(1, 3, 30, 25); // 5 away on one

    // Slot 5 alone is in reach. Slots 1 and 3 are starbases too far away, so the search can't stop
    // at the first base it finds.
    EXPECT_TRUE(NearStarBase(1, 2));
    Game.Players[1].Ships[3].InUse = false;
    // The record stays in use and 4 away, so the flag alone takes it out of the search.
    Game.Players[1].Ships[5].IsStarBase = false; // a ship is no starbase
    EXPECT_FALSE(NearStarBase(1, 2));
    EXPECT_EQ(ship.Pods.View(), "l");
}

TEST_F(ServicesTest, StarBasesAndFreeSlotsGetNoShipService) {
    // Money to spare rules out a shortage as the reason for refusing. Slot 1 holds the starbase,
    // whose armour of 3 must not be raised by a ship's repair, and slot 7 holds no ship.
    Money() = 100000;
    Game.Players[1].Ships[1].Armor = 3;
    for (Service s : {Service::Repair, Service::ReloadTorpedoes}) {
        EXPECT_EQ(OfferService(s, 1, 1), ServiceResult::Refused);
        EXPECT_EQ(BuyService(s, 1, 1), ServiceResult::Refused);
        EXPECT_EQ(OfferService(s, 1, 7), ServiceResult::Refused);
    }
    EXPECT_EQ(Game.Players[1].Ships[1].Armor, 3);
    EXPECT_EQ(Money(), 100000);
}

// A patch costs 500 and adds one armour point, once a turn and only below 60: 59 with exactly 500
// gives 60 and no money left.
TEST_F(ServicesTest, StarBasePatch) {
    struct Case {
        const char* Name;
        int Money, Armor;
        bool Repaired;
        ServiceResult Result;
    };
    const Case cases[] = {
        {"ExactlyFiveHundred", 500, 59, false, ServiceResult::Done},
        {"OneCreditShort", 499, 30, false, ServiceResult::Refused},
        {"AtBaseHitPoints", 5000, 60, false, ServiceResult::Refused},
        {"AlreadyRepairedThisTurn", 5000, 30, true, ServiceResult::Refused},
    };
    ShipRecord& base = Game.Players[1].Ships[1];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Money() = c.Money;
        base.Armor = static_cast<std::int16_t>(c.Armor);
        base.RepairedThisTurn = c.Repaired;
        const bool done = c.Result == ServiceResult::Done;
        // Here a shortage of money already counts at the offer, and the answer is Refused rather
        // than CannotAfford as in the priced services.
        EXPECT_EQ(OfferBasePatch(1, 1), done ? ServiceResult::Offered : ServiceResult::Refused);
        EXPECT_EQ(PatchStarBase(1, 1), c.Result);
        EXPECT_EQ(Money(), done ? c.Money - 500 : c.Money);
        EXPECT_EQ(base.Armor, done ? c.Armor + 1 : c.Armor);
        EXPECT_EQ(static_cast<bool>(base.RepairedThisTurn), done || c.Repaired);
    }

    // A second patch in the same turn is refused.
    base.RepairedThisTurn = false;
    base.Armor = 10;
    Money() = 5000;
    EXPECT_EQ(PatchStarBase(1, 1), ServiceResult::Done);
    EXPECT_EQ(PatchStarBase(1, 1), ServiceResult::Refused);
    EXPECT_EQ(base.Armor, 11);
    EXPECT_EQ(Money(), 4500);
    // A ship is no starbase.
    PutShip(1, 2, "L", BaseX, BaseY).Armor = 1;
    EXPECT_EQ(PatchStarBase(1, 2), ServiceResult::Refused);
}

TEST_F(ServicesTest, JettisonDropsTheLoadAndKillsThePod) {
    struct Case {
        const char* Pods;
        int Position, Cargo, Torps, Mines;
        const char* PodsAfter;
        int CargoAfter, TorpsAfter, MinesAfter;
    };
    // A working pod takes a full load with it: C 400 cargo, O 3 torpedoes, K 5, W 10 mines. CC
    // with 650 keeps 250, not the 400 that the other pod could hold. The result stops at zero: O
    // with 2 torpedoes ends at 0, not -1.
    const Case cases[] = {
        {"CC", 2, 650, 0, 0, "Cc", 250, 0, 0},
        {"C", 1, 400, 0, 0, "c", 0, 0, 0},
        {"O", 1, 0, 2, 0, "o", 0, 0, 0},
        {"OOK", 1, 0, 11, 0, "oOK", 0, 8, 0},
        {"OOK", 3, 0, 11, 0, "OOk", 0, 6, 0},
        {"K", 1, 0, 5, 0, "k", 0, 0, 0},
        {"WW", 2, 0, 0, 15, "Ww", 0, 0, 5},
        {"W", 1, 0, 0, 10, "w", 0, 0, 0},
        {"LB", 2, 0, 0, 0, "Lb", 0, 0, 0},
        // A dead pod or a spent jump pod carries nothing and stays as it is.
        {"Cc", 2, 650, 0, 0, "Cc", 650, 0, 0},
        {"J+", 2, 0, 0, 0, "J+", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Pods) + " #" + std::to_string(c.Position));
        ShipRecord& ship = PutShip(1, 2, c.Pods);
        ship.Cargo = static_cast<std::int16_t>(c.Cargo);
        ship.Torps = static_cast<std::int16_t>(c.Torps);
        ship.Mines = static_cast<std::int16_t>(c.Mines);
        // A dead or spent pod is offered and answered with Done as well, so a caller can't tell
        // from the result whether anything was dropped.
        EXPECT_EQ(OfferJettison(1, 2, c.Position), ServiceResult::Offered);
        EXPECT_EQ(JettisonPodLoad(1, 2, c.Position), ServiceResult::Done);
        EXPECT_EQ(ship.Pods.View(), c.PodsAfter);
        EXPECT_EQ(ship.Cargo, c.CargoAfter);
        EXPECT_EQ(ship.Torps, c.TorpsAfter);
        EXPECT_EQ(ship.Mines, c.MinesAfter);
    }
}

TEST_F(ServicesTest, JettisonRefusesStarBasesAndPositionsBeyondThePods) {
    PutShip(1, 2, "CC").Cargo = 500;
    // Positions count from 1, so 3 and 0 are the first ones outside CC on either side. The
    // starbase is refused although its position 1 holds a pod.
    EXPECT_EQ(JettisonPodLoad(1, 2, 3), ServiceResult::Refused);
    EXPECT_EQ(JettisonPodLoad(1, 2, 0), ServiceResult::Refused);
    EXPECT_EQ(JettisonPodLoad(1, 1, 1), ServiceResult::Refused);
    EXPECT_EQ(Game.Players[1].Ships[1].Pods.View(), "SS");
    EXPECT_EQ(Ship().Pods.View(), "CC");
    EXPECT_EQ(Ship().Cargo, 500);
}

// Members are built in the order they are declared and destroyed in reverse, so view exists before
// installed refers to it and outlives it. Swapping them would pass on a view not yet built.
class SelfCommandTest : public ServicesTest {
  protected:
    RecordingBattleView view;
    ScopedBattleView installed{view};
};

TEST_F(SelfCommandTest, JumpSpendsTheFirstJumpPodAndLandsOnTheDestination) {
    struct Case {
        const char* Pods;
        int DestX, DestY;
        const char* PodsAfter;
    };
    // The first working J turns into a +, wherever it stands: jJJ becomes j+J, as the damaged j is
    // passed over, and +J becomes ++.
    const Case cases[] = {
        {"J", 40, 40, "+"},
        {"jJJ", -59, 3, "j+J"},
        {"+J", 5, 6, "++"}, // its own location: the pod is spent all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pods);
        // The view lives through the whole loop, so old events would break the exact comparison
        // below.
        view.Events.clear();
        ShipRecord& ship = PutShip(1, 2, c.Pods, 5, 6);
        ship.DestX = static_cast<std::int16_t>(c.DestX);
        ship.DestY = static_cast<std::int16_t>(c.DestY);
        EXPECT_EQ(OfferJump(1, 2), ServiceResult::Offered);
        EXPECT_EQ(JumpToDestination(1, 2), ServiceResult::Done);
        EXPECT_EQ(ship.Pods.View(), c.PodsAfter);
        EXPECT_EQ(ship.LocX, c.DestX);
        EXPECT_EQ(ship.LocY, c.DestY);
        EXPECT_TRUE(ship.InUse);
        EXPECT_EQ(view.Events, std::vector<std::string>{"Effect 4"});
    }
}

TEST_F(SelfCommandTest, NoJumpWithoutAWorkingJumpPod) {
    for (const char* pods : {"j", "+", "L", "bj"}) {
        ShipRecord& ship = PutShip(1, 2, pods, 5, 6);
        ship.DestX = 20;
        EXPECT_EQ(OfferJump(1, 2), ServiceResult::Refused) << pods;
        EXPECT_EQ(JumpToDestination(1, 2), ServiceResult::Refused) << pods;
        EXPECT_EQ(ship.LocX, 5);
        EXPECT_EQ(ship.Pods.View(), pods);
    }
    EXPECT_EQ(JumpToDestination(1, 1), ServiceResult::Refused) << "a starbase";
    EXPECT_TRUE(view.Events.empty());
}

TEST_F(SelfCommandTest, AJumpWithBombsBlowsTheShipUpWhereItStands) {
    // The working bomb turns the jump into a detonation at (5, 6), so the destination is never
    // reached and the enemy one step away is hit.
    ShipRecord& ship = PutShip(1, 2, "JB", 5, 6);
    ship.DestX = 40;
    ShipRecord& enemy = PutShip(2, 3, "AAAAAA", 6, 7);
    const int armour = enemy.Armor;
    EXPECT_EQ(JumpToDestination(1, 2), ServiceResult::Destroyed);
    EXPECT_FALSE(ship.InUse);
    EXPECT_EQ(ship.Pods.View(), "JB") << "no jump pod is spent";
    EXPECT_EQ(ship.LocX, 5);
    // An ASSERT rather than an EXPECT: it ends the test here, before the two lines below would
    // index past the end of a shorter list.
    ASSERT_GE(view.Events.size(), 2u);
    EXPECT_EQ(view.Events[0], "HideMouse");
    EXPECT_EQ(view.Events[1], "ShowFightAt 5 6");
    EXPECT_EQ(view.Count("Destroyed ship 1/2"), 1);
    EXPECT_EQ(view.Count("Blast bombs 1/2 at 5 6"), 1);
    EXPECT_EQ(view.Count("BlastOver"), 1);
    EXPECT_EQ(view.Count("Effect 4"), 0);
    EXPECT_LT(enemy.Armor, armour);
}

TEST_F(SelfCommandTest, SelfDestructionMakesAWavePerBombPod) {
    ShipRecord& ship = PutShip(1, 2, "BBBb", -7, 8);
    // Three bombs reach 2: a ship 2 away is hit by every wave, one 3 away by none.
    ShipRecord& near = PutShip(2, 3, "AAAAAAAAA", -9, 10);
    // Reach is measured on each axis by itself: near is 2 off on both and is hit, far is 3 off on
    // x and 0 on y and is not.
    ShipRecord& far = PutShip(2, 4, "AAAAAAAAA", -4, 8);
    // Nine shield pods give near 6 + 9 * 3 + 9 * 4 = 69 armour. Three waves take 9 to 18 in all,
    // so it survives each one and is there to be hit three times.
    const int armour = near.Armor;
    EXPECT_EQ(OfferSelfDestruct(1, 2), ServiceResult::Offered);
    EXPECT_EQ(DetonateShip(1, 2), ServiceResult::Destroyed);
    EXPECT_FALSE(ship.InUse);
    EXPECT_EQ(view.Events[1], "ShowFightAt -7 8");
    EXPECT_EQ(view.Count("Blast bombs 1/2 at -7 8"), 3) << "a wave per bomb pod";
    EXPECT_EQ(view.Count("BlastOver"), 3);
    EXPECT_EQ(view.Count("CaughtInBlast 2/3 at -9 10"), 3);
    // Counted over every ship, the hits are still three, so near took them all and far none.
    EXPECT_EQ(view.Count("CaughtInBlast"), 3);
    // Each wave takes 3..6.
    EXPECT_LE(near.Armor, armour - 9);
    EXPECT_GE(near.Armor, armour - 18);
    EXPECT_EQ(far.Armor, armour);
}

TEST_F(SelfCommandTest, NoSelfDestructionWithoutAWorkingBomb) {
    PutShip(1, 2, "bL");
    EXPECT_EQ(OfferSelfDestruct(1, 2), ServiceResult::Refused);
    EXPECT_EQ(DetonateShip(1, 2), ServiceResult::Refused);
    EXPECT_TRUE(Ship().InUse);
    Game.Players[1].Ships[1].Pods = "B"; // a starbase with a bomb pod
    // The bomb pod works this time, so the refusal comes from the record being a starbase.
    EXPECT_EQ(DetonateShip(1, 1), ServiceResult::Refused);
    EXPECT_TRUE(Game.Players[1].Ships[1].InUse);
    EXPECT_TRUE(view.Events.empty());
}

} // namespace
