// The turn screen's command panel: what one command's redraw costs, in the
// starbase layout (24 designer buttons and the base scene) and the ship
// layout, with the full frame and without, over a generated galaxy.
#include "build_images.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "rules/core/state.h"
#include "rules/galaxy/generation.h"
#include "screens/turnscreen/panel.h"

#include <benchmark/benchmark.h>

namespace {

struct PanelScreen {
    PanelScreen() {
        SetMachine(&machine);
        SetGraphMode(VideoMode::Ega640x480);
        LoadBuildImages();
        StartComputerGame(7);
        Game.Players[1].IsComputer = false;
        Game.CurrentPlayer = 1;
    }
    ~PanelScreen() { SetMachine(nullptr); }
    HeadlessMachine machine;
};

// Arguments: starbase layout (1) or ship layout (0); full frame (1) or not.
void BM_DrawCommandPanel(benchmark::State& state) {
    PanelScreen screen;
    const bool starbaseLayout = state.range(0) != 0;
    const bool fullFrame = state.range(1) != 0;
    for (auto _ : state) {
        DrawCommandPanel(fullFrame, starbaseLayout);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawCommandPanel)
    ->ArgNames({"starbase", "frame"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1});

// The information column that most commands redraw with the panel.
void BM_DrawShipInfo(benchmark::State& state) {
    PanelScreen screen;
    int slot = 1;
    while (slot < MaxShips &&
           (!Game.Players[1].Ships[slot].InUse || Game.Players[1].Ships[slot].IsStarBase)) {
        ++slot;
    }
    for (auto _ : state) {
        DrawShipInfo(1, slot);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawShipInfo);

} // namespace
