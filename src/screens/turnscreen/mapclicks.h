// Clicks on the map area: from a screen pixel to a map point, the left click
// that sets a point of the selected ship, the right click that selects or
// inspects, and the choice of the zoomed area.
#pragma once

// The map point under the screen pixel (px, py) in the view shown.
void ScreenToMap(int px, int py, int cx, int cy, int zoomed, int& mapX, int& mapY);
// A left click: sets DestX/DestY, MineBaseX/MineBaseY or TargetX/TargetY of
// the ship in slot, by the navigation mode (0, 1, 2).
void SetMapPoint(int px, int py, int cx, int cy, int player, int slot, int zoomed, int mode);
// A right click: selects another own ship, or opens a popup on a star or on
// another player's ship, or beeps.
void InspectMapPoint(int px, int py, int cx, int cy, int player, int& slot, int zoomed);
// Opens the popup of another player's ship or of a star under the pixel;
// returns the ship's slot, the star's number, or 0.
int ForeignShipAt(int px, int py, int cx, int cy, int viewer, int zoomed);
// The choice of the zoomed area with a rectangle that follows the mouse;
// both unchanged when Esc cancels it.
void PickZoomCentre(int& x, int& y);
