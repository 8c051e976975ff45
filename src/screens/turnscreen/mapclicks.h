// Clicks on the map area: the left click that sets a point of the selected
// ship, the right click that selects or inspects, and the choice of the
// zoomed area. Which points a ship takes is the rules' (rules/orders).
#pragma once

#include "screens/turnscreen/mapview.h"

// A left click: sets the destination, the delivery base or the torpedo target
// of the ship in slot, by the navigation mode (0, 1, 2), where the rules allow.
void SetMapPoint(const MapView& view, int px, int py, int player, int slot, int mode);
// A right click: selects another own ship, or opens a popup on a star or on
// another player's ship, or beeps.
void InspectMapPoint(const MapView& view, int px, int py, int player, int& slot);
// Opens the popup of another player's ship or of a star under the pixel;
// returns the ship's slot, the star's number, or 0.
int ForeignShipAt(const MapView& view, int px, int py, int viewer);
// The choice of the zoomed area with a rectangle that follows the mouse;
// both unchanged when Esc cancels it.
void PickZoomCentre(int& x, int& y);
