// The setup screen driven by scripted clicks and keys: every setting's step
// and wrap, the redrawn lines, the pod entry filter, the "Start Game"
// refusal, the load dialog, the instructions and leaving.
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "screens/setup/setupscreen.h"
#include "support/screen_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

class SetupScreenTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SetSaveDirectoryOption(saves.Path());
    }
    void TearDown() override {
        SetSaveDirectoryOption({});
        ScreenTest::TearDown();
    }
    // Runs the page over the script so far, then leaves it with "Q" typed
    // with the mouse off every button.
    SetupChoice RunThenQuit() {
        machine.MouseMove(600, 100).Key('q');
        return RunSetupMenu();
    }

    ScratchDir saves;
};

// A button of the page is pressed `Presses` times; the value then read.
struct StepCase {
    const char* Name;
    int X, Y; // the button's centre
    int Presses;
    std::function<long()> Read;
    long Expected;
};

void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.Name;
}

class SetupStepTest : public SetupScreenTest, public ::testing::WithParamInterface<StepCase> {};

const GameSettings& S() {
    return Game.Settings;
}

TEST_P(SetupStepTest, StepsAndWraps) {
    const StepCase& c = GetParam();
    for (int i = 0; i < c.Presses; ++i) {
        machine.Click(c.X, c.Y);
    }
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    EXPECT_EQ(c.Read(), c.Expected);
    EXPECT_EQ(machine.ScriptLeft(), 0u);

    // Every line was redrawn in place: the page now looks as freshly drawn.
    const auto shown = Frame();
    DrawSetupScreen();
    EXPECT_EQ(Frame(), shown);
}

long Ratio(int p) {
    return std::lround(Game.Players[p].CargoShipRatio.ToDouble() * 10);
}

const StepCase StepCases[] = {
    {"TeamWrapsFrom4To1", 30, 70, 3, [] { return long{Game.Players[2].Team}; }, 1},
    {"TeamSteps", 30, 55, 2, [] { return long{Game.Players[1].Team}; }, 3},
    {"KindToggles", 30, 145, 1, [] { return long{Game.Players[1].IsComputer}; }, 1},
    {"KindTogglesBack", 30, 190, 2, [] { return long{Game.Players[4].IsComputer}; }, 1},
    {"RatioSteps", 30, 235, 1, [] { return Ratio(1); }, 8},
    {"RatioWrapsFrom9To1", 30, 280, 3, [] { return Ratio(4); }, 1},
    {"PlayersWrapFrom4To2", 30, 320, 3, [] { return long{S().NumPlayers}; }, 2},
    {"CashSteps", 30, 340, 1, [] { return long{S().StartingCash}; }, 20000},
    {"CashWrapsAbove150000", 30, 340, 28, [] { return long{S().StartingCash}; }, 5000},
    {"ShotToggles", 305, 120, 1, [] { return long{S().BasesCanBeShot}; }, 0},
    {"BombedToggles", 305, 140, 1, [] { return long{S().BasesCanBeBombed}; }, 0},
    {"FireToggles", 305, 160, 1, [] { return long{S().BasesCanFire}; }, 1},
    {"BasesWrapFrom5To1", 305, 180, 3, [] { return long{S().BasesPerPlayer}; }, 1},
    {"HitPointsWrapFrom150To50", 305, 200, 10, [] { return long{S().BaseHitPoints}; }, 50},
    {"SpeedWrapsFrom6To0", 305, 220, 5, [] { return long{S().BaseSpeed}; }, 0},
    {"DistributionWrapsFrom2To0", 305, 260, 3, [] { return long{S().BaseDistribution}; }, 0},
    {"DistributionSteps", 305, 260, 2, [] { return long{S().BaseDistribution}; }, 2},
};

INSTANTIATE_TEST_SUITE_P(Setup, SetupStepTest, ::testing::ValuesIn(StepCases),
                         [](const auto& tc) { return std::string(tc.param.Name); });

TEST_F(SetupScreenTest, KeysStepTheLettersLinesToo) {
    machine.Keys("1pM");
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    EXPECT_EQ(Game.Players[1].Team, 2);
    EXPECT_EQ(S().NumPlayers, 3);
    EXPECT_EQ(S().StartingCash, 20000);
}

TEST_F(SetupScreenTest, PageShowsItsLinesInTheirColours) {
    DrawSetupScreen();
    // Title band, the team heading in white, player 2's team line in red,
    // the note in light grey, and the "Start Game" button.
    EXPECT_EQ(Pixel(5, 20), 1);
    EXPECT_GT(CountColour(20, 37, 20 + 6 * 8, 44, 15), 0);
    EXPECT_GT(CountColour(45, 67, 45 + 16 * 8, 74, PlayerColour(2)), 0);
    EXPECT_GT(CountColour(320, 267, 600, 274, 7), 0);
    EXPECT_EQ(Pixel(261, 460), 7);
    int buttons = 0;
    for (const ButtonRecord& b : ButtonTable) {
        buttons += b.Active ? 1 : 0;
    }
    EXPECT_EQ(buttons, 4 + 4 + 4 + 4 + 8 + 10 + 3);
}

TEST_F(SetupScreenTest, PodEntryFilter) {
    EXPECT_EQ(FilterPodSequence("ml px").View(), "MLPX");
    EXPECT_EQ(FilterPodSequence("abcd").View(), "ABC");
    EXPECT_EQ(FilterPodSequence("  +-j  ").View(), "+-J");
    EXPECT_EQ(FilterPodSequence("dddd").View(), "");
}

TEST_F(SetupScreenTest, BasePodsFromTheEntryBox) {
    machine.Click(305, 240).Keys("ml px\r");
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    EXPECT_EQ(S().BasePods.View(), "MLPX");

    // A shorter entry leaves no letters of the old one on the page.
    machine.Click(305, 240).Keys("abcd\r");
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    EXPECT_EQ(S().BasePods.View(), "ABC");
    const auto shown = Frame();
    DrawSetupScreen();
    EXPECT_EQ(Frame(), shown);
}

TEST_F(SetupScreenTest, StartShipEntryChangesThatEntryForAllPlayers) {
    machine.Click(470, 395).Keys("bbx\r"); // entry #10
    machine.Click(305, 335).Keys("\r");    // entry #1 emptied
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    for (int p = 1; p <= MaxPlayers; ++p) {
        EXPECT_EQ(S().StartShips[p][10].Pods.View(), "BBX");
        EXPECT_EQ(S().StartShips[p][1].Pods.View(), "");
        EXPECT_EQ(S().StartShips[p][2].Pods.View(), "LC");
    }
    const auto shown = Frame();
    DrawSetupScreen();
    EXPECT_EQ(Frame(), shown);
}

TEST_F(SetupScreenTest, EntryBoxLeavesThePageAndItsButtonsAsTheyWere) {
    DrawSetupScreen();
    const auto page = Frame();
    const ButtonTableRecord buttons = ButtonTable;
    machine.Keys("lm\r");
    EXPECT_EQ(EnterPodSequence("--StarBase Pods--").View(), "LM");
    EXPECT_EQ(Frame(), page);
    EXPECT_TRUE(SameButtons(ButtonTable, buttons));
}

TEST_F(SetupScreenTest, StartGameRefusedForRandomBasesWithMoreThanTwoPlayers) {
    machine.Click(305, 260).Key('p').Key('g'); // Random, three players
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    ASSERT_EQ(machine.ToneLog().size(), 3u) << "the error beep";
    EXPECT_EQ(machine.ToneLog()[0].Hz, 1000);
    EXPECT_TRUE(machine.Notes().empty()) << "the beep says it";

    // Clustered with two players and four bases is allowed.
    machine.ClearToneLog();
    machine.Keys("pp").Click(305, 180).Click(305, 260).Click(320, 460);
    EXPECT_EQ(RunSetupMenu(), SetupChoice::StartGame);
    EXPECT_EQ(S().NumPlayers, 2);
    EXPECT_EQ(S().BasesPerPlayer, 4);
    EXPECT_EQ(S().BaseDistribution, 2);
    EXPECT_TRUE(machine.ToneLog().empty());
}

TEST_F(SetupScreenTest, StartGameRefusedForRandomBasesWithFiveBases) {
    machine.Click(305, 260).Click(305, 180).Click(305, 180).Key('g');
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    EXPECT_EQ(S().BasesPerPlayer, 5);
    EXPECT_EQ(machine.ToneLog().size(), 3u);
}

// With the sound off the beep is silent, so a note says why the game does not start.
TEST_F(SetupScreenTest, StartGameRefusedWithTheSoundOffSaysWhy) {
    Game.SoundOff = true;
    machine.Click(305, 260).Key('p').Key('g');
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    EXPECT_TRUE(machine.ToneLog().empty());
    ASSERT_EQ(machine.Notes().size(), 1u);
    EXPECT_EQ(machine.Notes()[0], "Random and Clustered need 2 players, at most 4 bases each");
}

TEST_F(SetupScreenTest, LoadDialogWithZeroStartsANewGame) {
    machine.Key('l').Keys("x0");
    EXPECT_EQ(RunSetupMenu(), SetupChoice::StartGame);
    EXPECT_FALSE(Game.JustLoaded);
}

TEST_F(SetupScreenTest, LoadDialogWithAMissingSlotStartsANewGame) {
    machine.Click(30, 380).Key('5');
    EXPECT_EQ(RunSetupMenu(), SetupChoice::StartGame);
    EXPECT_FALSE(Game.JustLoaded);
    EXPECT_EQ(Game.CurrentPlayer, 0);
}

TEST_F(SetupScreenTest, LoadDialogWithARealSlotResumesIt) {
    Game.CurrentPlayer = 3;
    Game.TurnNumber = 12;
    Game.Settings.NumPlayers = 3;
    Game.Players[2].Money = 4242;
    ASSERT_TRUE(SavedTo(SaveSlotPath(4)));
    Game = GameState{};
    ApplyDefaults();

    machine.Key('l').Key('4');
    EXPECT_EQ(RunSetupMenu(), SetupChoice::StartGame);
    EXPECT_TRUE(Game.JustLoaded);
    EXPECT_EQ(Game.CurrentPlayer, 3);
    EXPECT_EQ(Game.TurnNumber, 12);
    EXPECT_EQ(Game.Players[2].Money, 4242);
}

// The autosave is the port's: A takes it, a note offers it, the game's
// words stay; without one, A is no choice and the prompt waits on.
TEST_F(SetupScreenTest, LoadDialogTakesTheAutosaveWithA) {
    machine.Key('l').Keys("a0");
    EXPECT_EQ(RunSetupMenu(), SetupChoice::StartGame);
    EXPECT_FALSE(Game.JustLoaded) << "0 ended the prompt";
    EXPECT_TRUE(machine.Notes().empty());

    Game.CurrentPlayer = 3;
    Game.TurnNumber = 12;
    Game.Settings.NumPlayers = 3;
    Game.Players[2].Money = 4242;
    ASSERT_TRUE(SavedTo(AutosavePath()));
    Game = GameState{};
    ApplyDefaults();
    machine.Key('l').Key('a');
    EXPECT_EQ(RunSetupMenu(), SetupChoice::StartGame);
    EXPECT_TRUE(Game.JustLoaded);
    EXPECT_EQ(Game.CurrentPlayer, 3);
    EXPECT_EQ(Game.TurnNumber, 12);
    EXPECT_EQ(Game.Players[2].Money, 4242);
    EXPECT_EQ(machine.Notes(), std::vector<std::string>{"A: the autosave, turn 12, Player#3"});
}

TEST_F(SetupScreenTest, LoadDialogRefusesADamagedFileAndSaysSo) {
    WriteBytes(SaveSlotPath(6), std::vector<unsigned char>(1000, 1));
    ConsoleCapture console;
    Game.Players[1].Money = 31;
    machine.Key('l').Key('6');
    EXPECT_THROW(RunSetupMenu(), ScriptExhausted) << "the notice waits for a key";
    EXPECT_GT(CountColour(66, 130, 300, 157, 12), 0);
    // The notice keeps clear of the box's rails on both sides.
    EXPECT_EQ(CountColour(60, 130, 71, 157, 12), 0);
    EXPECT_EQ(CountColour(297, 130, 309, 157, 12), 0);

    machine.Key('l').Key('6').Key(' ');
    EXPECT_EQ(RunSetupMenu(), SetupChoice::StartGame);
    EXPECT_FALSE(Game.JustLoaded);
    EXPECT_EQ(Game.Players[1].Money, 31);
    EXPECT_EQ(console.Lines().size(), 2u);
}

// Something under a slot's name that is no file (a folder, a link to
// nothing) is refused as a damaged file is: said, and nothing loaded.
TEST_F(SetupScreenTest, LoadDialogRefusesAFolderOrADanglingLinkAndSaysWhy) {
    std::filesystem::create_directory(SaveSlotPath(4));
    std::filesystem::create_symlink(SaveSlotPath(9).string() + ".gone", SaveSlotPath(7));
    const std::pair<char, const char*> cases[] = {{'4', "it is a folder, not a saved game"},
                                                  {'7', "which does not exist"}};
    for (const auto& [slot, why] : cases) {
        ConsoleCapture console;
        Game.Players[1].Money = 31;
        machine.Key('l').Key(static_cast<std::uint8_t>(slot)).Key(' ');
        EXPECT_EQ(RunSetupMenu(), SetupChoice::StartGame);
        EXPECT_FALSE(Game.JustLoaded);
        EXPECT_EQ(Game.Players[1].Money, 31);
        ASSERT_EQ(console.Lines().size(), 1u) << slot;
        EXPECT_NE(console.Lines()[0].find(why), std::string::npos) << console.Lines()[0];
    }
}

TEST_F(SetupScreenTest, LeavingAndTheInstructions) {
    machine.Key(27);
    EXPECT_EQ(RunSetupMenu(), SetupChoice::Quit);
    machine.Click(180, 460);
    EXPECT_EQ(RunSetupMenu(), SetupChoice::Quit);

    // "Instructions" runs the viewer and draws the page afresh.
    Game.Settings.NumPlayers = 3;
    machine.Click(460, 460).MouseMove(600, 100).Key('q');
    EXPECT_EQ(RunSetupMenu(), SetupChoice::Quit);
    ASSERT_EQ(machine.ProgramRuns().size(), 1u);
    EXPECT_EQ(machine.ProgramRuns()[0].Argument.find("VARGOLEX.DOC") != std::string::npos, true);
    EXPECT_EQ(S().NumPlayers, 3) << "the settings stay";
    EXPECT_EQ(Game.CurrentPlayer, 0);
}

TEST_F(SetupScreenTest, GameKeysAreNotAvailable) {
    machine.ExtendedKey(ScanCode::F2).ExtendedKey(ScanCode::F1);
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    EXPECT_FALSE(Game.SoundOff);
}

// The original took a dropped extended key for a click on the button under
// the mouse: F2 or Up over "Number of Players" stepped it, F2 and F3 over
// "Base Hit Points" raised them. Now the page does not change.
TEST_F(SetupScreenTest, ADroppedExtendedKeyClicksNothing) {
    const std::uint8_t keys[] = {ScanCode::F2,   ScanCode::F3,   ScanCode::Up,
                                 ScanCode::Down, ScanCode::Left, ScanCode::Right};
    for (const auto& [x, y] : {std::pair{30, 320}, std::pair{305, 200}, std::pair{305, 120}}) {
        machine.MouseMove(x, y);
        for (const std::uint8_t scan : keys) {
            machine.ExtendedKey(scan);
        }
    }
    const std::vector<std::uint8_t> before = EncodeGame(Game);
    EXPECT_EQ(RunThenQuit(), SetupChoice::Quit);
    EXPECT_EQ(EncodeGame(Game), before);
}

// Closing the window in the Load Game dialog ends it without loading, and
// the page then takes the close as its Esc: the program ends.
TEST_F(SetupScreenTest, ClosingTheWindowInTheLoadDialogLeavesThePage) {
    ASSERT_TRUE(SavedTo(SaveSlotPath(1)));
    SetCloseAsEscape(true);
    machine.Key('l').CloseWindow().Key('1');
    EXPECT_EQ(RunSetupMenu(), SetupChoice::Quit);
    EXPECT_FALSE(Game.JustLoaded);
    EXPECT_EQ(machine.ScriptLeft(), 1u) << "the slot's key came too late";
    EXPECT_FALSE(CloseRequested());
}

TEST(SetupTexts, KindRatioAndDistribution) {
    Game = GameState{};
    ApplyDefaults();
    EXPECT_EQ(PlayerKindText(1), "Human   ");
    EXPECT_EQ(PlayerKindText(2), "Computer");
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(RatioText(Real48::FromDouble(k / 10.0)), "0." + std::to_string(k));
    }
    EXPECT_EQ(DistributionText(0), "Normal   ");
    EXPECT_EQ(DistributionText(1), "Random   ");
    EXPECT_EQ(DistributionText(2), "Clustered");
}

} // namespace
