// The ship's switches: the pod or the autopilot each one needs, both ways
// round, and that a refusal changes nothing.
#include "rules/orders/switches.h"

#include "support/fixtures.h"
#include "support/fleet.h"

#include <string>

namespace {

// On is the switch's state before the flip. For the AutoMine switch it isn't used: the AutoMine
// field is that state.
struct SwitchCase {
    ShipSwitch Switch;
    const char* Pods;
    bool AutoMine = false;
    bool On = false; // the switch before
    bool Allowed = false;
};

using SwitchTest = GameTest;

TEST_F(SwitchTest, EachSwitchNeedsItsPodOrTheAutopilot) {
    // Turning a switch off is held to the same need as turning it on: a cloak that is on stays on
    // once its X is damaged. AutoMine differs, as it needs a C pod to go on but none to go off: L
    // with the autopilot on is allowed.
    const SwitchCase cases[] = {
        {.Switch = ShipSwitch::Cloaked, .Pods = "LX", .Allowed = true},
        {.Switch = ShipSwitch::Cloaked, .Pods = "Lx"}, // a damaged pod is none
        {.Switch = ShipSwitch::Cloaked, .Pods = "LX", .On = true, .Allowed = true},
        {.Switch = ShipSwitch::Cloaked, .Pods = "Lx", .On = true}, // stays on without it
        {.Switch = ShipSwitch::TorpedoFiring, .Pods = "O", .Allowed = true},
        {.Switch = ShipSwitch::TorpedoFiring, .Pods = "K"}, // a loader fires nothing
        {.Switch = ShipSwitch::MineLaying, .Pods = "W", .Allowed = true},
        {.Switch = ShipSwitch::MineLaying, .Pods = "OX"},
        {.Switch = ShipSwitch::AutoMine, .Pods = "C", .Allowed = true},
        {.Switch = ShipSwitch::AutoMine, .Pods = "L"},
        {.Switch = ShipSwitch::AutoMine, .Pods = "L", .AutoMine = true, .Allowed = true},
        {.Switch = ShipSwitch::AnyBase, .Pods = "C"},
        {.Switch = ShipSwitch::AnyBase, .Pods = "C", .AutoMine = true, .Allowed = true},
        {.Switch = ShipSwitch::AnyStar, .Pods = "C"},
        {.Switch = ShipSwitch::AnyStar, .Pods = "L", .AutoMine = true, .Allowed = true},
        {.Switch = ShipSwitch::AnyStar, .Pods = "C", .On = true}, // stays on without the autopilot
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(std::string(c.Pods) + " switch " + std::to_string(static_cast<int>(c.Switch)) +
                     (c.AutoMine ? " autopilot" : "") + (c.On ? " on" : ""));
        ShipRecord& ship = PutShip(1, 2, c.Pods);
        ship.AutoMine = c.AutoMine;
        // SwitchOf would refer to the field set just above, so writing On here would turn the
        // autopilot off in the row that starts with it on.
        if (c.Switch != ShipSwitch::AutoMine) {
            SwitchOf(ship, c.Switch) = c.On;
        }
        // A copy, because SwitchOf gives access to the field itself and FlipSwitch is about to
        // change it.
        const bool before = SwitchOf(ship, c.Switch);
        EXPECT_EQ(SwitchAllowed(ship, c.Switch), c.Allowed);
        EXPECT_EQ(FlipSwitch(ship, c.Switch), c.Allowed);
        EXPECT_EQ(static_cast<bool>(SwitchOf(ship, c.Switch)), c.Allowed ? !before : before);
    }
}

} // namespace
