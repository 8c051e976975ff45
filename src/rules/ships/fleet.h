// Summaries of one player's fleet: counts by kind and the score. Pure passes
// over the player's 100 slots; only slots in use count.
#pragma once

#include <cstdint>

struct ShipRecord;

std::int16_t StarBaseCount(int player);
// Every slot in use, starbases included.
std::int16_t ShipCount(int player);
// Not a starbase, at least one working cargo pod.
std::int16_t CargoShipCount(int player);
// Not a starbase, no working cargo pod, at least one working M, L, P or W.
std::int16_t WeaponShipCount(int player);

// ShipCount, CargoShipCount and WeaponShipCount of one player, taken in one
// pass over the slots. A buyer that adds ships keeps them up to date with Add
// rather than counting the whole fleet again for every ship.
struct FleetCounts {
    explicit FleetCounts(int player);
    // One more ship in use: counted as the three counts would count it.
    void Add(const ShipRecord& ship);

    std::int16_t Ships = 0;
    std::int16_t CargoShips = 0;
    std::int16_t WeaponShips = 0;
};

// Money plus the worth and cargo of the ships, less what repairs would cost.
std::int32_t PlayerScore(int player);
