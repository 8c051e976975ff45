// The turn screen's drawings in a crowded galaxy: four players with all 100
// slots in use and all 64 ordnance slots filled, as a command's redraw
// costs them. A full map redraw must stay well under a frame (2 ms).
#include "build_images.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
#include "rules/galaxy/generation.h"
#include "screens/assets/assets.h"
#include "screens/turnscreen/starmap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::int16_t Coordinate() {
    return static_cast<std::int16_t>(Random(119) - 59);
}

// A generated galaxy, then every slot filled with ships of mixed designs
// (scanners, stealth, cloaks, flotillas) and every ordnance slot with mines
// and torpedoes.
void CrowdedGalaxy() {
    StartComputerGame(77, [](GameSettings& s) { s.NumPlayers = 4; });
    static const char* const Designs[] = {"CCS", "LLAS",     "PPLLMMAAB", "SSSI",    "XLLA", "OOKS",
                                          "WWA", "CCCCCCSS", "VVTTS",     "MMMEEAS", "",     "LJ"};
    for (int p = 1; p <= 4; ++p) {
        PlayerRecord& player = Game.Players[p];
        player.MapGrid = true;
        player.ZoomGrid = true;
        for (int s = 1; s <= MaxShips; ++s) {
            ShipRecord& ship = player.Ships[s];
            if (ship.InUse && ship.IsStarBase) {
                continue;
            }
            ship = ShipRecord{};
            ship.InUse = true;
            ship.Pods = Designs[s % 12];
            ship.LocX = Coordinate();
            ship.LocY = Coordinate();
            ship.Armor = 10;
            ship.Cloaked = s % 12 == 4;
            if (s % 10 == 0) {
                ship.FlotillaLeader = true;
                ship.Flotilla = static_cast<std::int16_t>(s / 10);
            } else if (s % 10 > 6) {
                ship.Flotilla = static_cast<std::int16_t>(s / 10 + 1);
            }
        }
        for (int k = 1; k <= MaxOrdnance; ++k) {
            OrdnanceRecord& o = player.Ordnance[k];
            o.LocX = Coordinate();
            o.LocY = Coordinate();
            o.Kind = k % 2 == 0 ? OrdnanceTorpedo : OrdnanceMine;
        }
    }
    Game.CurrentPlayer = 1;
}

struct Screen {
    Screen() {
        SetMachine(&machine);
        SetGraphMode(VideoMode::Ega640x480);
        LoadBuildImages();
        CrowdedGalaxy();
    }
    ~Screen() { SetMachine(nullptr); }
    HeadlessMachine machine;
};

void BM_DrawGalaxyMap(benchmark::State& state) {
    Screen screen;
    Game.Players[1].MapGrid = state.range(0) != 0;
    for (auto _ : state) {
        DrawGalaxyMap();
    }
}
BENCHMARK(BM_DrawGalaxyMap)->ArgName("grid")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DrawZoomMap(benchmark::State& state) {
    Screen screen;
    Game.Players[1].ZoomGrid = state.range(0) != 0;
    for (auto _ : state) {
        DrawZoomMap(0, 0);
    }
}
BENCHMARK(BM_DrawZoomMap)->ArgName("grid")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The selected ship's markers moved to another ship: two XOR passes.
void BM_ToggleShipMarkers(benchmark::State& state) {
    Screen screen;
    DrawGalaxyMap();
    for (auto _ : state) {
        ToggleShipMarkers(MapView{}, 1, 1);
        ToggleShipMarkers(MapView{}, 1, 1);
    }
}
BENCHMARK(BM_ToggleShipMarkers);

// The command panel's redraw is in panel_bench.cpp, in the same program.

} // namespace
