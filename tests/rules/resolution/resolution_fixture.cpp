/*
 * Builds the small, predictable galaxy that the resolution tests play out in. SetUp moves the
 * stars and holes to the rim, then each test places its own ships, bases, stars and ordnance
 * through helpers that write straight into the global Game and return the record for further
 * changes. Resolve then runs the resolution steps on that state, and the events land in View.
 */
#include "rules/resolution/resolution_fixture.h"

#include "rules/resolution/movement.h"
#include "rules/resolution/ordnance.h"
#include "support/fleet.h"

void ResolutionTest::SetUp() {
    GameTest::SetUp();
    View.Events.clear();
    View.OnPoll = nullptr;
    View.OnPopup = nullptr;
    Game.PlayersInGame = 2;
    Game.CurrentPlayer = 1;
    // Out of the way of the squares the tests use (all within 40 of the centre).
    for (int s = 1; s <= MaxStars; ++s) {
        // Rows of 25, two squares apart: star 1 lands at (-58, 58), star 25 at (-10, 58), and star
        // 26 starts the second row at (-58, 56).
        PlaceStar(s, -58 + 2 * ((s - 1) % 25), s <= 25 ? 58 : 56, 0);
    }
    for (int h = 1; h <= MaxHoles; ++h) {
        PlaceHole(h, -58 + 4 * h, -58);
    }
}

ShipRecord& ResolutionTest::AddShip(int player, int slot, std::string_view pods, int x, int y) {
    ShipRecord& ship = PutShip(player, slot, pods, x, y);
    ship.Name = "Test";
    return ship;
}

ShipRecord& ResolutionTest::AddBase(int player, int slot, int x, int y) {
    ShipRecord& base = PutStarBase(player, slot, x, y);
    base.Name = "StarBase #1";
    return base;
}

ShipRecord& ResolutionTest::AddTarget(int player, int slot, int x, int y, int armor) {
    ShipRecord& ship = AddShip(player, slot, "", x, y);
    ship.Armor = static_cast<std::int16_t>(armor);
    return ship;
}

void ResolutionTest::GiveSpeed(ShipRecord& ship, int speed) {
    // Every 5 torpedoes take one off a top speed of 18, so speed 18 needs none and speed 10 needs
    // 5 * 8 = 40.
    ship.Torps = static_cast<std::int16_t>(5 * (18 - speed));
}

StarRecord& ResolutionTest::PlaceStar(int star, int x, int y, int supply) {
    StarRecord& s = Game.Stars[star];
    s.StarX = static_cast<std::int16_t>(x);
    s.StarY = static_cast<std::int16_t>(y);
    s.Supply = supply;
    return s;
}

HoleRecord& ResolutionTest::PlaceHole(int hole, int x, int y) {
    HoleRecord& h = Game.Holes[hole];
    h.LocX = static_cast<std::int16_t>(x);
    h.LocY = static_cast<std::int16_t>(y);
    return h;
}

OrdnanceRecord& ResolutionTest::PlaceOrdnance(int player, int slot, int kind, int x, int y, int tx,
                                              int ty) {
    OrdnanceRecord& o = Game.Players[player].Ordnance[slot];
    o.Kind = static_cast<std::int16_t>(kind);
    o.LocX = static_cast<std::int16_t>(x);
    o.LocY = static_cast<std::int16_t>(y);
    o.TargetX = static_cast<std::int16_t>(tx);
    o.TargetY = static_cast<std::int16_t>(ty);
    o.Age = 0;
    return o;
}

bool ResolutionTest::Resolve() {
    bool combat = false;
    ShipUpkeep();
    // The same flag goes through both movement passes and the ordnance step, so its value after
    // the last one is the answer.
    MoveShips(true, combat);
    MoveShips(false, combat);
    ResolveOrdnance(combat);
    return combat;
}

std::string Where(const ShipRecord& ship) {
    return std::to_string(ship.LocX) + "," + std::to_string(ship.LocY);
}
