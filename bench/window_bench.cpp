// One present of the real window under a private X server (Xvfb), at scales
// 1, 2 and 3, for both ways of drawing: a full change, a small rectangle and
// a palette register. Each iteration changes the screen and waits a frame
// (Delay of 17 ms presents once); the process's CPU time is what counts, so
// BM_WindowNothingChanged is the floor to subtract. BM_WindowMapRedraw is a
// map command's redraw as the player sees it: the galaxy map with its grid
// switched (Grid), or the zoomed map drawn anew (Zoom's click), then shown.
// BM_WindowStretchedFullChange is the full change in the 320x200 mode, whose
// rows are stretched to 4:3 (mixed) on the window surface. Skipped without
// Xvfb.
#include "build_images.h"
#include "platform/graphics.h"
#include "platform/sdl/sdl_machine.h"
#include "rules/core/state.h"
#include "rules/galaxy/generation.h"
#include "screens/turnscreen/starmap.h"
#include "support/xserver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

PrivateXServer* Server = nullptr;

enum Change { Nothing, Full, Small, Palette, GalaxyGrid, ZoomClick, StretchedFull };

void Present(benchmark::State& state, Change change) {
    if (Server == nullptr) {
        state.SkipWithError("no X server (Xvfb) for the window");
        return;
    }
    SdlOptions options;
    options.Scale = static_cast<int>(state.range(0));
    options.NoSound = true;
    options.Renderer = state.range(1) != 0 ? RendererChoice::Accelerated : RendererChoice::Software;
    std::string error;
    std::unique_ptr<Machine> machine = CreateSdlMachine(options, error);
    if (!machine) {
        state.SkipWithError(error.c_str());
        return;
    }
    SetMachine(machine.get());
    SetGraphMode(change == StretchedFull ? VideoMode::Vga320x200 : VideoMode::Ega640x480);
    for (int i = 0; i < 40 && change != StretchedFull; ++i) {
        PutPixel(15 * i + 10, 20 + (i * 37) % 380, 6);
    }
    if (change == GalaxyGrid || change == ZoomClick) {
        LoadBuildImages();
        StartComputerGame(5);
        Game.CurrentPlayer = 1;
    }
    Delay(100); // the window is up and the first frame shown
    int step = 0;
    for (auto _ : state) {
        ++step;
        switch (change) {
        case Nothing:
            break;
        case Full:
        case StretchedFull:
            SetFillStyle(FillPattern::Solid, step & 15);
            Bar(0, 0, FrameWidth() - 1, FrameHeight() - 1);
            break;
        case Small:
            SetFillStyle(FillPattern::Solid, step & 15);
            Bar(100, 100, 131, 115);
            break;
        case Palette:
            SetPalette(6, step & 63);
            break;
        case GalaxyGrid:
            Game.Players[1].MapGrid = (step & 1) != 0;
            DrawGalaxyMap();
            break;
        case ZoomClick:
            DrawZoomMap(step % 9 - 4, 0);
            break;
        }
        Delay(17);
    }
    SetMachine(nullptr);
}

void BM_WindowNothingChanged(benchmark::State& state) {
    Present(state, Nothing);
}
void BM_WindowFullChange(benchmark::State& state) {
    Present(state, Full);
}
void BM_WindowSmallChange(benchmark::State& state) {
    Present(state, Small);
}
void BM_WindowPaletteChange(benchmark::State& state) {
    Present(state, Palette);
}
void BM_WindowStretchedFullChange(benchmark::State& state) {
    Present(state, StretchedFull);
}
void BM_WindowMapRedraw(benchmark::State& state) {
    Present(state, state.range(2) != 0 ? ZoomClick : GalaxyGrid);
}

// Scale, then 0 for the window surface, 1 for the accelerated renderer.
void Arguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"scale", "accelerated"});
    for (int accelerated : {0, 1}) {
        for (int scale : {1, 2, 3}) {
            b->Args({scale, accelerated});
        }
    }
    b->MeasureProcessCPUTime()->Iterations(60)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_WindowNothingChanged)->Apply(Arguments);
BENCHMARK(BM_WindowFullChange)->Apply(Arguments);
BENCHMARK(BM_WindowSmallChange)->Apply(Arguments);
BENCHMARK(BM_WindowPaletteChange)->Apply(Arguments);
BENCHMARK(BM_WindowStretchedFullChange)
    ->ArgNames({"scale", "accelerated"})
    ->ArgsProduct({{1, 2, 3}, {0}})
    ->MeasureProcessCPUTime()
    ->Iterations(60)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowMapRedraw)
    ->ArgNames({"scale", "accelerated", "zoomed"})
    ->ArgsProduct({{1, 2, 3}, {0}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Iterations(60)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PrivateXServer server;
    std::string error;
    // Large enough for a window at scale 3, which a smaller screen would
    // bring down to the largest scale that fits.
    if (OnPath("Xvfb") && server.Start(error, "2400x1600x24")) {
        setenv("DISPLAY", server.Display().c_str(), 1);
        Server = &server;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
