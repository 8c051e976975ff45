/*
 * Checks what a ship can buy at a starbase and the commands it gives itself: repairs, reloads, the
 * starbase patch, jettison, jump and self-destruction. Each command comes as a pair, an offer that
 * says whether it is possible and an action that carries it out, and the tests call the offer
 * first to see that both agree. Services and patches are judged by the money and the ship record
 * they leave behind. Jumps and explosions are also judged by the events that reach a recording
 * battle view.
 */
#include "rules/ships/services.h"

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
        // The other player's starbase stands far off, out of reach of every ship placed near
        // BaseX, BaseY.
        PutStarBase(2, 1, -50, 50);
    }
    ShipRecord& Ship(int slot = 2) { return Game.Players[1].Ships[slot]; }
    std::int32_t& Money() { return Game.Players[1].Money; }

    static constexpr int BaseX = 10;
    static constexpr int BaseY = -20;
};

// One row of the service table: the ship before, the money at hand, the expected answer and the
// ship after. The purse is Price + Extra, so an Extra of -1 leaves the buyer one credit short.
struct ServiceCase {
    const char* Name;
    Service Kind;
    const char* Pods;
    int Armor; // -1: whole
    int Torps, Mines;
    int Dx, Dy; // from the starbase
    int Extra;  // money beyond the price
    int Price;  // what the box asks
    ServiceResult Result;
    const char* PodsAfter;
    int ArmorAfter, TorpsAfter, MinesAfter;
};

// GoogleTest finds this by the argument's namespace and prints the row's name in failures instead
// of the bytes of the struct.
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
    // Rows that fail for distance carry the full price too, so a lack of money cannot be what
    // stops them.
    Money() = c.Price + c.Extra;
    // The offer does not look at the purse: a service the player cannot pay for is still offered,
    // and the purchase is what turns it down.
    const ServiceResult offered =
        c.Result == ServiceResult::Done || c.Result == ServiceResult::CannotAfford
            ? ServiceResult::Offered
            : c.Result;

    EXPECT_EQ(OfferService(c.Kind, 1, 2), offered);
    if (offered == ServiceResult::Offered) {
        // Refused services are not asked for a price; their rows hold a 0 that merely sets the
        // purse.
        EXPECT_EQ(ServicePrice(c.Kind, ship), c.Price);
    }
    EXPECT_EQ(BuyService(c.Kind, 1, 2), c.Result);
    // A completed service leaves just the extra; any other outcome must leave the purse untouched.
    EXPECT_EQ(Money(), c.Result == ServiceResult::Done ? c.Extra : c.Price + c.Extra);
    EXPECT_EQ(ship.Pods.View(), c.PodsAfter);
    EXPECT_EQ(ship.Armor, c.ArmorAfter);
    EXPECT_EQ(ship.Torps, c.TorpsAfter);
    EXPECT_EQ(ship.Mines, c.MinesAfter);
}

using S = Service;
using R = ServiceResult;
// Repair costs 1500 plus 500 per damaged pod: "Cab" has two, so 2500, and its armour returns to 4
// + 3 * 3 + 6 = 19. Reloading costs 100 plus 80 per torpedo or 50 per mine. "OK" holds 3 + 5 = 8,
// so with 2 aboard it takes 6 for 100 + 480 = 580, and "WW" with 5 mines takes 15 for 100 + 750 =
// 850. A jump pod is a flat 2000.
const ServiceCase ServiceCases[] = {
    // Armour: 4 per shield pod, 3 per position, 6.
    {"RepairRestoresDamagedPods", S::Repair, "Cab", 5, 0, 0, 0, 0, 0, 2500, R::Done, "CAB", 19, 0,
     0},
    {"RepairOneCreditShort", S::Repair, "Cab", 5, 0, 0, 0, 0, -1, 2500, R::CannotAfford, "Cab", 5,
     0, 0},
    {"RepairOfAWholeShipIsStillCharged", S::Repair, "L", -1, 0, 0, 0, 0, 0, 1500, R::Done, "L", 9,
     0, 0},
    {"SpentJumpPodIsFreeAndStaysSpent", S::Repair, "+jL", 10, 0, 0, 0, 0, 7, 2000, R::Done, "+JL",
     15, 0, 0},
    {"FourAwayOnBothAxesIsNear", S::Repair, "l", 1, 0, 0, 4, -4, 0, 2000, R::Done, "L", 9, 0, 0},
    {"FiveAwayOnOneAxisIsNot", S::Repair, "l", 1, 0, 0, 5, 0, 0, 2000, R::NotNearStarBase, "l", 1,
     0, 0},
    {"FiveAwayOnTheOtherAxis", S::Repair, "l", 1, 0, 0, -1, -5, 0, 2000, R::NotNearStarBase, "l", 1,
     0, 0},
    // Torpedoes: 3 per "O", 5 per "K".
    {"TorpedoesToTheMaximum", S::ReloadTorpedoes, "OK", -1, 2, 0, 0, 0, 0, 580, R::Done, "OK", 12,
     8, 0},
    {"TorpedoesOneCreditShort", S::ReloadTorpedoes, "OK", -1, 2, 0, 0, 0, -1, 580, R::CannotAfford,
     "OK", 12, 2, 0},
    {"DamagedTorpedoPodDoesNotCount", S::ReloadTorpedoes, "oK", -1, 2, 0, 0, 0, 0, 340, R::Done,
     "oK", 12, 5, 0},
    {"TorpedoesFull", S::ReloadTorpedoes, "OK", -1, 8, 0, 0, 0, 0, 0, R::Refused, "OK", 12, 8, 0},
    {"MoreThanADamagedPodHolds", S::ReloadTorpedoes, "oK", -1, 7, 0, 0, 0, 0, 0, R::Refused, "oK",
     12, 7, 0},
    {"NoTorpedoPod", S::ReloadTorpedoes, "Lo", -1, 0, 0, 0, 0, 0, 0, R::Refused, "Lo", 12, 0, 0},
    {"TorpedoesAway", S::ReloadTorpedoes, "O", -1, 0, 0, 0, 5, 0, 340, R::NotNearStarBase, "O", 9,
     0, 0},
    {"NothingToLoadBeatsTheDistance", S::ReloadTorpedoes, "L", -1, 0, 0, 30, 0, 0, 0, R::Refused,
     "L", 9, 0, 0},
    // Mines: 10 per "W".
    {"MinesToTheMaximum", S::ReloadMines, "WW", -1, 0, 5, 0, 0, 0, 850, R::Done, "WW", 12, 0, 20},
    {"MinesOneCreditShort", S::ReloadMines, "W", -1, 0, 0, 0, 0, -1, 600, R::CannotAfford, "W", 9,
     0, 0},
    {"MinesFull", S::ReloadMines, "W", -1, 0, 10, 0, 0, 0, 0, R::Refused, "W", 9, 0, 10},
    {"DeadMinePod", S::ReloadMines, "w", -1, 0, 0, 0, 0, 0, 0, R::Refused, "w", 9, 0, 0},
    // Jump pods: one "+" per purchase, the first.
    {"FirstSpentJumpPodOnly", S::ReloadJumpPod, "+J+", -1, 0, 0, 0, 0, 0, 2000, R::Done, "JJ+", 15,
     0, 0},
    {"JumpPodOneCreditShort", S::ReloadJumpPod, "+", -1, 0, 0, 0, 0, -1, 2000, R::CannotAfford, "+",
     9, 0, 0},
    {"DeadJumpPodIsNoSpentOne", S::ReloadJumpPod, "Jj", -1, 0, 0, 0, 0, 0, 0, R::Refused, "Jj", 12,
     0, 0},
    {"JumpPodAway", S::ReloadJumpPod, "+", -1, 0, 0, 0, 9, 0, 2000, R::NotNearStarBase, "+", 9, 0,
     0},
};

// The row names become test names, so they must be unique and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(Services, ServiceTableTest, ::testing::ValuesIn(ServiceCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST_F(ServicesTest, OnlyTheOwnPlayersStarBasesCount) {
    ShipRecord& ship = PutShip(1, 2, "l", 30, 30);
    // Being on the same team is not enough: this base stands 2 away and still does not serve the
    // ship.
    Game.Players[2].Team = Game.Players[1].Team; // an ally's starbase next to it
    PutStarBase(2, 2, 32, 30);
    EXPECT_FALSE(NearStarBase(1, 2));
    EXPECT_EQ(OfferService(Service::Repair, 1, 2), ServiceResult::NotNearStarBase);

    PutStarBase(1, 5, 26, 34); // 4 away on both axes
    PutStarBase(1, 3, 30, 25); // 5 away on one

    // The base in slot 5 decides this, as the one in slot 3 is a square too far.
    EXPECT_TRUE(NearStarBase(1, 2));
    Game.Players[1].Ships[3].InUse = false;
    // This is the change that flips the answer, since slot 5 was the one base in range.
    Game.Players[1].Ships[5].IsStarBase = false; // a ship is no starbase
    EXPECT_FALSE(NearStarBase(1, 2));
    EXPECT_EQ(ship.Pods.View(), "l");
}

TEST_F(ServicesTest, StarBasesAndFreeSlotsGetNoShipService) {
    Money() = 100000;
    // The base is damaged and the purse is full, so neither a lack of need nor of money explains
    // the refusals. Slot 7 is free.
    Game.Players[1].Ships[1].Armor = 3;
    for (Service s : {Service::Repair, Service::ReloadTorpedoes}) {
        EXPECT_EQ(OfferService(s, 1, 1), ServiceResult::Refused);
        EXPECT_EQ(BuyService(s, 1, 1), ServiceResult::Refused);
        EXPECT_EQ(OfferService(s, 1, 7), ServiceResult::Refused);
    }
    EXPECT_EQ(Game.Players[1].Ships[1].Armor, 3);
    EXPECT_EQ(Money(), 100000);
}

TEST_F(ServicesTest, StarBasePatch) {
    struct Case {
        const char* Name;
        int Money, Armor;
        bool Repaired;
        ServiceResult Result;
    };
    // A patch buys one point of armour for 500 credits, below the 60 hit points of these settings
    // and once per turn. Unlike the ship services, a short purse gives Refused and not
    // CannotAfford.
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
        EXPECT_EQ(OfferBasePatch(1, 1), done ? ServiceResult::Offered : ServiceResult::Refused);
        EXPECT_EQ(PatchStarBase(1, 1), c.Result);
        EXPECT_EQ(Money(), done ? c.Money - 500 : c.Money);
        EXPECT_EQ(base.Armor, done ? c.Armor + 1 : c.Armor);
        // A successful patch sets the flag itself, and a refused one leaves it as it was.
        EXPECT_EQ(static_cast<bool>(base.RepairedThisTurn), done || c.Repaired);
    }

    // A second patch in the same turn is refused.
    base.RepairedThisTurn = false;
    base.Armor = 10;
    Money() = 5000;
    EXPECT_EQ(PatchStarBase(1, 1), ServiceResult::Done);
    // The purse and the armour would both allow another patch, so the flag set by the first one is
    // what refuses it.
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
    // The pod takes its own capacity along, 400 cargo, 3 or 5 torpedoes or 10 mines, and the load
    // stops at zero. From 650 cargo 250 remain, from 11 torpedoes "O" leaves 8 and "K" leaves 6,
    // and an "O" with 2 aboard leaves none. A bomb pod dies without changing the load.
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
        // Even a dead or spent pod is offered and reported as done; the record simply does not
        // change.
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
    // Positions count from 1, so on a ship with two pods both 3 and 0 fall outside.
    EXPECT_EQ(JettisonPodLoad(1, 2, 3), ServiceResult::Refused);
    EXPECT_EQ(JettisonPodLoad(1, 2, 0), ServiceResult::Refused);
    EXPECT_EQ(JettisonPodLoad(1, 1, 1), ServiceResult::Refused);
    EXPECT_EQ(Game.Players[1].Ships[1].Pods.View(), "SS");
    EXPECT_EQ(Ship().Pods.View(), "CC");
    EXPECT_EQ(Ship().Cargo, 500);
}

// Adds a recording battle view to the service fixture. The view is declared before its installer,
// so it is built first and destroyed last, and stays alive for as long as it is installed.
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
    // The first working jump pod is the one spent: "jJJ" passes over the damaged pod and becomes
    // "j+J".
    const Case cases[] = {
        {"J", 40, 40, "+"},
        {"jJJ", -59, 3, "j+J"},
        {"+J", 5, 6, "++"}, // its own location: the pod is spent all the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Pods);
        // The whole event list is compared below, so events of the previous case must not remain.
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
        // A plain jump shows this single effect and nothing else, unlike the explosion in the bomb
        // test.
        EXPECT_EQ(view.Events, std::vector<std::string>{"Effect 4"});
    }
}

TEST_F(SelfCommandTest, NoJumpWithoutAWorkingJumpPod) {
    // Damaged and spent jump pods do not count, and the damaged bomb in "bj" does not set off an
    // explosion either.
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

// A working bomb aboard turns the jump into a detonation at the starting square. The ship is lost
// before a jump pod is spent or its location changes.
TEST_F(SelfCommandTest, AJumpWithBombsBlowsTheShipUpWhereItStands) {
    ShipRecord& ship = PutShip(1, 2, "JB", 5, 6);
    ship.DestX = 40;
    // One square away on both axes, near enough to be hit by the single bomb's wave.
    ShipRecord& enemy = PutShip(2, 3, "AAAAAA", 6, 7);
    const int armour = enemy.Armor;
    EXPECT_EQ(JumpToDestination(1, 2), ServiceResult::Destroyed);
    EXPECT_FALSE(ship.InUse);
    EXPECT_EQ(ship.Pods.View(), "JB") << "no jump pod is spent";
    EXPECT_EQ(ship.LocX, 5);
    ASSERT_GE(view.Events.size(), 2u);
    // The view has to be brought to the scene before the explosion, so the order of these two
    // events matters and not just their presence.
    EXPECT_EQ(view.Events[0], "HideMouse");
    EXPECT_EQ(view.Events[1], "ShowFightAt 5 6");
    EXPECT_EQ(view.Count("Destroyed ship 1/2"), 1);
    EXPECT_EQ(view.Count("Blast bombs 1/2 at 5 6"), 1);
    EXPECT_EQ(view.Count("BlastOver"), 1);
    EXPECT_EQ(view.Count("Effect 4"), 0);
    EXPECT_LT(enemy.Armor, armour);
}

TEST_F(SelfCommandTest, SelfDestructionMakesAWavePerBombPod) {
    // Three working bombs; the damaged one adds neither a wave nor reach.
    ShipRecord& ship = PutShip(1, 2, "BBBb", -7, 8);
    // Three bombs reach 2: a ship 2 away is hit by every wave, one 3 away by none.
    ShipRecord& near = PutShip(2, 3, "AAAAAAAAA", -9, 10);
    // Three away on x alone is already out of reach, although y is the same.
    ShipRecord& far = PutShip(2, 4, "AAAAAAAAA", -4, 8);
    // Nine shield pods give 4 * 9 + 3 * 9 + 6 = 69 points, well above the 18 that three waves can
    // take, so the target survives to be hit by each of them.
    const int armour = near.Armor;
    EXPECT_EQ(OfferSelfDestruct(1, 2), ServiceResult::Offered);
    EXPECT_EQ(DetonateShip(1, 2), ServiceResult::Destroyed);
    EXPECT_FALSE(ship.InUse);
    EXPECT_EQ(view.Events[1], "ShowFightAt -7 8");
    EXPECT_EQ(view.Count("Blast bombs 1/2 at -7 8"), 3) << "a wave per bomb pod";
    EXPECT_EQ(view.Count("BlastOver"), 3);
    EXPECT_EQ(view.Count("CaughtInBlast 2/3 at -9 10"), 3);
    // Counted without a ship number: the total equals the count for ship 2/3, so no other ship was
    // caught.
    EXPECT_EQ(view.Count("CaughtInBlast"), 3);
    // Each wave takes 3..6.
    EXPECT_LE(near.Armor, armour - 9);
    // Three waves of 3 to 6 points add up to a loss of 9 to 18.
    EXPECT_GE(near.Armor, armour - 18);
    EXPECT_EQ(far.Armor, armour);
}

TEST_F(SelfCommandTest, NoSelfDestructionWithoutAWorkingBomb) {
    PutShip(1, 2, "bL");
    EXPECT_EQ(OfferSelfDestruct(1, 2), ServiceResult::Refused);
    EXPECT_EQ(DetonateShip(1, 2), ServiceResult::Refused);
    EXPECT_TRUE(Ship().InUse);
    // With a working bomb pod in place, the refusal below must come from its being a starbase and
    // not from missing bombs.
    Game.Players[1].Ships[1].Pods = "B"; // a starbase with a bomb pod
    EXPECT_EQ(DetonateShip(1, 1), ServiceResult::Refused);
    EXPECT_TRUE(Game.Players[1].Ships[1].InUse);
    EXPECT_TRUE(view.Events.empty());
}

} // namespace
