// A ship record from pods and options, for the ship tests.
#pragma once

#include "core/state.h"

#include <string_view>

struct ShipSpec {
    std::string_view Pods;
    int Engine = 1;
    bool Booster = false;
    bool Robot = false;
    int Cargo = 0;
    int Mines = 0;
    int Torps = 0;
};

// Fields that the spec lacks keep ShipRecord's own initial values. The casts narrow unchecked, so
// numbers must fit: Engine within 0 to 255, the counts within 16 bits, where 40000 would turn into
// -25536.
inline ShipRecord MakeShip(const ShipSpec& spec) {
    ShipRecord ship;
    ship.Pods = spec.Pods;
    ship.EngineType = static_cast<std::uint8_t>(spec.Engine);
    ship.Booster = spec.Booster;
    ship.RobotCrew = spec.Robot;
    ship.Cargo = static_cast<std::int16_t>(spec.Cargo);
    ship.Mines = static_cast<std::int16_t>(spec.Mines);
    ship.Torps = static_cast<std::int16_t>(spec.Torps);
    ship.InUse = true;
    return ship;
}
