#include "screens/turnscreen/mapclicks.h"

#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "rules/core/geometry.h"
#include "rules/core/state.h"
#include "rules/orders/navigation.h"
#include "rules/resolution/movement.h"
#include "rules/ships/visibility.h"
#include "screens/toolkit/input.h"
#include "screens/turnscreen/panel.h"

#include <cstdint>

namespace {

// The lowest live slot of the player on the point (reach 0) or within 1 of it.
int OwnShipAt(int player, int x, int y, int reach) {
    if (player < 1 || player > MaxPlayers) {
        return 0;
    }
    for (int s = 1; s <= MaxShips; ++s) {
        const ShipRecord& ship = Game.Players[player].Ships[s];
        if (ship.InUse && WithinReach(ship.LocX, ship.LocY, x, y, reach)) {
            return s;
        }
    }
    return 0;
}

struct ShipFound {
    int Player = 0;
    int Slot = 0;
};

// The first visible ship of another player on the point or within 1 of it.
ShipFound OtherShipAt(int viewer, int x, int y, int reach) {
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        if (p == viewer) {
            continue;
        }
        for (int s = 1; s <= MaxShips; ++s) {
            const ShipRecord& ship = Game.Players[p].Ships[s];
            if (ship.InUse && WithinReach(ship.LocX, ship.LocY, x, y, reach) &&
                ShipVisible(viewer, p, s)) {
                return {p, s};
            }
        }
    }
    return {};
}

// The zoom rectangle about the mouse: 24 map units of the galaxy view, as
// far from its centre as the zoomed view reaches.
constexpr int ZoomBoxHalf = MapView::ZoomReach * MapView::GalaxyCell;
// The map area's middle pixel, where the choice starts.
constexpr int MapMiddle = (MapView::Left + MapView::Edge) / 2;

void ZoomBox(int mx, int my) {
    Rectangle(mx - ZoomBoxHalf, my - ZoomBoxHalf, mx + ZoomBoxHalf - 1, my + ZoomBoxHalf - 1);
}

} // namespace

void SetMapPoint(const MapView& view, int px, int py, int player, int slot, int mode) {
    if (mode < 0 || mode > static_cast<int>(ShipPoint::TorpedoTarget)) {
        return;
    }
    const MapPoint point = view.ScreenToMap(px, py);
    SetShipPoint(player, slot, static_cast<ShipPoint>(mode), point.X, point.Y);
}

void InspectMapPoint(const MapView& view, int px, int py, int player, int& slot) {
    const MapPoint point = view.ScreenToMap(px, py);
    int found = OwnShipAt(player, point.X, point.Y, 0);
    int shown = 0;
    if (found == 0) {
        shown = ForeignShipAt(view, px, py, player);
        if (shown == 0) {
            found = OwnShipAt(player, point.X, point.Y, 1);
        }
    }
    if (found > 0) {
        slot = found;
    } else if (shown == 0) {
        Beep();
    }
}

int ForeignShipAt(const MapView& view, int px, int py, int viewer) {
    const auto [x, y] = view.ScreenToMap(px, py);
    ShipFound ship = OtherShipAt(viewer, x, y, 0);
    int result = 0;
    if (ship.Slot == 0) {
        result = StarAt(x, y);
        if (result >= 1 && result <= MaxStars) {
            StarInfoPopup(result);
        } else {
            ship = OtherShipAt(viewer, x, y, 1);
        }
    }
    if (ship.Slot > 0) {
        ShipInfoPopup(ship.Player, ship.Slot);
        result = ship.Slot;
    }
    return result;
}

void PickZoomCentre(int& x, int& y) {
    HideMouse();
    // The box stays wholly on the map.
    MouseRangeY(MapView::Left + ZoomBoxHalf, MapView::Edge - ZoomBoxHalf);
    MouseRangeX(MapView::Left + ZoomBoxHalf, MapView::Edge - ZoomBoxHalf);
    MouseMoveTo(MapMiddle, MapMiddle);
    std::int16_t mx = MapMiddle;
    std::int16_t my = MapMiddle;
    bool left = false;
    bool right = false;
    bool middle = false;
    ReadMouse(mx, my, left, right, middle);

    SetWriteMode(WriteMode::Xor);
    SetColor(14);
    ZoomBox(mx, my);
    std::uint8_t key = 255;
    bool button = false;
    do {
        // The mouse is watched through the whole tick, so that a short click
        // between two ticks is not missed; the box moves once per tick.
        const std::uint32_t tick = TickCount();
        std::int16_t nx = mx;
        std::int16_t ny = my;
        do {
            ReadMouse(nx, ny, left, right, middle);
            button = left || right || middle;
        } while (!button && TickCount() == tick && !KeyPressed());
        key = KeyPressed() ? ReadMenuKey(true) : 255;
        ZoomBox(mx, my);
        mx = nx;
        my = ny;
        ZoomBox(mx, my);
    } while (key != KeyEnter && key != KeyEscape && !button);
    ZoomBox(mx, my);
    if (key != KeyEscape) {
        // The map point under the box's centre, as the galaxy view gives it:
        // -47..49 within the mouse's range.
        const MapPoint centre = MapView{}.ScreenToMap(mx, my);
        x = centre.X;
        y = centre.Y;
    }
    SetWriteMode(WriteMode::Copy);
    do {
        ReadMouse(mx, my, left, right, middle);
    } while (left || right || middle);
    ResetMouse();
}
