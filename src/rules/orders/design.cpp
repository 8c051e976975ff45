/*
 * Edits a ship record in place as a design, testing each new pod against the catalogue and
 * clearing the record for the next one.
 */
#include "rules/orders/design.h"

#include "rules/ships/stats.h"

bool AddDesignPod(ShipRecord& design, char letter) {
    const PodInfo* pod = FindPod(letter);
    if (pod == nullptr || CountPods(design.Pods, letter) >= pod->DesignLimit) {
        return false;
    }
    // The limit was passed above, so a full string still answers true; without this test the
    // append would go past the capacity.
    if (design.Pods.Size() < PodString::Capacity) {
        design.Pods = design.Pods.Str() + letter;
    }
    return true;
}

void ResetDesign(ShipRecord& design) {
    design.Pods = "";
    design.EngineType = 1;
    design.Booster = false;
    design.Name = "";
    design.Cargo = 0;
    design.RobotCrew = false;
    design.IsStarBase = false;
    design.Torps = 0;
    design.Mines = 0;
    design.MineLaying = false;
    design.TorpedoFiring = false;
    design.Cloaked = false;
    for (std::uint8_t& reload : design.PodReload) {
        reload = 0;
    }
    design.Flotilla = 0;
    design.FlotillaLeader = false;
}
