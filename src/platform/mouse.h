// The mouse unit: the routines the screens use over the machine's mouse
// driver. Positions are pixels of the 640x480 screen.
#pragma once

#include <cstdint>

// Hides the cursor unless this routine already hid it, so hiding never nests.
void HideMouse();
// True while HideMouse has the cursor hidden.
bool MouseHidden();
// Shows the cursor if HideMouse hid it.
void ShowMouse();
// Driver reset, cursor shown, x confined to 0..635 and y to 0..405.
void ResetMouse();
// Where the cursor is and which buttons are down.
void ReadMouse(std::int16_t& x, std::int16_t& y, bool& left, bool& right, bool& middle);
void MouseMoveTo(int x, int y);
// Confines the cursor; both orders of a and b give the same range.
void MouseRangeX(int a, int b);
void MouseRangeY(int a, int b);
