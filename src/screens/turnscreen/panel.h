// The command panel right of the map: the screen frame, the two button sets
// (starbase designer, ship commands), the common buttons, the jettison row,
// the player summary, the information column, the base scene, the mode line,
// and the popups on a star or on another player's ship.
#pragma once

#include "rules/core/state.h"

#include <string_view>

// Empties and rebuilds the button table and draws the panel; with fullFrame
// the outer screen frame is repainted too.
void DrawCommandPanel(bool fullFrame, bool starbaseLayout);
// The information column for a ship.
void DrawShipInfo(int player, int slot);
// The starbase header and the ship-under-construction column.
void DrawDesignInfo(int player, int baseSlot, const ShipRecord& design);
// Fills the ship view box (5, 422)-(363, 474) and draws the side picture of
// the ship or design at (185, 448).
void DrawShipViewBox(const ShipRecord& ship);
// The base scene box.
void DrawBaseScene();
// The mode line under the map (NavMode 0..2).
void ShowNavMode(int mode);
// Clears (374, y)-(634, y + 9) and writes the text at (374, y) in the current colour.
void PanelLine(int y, std::string_view text);
// Clears (374, y)-(634, 320) when tall, else (374, y)-(634, 306).
void ClearInfoTail(int y, bool tall);
// The star popup; returns when the user closes it.
void StarInfoPopup(int star);
// The popup on another player's ship.
void ShipInfoPopup(int player, int slot);
