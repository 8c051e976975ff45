// A quiet corner of the galaxy for resolution tests: stars and holes parked
// along the edges, player 1 moving, every event of the battle view recorded.
#pragma once

#include "rules/core/state.h"
#include "support/fixtures.h"
#include "support/recording_battleview.h"

#include <string>
#include <string_view>

class ResolutionTest : public GameTest {
  public:
    void SetUp() override;

    // A live ship with full armour, standing still (destination = location).
    ShipRecord& AddShip(int player, int slot, std::string_view pods, int x, int y);
    ShipRecord& AddBase(int player, int slot, int x, int y);
    // A pod-less ship with plenty of armour, to be shot at.
    ShipRecord& AddTarget(int player, int slot, int x, int y, int armor = 100);
    // Torpedoes as dead weight (a pod-less ship cannot use them) to set the speed.
    static void GiveSpeed(ShipRecord& ship, int speed);
    StarRecord& PlaceStar(int star, int x, int y, int supply);
    HoleRecord& PlaceHole(int hole, int x, int y);
    OrdnanceRecord& PlaceOrdnance(int player, int slot, int kind, int x, int y, int tx, int ty);

    // One whole resolution of the current player, as the turn cycle runs it.
    bool Resolve();

    RecordingBattleView View;

  private:
    ScopedBattleView scope_{View};
};

// Where a ship stands, as "x,y", for readable failures.
std::string Where(const ShipRecord& ship);
