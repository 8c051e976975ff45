// The push buttons of every screen: one global table that the input wait
// hit-tests, raised grey buttons with the command letter in red, and the
// bevelled bars that frames and separators are built from.
#pragma once

#include "screens/toolkit/screenstate.h" // ButtonTable, ButtonBackup

#include <cstdint>
#include <string_view>

// A raised horizontal bar: (x1, y1-e)-(x2, y2+e) in light grey, white above,
// dark grey below.
void BevelBarH(int x1, int y1, int x2, int y2, int e);
// The same upright: white on the left, dark grey on the right.
void BevelBarV(int x1, int y1, int x2, int y2, int e);

void ClearButtons();
// Registers a button in the lowest free entry; a 101st is not registered.
void AddButton(int x, int y, int halfWidth, std::uint8_t hotkey, std::string_view label);
// Draws a raised button without registering it; the label is drawn uncut.
void DrawButton(int x, int y, int halfWidth, std::uint8_t hotkey, std::string_view label);
// The centred label in black with its command letter in red.
void DrawButtonLabel(int x, int y, std::uint8_t hotkey, std::string_view label);
// Draws and registers: how screens make their buttons.
void MakeButton(int x, int y, int halfWidth, std::uint8_t hotkey, std::string_view label);
// Renames and redraws every registered button labelled `oldLabel` (any case);
// a hotkey of 0 keeps each button's own.
void RelabelButton(std::string_view oldLabel, std::string_view newLabel, std::uint8_t hotkey);
// Whether (x, y) lies on entry i; does not look at Active.
bool ButtonHit(int x, int y, int i);
// Shows the active buttons under (x, y) pressed in while `pressed`, and every
// other one raised; only buttons whose state changes are redrawn.
void ShowButtonPress(int x, int y, bool pressed);

// A box borrows the table: SaveButtons copies it into ButtonBackup and empties
// it; RestoreButtons copies it back.
void SaveButtons();
void RestoreButtons();
