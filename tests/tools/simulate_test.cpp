/*
 * The simulator is run in-process with command-line arguments, and its exit code, its two output
 * streams and the games it saves are checked. Several tests also use the shared Game: they build
 * the expected game in it, prepare a save from it, or load the simulator's save into it to look at
 * single fields. The parsing of settings and their help text are tested directly as well. At the
 * end, whole games played from recorded cases are compared line by line with stored text.
 */
#include "rules/core/random.h"
#include "rules/galaxy/generation.h"
#include "tools/simulate.h"

#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "rules/game/turncycle.h"
#include "rules/ships/fleet.h"
#include "support/fixtures.h"
#include "support/golden_games.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SimRun {
    int Code = 0;
    std::string Out;
    std::string Err;
};

// Output and complaints go to separate string streams, so a test can require that one of them
// stays empty.
SimRun Simulate(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    SimRun r;
    r.Code = RunSimulator(args, out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

// Everything but the timings, which differ from run to run.
std::vector<std::string> WithoutTimings(const std::string& text) {
    std::vector<std::string> kept;
    for (const std::string& line : SplitLines(text)) {
        // Both prefixes include the colon, so a result line such as "Game 1  seed 42" is kept
        // while the "Games:" line goes.
        if (line.rfind("Time:", 0) != 0 && line.rfind("Games:", 0) != 0) {
            kept.push_back(line);
        }
    }
    return kept;
}

using SimulatorTest = GameTest;

TEST_F(SimulatorTest, BadOptionsAreRefusedWithExitCodeTwo) {
    ScratchDir dir;
    // This save has to exist: the last case below must be refused for joining --from with --set,
    // not for a file that cannot be found.
    ASSERT_TRUE(SavedTo(dir / "a.sv1"));
    // Besides malformed values, the list holds options that clash with each other. For example,
    // --save names a single file, so it is refused for a run of 2 games.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"0"},
        {"many"},
        {"3", "--jobs", "0"},
        {"3", "--players", "5"},
        {"3", "--players"},
        {"3", "--seed", "-4"},
        {"3", "--bogus"},
        {"3", "stray"},
        {"3", "--set", "Nope=1"},
        {"3", "--set", "BasesCanFire=2"},
        {"3", "--set", "BasePods=SSQ"},
        {"3", "--set", "BasePods=SSSSSSSSSS"},
        {"3", "--set", "BaseHitPoints"},
        {"3", "--set", "StartShips.11=PP"},
        {"3", "--set", "BaseDistribution=1", "--players", "3"},
        {"3", "--turns", "-1"},
        {"3", "--turn-limit", "0"},
        {"2", "--save", (dir / "b.sv1").string()},
        {"1", "--from", (dir / "missing.sv1").string()},
        {"1", "--from", (dir / "a.sv1").string(), "--set", "BaseSpeed=3"},
    };
    for (const auto& args : bad) {
        SimRun r = Simulate(args);
        // The arguments are joined only to show in a failure message which case went wrong.
        std::string joined;
        for (const std::string& a : args) {
            joined += a + " ";
        }
        EXPECT_EQ(r.Code, 2) << joined;
        EXPECT_EQ(r.Err.rfind("vargolex: ", 0), 0u) << joined << r.Err;
        EXPECT_TRUE(r.Out.empty()) << joined;
    }
    // The refused --save case must not leave a file behind either.
    EXPECT_FALSE(std::filesystem::exists(dir / "b.sv1"));
}

TEST_F(SimulatorTest, HelpListsTheOptions) {
    SimRun r = Simulate({"--help"});
    EXPECT_EQ(r.Code, 0);
    for (const char* option : {"--seed", "--jobs", "--players", "--set", "--turn-limit", "--turns",
                               "--from", "--save", "--json"}) {
        EXPECT_NE(r.Out.find(option), std::string::npos) << option;
    }
}

TEST_F(SimulatorTest, TheSameSeedPrintsTheSameGamesAtAnyJobs) {
    // The two runs differ only in the number of jobs, so the text must not depend on which job
    // plays a game or which game finishes first.
    SimRun one = Simulate({"6", "--seed", "42", "--players", "3", "--jobs", "1"});
    SimRun many = Simulate({"6", "--seed", "42", "--players", "3", "--jobs", "4"});
    ASSERT_EQ(one.Code, 0) << one.Err;
    ASSERT_EQ(many.Code, 0) << many.Err;
    EXPECT_EQ(WithoutTimings(one.Out), WithoutTimings(many.Out));
    std::vector<std::string> lines = SplitLines(one.Out);
    // The lines are indexed up to 5 below, so a shorter output has to stop the test here.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("Game 1  seed 42  ", 0), 0u) << lines[0];
    // Only the first game is known to use the given seed as it stands, so the number after "seed"
    // is left open for the sixth.
    EXPECT_EQ(lines[5].rfind("Game 6  seed ", 0), 0u) << lines[5];
    EXPECT_NE(one.Out.find("Wins:  Player #1 "), std::string::npos);
    EXPECT_NE(one.Out.find("Player #3 "), std::string::npos);

    // Game 1 of a run is the game of its seed on its own.
    SimRun alone = Simulate({"1", "--seed", "42", "--players", "3"});
    EXPECT_EQ(SplitLines(alone.Out)[0], lines[0]);
}

TEST_F(SimulatorTest, JsonGivesOneObjectPerGameAndASummary) {
    SimRun r = Simulate({"3", "--seed", "9", "--json", "--jobs", "2"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    std::vector<std::string> lines = SplitLines(r.Out);
    // Three games give three lines, and the summary is the fourth.
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].rfind("{\"game\":" + std::to_string(i + 1), 0),
                  0u);
        // Timing is kept out of the lines of single games; the speed appears in the summary alone.
        EXPECT_EQ(lines[static_cast<std::size_t>(i)].find("seconds"), std::string::npos);
        EXPECT_NE(lines[static_cast<std::size_t>(i)].find("\"scores\":["), std::string::npos);
    }
    EXPECT_EQ(lines[3].rfind("{\"summary\":{\"games\":3,\"seed\":9,", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find("\"gamesPerSecond\":"), std::string::npos);
}

TEST_F(SimulatorTest, ATurnLimitEndsAGameWithoutAWinner) {
    // The limit counts the turns of single players, not rounds of all of them. Reaching it is a
    // normal end, so the exit code is still 0.
    SimRun r = Simulate({"1", "--seed", "1", "--turn-limit", "5"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("no winner (turn limit)  5 player turns"), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find("no winner 1"), std::string::npos) << r.Out;
}

TEST_F(SimulatorTest, NoTurnsSavesTheFreshGalaxy) {
    ScratchDir dir;
    std::string path = (dir / "fresh.sv1").string();
    SimRun r = Simulate({"1", "--seed", "77", "--players", "4", "--turns", "0", "--save", path});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // The same seed and number of players are used to build the galaxy directly in Game. Its
    // encoding must match the simulator's file byte for byte, so a fresh galaxy may depend on
    // nothing but these inputs.
    StartComputerGame(77, [](GameSettings& s) { s.NumPlayers = 4; });
    auto bytes = ReadWholeFile(path, SavedGameSize);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, EncodeGame(Game));
}

TEST_F(SimulatorTest, SettingsAreSetByTheirFieldNames) {
    struct Case {
        const char* Field;
        const char* Value;
        std::function<bool(const GameSettings&)> Holds;
    };
    // Names are matched whatever their case, and pod letters are stored as capitals. An entry
    // number without a field sets the pods: "StartShips.3" with "ppa" gives "PPA".
    const Case good[] = {
        {"seeall", "1", [](const GameSettings& s) { return bool(s.SeeAll); }},
        {"GameType", "-5", [](const GameSettings& s) { return s.GameType == -5; }},
        {"GameTypeName", "Duel", [](const GameSettings& s) { return s.GameTypeName == "Duel"; }},
        {"StartingCash", "100000000",
         [](const GameSettings& s) { return s.StartingCash == 100000000; }},
        {"StartShips.3", "ppa",
         [](const GameSettings& s) { return s.StartShips[4][3].Pods == "PPA"; }},
        {"startships.10.booster", "1",
         [](const GameSettings& s) {
             // The first index is the player and the second the entry. One setting reaches players
             // 1 and 4 alike, while the neighbouring entry 9 keeps its default.
             return s.StartShips[1][10].Booster && s.StartShips[4][10].Booster &&
                    !s.StartShips[1][9].Booster;
         }},
    };
    for (const Case& c : good) {
        // Each case starts from default settings, so a value left by an earlier case cannot make
        // it pass.
        GameSettings settings;
        std::string error;
        EXPECT_TRUE(SetSettingsField(settings, c.Field, c.Value, error))
            << c.Field << ": " << error;
        EXPECT_TRUE(c.Holds(settings)) << c.Field;
    }
    // Each refusal says what is wrong, naming the field.
    struct Refusal {
        const char* Field;
        std::string Value;
        const char* Expect;
    };
    // Several values lie just past a limit: 100000001 where 100000000 was accepted above, 65
    // characters where 64 fit, and engine type 3 where 2 is the highest. A missing entry number
    // gets the same message as entry 0.
    const Refusal bad[] = {
        {"StartingCash", "100000001", "StartingCash takes a whole number from 0 to 100000000"},
        {"BaseSpeed", "fast", "BaseSpeed takes a whole number from 0 to 120"},
        {"GameTypeName", std::string(65, 'x'), "GameTypeName holds at most 64 characters"},
        {"StartShips.0", "PP", "StartShips.0: the entry number runs from 1 to 10"},
        {"StartShips", "PP", "StartShips: the entry number runs from 1 to 10"},
        {"StartShips.2.Colour", "1", "the fields Pods, Booster, RobotCrew, EngineType"},
        {"StartShips.2.EngineType", "3",
         "StartShips.2.EngineType takes a whole number from 1 to 2"},
        {"StartShips.2.Pods.x", "P", "unknown setting \"StartShips.2.Pods.x\""},
        {"SeeAll.1", "1", "unknown setting \"SeeAll.1\""},
        {"Money", "1", "unknown setting \"Money\""},
    };
    for (const Refusal& c : bad) {
        GameSettings settings;
        std::string error;
        EXPECT_FALSE(SetSettingsField(settings, c.Field, c.Value, error)) << c.Field;
        EXPECT_NE(error.find(c.Expect), std::string::npos) << c.Field << ": " << error;
    }
}

TEST(SettingsHelp, ListsEverySettingWithinTheWidth) {
    // The first line is taken to start at column 33, later ones are indented by 20, and none may
    // pass column 80. That leaves 47 characters for the first line and 60 after the indent on the
    // others.
    const std::string help = SettingsHelp(33, 20, 80);
    for (const char* item : {"BasesCanBeBombed,", "SeeAll (0 or 1),", "BasesPerPlayer (1..5),",
                             "GameType,", "StartShips.K[.Pods|.Booster|.RobotCrew|.EngineType]",
                             "(K 1..10),", "StartingCash (0..100000000)"}) {
        EXPECT_NE(help.find(item), std::string::npos) << item << " in\n" << help;
    }
    std::vector<std::string> lines = SplitLines(help);
    ASSERT_GT(lines.size(), 1U);
    EXPECT_LE(33 + lines[0].size(), 80U) << lines[0];
    // The first line is left out of this loop because it carries no indent of its own; its
    // starting column was added in the check above.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(std::string(20, ' '), 0), 0U) << lines[i];
        EXPECT_LE(lines[i].size(), 80U) << lines[i];
    }
}

TEST_F(SimulatorTest, SettingsReachTheGalaxy) {
    ScratchDir dir;
    std::string path = (dir / "set.sv1").string();
    // The two StartShips.8 settings build on each other: the later one changes the engine type and
    // must leave the pods at PPP.
    SimRun r = Simulate({"1", "--seed", "5", "--turns", "0", "--save", path, "--set",
                         "basesperplayer=5", "--set", "BasePods=ssw", "--set", "BasesCanFire=1",
                         "--set", "StartShips.8=ppp", "--set", "StartShips.8.EngineType=2"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    // Loading puts the simulator's file into Game, so the checks below read what was saved.
    ASSERT_TRUE(LoadedFrom(path));
    EXPECT_EQ(Game.Settings.BasesPerPlayer, 5);
    EXPECT_EQ(Game.Settings.BasePods, "SSW");
    for (int p = 1; p <= MaxPlayers; ++p) {
        EXPECT_EQ(Game.Settings.StartShips[p][8].Pods, "PPP");
        EXPECT_EQ(Game.Settings.StartShips[p][8].EngineType, 2);
        EXPECT_TRUE(Game.Players[p].IsComputer);
    }
    // The base's pods begin with the letters from BasePods, here SSW, and MLP follows them.
    EXPECT_EQ(Game.Players[1].Ships[5].Pods, "SSWMLP");
    EXPECT_TRUE(Game.Players[1].Ships[5].IsStarBase);
}

TEST_F(SimulatorTest, ASavedGameContinuesWithItsOwnPlayers) {
    ScratchDir dir;
    std::string a = (dir / "a.sv1").string();
    std::string same = (dir / "same.sv1").string();
    std::string later = (dir / "later.sv1").string();
    StartComputerGame(123, {});
    Game.Players[1].IsComputer = false; // a human seat, played by the computer here
    // Player 2 is made current so that a continued game starting over with player 1 would be
    // noticed.
    Game.CurrentPlayer = 2;
    ASSERT_TRUE(SavedTo(a));

    // With no turns played, loading and saving must give the file back unchanged.
    SimRun r = Simulate({"1", "--from", a, "--turns", "0", "--save", same});
    ASSERT_EQ(r.Code, 0) << r.Err;
    auto original = ReadWholeFile(a, SavedGameSize);
    auto again = ReadWholeFile(same, SavedGameSize);
    ASSERT_TRUE(original && again);
    // The sizes must agree first, because std::mismatch reads the second range as far as the first
    // one goes.
    ASSERT_EQ(again->size(), original->size());
    auto differs = std::mismatch(again->begin(), again->end(), original->begin()).first;
    // The message is built only on failure, so the offset passed to SavedFieldAt then belongs to a
    // byte that differs.
    EXPECT_TRUE(differs == again->end())
        << "saved back differently in " << SavedFieldAt(std::size_t(differs - again->begin()));

    r = Simulate({"1", "--from", a, "--turns", "7", "--save", later, "--seed", "3"});
    ASSERT_EQ(r.Code, 0) << r.Err;
    EXPECT_NE(r.Out.find("no winner (stopped)  7 player turns"), std::string::npos) << r.Out;
    ASSERT_TRUE(LoadedFrom(later));
    // The computer played this seat during the run, but the save must still mark it as a human
    // one.
    EXPECT_FALSE(Game.Players[1].IsComputer);
    EXPECT_TRUE(Game.Players[2].IsComputer);
    // The saved player 2 resumed: 2, 1, 2, 1, 2, 1, 2.
    EXPECT_EQ(Game.CurrentPlayer, 2);
    // After seven turns the save still names the player who moved last, not the one due next.
    // Player 1 came up three times on the way, and the turn number stands at 3.
    EXPECT_EQ(Game.TurnNumber, 3);
}

TEST_F(SimulatorTest, AFailedSaveIsReported) {
    ScratchDir dir;
    std::string path = (dir / "no-such-folder" / "x.sv1").string();
    SimRun r = Simulate({"1", "--seed", "1", "--turns", "0", "--save", path});
    // A failure while running gives 1, which sets it apart from the 2 for refused options.
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("cannot save"), std::string::npos) << r.Err;
}

} // namespace

// Golden games: a few seeds played to the end, the final records written as
// text and compared with tests/tools/golden/*.txt. A difference means the
// game now plays differently; when that is intended, regenerate with
//   VARGOLEX_UPDATE_GOLDEN=1 ./build/tools_tests --gtest_filter='Seeds/GoldenGame.*'
// and review the change of the files like any other.
namespace {

// Joins the game fixture with a parameter, so each golden case runs as a test of its own.
class GoldenGame : public GameTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenGame, PlaysAsRecorded) {
    const GoldenCase& c = GetParam();
    std::string dump = PlayGoldenGame(c);

    std::filesystem::path path = std::filesystem::path(VARGOLEX_GOLDEN_DIR) / c.File;
    // Only the variable's presence counts: setting it to 0 or to nothing also rewrites the files.
    if (std::getenv("VARGOLEX_UPDATE_GOLDEN") != nullptr) {
        std::string error;
        ASSERT_TRUE(ReplaceFile(
            path, std::span(reinterpret_cast<const std::uint8_t*>(dump.data()), dump.size()),
            error))
            << error;
        // Nothing was compared in this mode, so the test is reported as skipped rather than
        // passed.
        GTEST_SKIP() << "wrote " << path;
    }
    auto stored = ReadWholeFile(path, std::size_t{1} << 24);
    ASSERT_TRUE(stored) << "no golden file " << path << " (see the note in simulate_test.cpp)";
    std::vector<std::string> expected = SplitLines(std::string(stored->begin(), stored->end()));
    std::vector<std::string> actual = SplitLines(dump);
    // The common part is compared first and stops at the first difference, since one changed move
    // can alter much of what follows. Lines left over on either side are caught by the size check
    // after the loop.
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i) {
        ASSERT_EQ(actual[i], expected[i]) << "first difference at line " << i + 1 << " of " << path;
    }
    EXPECT_EQ(actual.size(), expected.size()) << path;
}

// The "Seeds" prefix is part of the test names that the filter for regenerating the files selects,
// so the two must change together.
INSTANTIATE_TEST_SUITE_P(Seeds, GoldenGame, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& c) {
                             // GoogleTest allows only letters, digits and underscores here, so the
                             // name is cut at its first dot and dashes are replaced: "a-b.txt"
                             // becomes "a_b". Names must be unique, so "a-b.txt" and "a_b.txt"
                             // could not both be cases.
                             std::string name = c.param.File;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
