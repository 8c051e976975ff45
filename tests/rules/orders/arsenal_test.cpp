/*
 * Checks that counting a player's ordnance by kind covers slots 1 to 64 and leaves other players'
 * slots out.
 */
#include "rules/orders/arsenal.h"

#include "rules/core/state.h"
#include "support/fixtures.h"

namespace {

using ArsenalTest = GameTest;

TEST_F(ArsenalTest, CountOrdnanceCountsEachKindOverAllSixtyFourSlots) {
    Game.Players[3].Ordnance[1].Kind = OrdnanceMine;
    Game.Players[3].Ordnance[60].Kind = OrdnanceMine;
    Game.Players[3].Ordnance[61].Kind = OrdnanceTorpedo;
    Game.Players[3].Ordnance[64].Kind = OrdnanceTorpedo;
    Game.Players[3].Ordnance[63].Kind = OrdnanceTorpedo;
    Game.Players[2].Ordnance[5].Kind = OrdnanceMine;
    EXPECT_EQ(CountOrdnance(3, OrdnanceMine), 2);
    EXPECT_EQ(CountOrdnance(3, OrdnanceTorpedo), 3);
    // Slots 1, 60, 61, 63 and 64 are taken, so 64 - 5 = 59 are free.
    EXPECT_EQ(CountOrdnance(3, OrdnanceFree), 59);
    EXPECT_EQ(CountOrdnance(1, OrdnanceMine), 0);
    EXPECT_EQ(CountOrdnance(2, OrdnanceMine), 1);
}

} // namespace
