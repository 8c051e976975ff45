// The switches a player flips on a ship: each pod-bound one needs its working
// pod, and the autopilot's choices need the autopilot.
#pragma once

#include "rules/core/state.h"

#include <cstdint>

enum class ShipSwitch : std::uint8_t {
    Cloaked,
    TorpedoFiring,
    MineLaying,
    AutoMine,
    AnyBase,
    AnyStar
};

// The ship's field a switch flips.
Flag& SwitchOf(ShipRecord& ship, ShipSwitch which);
// Whether the switch may be flipped: Cloaked with an X pod, TorpedoFiring
// with an O pod, MineLaying with a W pod; AutoMine while on or with a C pod;
// AnyBase and AnyStar while AutoMine is on. Either way round.
bool SwitchAllowed(const ShipRecord& ship, ShipSwitch which);
// Flips the switch when allowed; false (nothing changed) otherwise.
bool FlipSwitch(ShipRecord& ship, ShipSwitch which);
