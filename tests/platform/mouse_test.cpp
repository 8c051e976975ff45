// The mouse routines over the driver: hiding that never nests, the reset's
// ranges, the status bits.
#include "platform/mouse.h"
#include "support/headless_fixture.h"

namespace {

class MouseTest : public HeadlessTest {
  protected:
    void Read() { ReadMouse(x, y, left, right, middle); }

    std::int16_t x = 0, y = 0;
    bool left = false, right = false, middle = false;
};

TEST_F(MouseTest, HideAndShowNeverNest) {
    ResetMouse();
    EXPECT_TRUE(machine.MouseCursorVisible());
    EXPECT_FALSE(machine.MouseHidden());
    ShowMouse(); // without a HideMouse: nothing changes
    EXPECT_TRUE(machine.MouseCursorVisible());
    HideMouse();
    HideMouse();
    EXPECT_FALSE(machine.MouseCursorVisible());
    EXPECT_TRUE(machine.MouseHidden());
    ShowMouse();
    EXPECT_TRUE(machine.MouseCursorVisible());
    EXPECT_FALSE(machine.MouseHidden());
    // A reset while hidden brings the cursor back.
    HideMouse();
    ResetMouse();
    EXPECT_TRUE(machine.MouseCursorVisible());
    EXPECT_FALSE(machine.MouseHidden());
}

TEST_F(MouseTest, EachMachineKeepsItsOwnHiddenFlag) {
    ResetMouse();
    HideMouse();
    HeadlessMachine other;
    SetMachine(&other);
    other.MouseShow();
    HideMouse(); // a flag left over from the first machine would skip this
    EXPECT_FALSE(other.MouseCursorVisible());
    SetMachine(&machine);
    EXPECT_TRUE(machine.MouseHidden());
}

TEST_F(MouseTest, ResetConfinesTheCursorToTheMapArea) {
    ResetMouse();
    MouseMoveTo(1000, 1000);
    Read();
    EXPECT_EQ(x, 635);
    EXPECT_EQ(y, 405);
    MouseMoveTo(-20, -20);
    Read();
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // Screens that need the full height widen the range in either order.
    MouseRangeY(0, 479);
    MouseMoveTo(10, 470);
    Read();
    EXPECT_EQ(y, 470);
    MouseRangeX(41, 329);
    MouseRangeY(329, 41);
    Read();
    EXPECT_EQ(x, 41);
    EXPECT_EQ(y, 329);
}

TEST_F(MouseTest, StatusReportsEachButton) {
    ResetMouse();
    machine.MouseMove(200, 100).MousePress(MouseLeftButton | MouseRightButton);
    machine.MouseRelease(MouseLeftButton | MouseRightButton).MousePress(MouseMiddleButton);
    do {
        Read();
    } while (!left);
    EXPECT_TRUE(right);
    EXPECT_FALSE(middle);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    do {
        Read();
    } while (!middle);
    EXPECT_FALSE(left);
    EXPECT_FALSE(right);
}

} // namespace
