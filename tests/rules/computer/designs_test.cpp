/*
 * Checks how the computer designs its ships: the test a pod string must pass, the choice between
 * cargo ship and warship, and the pods and options of finished designs. The first two have fixed
 * answers and use tables of cases. Finished designs are random, so those tests draw many and look
 * at which pod strings appear or how often an option does. Fleet and Player set the records that
 * steer ComputerDesign and have to be called before drawing.
 */
#include "rules/computer/designs.h"

#include "rules/computer/helpers.h"
#include "support/fixtures.h"

#include <map>
#include <set>
#include <string>

namespace {

struct AcceptCase {
    DesignKind Kind;
    const char* Pods;
    bool Accepted;
};

// GoogleTest finds this by argument-dependent lookup to print a failing case, so it must stay in
// the namespace of AcceptCase.
void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << (c.Kind == DesignKind::Cargo ? "cargo " : "war ") << '"' << c.Pods << '"';
}

class DesignAcceptance : public ::testing::TestWithParam<AcceptCase> {};

// The length decides whether an odd pod is tolerated: "CA" is refused, "CCO" passes with one, and
// "CCCAV" fails with two. Different weapons do not count against each other, as "LM" shows, and an
// empty string fails for both kinds.
TEST_P(DesignAcceptance, AllowsAtMostOneOtherPodAndNoneInTwo) {
    const AcceptCase& c = GetParam();
    EXPECT_EQ(DesignAccepted(c.Kind, PodString(c.Pods)), c.Accepted) << c.Pods;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignAcceptance,
    ::testing::Values(
        AcceptCase{DesignKind::Cargo, "CC", true}, AcceptCase{DesignKind::Cargo, "CA", false},
        AcceptCase{DesignKind::Cargo, "CX", false}, AcceptCase{DesignKind::Cargo, "CCO", true},
        AcceptCase{DesignKind::Cargo, "CCCC", true}, AcceptCase{DesignKind::Cargo, "CCCCV", true},
        AcceptCase{DesignKind::Cargo, "CCCAV", false},
        AcceptCase{DesignKind::Cargo, "CCAAC", false}, AcceptCase{DesignKind::Cargo, "", false},
        AcceptCase{DesignKind::Cargo, "PP", false}, AcceptCase{DesignKind::War, "PP", true},
        AcceptCase{DesignKind::War, "LM", true}, AcceptCase{DesignKind::War, "PA", false},
        AcceptCase{DesignKind::War, "PPA", true}, AcceptCase{DesignKind::War, "PPAV", false},
        AcceptCase{DesignKind::War, "PPPAV", false}, AcceptCase{DesignKind::War, "PPPLV", true},
        AcceptCase{DesignKind::War, "PPEEE", false}, AcceptCase{DesignKind::War, "OOK", false},
        AcceptCase{DesignKind::War, "", false}, AcceptCase{DesignKind::War, "CC", false}));

class ComputerDesignTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ClearFleets();
    }
    // 3 starbases and the given number of cargo ships for player 2.
    void Fleet(int cargoShips, int warShips = 0) {
        for (int s = 1; s <= 3; ++s) {
            PutStarBase(2, s, 40, 10 * s);
        }
        // The bases take slots 1 to 3. Old ships are not removed, so a second fleet needs
        // ClearFleets first or leftovers would alter the share.
        int slot = 4;
        for (int i = 0; i < cargoShips; ++i) {
            PutShip(2, slot++, "CC");
        }
        for (int i = 0; i < warShips; ++i) {
            PutShip(2, slot++, "LL");
        }
    }
    void Player(double ratio, int posture, int quota) {
        PlayerRecord& player = Game.Players[2];
        // The ratio goes through its stored Real48 form, so the case of exactly 0.7 also tests the
        // rounding of that form.
        player.CargoShipRatio = Real48::FromDouble(ratio);
        player.AiPosture = static_cast<std::int16_t>(posture);
        player.AiCargoQuota = static_cast<std::int16_t>(quota);
    }
    // The distinct pod strings of many designs.
    std::map<std::string, int> Draw(int count) {
        std::map<std::string, int> seen;
        for (int i = 0; i < count; ++i) {
            ++seen[ComputerDesign(2).Pods.Str()];
        }
        return seen;
    }
};

// With 3 bases, 7 cargo ships make a share of 7/10. That does not exceed 0.7, so cargo follows;
// above 0.6 it gives a warship, and posture 1 ignores the quota of 10. Posture 2 still builds
// cargo while the ships number less than the quota: 7 against 8, but not 7 against 7.
TEST_F(ComputerDesignTest, KindFollowsTheCargoShareOfTheFleet) {
    struct Case {
        int Cargo;
        double Ratio;
        int Posture;
        int Quota;
        DesignKind Expected;
    };
    // 7 cargo ships of 10 (bases included) meet a ratio of 0.7 exactly.
    const Case cases[] = {
        {7, 0.7, 1, 7, DesignKind::Cargo}, {7, 0.6, 1, 10, DesignKind::War},
        {7, 0.6, 2, 8, DesignKind::Cargo}, {7, 0.6, 2, 7, DesignKind::War},
        {0, 0.1, 1, 7, DesignKind::Cargo}, {6, 0.7, 1, 7, DesignKind::Cargo},
    };
    for (const Case& c : cases) {
        ClearFleets();
        Fleet(c.Cargo, 0);
        Player(c.Ratio, c.Posture, c.Quota);
        EXPECT_EQ(ComputerDesignKind(2), c.Expected)
            << c.Cargo << " cargo ships, ratio " << c.Ratio << ", posture " << c.Posture
            << ", quota " << c.Quota;
    }
    // No ships at all: the share counts as 0, so cargo.
    ClearFleets();
    Player(0.1, 1, 7);
    EXPECT_EQ(ComputerDesignKind(2), DesignKind::Cargo);
}

// A fleet of bases alone has a cargo share of 0, so each draw is a cargo ship.
TEST_F(ComputerDesignTest, StockCargoShipsOfPostureTwo) {
    Fleet(0);
    Player(0.7, 2, 7);
    auto seen = Draw(3000);
    std::set<std::string> expected = {"CCC", "CCCC", "CCCV", "CCCCV"};
    for (const auto& [pods, count] : seen) {
        EXPECT_TRUE(expected.count(pods)) << pods;
    }
    // Together with the loop this proves equality: nothing unexpected was drawn, and each expected
    // design came up at least once.
    EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(ComputerDesignTest, StockWarshipsOfPostureTwoPassTheTest) {
    // The share is 7 of 14, above the ratio of 0.1, and the quota of 7 is met, so only warships
    // are drawn.
    Fleet(7, 4);
    Player(0.1, 2, 7);
    auto seen = Draw(6000);
    std::set<std::string> expected = {"PPPP", "PPP",   "PPL",  "PPPL", "PPA",
                                      "PPPA", "PPPPV", "PPPV", "PPLV", "PPPLV"};
    for (const auto& [pods, count] : seen) {
        EXPECT_TRUE(expected.count(pods)) << pods;
    }
    EXPECT_EQ(seen.size(), expected.size());
}

TEST_F(ComputerDesignTest, PostureOneDrawsFromTheKindsTable) {
    Fleet(7, 4);
    Player(0.1, 1, 7);
    auto war = Draw(3000);
    for (const auto& [pods, count] : war) {
        EXPECT_LE(pods.size(), 9u);
        EXPECT_EQ(pods.find_first_not_of("MLPAEITOV"), std::string::npos) << pods;
        EXPECT_TRUE(DesignAccepted(DesignKind::War, PodString(pods))) << pods;
    }
    EXPECT_TRUE(war.count("PP") || war.count("LL") || war.count("MP"));

    ClearFleets();
    // Without cargo ships the same ratio and posture now lead to the cargo table; Player need not
    // be called again.
    Fleet(0);
    auto cargo = Draw(3000);
    for (const auto& [pods, count] : cargo) {
        EXPECT_EQ(pods.find_first_not_of("ACXOV"), std::string::npos) << pods;
        EXPECT_TRUE(DesignAccepted(DesignKind::Cargo, PodString(pods))) << pods;
    }
    EXPECT_TRUE(cargo.count("CCO") || cargo.count("CCCO") || cargo.count("COC"));
}

TEST_F(ComputerDesignTest, OptionsAreRare) {
    Fleet(0);
    Player(0.7, 2, 7);
    int booster = 0;
    int engine2 = 0;
    int robot = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        ShipRecord d = ComputerDesign(2);
        booster += d.Booster ? 1 : 0;
        engine2 += d.EngineType == 2 ? 1 : 0;
        robot += d.RobotCrew ? 1 : 0;
        ASSERT_TRUE(d.EngineType == 1 || d.EngineType == 2);
    }
    // 1 in 10, 1 in 10 and 1 in 20, with generous bounds.
    EXPECT_NEAR(booster, n / 10, n / 30);
    EXPECT_NEAR(engine2, n / 10, n / 30);
    EXPECT_NEAR(robot, n / 20, n / 40);
}

} // namespace

namespace {

// Posture 7 is neither of the two known values; designs must still come out and pass the warship
// test.
TEST_F(ComputerDesignTest, APostureFromAForeignFileStillGivesADesign) {
    Fleet(7, 4);
    Player(0.1, 7, 7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(DesignAccepted(DesignKind::War, ComputerDesign(2).Pods));
    }
}

} // namespace
