#include "rules/computer/designs.h"

#include "rules/core/random.h"
#include "rules/ships/fleet.h"
#include "rules/ships/stats.h"

#include <cassert>

namespace {

// One Random(8) roll per pod.
constexpr char CargoPodTable[8] = {'A', 'C', 'C', 'C', 'C', 'C', 'C', 'X'};
constexpr char WarPodTable[8] = {'M', 'L', 'P', 'A', 'E', 'I', 'T', 'P'};

// Stock warships by Random(8) + 1; "OOK" comes by a separate 1 in 20.
constexpr const char* StockWarships[8] = {"PPPP", "PPEEE", "PPP", "PPL", "PPPL", "PPA", "PPPA", ""};

// A letter that would be the tenth is dropped.
void AppendPod(PodString& pods, char letter) {
    if (pods.Length < PodString::Capacity) {
        pods[pods.Length] = letter;
        ++pods.Length;
    }
}

void AppendPods(PodString& pods, std::string_view letters) {
    for (char letter : letters) {
        AppendPod(pods, letter);
    }
}

} // namespace

DesignKind ComputerDesignKind(int p, const FleetCounts& fleet) {
    assert(fleet.Ships == ShipCount(p) && fleet.CargoShips == CargoShipCount(p));
    const PlayerRecord& player = Game.Players[p];
    int cargoShips = fleet.CargoShips;
    int ships = fleet.Ships;
    double divisor = ships == 0 ? 0.00001 : static_cast<double>(ships);
    // The fraction is compared as the game's six-byte real holds it: 7 of 10
    // ships must meet a ratio of 0.7 exactly, and a double 0.7 lies above the
    // stored 0.7.
    double fraction = Real48::FromDouble(cargoShips / divisor).ToDouble();
    if (fraction <= player.CargoShipRatio.ToDouble()) {
        return DesignKind::Cargo;
    }
    if (player.AiCargoQuota > cargoShips && player.AiPosture == 2) {
        return DesignKind::Cargo;
    }
    return DesignKind::War;
}

DesignKind ComputerDesignKind(int p) {
    return ComputerDesignKind(p, FleetCounts(p));
}

bool DesignAccepted(DesignKind kind, const PodString& pods) {
    int length = static_cast<int>(pods.Size());
    int needed = length - 1 <= 2 ? 2 : length - 1;
    int count = kind == DesignKind::Cargo
                    ? CountPods(pods, 'C')
                    : CountPods(pods, 'L') + CountPods(pods, 'M') + CountPods(pods, 'P');
    return count >= needed;
}

ShipRecord ComputerDesign(int p) {
    return ComputerDesign(p, FleetCounts(p));
}

ShipRecord ComputerDesign(int p, const FleetCounts& fleet) {
    ShipRecord design;
    design.Booster = Random(10) == 0;
    design.EngineType = Random(10) == 0 ? 2 : 1;
    design.RobotCrew = Random(20) == 0;

    // A posture outside 1..2 can only come from a foreign file; it designs as
    // posture 1 so that the drawing below always ends.
    bool stock = Game.Players[p].AiPosture == 2;
    // The kind is chosen again before every redraw, from the same counts and
    // so with the same result: choosing it once is the same.
    DesignKind kind = ComputerDesignKind(p, fleet);
    for (;;) {
        design.Pods = "";
        int n = Random(2) + Random(2) + Random(2) + 2;
        if (!stock) {
            const char* table = kind == DesignKind::Cargo ? CargoPodTable : WarPodTable;
            for (int i = 0; i < n; ++i) {
                AppendPod(design.Pods, table[Random(8)]);
                if (Random(30) == 0) {
                    AppendPod(design.Pods, 'O');
                }
            }
        } else if (kind == DesignKind::Cargo) {
            AppendPods(design.Pods, Random(2) == 0 ? "CCC" : "CCCC");
        } else {
            int r = Random(8) + 1;
            AppendPods(design.Pods, Random(20) == 0 ? "OOK" : StockWarships[r - 1]);
        }
        if (Random(15) == 0) {
            AppendPod(design.Pods, 'V');
        }
        if (DesignAccepted(kind, design.Pods)) {
            return design;
        }
    }
}
