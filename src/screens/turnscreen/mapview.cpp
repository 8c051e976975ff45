/*
 * Decides whether the current view draws a map point, and turns screen pixels back into map
 * points.
 */
#include "screens/turnscreen/mapview.h"

#include "rules/core/geometry.h"

bool MapView::Shows(int x, int y) const {
    return !Zoomed || WithinReach(x, y, CentreX, CentreY, ZoomReach);
}

MapPoint MapView::ScreenToMap(int px, int py) const {
    if (Zoomed) {
        // Pixel 173 is cell 12, which is CentreX itself.
        return {(px - Left) / ZoomCell + CentreX - ZoomReach,
                (py - Left) / ZoomCell + CentreY - ZoomReach};
    }
    return {(px - Left) / GalaxyCell - GalaxyReach, (py - Left) / GalaxyCell - GalaxyReach};
}
