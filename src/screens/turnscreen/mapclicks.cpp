#include "screens/turnscreen/mapclicks.h"

#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "rules/core/geometry.h"
#include "rules/core/state.h"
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

// The zoom rectangle about the mouse: 24 map units of the galaxy view.
void ZoomBox(int mx, int my) {
    Rectangle(mx - 36, my - 36, mx + 35, my + 35);
}

} // namespace

void ScreenToMap(int px, int py, int cx, int cy, int zoomed, int& mapX, int& mapY) {
    // Integer division truncates toward zero, so the pixels left of and
    // above the map give -59 (3, 4) and -60 (0..2).
    if (zoomed != 0) {
        mapX = (px - 5) / 14 + cx - 12;
        mapY = (py - 5) / 14 + cy - 12;
    } else {
        mapX = (px - 5) / 3 - 59;
        mapY = (py - 5) / 3 - 59;
    }
}

void SetMapPoint(int px, int py, int cx, int cy, int player, int slot, int zoomed, int mode) {
    if (player < 1 || player > MaxPlayers || slot < 1 || slot > MaxShips) {
        return;
    }
    ShipRecord& ship = Game.Players[player].Ships[slot];
    int x = 0;
    int y = 0;
    ScreenToMap(px, py, cx, cy, zoomed, x, y);
    if (x <= -60 || x >= 60 || y <= -60 || y >= 60) {
        return;
    }
    // The clicked point itself is stored, not the star or base that allowed it.
    const auto x16 = static_cast<std::int16_t>(x);
    const auto y16 = static_cast<std::int16_t>(y);
    switch (mode) {
    case 0:
        // An autopilot ship may only be sent to a star.
        if (StarAt(x, y) > 0 || !ship.AutoMine) {
            ship.DestX = x16;
            ship.DestY = y16;
        }
        break;
    case 1:
        if (OwnBaseAt(player, x, y) > 0) {
            ship.MineBaseX = x16;
            ship.MineBaseY = y16;
        }
        break;
    case 2:
        ship.TargetX = x16;
        ship.TargetY = y16;
        break;
    default:
        break;
    }
}

void InspectMapPoint(int px, int py, int cx, int cy, int player, int& slot, int zoomed) {
    int x = 0;
    int y = 0;
    ScreenToMap(px, py, cx, cy, zoomed, x, y);
    int found = OwnShipAt(player, x, y, 0);
    int shown = 0;
    if (found == 0) {
        shown = ForeignShipAt(px, py, cx, cy, player, zoomed);
        if (shown == 0) {
            found = OwnShipAt(player, x, y, 1);
        }
    }
    if (found > 0) {
        slot = found;
    } else if (shown == 0) {
        Beep();
    }
}

int ForeignShipAt(int px, int py, int cx, int cy, int viewer, int zoomed) {
    int x = 0;
    int y = 0;
    ScreenToMap(px, py, cx, cy, zoomed, x, y);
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
    MouseRangeY(41, 329);
    MouseRangeX(41, 329);
    MouseMoveTo(185, 185);
    std::int16_t mx = 185;
    std::int16_t my = 185;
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
        // The map point under the box's centre, as the galaxy view gives it.
        x = (mx - 41) / 3 - 47;
        y = (my - 41) / 3 - 47;
    }
    SetWriteMode(WriteMode::Copy);
    do {
        ReadMouse(mx, my, left, right, middle);
    } while (left || right || middle);
    ResetMouse();
}
