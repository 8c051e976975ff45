// The graphics library and the screen's conversion for presentation.
#include "platform/graphics.h"
#include "platform/headless.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Screen {
    Screen() {
        SetMachine(&machine);
        SetVideoMode(VideoMode::Ega640x480);
    }
    ~Screen() { SetMachine(nullptr); }
    HeadlessMachine machine;
};

void BM_FillScreen(benchmark::State& state) {
    Screen screen;
    int colour = 0;
    for (auto _ : state) {
        SetFillStyle(FillPattern::Solid, ++colour & 15);
        Bar(0, 0, 639, 479);
    }
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FillScreen);

void BM_TextLine(benchmark::State& state) {
    Screen screen;
    SetTextSize(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        OutTextXY(4, 200, "Player #1:  (12)  Cargo: 250/300  Armor: 18  Speed: 4");
    }
}
BENCHMARK(BM_TextLine)->Arg(1)->Arg(2);

void BM_XorLines(benchmark::State& state) {
    Screen screen;
    SetWriteMode(WriteMode::Xor);
    SetColor(15);
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            Line(180, 180, 180 + 14 * (i % 9 - 4), 180 + 14 * (i / 9 - 3));
        }
    }
}
BENCHMARK(BM_XorLines);

void BM_PutImageXor(benchmark::State& state) {
    Screen screen;
    std::vector<std::uint8_t> image;
    GetImage(0, 0, 31, 31, image);
    for (auto _ : state) {
        PutImage(164, 164, image.data(), PutMode::Xor);
    }
}
BENCHMARK(BM_PutImageXor);

void BM_RenderRgb(benchmark::State& state) {
    Screen screen;
    std::vector<std::uint32_t> rgb(640 * 480);
    for (auto _ : state) {
        screen.machine.RenderRgbInto(rgb.data(), 640);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_RenderRgb);

} // namespace
