// The mouse unit over the current machine's mouse driver.
#include "platform/mouse.h"

#include "platform/machine.h"

// Forwards mouse requests to the current machine and keeps its hidden flag in step with the
// driver. Hiding and showing test that flag first, so repeated calls reach the driver once. A
// reset shows the cursor outright and then clears the flag to match.
void HideMouse() {
    Machine& machine = CurrentMachine();
    if (!machine.MouseHidden()) {
        machine.MouseHide();
    }
    machine.SetMouseHidden(true);
}

void ShowMouse() {
    Machine& machine = CurrentMachine();
    if (machine.MouseHidden()) {
        machine.MouseShow();
    }
    machine.SetMouseHidden(false);
}

void ResetMouse() {
    Machine& machine = CurrentMachine();
    machine.MouseReset();
    machine.MouseShow();
    machine.MouseRangeX(0, 635);
    machine.MouseRangeY(0, 405);
    machine.SetMouseHidden(false);
}

void ReadMouse(std::int16_t& x, std::int16_t& y, bool& left, bool& right, bool& middle) {
    int px = 0;
    int py = 0;
    int buttons = 0;
    CurrentMachine().MouseStatus(px, py, buttons);
    x = static_cast<std::int16_t>(px);
    y = static_cast<std::int16_t>(py);
    // The buttons arrive as one bit mask, so several of the three flags can be true at once.
    left = (buttons & MouseLeftButton) != 0;
    right = (buttons & MouseRightButton) != 0;
    middle = (buttons & MouseMiddleButton) != 0;
}

void MouseMoveTo(int x, int y) {
    CurrentMachine().MouseMoveTo(x, y);
}

void MouseRangeX(int a, int b) {
    CurrentMachine().MouseRangeX(a, b);
}

void MouseRangeY(int a, int b) {
    CurrentMachine().MouseRangeY(a, b);
}

bool MouseHidden() {
    return CurrentMachine().MouseHidden();
}
