// The mouse unit over the machine layer's mouse driver.
#include "platform/mouse.h"

#include "platform/machine.h"

MouseRegsRecord MouseRegs;
bool MouseHidden = false;

namespace {

std::int16_t Signed(std::uint16_t v) {
    return static_cast<std::int16_t>(v);
}
std::uint16_t Word(int v) {
    return static_cast<std::uint16_t>(v);
}

// Loads the kept registers, calls the driver and stores them back.
void CallWithRegs() {
    MouseCall(MouseRegs.AX, MouseRegs.BX, MouseRegs.CX, MouseRegs.DX);
}

} // namespace

void MouseCall(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx) {
    switch (ax) {
    case 0:
        bx = Word(MouseDriverReset());
        ax = 0xFFFF; // driver present
        break;
    case 1:
        MouseDriverShow();
        break;
    case 2:
        MouseDriverHide();
        break;
    case 3: {
        int x = 0;
        int y = 0;
        int buttons = 0;
        MouseDriverStatus(x, y, buttons);
        bx = Word(buttons);
        cx = Word(x);
        dx = Word(y);
        break;
    }
    case 4:
        MouseDriverMoveTo(Signed(cx), Signed(dx));
        break;
    case 7:
        MouseDriverRangeX(Signed(cx), Signed(dx));
        break;
    case 8:
        MouseDriverRangeY(Signed(cx), Signed(dx));
        break;
    default:
        break; // services the game never uses
    }
}

void MouseResetDriver() {
    MouseRegs.AX = 0;
    CallWithRegs();
}

void MouseShowCursor() {
    MouseRegs.AX = 1;
    CallWithRegs();
}

void MouseHideCursor() {
    MouseRegs.AX = 2;
    CallWithRegs();
}

void MouseStatus(std::int16_t& x, std::int16_t& y, bool& left, bool& right, bool& middle) {
    MouseRegs.AX = 3;
    CallWithRegs();
    x = Signed(MouseRegs.CX);
    y = Signed(MouseRegs.DX);
    left = (MouseRegs.BX & 1) != 0;
    right = (MouseRegs.BX & 2) != 0;
    middle = (MouseRegs.BX & 4) != 0;
}

void MouseMoveTo(std::int16_t x, std::int16_t y) {
    MouseRegs.AX = 4;
    MouseRegs.CX = Word(x);
    MouseRegs.DX = Word(y);
    CallWithRegs();
}

void MouseRangeX(std::int16_t a, std::int16_t b) {
    MouseRegs.AX = 7;
    MouseRegs.CX = Word(b);
    MouseRegs.DX = Word(a);
    CallWithRegs();
}

void MouseRangeY(std::int16_t a, std::int16_t b) {
    MouseRegs.AX = 8;
    MouseRegs.CX = Word(b);
    MouseRegs.DX = Word(a);
    CallWithRegs();
}

void HideMouse() {
    if (!MouseHidden) {
        MouseHideCursor();
    }
    MouseHidden = true;
}

void ShowMouse() {
    if (MouseHidden) {
        MouseShowCursor();
    }
    MouseHidden = false;
}

void ResetMouse() {
    MouseResetDriver();
    MouseShowCursor();
    MouseRangeX(635, 0);
    MouseRangeY(405, 0);
    MouseHidden = false;
}

void ReadMouse(std::int16_t& x, std::int16_t& y, bool& left, bool& right, bool& middle) {
    MouseStatus(x, y, left, right, middle);
}
