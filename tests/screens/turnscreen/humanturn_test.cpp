// The human turn driven by scripted keys and clicks: every row of the command
// table as a case (what changes in the records, whether the error beep
// sounds), the turn's start and its four ends, the flotilla commands.
#include "rules/ships/stats.h"
#include "screens/turnscreen/humanturn.h"
#include "screens/turnscreen/turnscreen_fixture.h"
#include "support/fleet.h"

#include <functional>
#include <string>

namespace {

// Player 1's fleet in every case: a starbase in slot 1 at (0, 0) and two
// ships, in slots 2 and 3; player 2 has a starbase far away.
class HumanTurnTest : public TurnScreenTest {
  protected:
    void SetUp() override {
        TurnScreenTest::SetUp();
        ClearFleets();
        PutStarBase(1, 1, 0, 0);
        PutShip(1, 2, "WOXCJL", 10, 10);
        PutShip(1, 3, "LL", -20, 5);
        PutStarBase(2, 1, 40, 40);
        P().Money = 100000;
        P().CorpName = "Kestrel Lines";
    }
    static PlayerRecord& P() { return Game.Players[1]; }
    static ShipRecord& Slot(int s) { return P().Ships[s]; }

    // Plays player 1's turn over the keys, then "EndTurn"; true when the
    // error beep sounded.
    bool Turn(std::string_view keys) {
        machine.Keys(keys).Key('D');
        machine.ClearToneLog();
        RunHumanTurn();
        EXPECT_EQ(machine.ScriptLeft(), 0u);
        return Beeped();
    }
};

struct CommandCase {
    const char* Name;
    std::function<void()> Setup;
    const char* Keys;
    std::function<bool()> Check;
    bool Beep;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.Name;
}

class CommandTableTest : public HumanTurnTest, public ::testing::WithParamInterface<CommandCase> {};

ShipRecord& S(int slot) {
    return Game.Players[1].Ships[slot];
}
bool Bought(std::string_view pods) {
    return S(4).InUse && S(4).Pods.View() == pods;
}

const CommandCase CommandCases[] = {
    // The designer at the starbase (the turn starts there).
    {"PodKeysBuildTheDesignAndEnterBuysIt", nullptr, "PPM\rY", [] { return Bought("PPM"); }, false},
    {"ThrusterKeyAddsF", nullptr, "UU\rY", [] { return Bought("FF"); }, false},
    {"PodKeyAtItsLimitIsIgnored", nullptr, "II\rY", [] { return Bought("I"); }, false},
    {"NinePodsAtMost", nullptr, "PPPPPPPMMMM\rY", [] { return Bought("PPPPPPMMM"); }, false},
    {"BackspaceDropsTheLastPod", nullptr, "PM\bL\rY", [] { return Bought("PL"); }, false},
    {"NoPodsEmptiesTheDesign", nullptr, "PMNL\rY", [] { return Bought("L"); }, false},
    {"BoosterRobotAndEngineSwitch", nullptr, "L-+=\rY",
     [] { return Bought("L") && S(4).Booster && S(4).RobotCrew && S(4).EngineType == 2; }, false},
    {"EngineSwitchTwiceIsType1", nullptr, "L==\rY",
     [] { return Bought("L") && S(4).EngineType == 1; }, false},
    {"BuyingCostsTheDesignsValue", [] { Game.Players[1].Money = 50000; }, "PPM\rY",
     [] {
         ShipRecord design;
         design.Pods = "PPM";
         return Bought("PPM") && Game.Players[1].Money == 50000 - ShipValue(design);
     },
     false},
    {"TooDearBeeps", [] { Game.Players[1].Money = 0; }, "PPM\r", [] { return !S(4).InUse; }, true},
    {"DigitAtAStarbaseBeeps", nullptr, "1", [] { return S(2).Pods == "WOXCJL"; }, true},
    {"BaseWithTheOnlyStarbaseBeeps", nullptr, "*", [] { return true; }, true},
    {"BaseStepsToTheNextStarbase", [] { PutStarBase(1, 7, -30, -30); }, "*L\rY",
     // The ship is built beside the second starbase.
     [] { return Bought("L") && S(4).LocX < -25 && S(4).LocY < -25; }, false},

    // The ship commands, on slot 2 ("]" selects it).
    {"CloakWithACloakPod", nullptr, "]C", [] { return S(2).Cloaked; }, false},
    {"CloakWithoutBeeps", nullptr, "]]C", [] { return !S(3).Cloaked; }, true},
    {"TorpedoFiringWithATube", nullptr, "]T", [] { return S(2).TorpedoFiring; }, false},
    {"TorpedoFiringWithoutBeeps", nullptr, "]]T", [] { return !S(3).TorpedoFiring; }, true},
    {"MineLayingWithALayer", nullptr, "]M", [] { return S(2).MineLaying; }, false},
    {"MineLayingWithoutBeeps", nullptr, "]]M", [] { return !S(3).MineLaying; }, true},
    {"AutoMineNeedsACargoPod", nullptr, "]]A", [] { return !S(3).AutoMine; }, false},
    {"AutoMineWithACargoPod", nullptr, "]A", [] { return S(2).AutoMine; }, false},
    {"AnyStarAndAnyBaseNeedAutoMine", nullptr, "]SB", [] { return !S(2).AnyStar && !S(2).AnyBase; },
     false},
    {"AnyStarAndAnyBaseWithAutoMine", [] { S(2).AutoMine = true; }, "]SB",
     [] { return S(2).AnyStar && S(2).AnyBase; }, false},
    {"JettisonDigitBeyondThePodsBeeps", nullptr, "]]3", [] { return S(3).Pods == "LL"; }, true},
    {"GridOnTheGalaxyMap", nullptr, "#",
     [] { return Game.Players[1].MapGrid && !Game.Players[1].ZoomGrid; }, false},
    {"FLeaderTakesTheSmallestFreeNumber", [] { S(3).Flotilla = 1; }, "]-",
     [] { return S(2).FlotillaLeader && S(2).Flotilla == 2; }, false},
    {"FLeaderTwiceLeavesTheFlotilla", nullptr, "]--",
     [] { return !S(2).FlotillaLeader && S(2).Flotilla == 0; }, false},
    {"FNumberOnALeaderBeeps",
     [] {
         S(2).FlotillaLeader = true;
         S(2).Flotilla = 1;
     },
     "]=", [] { return S(2).FlotillaLeader && S(2).Flotilla == 1; }, true},
    // Refusals without a beep.
    {"MinusPodOnAnEmptyDesignIsSilent", nullptr, "\bN", [] { return true; }, false},
    {"ScrollOnTheGalaxyMapIsIgnored", nullptr, "\x80\x81\x82\x83", [] { return true; }, false},
    {"DnShipWrapsBackward", nullptr, "[C", [] { return !S(2).Cloaked; }, true}, // slot 3: no cloak
    {"UpShipWrapsForward", nullptr, "]]]]C", [] { return S(2).Cloaked; }, false},
};

TEST_P(CommandTableTest, ChangesTheRecordsAsTheTableSays) {
    const CommandCase& c = GetParam();
    if (c.Setup) {
        c.Setup();
    }
    const bool beeped = Turn(c.Keys);
    EXPECT_TRUE(c.Check());
    EXPECT_EQ(beeped, c.Beep);
}

INSTANTIATE_TEST_SUITE_P(Keys, CommandTableTest, ::testing::ValuesIn(CommandCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST_F(HumanTurnTest, TurnStartClearsRepairedThisTurnInEverySlot) {
    S(2).RepairedThisTurn = true;
    S(50).RepairedThisTurn = true; // a free slot too
    Turn("");
    EXPECT_FALSE(S(2).RepairedThisTurn);
    EXPECT_FALSE(S(50).RepairedThisTurn);
}

TEST_F(HumanTurnTest, FirstSlotIsTheLowestStarbaseElseTheLowestShip) {
    EXPECT_EQ(FirstTurnSlot(1), 1);
    S(1) = ShipRecord{};
    EXPECT_EQ(FirstTurnSlot(1), 2);
    ClearFleets();
    EXPECT_EQ(FirstTurnSlot(1), 0);
}

TEST_F(HumanTurnTest, APlayerWithNothingLeftGetsNoTurnScreen) {
    ClearFleets();
    const auto before = Frame();
    RunHumanTurn(); // no script: a wait would throw
    EXPECT_EQ(Frame(), before);
}

TEST_F(HumanTurnTest, DnShipAndUpShipWithOneSlotKeepItWithoutABeep) {
    S(1) = ShipRecord{};
    S(3) = ShipRecord{};
    machine.Keys("[]");
    machine.Key('D');
    machine.ClearToneLog();
    RunHumanTurn();
    EXPECT_FALSE(Beeped());
    EXPECT_EQ(machine.ScriptLeft(), 0u);
}

TEST_F(HumanTurnTest, AnEmptyCorporationNameIsAskedFirst) {
    P().CorpName = "  \b ";
    Turn("Quellbrand Mining\r");
    EXPECT_EQ(P().CorpName, "Quellbrand Mining");
}

TEST_F(HumanTurnTest, CorporationNameIsTrimmedAtTheStart) {
    P().CorpName = "  Kestrel  ";
    Turn("");
    EXPECT_EQ(P().CorpName, "Kestrel");
}

TEST_F(HumanTurnTest, RenameAndCorpAskForNames) {
    Turn("]NSwift Kestrel\r^Moon Freight\r");
    EXPECT_EQ(S(2).Name, "Swift Kestrel");
    EXPECT_EQ(P().CorpName, "Moon Freight");
}

TEST_F(HumanTurnTest, LeftClickOnTheGalaxyMapSetsTheDestination) {
    // The point (10, -20): pixels 3 (x + 59) + 5 .. + 7.
    machine.Key(']').Click(3 * 69 + 6, 3 * 39 + 6).Key('D');
    RunHumanTurn();
    EXPECT_EQ(S(2).DestX, 10);
    EXPECT_EQ(S(2).DestY, -20);
}

TEST_F(HumanTurnTest, ModeSwitchesWhatAClickSets) {
    // Two presses of "Mode": torpedo targeting.
    machine.Key(']').Keys("&&").Click(3 * 89 + 6, 3 * 59 + 6).Key('D');
    RunHumanTurn();
    EXPECT_EQ(S(2).TargetX, 30);
    EXPECT_EQ(S(2).TargetY, 0);
    EXPECT_EQ(S(2).DestX, 10); // unchanged
}

TEST_F(HumanTurnTest, RightClickOnAnOwnShipSelectsIt) {
    // Right click on slot 3 at (-20, 5), then "Cloak": slot 3 has none.
    machine.Click(3 * 39 + 6, 3 * 64 + 6, MouseRightButton).Key('C').Key('D');
    machine.ClearToneLog();
    RunHumanTurn();
    EXPECT_TRUE(Beeped());
    EXPECT_FALSE(S(2).Cloaked);
}

TEST_F(HumanTurnTest, ZoomCancelledWithEscLeavesTheGalaxyMap) {
    // Esc in the area choice, then a click read on the galaxy map.
    machine.Key(']').Key('Z').Key(27).Click(3 * 49 + 6, 3 * 49 + 6).Key('D');
    RunHumanTurn();
    EXPECT_EQ(S(2).DestX, -10);
    EXPECT_EQ(S(2).DestY, -10);
}

TEST_F(HumanTurnTest, ScrollingHoldsTheZoomCentreOnTheMap) {
    // Zoom with Enter at the rectangle's start (the centre (-1, -1) or so),
    // then scroll far right: the centre stops at 60, so a click at the
    // zoomed map's left edge lands at 60 - 12 = 48.
    machine.Key(']').Key('Z').Key(13);
    for (int i = 0; i < 15; ++i) {
        machine.Key(131);
    }
    machine.Click(5 + 7, 185).Key('D');
    RunHumanTurn();
    EXPECT_EQ(S(2).DestX, 48);
}

TEST_F(HumanTurnTest, AClickOffTheMapSetsNothing) {
    // Right of the map, on the panel's frame where no button is.
    machine.Key(']').Click(367, 200).Click(200, 367).Key('D');
    machine.ClearToneLog();
    RunHumanTurn();
    EXPECT_EQ(S(2).DestX, 10);
    EXPECT_EQ(S(2).DestY, 10);
    EXPECT_FALSE(Beeped());
}

TEST_F(HumanTurnTest, AfterAJumpTheZoomedMapIsCentredOnTheShip) {
    S(2).DestX = 20;
    S(2).DestY = -20;
    // Zoom (Enter takes the box where it starts), jump, then a torpedo
    // target clicked at the zoomed map's centre cell: the ship's new place.
    machine.Key(']').Key('Z').Key(13).Key('J').Key('Y').Keys("&&").Click(180, 180).Key('D');
    RunHumanTurn();
    EXPECT_EQ(S(2).LocX, 20);
    EXPECT_EQ(S(2).LocY, -20);
    EXPECT_EQ(S(2).TargetX, 20);
    EXPECT_EQ(S(2).TargetY, -20);
}

TEST_F(HumanTurnTest, SelfDestructionStartsTheScreenOverOnTheFirstStarbase) {
    PutShip(1, 2, "BL", 10, 10);
    // Destroyed: the screen starts over on the starbase, whose designer
    // takes the pod key; the bought ship proves it.
    machine.Key(']').Key('!').Key('Y').Click(500, 100).Keys("L\rY").Key('D');
    RunHumanTurn();
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    EXPECT_FALSE(S(2).InUse && S(2).Pods == "BL");
    int bought = 0;
    for (const ShipRecord& ship : P().Ships) {
        bought += ship.InUse && ship.Pods == "L" ? 1 : 0;
    }
    EXPECT_EQ(bought, 1);
}

TEST_F(HumanTurnTest, LoadingAGameEndsTheTurnAtOnce) {
    // A game key handler that loads: the turn ends without "EndTurn".
    SetGameKeyHandler([](std::uint8_t) { Game.JustLoaded = true; });
    machine.ExtendedKey(59);
    RunHumanTurn();
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    EXPECT_TRUE(Game.JustLoaded);
}

} // namespace
