// The graphics library and the screen's conversion for presentation.
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/present.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Each benchmark builds its own, so it starts with a freshly set mode. The destructor body runs
// before the members are destroyed, so the current machine is cleared while this one still exists.
struct Screen {
    Screen() {
        SetMachine(&machine);
        SetGraphMode(VideoMode::Ega640x480);
    }
    ~Screen() { SetMachine(nullptr); }
    HeadlessMachine machine;
};

void BM_FillScreen(benchmark::State& state) {
    Screen screen;
    int colour = 0;
    for (auto _ : state) {
        // The colour steps 1, 2, ... 15, 0, so a fill never repeats the colour of the one before.
        SetFillStyle(FillPattern::Solid, ++colour & 15);
        Bar(0, 0, 639, 479);
    }
    // Items are pixels, 307200 for each fill.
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
            // The lines fan out from (180, 180): i = 0 ends at (124, 138), i = 63 at (124, 236),
            // and i = 31 is the single point at the centre. Under XOR every second iteration
            // erases the one before, so nothing needs clearing.
            Line(180, 180, 180 + 14 * (i % 9 - 4), 180 + 14 * (i / 9 - 3));
        }
    }
}
BENCHMARK(BM_XorLines);

void BM_PutImageXor(benchmark::State& state) {
    Screen screen;
    std::vector<std::uint8_t> image;
    // The corners are inclusive, so the block is 32 by 32 pixels.
    GetImage(0, 0, 31, 31, image);
    for (auto _ : state) {
        PutImage(164, 164, image.data(), PutMode::Xor);
    }
}
BENCHMARK(BM_PutImageXor);

void BM_RenderRgb(benchmark::State& state) {
    Screen screen;
    // Allocated once, so the loop times the conversion alone.
    std::vector<std::uint32_t> rgb(640 * 480);
    for (auto _ : state) {
        screen.machine.RenderRgbInto(rgb.data(), 640);
        benchmark::DoNotOptimize(rgb.data());
    }
}
BENCHMARK(BM_RenderRgb);

// One present as the window surface path makes it: what changed, converted
// and scaled into a window-sized picture. range(0) is the scale.
struct Presenter {
    // Presents through the current machine, so a Screen must exist first. At scale 3 the window
    // picture is 1920 by 1440 pixels.
    explicit Presenter(int scale)
        : Columns(NearestAxis(640, 640 * scale)), Rows(NearestAxis(480, 480 * scale)),
          Rgb(640 * 480), Window(static_cast<std::size_t>(640 * scale * 480 * scale)),
          Pitch(640 * scale) {
        Present(); // the first present shows everything
    }
    // Rgb and Window persist between presents, so pixels outside the collected rectangles keep
    // their earlier values. Collect runs first because the loop uses both its rectangles and the
    // colours held by Changes.
    void Present() {
        Rects.clear();
        Changes.Collect(CurrentMachine(), Rects);
        for (const PixelRect& r : Rects) {
            ConvertRect(CurrentMachine().FrameBuffer(), 640, Changes.Colours().data(), r,
                        Rgb.data());
            ScaleRect(Rgb.data(), 640, r, Columns, Rows, Window.data(), Pitch);
        }
        benchmark::DoNotOptimize(Window.data());
    }
    FrameChanges Changes;
    AxisMap Columns;
    AxisMap Rows;
    std::vector<PixelRect> Rects;
    std::vector<std::uint32_t> Rgb;
    std::vector<std::uint32_t> Window;
    int Pitch;
};

void BM_PresentFullChange(benchmark::State& state) {
    Screen screen;
    Presenter presenter(static_cast<int>(state.range(0)));
    int colour = 0;
    for (auto _ : state) {
        // A new colour each time, so that every present finds the whole screen changed.
        SetFillStyle(FillPattern::Solid, ++colour & 15);
        Bar(0, 0, 639, 479);
        presenter.Present();
    }
}
BENCHMARK(BM_PresentFullChange)->Arg(1)->Arg(2)->Arg(3);

// A few pixels (the star streaks' step and a small box).
void BM_PresentSmallChange(benchmark::State& state) {
    Screen screen;
    Presenter presenter(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        ++step;
        SetFillStyle(FillPattern::Solid, step & 15);
        Bar(100, 100, 131, 115);
        PutPixel(step % 360, 430, 15);
        presenter.Present();
    }
}
BENCHMARK(BM_PresentSmallChange)->Arg(1)->Arg(2)->Arg(3);

// One palette register (the cycling colour 6) on a screen where colour 6
// is a few scattered pixels.
void BM_PresentPaletteChange(benchmark::State& state) {
    Screen screen;
    for (int i = 0; i < 40; ++i) {
        // The dots lie at x 10 to 595 and y 20 to 399; i = 11 gives (175, 47). They are drawn
        // before the Presenter is built, so its first present takes them in and the loop pays only
        // for the palette.
        PutPixel(15 * i + 10, 20 + (i * 37) % 380, 6);
    }
    Presenter presenter(static_cast<int>(state.range(0)));
    int value = 0;
    for (auto _ : state) {
        // Consecutive values always differ, even at the wrap from 63 to 0, so the register changes
        // in every iteration.
        SetPalette(6, ++value & 63);
        presenter.Present();
    }
}
BENCHMARK(BM_PresentPaletteChange)->Arg(1)->Arg(2)->Arg(3);

// What it was before: the whole screen converted and scaled every present.
void BM_PresentWholeScreen(benchmark::State& state) {
    Screen screen;
    Presenter presenter(static_cast<int>(state.range(0)));
    const PixelRect all{0, 0, 640, 480};
    for (auto _ : state) {
        // Collect is not called here: the colours are those gathered by the constructor's present,
        // and the cost does not depend on what changed.
        ConvertRect(screen.machine.FrameBuffer(), 640, presenter.Changes.Colours().data(), all,
                    presenter.Rgb.data());
        ScaleRect(presenter.Rgb.data(), 640, all, presenter.Columns, presenter.Rows,
                  presenter.Window.data(), presenter.Pitch);
        benchmark::DoNotOptimize(presenter.Window.data());
    }
}
BENCHMARK(BM_PresentWholeScreen)->Arg(1)->Arg(2)->Arg(3);

} // namespace
