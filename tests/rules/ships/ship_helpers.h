// A ship record from pods and options, for the ship tests.
#pragma once

#include "rules/core/state.h"

#include <string_view>

// Tests fill this by position, as in {"WOK", 2, true, true, 0, 5, 4}, so the order of the fields
// is part of their data.
struct ShipSketch {
    std::string_view Pods;
    int Engine = 1;
    bool Booster = false;
    bool Robot = false;
    int Cargo = 0;
    int Mines = 0;
    int Torps = 0;
};

inline ShipRecord MakeShip(const ShipSketch& sketch) {
    ShipRecord ship;
    ship.Pods = sketch.Pods;
    ship.EngineType = static_cast<std::uint8_t>(sketch.Engine);
    ship.Booster = sketch.Booster;
    ship.RobotCrew = sketch.Robot;
    ship.Cargo = static_cast<std::int16_t>(sketch.Cargo);
    ship.Mines = static_cast<std::int16_t>(sketch.Mines);
    ship.Torps = static_cast<std::int16_t>(sketch.Torps);
    // A record with InUse false stands for a freed slot.
    ship.InUse = true;
    return ship;
}
