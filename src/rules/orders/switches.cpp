/*
 * Flips a ship's on/off settings. FlipSwitch asks SwitchAllowed, which looks at the ship's pods or
 * its AutoMine flag, and only then toggles the field that SwitchOf returns by reference.
 */
#include "rules/orders/switches.h"

#include "rules/ships/stats.h"

Flag& SwitchOf(ShipRecord& ship, ShipSwitch which) {
    switch (which) {
    case ShipSwitch::Cloaked:
        return ship.Cloaked;
    case ShipSwitch::TorpedoFiring:
        return ship.TorpedoFiring;
    case ShipSwitch::MineLaying:
        return ship.MineLaying;
    case ShipSwitch::AutoMine:
        return ship.AutoMine;
    case ShipSwitch::AnyBase:
        return ship.AnyBase;
    case ShipSwitch::AnyStar:
        break;
    }
    // AnyStar breaks out to here, so every path returns a reference.
    return ship.AnyStar;
}

bool SwitchAllowed(const ShipRecord& ship, ShipSwitch which) {
    switch (which) {
    case ShipSwitch::Cloaked:
        return HasPod(ship, 'X');
    case ShipSwitch::TorpedoFiring:
        return HasPod(ship, 'O');
    case ShipSwitch::MineLaying:
        return HasPod(ship, 'W');
    case ShipSwitch::AutoMine:
        // An autopilot that is on can be switched off even after the C pod is lost, but not on
        // again.
        return ship.AutoMine || HasPod(ship, 'C');
    case ShipSwitch::AnyBase:
    case ShipSwitch::AnyStar:
        return ship.AutoMine;
    }
    return false;
}

bool FlipSwitch(ShipRecord& ship, ShipSwitch which) {
    if (!SwitchAllowed(ship, which)) {
        return false;
    }
    Flag& flag = SwitchOf(ship, which);
    flag = !flag;
    return true;
}
