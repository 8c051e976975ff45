// The star map: the whole-galaxy view and the zoomed view of the map area
// (0, 0)-(365, 365), with what the viewing player may see, the symbol of a
// ship and the XOR markers of the selected ship.
#pragma once

#include "screens/turnscreen/mapview.h"

// The whole galaxy for CurrentPlayer.
void DrawGalaxyMap();
// The zoomed view centred on the map point (cx, cy), for CurrentPlayer.
void DrawZoomMap(int cx, int cy);
// The one of the two the view shows.
void DrawMap(const MapView& view);
// The symbol of one ship or starbase of the player where the view shows it;
// highlighted for the selected slot.
void DrawShipMark(const MapView& view, int player, int slot, bool highlight);
// XOR-draws the destination, mining, delivery-base and torpedo markers of one
// ship; a second identical call erases them.
void ToggleShipMarkers(const MapView& view, int player, int slot);
// XOR-puts a picture with its top-left corner at (x, y); a crossed box of the
// size instead when x or y is negative (a marker beyond the view's edge).
void DrawMarker(int x, int y, int image, int colour, int size);
