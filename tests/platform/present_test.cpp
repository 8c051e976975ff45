// Presenting what changed: the tiles found changed, and the conversion and
// scaling of them, against the whole screen drawn the plain way.
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/present.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Drives the change tracker and the scaler against a headless machine and compares the result with
// a full redraw. Each test draws through the global graphics calls, then asks which rectangles
// differ from the previous look. Those rectangles feed the conversion and scaling, whose
// accumulated picture must equal the whole screen scaled in one go. The tracker remembers the last
// look, so a test that cares only about later drawing first calls Collect() and drops the result.
// The free tests below check the axis maps and the scaler without a machine.
class PresentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The drawing calls act on the current machine, so it has to be set before the mode is.
        SetMachine(&machine);
        SetGraphMode(VideoMode::Ega640x480);
    }
    // The machine is a member of the fixture and dies with it, so the global pointer must not
    // outlive the test.
    void TearDown() override { SetMachine(nullptr); }

    // Each call also moves the baseline: what it returns counts as seen, and a second call with no
    // drawing between returns nothing.
    std::vector<PixelRect> Collect() {
        std::vector<PixelRect> rects;
        changes.Collect(machine, rects);
        return rects;
    }

    // Every pixel of the screen lies in exactly the rectangles that say so;
    // the pixels of changed tiles must be covered, others must not.
    static long Area(const std::vector<PixelRect>& rects) {
        // Overlapping rectangles would count twice, so an exact area together with Covers() also
        // shows that no tile is reported more than once.
        long area = 0;
        for (const PixelRect& r : rects) {
            area += static_cast<long>(r.W) * r.H;
        }
        return area;
    }
    static bool Covers(const std::vector<PixelRect>& rects, int x, int y) {
        for (const PixelRect& r : rects) {
            // Right and bottom edges are exclusive: {96, 48, 8, 8} covers x 96 to 103 and y 48 to
            // 55.
            if (x >= r.X && x < r.X + r.W && y >= r.Y && y < r.Y + r.H) {
                return true;
            }
        }
        return false;
    }

    HeadlessMachine machine;
    FrameChanges changes;
};

TEST_F(PresentTest, TheFirstLookIsTheWholeScreenThenOnlyWhatChanged) {
    EXPECT_EQ(Collect(), (std::vector<PixelRect>{{0, 0, 640, 480}}));
    EXPECT_TRUE(Collect().empty()) << "nothing drawn since";

    PutPixel(100, 50, 15);
    // Changes are reported in tiles of 8 by 8: 100 / 8 = 12 gives x 96, and 50 / 8 = 6 gives y 48.
    EXPECT_EQ(Collect(), (std::vector<PixelRect>{{96, 48, 8, 8}}));
    // Drawing the same again is no change.
    PutPixel(100, 50, 15);
    EXPECT_TRUE(Collect().empty());

    // Nothing was drawn here, yet the whole screen must come back, because the remembered picture
    // no longer counts.
    changes.Invalidate();
    EXPECT_EQ(Collect(), (std::vector<PixelRect>{{0, 0, 640, 480}}));
}

TEST_F(PresentTest, ABarIsOneRectangleOfWholeTilesAndSeparatePixelsStaySeparate) {
    // Uses up the first look, which would otherwise report the whole screen and hide the two
    // separate changes.
    Collect();
    SetFillStyle(FillPattern::Solid, 4);
    Bar(10, 20, 40, 30); // tiles 1..5 across, 2..3 down
    PutPixel(600, 470, 2);
    const std::vector<PixelRect> rects = Collect();
    // Tiles 1 to 5 span x 8 to 47 and tiles 2 to 3 span y 16 to 31, hence 40 by 16. The comparison
    // also fixes the order, upper rectangle first.
    EXPECT_EQ(rects, (std::vector<PixelRect>{{8, 16, 40, 16}, {600, 464, 8, 8}}));
}

TEST_F(PresentTest, APaletteChangeCostsOnlyTheTilesOfThatColour) {
    PutPixel(5, 5, 6);
    PutPixel(300, 200, 6);
    PutPixel(400, 400, 3);
    Collect();
    // No pixel value changes here, only what colour 6 looks like, so the tracker has to know which
    // tiles contain it.
    SetPalette(6, 63);
    const std::vector<PixelRect> rects = Collect();
    // Two tiles of 64 pixels hold colour 6; the tile at (400, 400) holds colour 3 and must not be
    // reported.
    EXPECT_EQ(Area(rects), 2 * 64);
    EXPECT_TRUE(Covers(rects, 5, 5));
    EXPECT_TRUE(Covers(rects, 300, 200));
    EXPECT_FALSE(Covers(rects, 400, 400));
    EXPECT_EQ(changes.Colours()[6], 0xFFFFFFu);

    // A tile redrawn since the last look still knows its colours.
    PutPixel(300, 200, 3);
    // This lands in the same tile as the colour 3 pixel at (400, 400), so that tile now holds both
    // colours, while the tile at (300, 200) has just lost its colour 6.
    PutPixel(401, 400, 6);
    Collect();
    SetPalette(6, 4);
    const std::vector<PixelRect> after = Collect();
    EXPECT_TRUE(Covers(after, 401, 400));
    EXPECT_TRUE(Covers(after, 5, 5));
    EXPECT_FALSE(Covers(after, 300, 200)) << "colour 6 is gone from there";
}

TEST_F(PresentTest, AModeChangeIsTheWholeScreen) {
    Collect();
    SetGraphMode(VideoMode::Vga320x200);
    // The new mode has another frame size, and the tracker must notice it without a call to
    // Invalidate().
    EXPECT_EQ(Collect(), (std::vector<PixelRect>{{0, 0, 320, 200}}));
}

// The scaled picture made of the changed parts equals the whole screen
// scaled plainly, whatever was drawn between the looks.
TEST_F(PresentTest, ScaledChangesAddUpToTheWholeScreenScaled) {
    struct Case {
        VideoMode Mode;
        int OutW, OutH;
        bool Stretched;
    };
    for (const Case c :
         {Case{VideoMode::Ega640x480, 640, 480, false},
          Case{VideoMode::Ega640x480, 1920, 1440, false},
          Case{VideoMode::Ega640x480, 500, 375, false}, Case{VideoMode::Vga320x200, 640, 480, true},
          Case{VideoMode::Vga320x200, 1280, 960, true}}) {
        SetGraphMode(c.Mode);
        // The output starts empty for each case, so the first look must deliver the whole screen
        // even when the mode is the same as in the case before.
        changes.Invalidate();
        const int w = FrameWidth();
        const int h = FrameHeight();
        const AxisMap columns = NearestAxis(w, c.OutW);
        const AxisMap rows = c.Stretched ? StretchedAxis(h, c.OutH) : NearestAxis(h, c.OutH);
        std::vector<std::uint32_t> rgb(static_cast<std::size_t>(w * h));
        std::vector<std::uint32_t> out(static_cast<std::size_t>(c.OutW * c.OutH));
        // Both buffers keep their contents between calls and only the reported rectangles are
        // overwritten. A change that goes unreported therefore leaves old pixels behind and shows
        // up in the final comparison.
        auto present = [&] {
            for (const PixelRect& r : Collect()) {
                ConvertRect(FrameBuffer(), w, changes.Colours().data(), r, rgb.data());
                ScaleRect(rgb.data(), w, r, columns, rows, out.data(), c.OutW);
            }
        };
        present();
        for (int step = 0; step < 5; ++step) {
            SetFillStyle(FillPattern::Solid, 1 + step);
            Bar(13 * step, 7 * step, 13 * step + 50, 7 * step + 9);
            // Touches the last row near the right edge, where the tiles and the scaled ranges end.
            PutPixel(w - 1 - step, h - 1, 15);
            // Colour 2 is the bar of step 1. From step 2 on, this recolours what is left of that
            // bar although the step does not draw there.
            SetPalette(2, 9 + step);
            present();
        }
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(w * h));
        // The reference bypasses the tracker: the machine renders its complete frame, which is
        // then scaled as a single rectangle.
        machine.RenderRgbInto(whole.data(), w);
        std::vector<std::uint32_t> expected(out.size());
        ScaleRect(whole.data(), w, PixelRect{0, 0, w, h}, columns, rows, expected.data(), c.OutW);
        EXPECT_EQ(out, expected) << c.OutW << "x" << c.OutH;
    }
}

// Each output pixel mapped on its own, as the axes say, with the channels
// mixed and rounded to nearest: what every faster way must equal.
std::uint32_t PlainMix(std::uint32_t a, std::uint32_t b, int weight) {
    std::uint32_t c = 0;
    for (int shift : {0, 8, 16, 24}) {
        const int ca = static_cast<int>((a >> shift) & 255u);
        const int cb = static_cast<int>((b >> shift) & 255u);
        // The weight is the share of b in 256ths, and 128 is the half that rounds to nearest. With
        // 0 and 255 at weight 160 this is (40800 + 128) >> 8 = 159; weight 0 returns a unchanged.
        c |= static_cast<std::uint32_t>((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
    }
    return c;
}

TEST(ScaleRectTest, EveryScaleEqualsThePlainPerPixelMapping) {
    struct Case {
        int W, H, OutW, OutH;
        bool Stretched;
    };
    // Besides the full screen these are single pixels, narrow and oddly placed pieces, and
    // corners: {316, 196, 4, 4} ends exactly at 320x200, {636, 476, 4, 4} at 640x480.
    const std::vector<PixelRect> rects = {{0, 0, 640, 480}, {0, 0, 1, 1},    {5, 3, 1, 9},
                                          {7, 11, 13, 6},   {8, 16, 40, 16}, {300, 190, 20, 10},
                                          {316, 196, 4, 4}, {636, 476, 4, 4}};
    for (const Case c : {Case{640, 480, 640, 480, false}, Case{640, 480, 1280, 960, false},
                         Case{640, 480, 1920, 1440, false}, Case{640, 480, 2560, 1920, false},
                         Case{640, 480, 1000, 750, false}, Case{320, 200, 640, 480, true},
                         Case{320, 200, 960, 720, true}, Case{320, 200, 1280, 960, true},
                         Case{320, 200, 1920, 1440, true}, Case{320, 200, 2560, 1920, true},
                         Case{320, 200, 320, 240, true}}) {
        const AxisMap columns = NearestAxis(c.W, c.OutW);
        const AxisMap rows = c.Stretched ? StretchedAxis(c.H, c.OutH) : NearestAxis(c.H, c.OutH);
        std::vector<std::uint32_t> rgb(static_cast<std::size_t>(c.W * c.H));
        std::uint32_t seed = 12345;
        for (std::uint32_t& p : rgb) {
            // A fixed seed gives the same noise on every run, so a failure repeats. Unsigned
            // arithmetic wraps by definition, and the top byte is filled too, which is why
            // PlainMix() handles four channels.
            seed = seed * 1103515245u + 12345u;
            p = seed;
        }
        // One pixel more across than the picture: nothing may be written there.
        const int pitch = c.OutW + 1;
        constexpr std::uint32_t Untouched = 0x12345678u;
        for (PixelRect r : rects) {
            // Cuts the rectangle to the source picture: on 320x200 the full one becomes 320 by
            // 200, while the one at x 636 gets a width of -316 and is skipped.
            r.W = std::min(r.W, c.W - r.X);
            r.H = std::min(r.H, c.H - r.Y);
            if (r.W <= 0 || r.H <= 0) {
                continue; // beyond the smaller screen
            }
            std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch * c.OutH), Untouched);
            const PixelRect done = ScaleRect(rgb.data(), c.W, r, columns, rows, out.data(), pitch);
            int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            // Reach() turns a source range into the half-open output range that depends on it.
            // With mixed rows this includes output rows that also read a neighbour outside the
            // rectangle, so the source picture must be complete around it.
            columns.Reach(r.X, r.X + r.W, x0, x1);
            rows.Reach(r.Y, r.Y + r.H, y0, y1);
            EXPECT_EQ(done, (PixelRect{x0, y0, x1 - x0, y1 - y0}));
            int wrong = 0;
            for (int y = 0; y < c.OutH; ++y) {
                for (int x = 0; x < pitch; ++x) {
                    std::uint32_t expected = Untouched;
                    if (x >= x0 && x < x1 && y >= y0 && y < y1) {
                        const auto cx = static_cast<std::size_t>(columns.Source[x]);
                        // Only rows are mixed; the column is picked once and shared by both
                        // samples.
                        const auto at = [&](int row) {
                            return rgb[static_cast<std::size_t>(row) * c.W + cx];
                        };
                        expected = PlainMix(at(rows.Source[y]), at(rows.Next[y]), rows.Weight[y]);
                    }
                    // Mismatches are counted instead of checked one by one, so a broken scale
                    // gives one message per rectangle rather than millions.
                    wrong += out[static_cast<std::size_t>(y * pitch + x)] != expected ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0) << c.W << "x" << c.H << " to " << c.OutW << "x" << c.OutH
                                << ", rectangle at " << r.X << "," << r.Y << " " << r.W << "x"
                                << r.H;
        }
    }
}

TEST(AxisMapTest, WholeMultiplesRepeatEachPixel) {
    const AxisMap map = NearestAxis(4, 12);
    EXPECT_EQ(map.Factor, 3);
    EXPECT_EQ(map.Source, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}));
    int begin = 0, end = 0;
    // Source pixels 1 and 2 fill outputs 3 to 8; both ends are exclusive.
    map.Reach(1, 3, begin, end);
    EXPECT_EQ(begin, 3);
    EXPECT_EQ(end, 9);
}

TEST(AxisMapTest, StretchedRowsAreWholeMultiplesSqueezedLinearly) {
    // 200 rows to 480: three times (600), then 600 to 480 linearly. Every
    // output row mixes at most two neighbouring screen rows, and the mixes
    // repeat with the period of 12 output rows to 5 screen rows.
    const AxisMap map = StretchedAxis(200, 480);
    ASSERT_EQ(map.Size(), 480);
    // A factor of 0 marks an axis that is no whole multiple and needs the per-row sources and
    // weights.
    EXPECT_EQ(map.Factor, 0);
    for (int i = 0; i < 480; ++i) {
        const auto at = static_cast<std::size_t>(i);
        EXPECT_LE(map.Next[at] - map.Source[at], 1);
        if (i >= 12) {
            // Twelve output rows advance 12 * 1.25 = 15 tripled rows, which is 5 screen rows.
            EXPECT_EQ(map.Source[at], map.Source[at - 12] + 5);
            EXPECT_EQ(map.Weight[at], map.Weight[at - 12]);
        }
    }
    EXPECT_EQ(map.Source.front(), 0);
    // The last row samples at 479.5 * 1.25 - 0.5 = 598.875, between tripled rows 598 and 599. Both
    // belong to screen row 199, so the map never reads past the picture.
    EXPECT_EQ(map.Next.back(), 199);
    // Sampled at (i + 0.5) * 1.25 - 0.5 in the tripled rows: row 2 at 2.625,
    // between tripled rows 2 and 3, that is screen rows 0 and 1, 5/8 of the way.
    EXPECT_EQ(map.Source[2], 0);
    EXPECT_EQ(map.Next[2], 1);
    // 5/8 of 256 is 160.
    EXPECT_EQ(map.Weight[2], 160);
    // An exact multiple needs no mixing.
    EXPECT_EQ(StretchedAxis(200, 600).Factor, 3);
}

// The port's overlays are painted over the converted picture only, clipped to
// the rectangle asked for: nothing shown leaves it as it is; the info box
// keeps its corner, the curtain covers everything, the bell's border is on top.
TEST_F(PresentTest, OverlaysArePaintedOverThePictureOnlyWhereAsked) {
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            FrameBuffer()[y * 640 + x] = static_cast<std::uint8_t>((x / 7 + y / 5) % 16);
        }
    }
    // Kept to show at the end that painting overlays never wrote to the game's own frame buffer.
    const std::vector<std::uint8_t> frame(FrameBuffer(), FrameBuffer() + 640 * 480);
    const std::vector<std::uint32_t> plain = machine.RenderRgb();
    const auto same = [](std::uint32_t c) { return c; };
    const auto paint = [&](const PixelRect& r) {
        // Each call starts from a fresh copy of the plain picture, so overlays from an earlier
        // call cannot pile up.
        std::vector<std::uint32_t> rgb = plain;
        PaintOverlays(machine, r, rgb.data(), same);
        return rgb;
    };
    const PixelRect all{0, 0, 640, 480};
    EXPECT_EQ(paint(all), plain);

    // The position given is the lower left corner, with y just below the box: its last row is 342.
    machine.ShowInfoBox({{"Destroyed:", 0xFFFFFF, 1}, {"Player #2: X", 0x55FF55, 1}}, 2, 343);
    std::vector<std::uint32_t> rgb = paint(all);
    EXPECT_EQ(rgb[343 * 640 + 1], plain[343 * 640 + 1]) << "left of the box";
    EXPECT_EQ(rgb[342 * 640 + 2], 0x808080u) << "the frame's lower left corner";
    EXPECT_EQ(rgb[344 * 640 + 10], plain[344 * 640 + 10]) << "below the box";
    // Corners are inclusive, and rgb is captured by reference, so the count applies to the picture
    // painted last.
    const auto count = [&](int x1, int y1, int x2, int y2, std::uint32_t c) {
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                n += rgb[static_cast<std::size_t>(y) * 640 + x] == c ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(count(2, 300, 120, 342, 0x55FF55u), 20) << "the player's line in its colour";
    EXPECT_EQ(paint(PixelRect{300, 0, 340, 480}), plain) << "clipped away";

    // An empty list takes the box away, leaving the curtain to be measured alone.
    machine.ShowInfoBox({}, 0, 0);
    machine.ShowCurtain({{"Player #2", 0x55FF55, 3}});
    rgb = paint(all);
    // Black and the text colour together make up all 307200 pixels, so nothing of the game shows
    // through.
    EXPECT_EQ(count(0, 0, 639, 479, 0) + count(0, 0, 639, 479, 0x55FF55u), 640 * 480);
    EXPECT_GT(count(200, 200, 440, 280, 0x55FF55u), 300);

    machine.VisualBell();
    rgb = paint(all);
    // The top and left bands must be solid, corners included, while the first pixel inside the
    // border is still the curtain's black.
    EXPECT_EQ(count(0, 0, 639, BellBorder - 1, 0xFFFF55u), 640 * BellBorder);
    EXPECT_EQ(count(0, 0, BellBorder - 1, 479, 0xFFFF55u), 480 * BellBorder);
    EXPECT_EQ(rgb[240 * 640 + BellBorder], 0u);
    // The division drops a fraction of a millisecond, so one more is added to get past the end of
    // the flash. ReadKey() then has to wait for the scripted key, which lets that time pass.
    machine.Wait(Machine::BellMicros / 1000 + 1).Key('x');
    ReadKey();
    EXPECT_FALSE(machine.BellLit()) << "a short flash";
    machine.ShowCurtain({});
    EXPECT_EQ(paint(all), plain);
    EXPECT_EQ(std::vector<std::uint8_t>(FrameBuffer(), FrameBuffer() + 640 * 480), frame);
}

} // namespace
