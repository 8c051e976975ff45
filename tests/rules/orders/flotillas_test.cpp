// The flotilla orders: the number a new leader takes, what giving up the lead
// leaves behind, and the walk of a follower through the leaders.
#include "rules/orders/flotillas.h"

#include "support/fixtures.h"
#include "support/fleet.h"

namespace {

class FlotillaTest : public GameTest {
  protected:
    static ShipRecord& S(int slot) { return Game.Players[1].Ships[slot]; }
    static ShipRecord& Lead(int slot, int flotilla) {
        ShipRecord& ship = PutShip(1, slot, "L");
        ship.FlotillaLeader = true;
        ship.Flotilla = static_cast<std::int16_t>(flotilla);
        return ship;
    }
};

TEST_F(FlotillaTest, ANewLeaderTakesTheSmallestNumberNoLiveSlotUses) {
    PutShip(1, 3, "L").Flotilla = 1; // a follower's number counts as used
    Lead(4, 2);
    Game.Players[1].Ships[9].Flotilla = 3; // a free slot's does not
    Game.Players[2].Ships[5].Flotilla = 3; // nor another player's
    PutShip(1, 2, "L").Flotilla = 1;       // following 1: leads a new one
    ToggleFlotillaLeader(1, 2);
    EXPECT_TRUE(S(2).FlotillaLeader);
    EXPECT_EQ(S(2).Flotilla, 3);
}

TEST_F(FlotillaTest, ALeaderGivingUpLeavesItsFollowersTheirNumber) {
    Lead(2, 4);
    PutShip(1, 3, "L").Flotilla = 4;
    ToggleFlotillaLeader(1, 2);
    EXPECT_FALSE(S(2).FlotillaLeader);
    EXPECT_EQ(S(2).Flotilla, 0);
    EXPECT_EQ(S(3).Flotilla, 4);
}

TEST_F(FlotillaTest, FNumberWalksThroughTheLeadersThenNone) {
    PutShip(1, 3, "L");
    Lead(5, 2);
    Lead(6, 5);
    PutShip(1, 7, "L").Flotilla = 3; // a follower without a leader is no stop
    EXPECT_TRUE(StepFlotillaNumber(1, 3));
    EXPECT_EQ(S(3).Flotilla, 2);
    EXPECT_TRUE(StepFlotillaNumber(1, 3));
    EXPECT_EQ(S(3).Flotilla, 5);
    EXPECT_TRUE(StepFlotillaNumber(1, 3));
    EXPECT_EQ(S(3).Flotilla, 0);
}

TEST_F(FlotillaTest, FNumberChangesNothingForALeaderOrWithoutLeaders) {
    Lead(5, 2);
    EXPECT_FALSE(StepFlotillaNumber(1, 5));
    EXPECT_EQ(S(5).Flotilla, 2);
    EXPECT_TRUE(S(5).FlotillaLeader);

    S(5) = ShipRecord{};
    PutShip(1, 3, "L");
    EXPECT_FALSE(StepFlotillaNumber(1, 3));
    EXPECT_EQ(S(3).Flotilla, 0);
}

} // namespace
