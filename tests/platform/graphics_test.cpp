// The graphics library, pixel by pixel.
#include "support/headless_fixture.h"

#include <random>
#include <set>
#include <vector>

namespace {

class GraphicsTest : public HeadlessTest {
  protected:
    int At(int x, int y) const { return machine.Pixel(x, y); }

    // The lit pixels (non-zero) of a small area, as (x, y) pairs.
    std::set<std::pair<int, int>> Lit(int x1, int y1, int x2, int y2) const {
        std::set<std::pair<int, int>> lit;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (At(x, y) != 0) {
                    lit.insert({x, y});
                }
            }
        }
        return lit;
    }

    std::vector<std::uint8_t> Snapshot() const {
        const std::uint8_t* p = machine.FrameBuffer();
        return {p, p + 640 * 480};
    }

    void Noise(int x1, int y1, int x2, int y2) {
        std::mt19937 rng(7);
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                PutPixel(x, y, static_cast<int>(rng() % 16));
            }
        }
    }
};

TEST_F(GraphicsTest, RectanglesAndBarsIncludeBothCorners) {
    SetColor(4);
    Rectangle(5, 6, 2, 3); // corners in either order
    const auto lit = Lit(0, 0, 10, 10);
    EXPECT_EQ(lit.size(), 12u); // 4 + 4 across, 2 + 2 down
    for (auto [x, y] : {std::pair{2, 3}, {5, 3}, {2, 6}, {5, 6}, {3, 3}, {2, 4}, {5, 5}}) {
        EXPECT_EQ(At(x, y), 4) << x << "," << y;
    }
    EXPECT_EQ(At(3, 4), 0);

    ClearDevice();
    SetFillStyle(FillPattern::Solid, 9);
    Bar(1, 1, 3, 2);
    EXPECT_EQ(Lit(0, 0, 10, 10).size(), 6u);
    EXPECT_EQ(At(3, 2), 9);
    SetFillStyle(FillPattern::Empty, 9);
    Bar(1, 1, 1, 1);
    EXPECT_EQ(At(1, 1), 0);
}

TEST_F(GraphicsTest, XorTwiceRestoresAndOrCombines) {
    Noise(0, 0, 63, 63);
    const auto before = Snapshot();
    SetWriteMode(WriteMode::Xor);
    SetColor(13);
    const int colourAtCorner = At(10, 10);
    Rectangle(10, 10, 40, 30);
    EXPECT_EQ(At(10, 10), colourAtCorner ^ 13); // each corner toggled once
    Line(0, 63, 63, 0);
    Line(3, 3, 50, 12);
    SetLineStyle(LineStyle::Dotted);
    Line(5, 60, 60, 5);
    Rectangle(1, 1, 62, 62);
    Rectangle(1, 1, 62, 62);
    Line(5, 60, 60, 5);
    SetLineStyle(LineStyle::Solid);
    Line(3, 3, 50, 12);
    Line(0, 63, 63, 0);
    Rectangle(10, 10, 40, 30);
    EXPECT_EQ(Snapshot(), before);

    // Pixels, bars and text ignore the write mode, as in BGI.
    PutPixel(70, 70, 5);
    PutPixel(70, 70, 5);
    EXPECT_EQ(At(70, 70), 5);

    ClearDevice();
    SetWriteMode(WriteMode::Copy);
    SetColor(1);
    Line(0, 0, 9, 0);
    SetWriteMode(WriteMode::Or);
    SetColor(2);
    Line(5, 0, 14, 0);
    EXPECT_EQ(At(4, 0), 1);
    EXPECT_EQ(At(5, 0), 3);
    EXPECT_EQ(At(14, 0), 2);
}

TEST_F(GraphicsTest, LinesIncludeBothEndsAndDotsAreEveryOtherPixel) {
    SetColor(15);
    Line(0, 0, 4, 0);
    EXPECT_EQ(Lit(0, 0, 10, 0).size(), 5u);
    Line(0, 2, 3, 5); // a diagonal lights one pixel per step
    EXPECT_EQ(Lit(0, 2, 10, 5), (std::set<std::pair<int, int>>{{0, 2}, {1, 3}, {2, 4}, {3, 5}}));
    // Drawn backwards, a line lights the same pixels.
    ClearDevice();
    Line(20, 7, 1, 0);
    const auto forward = Lit(0, 0, 20, 7);
    ClearDevice();
    Line(1, 0, 20, 7);
    EXPECT_EQ(Lit(0, 0, 20, 7), forward);

    ClearDevice();
    SetLineStyle(LineStyle::Dotted);
    Line(0, 0, 9, 0);
    Line(30, 0, 30, 5);
    for (int x = 0; x <= 9; ++x) {
        EXPECT_EQ(At(x, 0), x % 2 == 0 ? 15 : 0) << x;
    }
    EXPECT_EQ(Lit(30, 0, 30, 5), (std::set<std::pair<int, int>>{{30, 0}, {30, 2}, {30, 4}}));
}

TEST_F(GraphicsTest, ViewportMovesTheOriginAndClips) {
    SetViewPort(10, 20, 19, 29, true);
    SetColor(7);
    PutPixel(0, 0, 3);
    EXPECT_EQ(At(10, 20), 3);
    EXPECT_EQ(GetPixel(0, 0), 3);
    Line(-50, 5, 100, 5);
    EXPECT_EQ(Lit(0, 25, 639, 25).size(), 10u); // x 10..19 only
    EXPECT_EQ(At(9, 25), 0);
    EXPECT_EQ(At(19, 25), 7);
    SetFillStyle(FillPattern::Solid, 2);
    Bar(-100, -100, 100, 1);
    EXPECT_EQ(At(10, 20), 2);
    EXPECT_EQ(At(20, 20), 0);
    EXPECT_EQ(At(19, 19), 0);

    // Without clipping only the origin moves.
    SetViewPort(10, 20, 19, 29, false);
    PutPixel(30, 0, 5);
    EXPECT_EQ(At(40, 20), 5);
    // Off the screen nothing is drawn and nothing breaks.
    SetViewPort(0, 0, 639, 479, false);
    Line(-10, -10, 700, 500);
    PutPixel(-1, 479, 4);
    EXPECT_EQ(GetPixel(-1, 0), 0);

    // A viewport off the screen or inside out is refused.
    SetViewPort(5, 5, 640, 10, true);
    SetViewPort(20, 5, 10, 10, true);
    EXPECT_EQ(GetViewPort().X2, 639);
    ClearViewPort();
    EXPECT_EQ(At(40, 20), 0);
}

TEST_F(GraphicsTest, TextFollowsTheFontJustificationAndSize) {
    SetColor(14);
    OutTextXY(100, 50, "A");
    const std::uint8_t* glyph = FontGlyph('A');
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            EXPECT_EQ(At(100 + col, 50 + row), (glyph[row] & (0x80 >> col)) ? 14 : 0);
        }
    }

    // Centred: "AB" is 16 pixels wide, so it starts 8 left of x.
    ClearDevice();
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    OutTextXY(100, 50, "AB");
    EXPECT_EQ(TextWidth("AB"), 16);
    EXPECT_FALSE(Lit(92, 50, 107, 57).empty());
    EXPECT_TRUE(Lit(0, 50, 91, 57).empty());
    EXPECT_TRUE(Lit(108, 50, 200, 57).empty());

    // Size 2 doubles each pixel; the background stays as it was.
    ClearDevice();
    SetFillStyle(FillPattern::Solid, 1);
    Bar(0, 0, 40, 40);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    SetTextSize(2);
    EXPECT_EQ(TextWidth("W"), 16);
    EXPECT_EQ(TextHeight("W"), 16);
    OutTextXY(4, 4, "W");
    const std::uint8_t* w = FontGlyph('W');
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int want = (w[row] & (0x80 >> col)) ? 14 : 1;
            for (int d = 0; d < 4; ++d) {
                EXPECT_EQ(At(4 + 2 * col + d % 2, 4 + 2 * row + d / 2), want);
            }
        }
    }
}

TEST_F(GraphicsTest, FontHasADistinctGlyphForEveryPrintableCharacter) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int ch = 33; ch <= 126; ++ch) {
        const std::uint8_t* g = FontGlyph(static_cast<unsigned char>(ch));
        std::vector<std::uint8_t> rows(g, g + 8);
        EXPECT_NE(rows, std::vector<std::uint8_t>(8, 0)) << char(ch);
        EXPECT_TRUE(seen.insert(rows).second) << "duplicate glyph " << char(ch);
    }
    const std::uint8_t* space = FontGlyph(' ');
    EXPECT_EQ(std::vector<std::uint8_t>(space, space + 8), std::vector<std::uint8_t>(8, 0));
}

TEST_F(GraphicsTest, CircleIsSymmetricAroundItsCentre) {
    SetColor(12);
    Circle(50, 50, 5);
    for (auto [x, y] : {std::pair{55, 50}, {45, 50}, {50, 55}, {50, 45}}) {
        EXPECT_EQ(At(x, y), 12) << x << "," << y;
    }
    EXPECT_EQ(At(50, 50), 0);
    for (const auto& [x, y] : Lit(40, 40, 60, 60)) {
        EXPECT_EQ(At(100 - x, y), 12);
        EXPECT_EQ(At(y, x), 12);
        const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
        EXPECT_GE(d2, 16);
        EXPECT_LE(d2, 36);
    }
}

TEST_F(GraphicsTest, ImageBlocksHaveTheirLayoutAndRoundTrip) {
    // One pixel of colour 9 (intensity + blue) in the top-left corner.
    PutPixel(0, 0, 9);
    PutPixel(9, 1, 6); // red + green, in the second byte of row 1
    std::vector<std::uint8_t> image;
    GetImage(0, 0, 9, 1, image);
    ASSERT_EQ(image.size(), ImageSize(0, 0, 9, 1));
    EXPECT_EQ(image.size(), 6u + 4 * 2 * 2);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 4),
              (std::vector<std::uint8_t>{9, 0, 1, 0}));
    // Row 0: planes I, R, G, B of two bytes each.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 4, image.begin() + 12),
              (std::vector<std::uint8_t>{0x80, 0, 0, 0, 0, 0, 0x80, 0}));
    // Row 1: pixel 9 is bit 6 of the second byte, in red and green.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 12, image.begin() + 20),
              (std::vector<std::uint8_t>{0, 0, 0, 0x40, 0, 0x40, 0, 0}));

    Noise(0, 0, 12, 4);
    GetImage(0, 0, 12, 4, image);
    PutImage(100, 100, image.data(), PutMode::Copy);
    for (int y = 0; y <= 4; ++y) {
        for (int x = 0; x <= 12; ++x) {
            ASSERT_EQ(At(100 + x, 100 + y), At(x, y));
        }
    }
    PutImage(100, 100, image.data(), PutMode::Xor);
    EXPECT_TRUE(Lit(100, 100, 112, 104).empty());
    PutImage(100, 100, image.data(), PutMode::Or);
    PutImage(100, 100, image.data(), PutMode::Or);
    EXPECT_EQ(At(105, 102), At(5, 2));

    // Half off the screen is clipped, not a crash; a short block is refused.
    PutImage(635, 477, image.data(), PutMode::Copy);
    EXPECT_EQ(At(639, 479), At(4, 2));
    EXPECT_FALSE(PutImage(0, 0, std::span(image.data(), image.size() - 10), PutMode::Copy));
    EXPECT_TRUE(PutImage(0, 0, std::span(image.data(), image.size()), PutMode::Copy));
}

TEST_F(GraphicsTest, PaletteRegistersPickEgaColours) {
    EXPECT_EQ(machine.IndexToRgb(6), 0xAA5500u); // brown by default
    EXPECT_EQ(machine.IndexToRgb(14), 0xFFFF55u);
    SetPalette(6, 63);
    EXPECT_EQ(machine.IndexToRgb(6), 0xFFFFFFu);
    SetPalette(6, 0b100100); // both red bits
    EXPECT_EQ(machine.IndexToRgb(6), 0xFF0000u);
    // A new mode brings back the defaults.
    ASSERT_TRUE(SetGraphMode(VideoMode::Ega640x480));
    EXPECT_EQ(machine.IndexToRgb(6), 0xAA5500u);
    ASSERT_TRUE(SetGraphMode(VideoMode::Vga320x200));
    SetDacEntry(200, 63, 0, 32);
    EXPECT_EQ(machine.IndexToRgb(200), 0xFF0082u);
    EXPECT_EQ(GetMaxX(), 319);
}

} // namespace
