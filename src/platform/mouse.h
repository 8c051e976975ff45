// The mouse unit: the driver's services called through four registers as the
// old interrupt-33h interface took them, and the routines the screens use.
// Positions are pixels of the 640x480 screen.
#pragma once

#include <cstdint>

// The registers kept between driver calls.
struct MouseRegsRecord {
    std::uint16_t AX = 0;
    std::uint16_t BX = 0;
    std::uint16_t CX = 0;
    std::uint16_t DX = 0;
};
extern MouseRegsRecord MouseRegs;

// True while HideMouse has hidden the cursor and ShowMouse has not shown it.
extern bool MouseHidden;

// One driver service (AX) with the four registers in and out.
void MouseCall(std::uint16_t& ax, std::uint16_t& bx, std::uint16_t& cx, std::uint16_t& dx);
void MouseResetDriver();
void MouseShowCursor();
void MouseHideCursor();
void MouseStatus(std::int16_t& x, std::int16_t& y, bool& left, bool& right, bool& middle);
void MouseMoveTo(std::int16_t x, std::int16_t y);
// Both orders of a and b give the same range.
void MouseRangeX(std::int16_t a, std::int16_t b);
void MouseRangeY(std::int16_t a, std::int16_t b);

// Hides the cursor unless this routine already hid it.
void HideMouse();
// Shows the cursor if HideMouse hid it.
void ShowMouse();
// Driver reset, cursor shown, x confined to 0..635 and y to 0..405.
void ResetMouse();
void ReadMouse(std::int16_t& x, std::int16_t& y, bool& left, bool& right, bool& middle);
