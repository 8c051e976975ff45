// The map area's one geometry: which map points the turn screen shows where.
// The whole-galaxy view gives each point a 3 x 3 pixel block; the zoomed view
// gives the 25 x 25 points about its centre a 14-pixel cell each.
#pragma once

#include "rules/core/geometry.h"

struct MapView {
    bool Zoomed = false;
    int CentreX = 0; // the zoomed view's centre, a map point
    int CentreY = 0;

    static constexpr int Left = 5;         // the map area's left and top edge
    static constexpr int Right = 364;      // and its right and bottom edge
    static constexpr int Edge = 365;       // clicks up to it count as on the map
    static constexpr int GalaxyCell = 3;   // pixels per map point, whole galaxy
    static constexpr int GalaxyReach = 59; // the galaxy view starts at point -59
    static constexpr int ZoomCell = 14;    // pixels per map point, zoomed
    static constexpr int ZoomReach = 12;   // the zoomed view shows centre -12 .. +12

    // The middle pixel of coordinate v's block in the whole-galaxy view.
    static constexpr int GalaxyPixel(int v) { return Left + GalaxyCell * (v + GalaxyReach) + 1; }
    // The left (top) edge of coordinate v's cell in the zoomed view about centre.
    static constexpr int CellEdge(int v, int centre) {
        return Left + ZoomCell * (v - centre + ZoomReach);
    }

    // The pixel of a map point in this view: its block's middle, or its cell's.
    int PixelX(int x) const {
        return Zoomed ? CellEdge(x, CentreX) + ZoomCell / 2 : GalaxyPixel(x);
    }
    int PixelY(int y) const {
        return Zoomed ? CellEdge(y, CentreY) + ZoomCell / 2 : GalaxyPixel(y);
    }
    // Whether this view draws the point: the galaxy all, the zoomed view its window.
    bool Shows(int x, int y) const;
    // The map point under the screen pixel, by integer division truncating
    // toward zero: left of and above the galaxy map, pixels 3 and 4 give -59
    // and pixels 0..2 give -60; the zoomed view's grey strips give one beyond
    // its window.
    MapPoint ScreenToMap(int px, int py) const;
    // Whether a click at the pixel is on the map area.
    static constexpr bool OnMap(int px, int py) { return px <= Edge && py <= Edge; }
};
