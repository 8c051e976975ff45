// The designer's rules: each letter's limit from the pod catalogue, nine pods
// in all, and the empty design.
#include "rules/orders/design.h"

#include "rules/ships/stats.h"
#include "support/fixtures.h"

#include <string>

namespace {

// Added is the expected return value, not proof that the pod was stored: a design that already has
// nine pods answers true and stays as it is.
struct AddCase {
    const char* Pods; // the design before
    char Letter;
    bool Added = false;
};

TEST(DesignTest, APodIsAddedBelowItsLimitAndTheNinePods) {
    const AddCase cases[] = {
        {.Pods = "", .Letter = 'P', .Added = true},
        {.Pods = "PPPPPP", .Letter = 'P'},
        {.Pods = "PPPPPP", .Letter = 'M', .Added = true},
        {.Pods = "I", .Letter = 'I'},
        {.Pods = "FFFF", .Letter = 'F', .Added = true}, // the thruster counts its own letter
        {.Pods = "FFFFF", .Letter = 'F'},
        {.Pods = "ppppppLL", .Letter = 'P', .Added = true},  // damaged pods are not that pod
        {.Pods = "PPPPPMMMM", .Letter = 'L', .Added = true}, // taken; nine is all
        {.Pods = "", .Letter = 'U'},                         // the thruster's key, no pod
        {.Pods = "", .Letter = 'p'},
        {.Pods = "", .Letter = '+'},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(std::string(c.Pods) + " + " + c.Letter);
        ShipRecord design;
        design.Pods = c.Pods;
        EXPECT_EQ(AddDesignPod(design, c.Letter), c.Added);
        // PPPPPMMMM has nine pods, so adding L returns true yet the string stays the same; PPPPPP
        // plus M has six before and becomes PPPPPPM.
        const bool grows = c.Added && std::string_view(c.Pods).size() < 9;
        EXPECT_EQ(design.Pods.Str(), grows ? std::string(c.Pods) + c.Letter : c.Pods);
    }
}

TEST(DesignTest, EveryPodReachesExactlyItsCatalogueLimit) {
    for (const PodInfo& pod : PodCatalogue) {
        SCOPED_TRACE(pod.Letter);
        ShipRecord design;
        // Adds the same letter until it is refused, so the count left is the limit itself. This
        // ends only while each limit is at most nine: a full design answers true without growing,
        // and a higher limit would loop forever.
        while (AddDesignPod(design, pod.Letter)) {
        }
        EXPECT_EQ(CountPods(design.Pods, pod.Letter), pod.DesignLimit);
    }
}

TEST(DesignTest, ResetEmptiesTheDesignAndKeepsTheRest) {
    // Each field that the reset clears first gets a value other than the one expected afterwards,
    // or a reset that skipped it would still pass.
    ShipRecord design;
    design.Pods = "PLO";
    design.EngineType = 2;
    design.Booster = design.RobotCrew = design.IsStarBase = true;
    design.Name = "Old";
    design.Cargo = 40;
    design.Torps = 3;
    design.Mines = 4;
    design.MineLaying = design.TorpedoFiring = design.Cloaked = true;
    design.PodReload[1] = design.PodReload[9] = 7;
    design.Flotilla = 2;
    design.FlotillaLeader = true;
    design.InUse = true;
    design.LocX = 12;
    design.Armor = 9;
    ResetDesign(design);

    EXPECT_EQ(design.Pods.Str(), "");
    // The engine goes back to type 1, not to zero like the numbers below.
    EXPECT_EQ(design.EngineType, 1);
    EXPECT_FALSE(design.Booster || design.RobotCrew || design.IsStarBase);
    EXPECT_EQ(design.Name.Str(), "");
    EXPECT_EQ(design.Cargo, 0);
    EXPECT_EQ(design.Torps, 0);
    EXPECT_EQ(design.Mines, 0);
    EXPECT_FALSE(design.MineLaying || design.TorpedoFiring || design.Cloaked);
    for (std::uint8_t reload : design.PodReload) {
        EXPECT_EQ(reload, 0);
    }
    EXPECT_EQ(design.Flotilla, 0);
    EXPECT_FALSE(design.FlotillaLeader);
    // These three outlive the reset, so ResetDesign can't simply assign a fresh ShipRecord.
    EXPECT_TRUE(design.InUse);
    EXPECT_EQ(design.LocX, 12);
    EXPECT_EQ(design.Armor, 9);
}

} // namespace
