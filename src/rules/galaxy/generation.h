// A new galaxy from the current settings: every player's starbases, starting
// fleet and cash, 50 stars with supply and 10 space holes. The rules library
// has no keyboard: the setup screen empties the keyboard buffer around it.
#pragma once

#include <cstdint>
#include <functional>

struct GameSettings;

// Writes the whole game state except the settings, Scenario, JustLoaded,
// SoundOff and FastMode. Always ends, whatever the settings.
void GenerateUniverse();

// The highest-numbered player in 1..PlayersInGame owning a starbase in use
// within ownRange of (x, y) (per axis) if that player is `player`, or within
// otherRange if it is another; 0 if none.
std::int16_t BaseNearby(int player, int x, int y, int ownRange, int otherRange);

// What each simulated game starts from: this thread's game reset to the
// defaults, the settings adjusted, every player a computer, the generators
// seeded and a fresh galaxy generated.
void StartComputerGame(std::uint64_t seed, const std::function<void(GameSettings&)>& adjust = {});
