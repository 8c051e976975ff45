#include "screens/turnscreen/starmap.h"

#include "platform/graphics.h"
#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/resolution/movement.h"
#include "rules/ships/stats.h"
#include "rules/ships/visibility.h"
#include "screens/assets/assets.h"

namespace {

constexpr int MapLeft = MapView::Left;
constexpr int MapRight = MapView::Right;
constexpr int ZoomCell = MapView::ZoomCell;
constexpr int ZoomReach = MapView::ZoomReach;
// The zoomed view's 25 x 25 cells end here; grey strips fill the rest.
constexpr int ZoomRight = MapLeft + (2 * ZoomReach + 1) * ZoomCell - 1;
// A zone is the 9 x 9 cells about a starbase or star: 4 before, 5 after
// its cell's edge. Zones whose outline may cross the window are drawn.
constexpr int ZoneBefore = 4;
constexpr int ZoneAfter = 5;
constexpr int ZoneReach = ZoomReach + ZoneAfter;
constexpr int MarkerSize = 20;
// A marker's picture has its corner 10 pixels up and left of the point's pixel.
constexpr int MarkerOffset = 10;

// Whole-galaxy view: the pixel of a map coordinate inside the map's window.
int GalaxyPixel(int v) {
    return MapView::GalaxyPixel(v) - MapLeft;
}
int CellEdge(int v, int centre) {
    return MapView::CellEdge(v, centre);
}
bool InWindow(int x, int y, int cx, int cy, int reach) {
    return WithinReach(x, y, cx, cy, reach);
}

void Put(int x, int y, int image, PutMode mode) {
    PutImage(x, y, GameImage(image), mode);
}

// 0 pods give class 0, 1-2 class 1, ... 9 class 5: half the pods, halves up.
int SizeClass(const ShipRecord& ship) {
    return (static_cast<int>(ship.Pods.Size()) + 1) / 2;
}

int Viewer() {
    return Game.CurrentPlayer;
}
bool ViewerIsPlayer() {
    return Viewer() >= 1 && Viewer() <= MaxPlayers;
}

// The viewer's ships first, then every other player's, as both maps draw them.
template <typename Draw> void ForEachShipMark(Draw draw) {
    const int v = Viewer();
    if (ViewerIsPlayer()) {
        for (int s = 1; s <= MaxShips; ++s) {
            draw(v, s);
        }
    }
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        if (p == v) {
            continue;
        }
        for (int s = 1; s <= MaxShips; ++s) {
            draw(p, s);
        }
    }
}

// Followers of a live leader, with the leader's slot.
template <typename Draw> void ForEachFlotillaLink(Draw draw) {
    if (!ViewerIsPlayer()) {
        return;
    }
    const int v = Viewer();
    for (const ShipRecord& ship : Game.Players[v].Ships) {
        if (!ship.InUse || ship.Flotilla <= 0 || ship.FlotillaLeader) {
            continue;
        }
        const int leader = FlotillaLeaderOf(v, ship.Flotilla);
        if (leader > 0) {
            draw(ship, Game.Players[v].Ships[leader]);
        }
    }
}

// The symbol of one ship, drawn offset by (offset, offset) from its screen
// position: the galaxy map draws inside its window, everything else on the
// whole screen.
void DrawShipMarkAt(int offset, const MapView& view, int player, int slot, bool highlight) {
    if (player < 1 || player > MaxPlayers || slot < 1 || slot > MaxShips) {
        return;
    }
    const ShipRecord& ship = Game.Players[player].Ships[slot];
    if (!ship.InUse || !ShipVisible(Game.CurrentPlayer, player, slot) ||
        !view.Shows(ship.LocX, ship.LocY)) {
        return;
    }
    if (!view.Zoomed) {
        int ring = ship.IsStarBase ? PlayerColour(player) : DarkPlayerColour(player);
        int centre = ship.IsStarBase ? 14 : PlayerColour(player);
        if (highlight) {
            // Colour 6 is cycled by the input wait, so the selected ship flashes.
            ring = 6;
            centre = 6;
        }
        const int x = offset + view.PixelX(ship.LocX);
        const int y = offset + view.PixelY(ship.LocY);
        const int colour = GetColor();
        SetColor(ring);
        Circle(x, y, 1);
        PutPixel(x, y, centre);
        SetColor(colour);
        return;
    }
    const int x = offset + CellEdge(ship.LocX, view.CentreX);
    const int y = offset + CellEdge(ship.LocY, view.CentreY);
    if (ship.IsStarBase) {
        Put(x + 2, y + 2, StarBaseImage(player), PutMode::Or);
    } else {
        Put(x - 1, y + 6, ShipImage(player, SizeClass(ship)), PutMode::Or);
    }
}

} // namespace

void DrawGalaxyMap() {
    const int v = Viewer();
    SetWriteMode(WriteMode::Copy);
    SetLineStyle(LineStyle::Solid);
    SetViewPort(MapLeft, MapLeft, MapRight, MapRight, true);
    SetFillStyle(FillPattern::Solid, 0);
    Bar(0, 0, MapRight - MapLeft, MapRight - MapLeft);

    if (ViewerIsPlayer() && Game.Players[v].MapGrid) {
        // One pixel up and left of each map point, on to the window's edge.
        constexpr int Dots = 2 * MapView::GalaxyReach + 3;
        for (int i = 0; i < Dots; ++i) {
            for (int j = 0; j < Dots; ++j) {
                PutPixel(MapView::GalaxyCell * i, MapView::GalaxyCell * j, 8);
            }
        }
    }

    SetColor(8);
    if (ViewerIsPlayer()) {
        for (const ShipRecord& ship : Game.Players[v].Ships) {
            if (ship.InUse) {
                Circle(GalaxyPixel(ship.LocX), GalaxyPixel(ship.LocY),
                       MapView::GalaxyCell * ScanRange(ship));
            }
        }
    }
    ForEachFlotillaLink([](const ShipRecord& ship, const ShipRecord& leader) {
        Line(GalaxyPixel(ship.LocX), GalaxyPixel(ship.LocY), GalaxyPixel(leader.LocX),
             GalaxyPixel(leader.LocY));
    });

    for (int h = 1; h <= MaxHoles; ++h) {
        if (!HoleVisible(v, h)) {
            continue;
        }
        const HoleRecord& hole = Game.Holes[h];
        if (h <= 6 && hole.LinkKnown) {
            // Partners 1-2, 3-4, 5-6; the partner need not be discovered.
            const HoleRecord& partner = Game.Holes[h % 2 == 1 ? h + 1 : h - 1];
            SetColor(1);
            Line(GalaxyPixel(hole.LocX), GalaxyPixel(hole.LocY), GalaxyPixel(partner.LocX),
                 GalaxyPixel(partner.LocY));
        }
        SetColor(7);
        Circle(GalaxyPixel(hole.LocX), GalaxyPixel(hole.LocY), 1);
        PutPixel(GalaxyPixel(hole.LocX), GalaxyPixel(hole.LocY), 8);
    }

    SetColor(9);
    for (const StarRecord& star : Game.Stars) {
        Circle(GalaxyPixel(star.StarX), GalaxyPixel(star.StarY), 1);
        PutPixel(GalaxyPixel(star.StarX), GalaxyPixel(star.StarY), 11);
    }

    // Torpedoes only: mines are too many to show at this scale.
    SetColor(8);
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        for (int s = 1; s <= MaxOrdnance; ++s) {
            const OrdnanceRecord& o = Game.Players[p].Ordnance[s];
            if (o.Kind == OrdnanceTorpedo && OrdnanceVisible(v, p, s)) {
                Circle(GalaxyPixel(o.LocX), GalaxyPixel(o.LocY), 1);
                PutPixel(GalaxyPixel(o.LocX), GalaxyPixel(o.LocY), PlayerColour(p));
            }
        }
    }

    ForEachShipMark([](int p, int s) { DrawShipMarkAt(-MapLeft, MapView{}, p, s, false); });

    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    SetColor(7);
}

void DrawZoomMap(int cx, int cy) {
    const int v = Viewer();
    const MapView view{.Zoomed = true, .CentreX = cx, .CentreY = cy};
    const bool grid = ViewerIsPlayer() && Game.Players[v].ZoomGrid;
    SetWriteMode(WriteMode::Copy);
    SetLineStyle(LineStyle::Solid);
    SetViewPort(MapLeft, MapLeft, MapRight, MapRight, true);
    SetFillStyle(FillPattern::Solid, 0);
    Bar(0, 0, MapRight - MapLeft, MapRight - MapLeft);
    // The grey strips right of and below the 25 x 25 cells.
    SetFillStyle(FillPattern::Solid, 7);
    Bar(0, ZoomRight + 1 - MapLeft, MapRight - MapLeft, MapRight - MapLeft);
    Bar(ZoomRight + 1 - MapLeft, 0, MapRight - MapLeft, MapRight - MapLeft);

    // From here on in screen pixels: the window is moved back by its corner.
    SetViewPort(MapLeft, MapLeft, ZoomRight, ZoomRight, true);
    const auto line = [](int x1, int y1, int x2, int y2) {
        Line(x1 - MapLeft, y1 - MapLeft, x2 - MapLeft, y2 - MapLeft);
    };

    // Dust, new each time; decorative numbers, so redraws never change the game.
    for (int i = 0; i < 100; ++i) {
        const int x = MapLeft + DecorRandom(ZoomRight + 1 - MapLeft);
        const int y = MapLeft + DecorRandom(ZoomRight + 1 - MapLeft);
        static constexpr int DustColours[3] = {8, 7, 15};
        const int pick = DecorRandom(4);
        const int colour = pick < 3 ? DustColours[pick] : 1 + 8 * DecorRandom(2);
        PutPixel(x - MapLeft, y - MapLeft, colour);
    }

    if (grid) {
        SetColor(8);
        SetLineStyle(LineStyle::Dotted);
        SetWriteMode(WriteMode::Or);
        for (int i = 0; i <= 24; ++i) {
            const int edge = MapLeft + ZoomCell * i;
            line(edge, MapLeft, edge, ZoomRight);
            line(MapLeft, edge, ZoomRight, edge);
        }
        SetLineStyle(LineStyle::Solid);
        SetWriteMode(WriteMode::Copy);
    }

    // Zones: the outline of the 9 x 9 cells about each starbase and star.
    SetColor(grid ? DarkPlayerColour(v) : 8);
    const auto zone = [&](int x, int y) {
        const int sx = CellEdge(x, cx);
        const int sy = CellEdge(y, cy);
        Rectangle(sx - ZoneBefore * ZoomCell - MapLeft, sy - ZoneBefore * ZoomCell - MapLeft,
                  sx + ZoneAfter * ZoomCell - MapLeft, sy + ZoneAfter * ZoomCell - MapLeft);
    };
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        for (int s = 1; s <= MaxShips; ++s) {
            const ShipRecord& base = Game.Players[p].Ships[s];
            if (base.InUse && base.IsStarBase &&
                InWindow(base.LocX, base.LocY, cx, cy, ZoneReach) && ShipVisible(v, p, s)) {
                zone(base.LocX, base.LocY);
            }
        }
    }
    for (const StarRecord& star : Game.Stars) {
        if (InWindow(star.StarX, star.StarY, cx, cy, ZoneReach)) {
            zone(star.StarX, star.StarY);
        }
    }

    SetColor(grid ? 1 : 8);
    ForEachFlotillaLink([&](const ShipRecord& ship, const ShipRecord& leader) {
        if (view.Shows(ship.LocX, ship.LocY) || view.Shows(leader.LocX, leader.LocY)) {
            line(view.PixelX(ship.LocX), view.PixelY(ship.LocY), view.PixelX(leader.LocX),
                 view.PixelY(leader.LocY));
        }
    });

    // The pictures are not clipped: a picture in the last cells may reach
    // into the grey strips.
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
    for (int h = 1; h <= MaxHoles; ++h) {
        const HoleRecord& hole = Game.Holes[h];
        // Only the holes inside the window are tested (and so discovered).
        if (view.Shows(hole.LocX, hole.LocY) && HoleVisible(v, h)) {
            Put(CellEdge(hole.LocX, cx) + 2, CellEdge(hole.LocY, cy) + 2, HoleImage, PutMode::Or);
        }
    }
    for (const StarRecord& star : Game.Stars) {
        if (view.Shows(star.StarX, star.StarY)) {
            Put(CellEdge(star.StarX, cx) - 1, CellEdge(star.StarY, cy) - 1, StarImage, PutMode::Or);
        }
    }
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        for (int s = 1; s <= MaxOrdnance; ++s) {
            const OrdnanceRecord& o = Game.Players[p].Ordnance[s];
            if (o.Kind <= OrdnanceFree || !view.Shows(o.LocX, o.LocY) ||
                !OrdnanceVisible(v, p, s)) {
                continue;
            }
            if (o.Kind == OrdnanceMine) {
                Put(CellEdge(o.LocX, cx) + 6, CellEdge(o.LocY, cy) + 6, MineImage, PutMode::Copy);
            } else if (o.Kind == OrdnanceTorpedo) {
                Put(CellEdge(o.LocX, cx) + 5, CellEdge(o.LocY, cy) + 5, TorpedoImage,
                    PutMode::Copy);
            }
        }
    }
    ForEachShipMark([&](int p, int s) { DrawShipMark(view, p, s, false); });
    SetColor(7);
}

void DrawMap(const MapView& view) {
    if (view.Zoomed) {
        DrawZoomMap(view.CentreX, view.CentreY);
    } else {
        DrawGalaxyMap();
    }
}

void DrawShipMark(const MapView& view, int player, int slot, bool highlight) {
    DrawShipMarkAt(0, view, player, slot, highlight);
}

void ToggleShipMarkers(const MapView& view, int player, int slot) {
    if (player < 1 || player > MaxPlayers || slot < 1 || slot > MaxShips) {
        return;
    }
    const ShipRecord& ship = Game.Players[player].Ships[slot];
    const bool fixedBase = ship.IsStarBase && !Game.Settings.BasesCanMove;
    const bool cargo = HasPod(ship, 'C');
    const auto corner = [&](int x, int y, int& mx, int& my) {
        mx = view.PixelX(x) - MarkerOffset;
        my = view.PixelY(y) - MarkerOffset;
    };
    const auto shown = [&](int x, int y) { return view.Shows(x, y); };
    int mx = 0;
    int my = 0;

    if (!view.Zoomed) {
        if (fixedBase) {
            return;
        }
        if (HasPod(ship, 'O')) {
            corner(ship.TargetX, ship.TargetY, mx, my);
            DrawMarker(mx, my, TorpMarker, 4, MarkerSize);
        }
        if (!ship.AutoMine) {
            corner(ship.DestX, ship.DestY, mx, my);
            DrawMarker(mx, my, DestMarker, 10, MarkerSize);
            return;
        }
        if (!ship.AnyStar && cargo) {
            corner(ship.DestX, ship.DestY, mx, my);
            DrawMarker(mx, my, MiningMarker, 10, MarkerSize);
            DrawMarker(mx, my, DestMarker, 10, MarkerSize);
        }
        if (!ship.AnyBase && cargo) {
            corner(ship.MineBaseX, ship.MineBaseY, mx, my);
            DrawMarker(mx, my, BaseMarker, 10, MarkerSize);
        }
        return;
    }

    // Zoomed: only the torpedo marker may point outside the window.
    if (HasPod(ship, 'O')) {
        corner(ship.TargetX, ship.TargetY, mx, my);
        DrawMarker(mx, my, TorpMarker, 4, MarkerSize);
    }
    if (shown(ship.LocX, ship.LocY)) {
        // In this view the mining ring marks the selected ship itself.
        corner(ship.LocX, ship.LocY, mx, my);
        Put(mx, my, MiningMarker, PutMode::Xor);
    }
    if (fixedBase) {
        return;
    }
    const bool destShown = shown(ship.DestX, ship.DestY);
    if (!ship.AutoMine) {
        if (destShown) {
            corner(ship.DestX, ship.DestY, mx, my);
            Put(mx, my, DestMarker, PutMode::Xor);
        }
        return;
    }
    if (!ship.AnyStar && cargo && destShown) {
        corner(ship.DestX, ship.DestY, mx, my);
        Put(mx, my, MiningMarker, PutMode::Xor);
        Put(mx, my, DestMarker, PutMode::Xor);
    }
    if (!ship.AnyBase && cargo && shown(ship.MineBaseX, ship.MineBaseY)) {
        corner(ship.MineBaseX, ship.MineBaseY, mx, my);
        Put(mx, my, BaseMarker, PutMode::Xor);
    }
}

void DrawMarker(int x, int y, int image, int colour, int size) {
    if (x >= 0 && y >= 0) {
        Put(x, y, image, PutMode::Xor);
        return;
    }
    // The picture's corner would lie off the screen: a crossed box instead.
    const int previousColour = GetColor();
    SetColor(colour);
    SetWriteMode(WriteMode::Xor);
    Rectangle(x, y, x + size, y + size);
    Line(x, y, x + size, y + size);
    Line(x + size, y, x, y + size);
    SetWriteMode(WriteMode::Copy);
    SetColor(previousColour);
}
