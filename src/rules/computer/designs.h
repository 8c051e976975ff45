// The ship designs a computer player buys: a cargo ship or a warship, drawn
// from per-kind pod tables or stock designs by the player's posture.
#pragma once

#include "rules/core/state.h"
#include "rules/ships/fleet.h"

enum class DesignKind { Cargo, War };

// Which kind the fleet of player p needs next, from its counts.
DesignKind ComputerDesignKind(int p, const FleetCounts& fleet);
DesignKind ComputerDesignKind(int p);

// The soundness test of a drawn design: a two-pod design must be all cargo
// (or all weapons), a longer one may hold at most one other pod.
bool DesignAccepted(DesignKind kind, const PodString& pods);

// A design for player p; only Pods, EngineType, Booster and RobotCrew mean
// anything. Prices are not looked at: the buyer checks them. fleet holds p's
// counts as they stand.
ShipRecord ComputerDesign(int p, const FleetCounts& fleet);
ShipRecord ComputerDesign(int p);
