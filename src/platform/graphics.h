// The graphics library: BGI-style drawing into the current machine's screen
// memory. Coordinates are relative to the viewport (SetViewPort), clipped to
// it when clipping is on and always to the screen. Rectangles include both
// corners. Colours are palette indices. Text uses our own 8x8 font.
#pragma once

#include "platform/machine.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

enum class WriteMode { Copy, Xor, Or };
enum class PutMode { Copy, Xor, Or, And, Not };
enum class LineStyle { Solid, Dotted };
enum class FillPattern { Empty, Solid };
enum class HorizJustify { Left, Centre, Right };
enum class VertJustify { Top, Centre, Bottom };

// Sets the machine's video mode (Text too) and, when it is set, puts the
// drawing state back to GraphDefaults'. False, with VideoError(), when the
// mode cannot be set; the drawing state is then kept.
bool SetGraphMode(VideoMode mode);
// Back to the state a mode change leaves: whole-screen viewport with
// clipping, colour 15 (white), solid fill in white, solid lines, copy mode,
// text left/top at size 1.
void GraphDefaults();

int GetMaxX(); // screen width - 1
int GetMaxY(); // screen height - 1
int GetMaxColor();

// Clears the whole screen to colour 0 (the viewport stays as it is).
void ClearDevice();
// Clears the viewport to colour 0.
void ClearViewPort();
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
struct ViewPort {
    int X1, Y1, X2, Y2;
    bool Clip;
};
ViewPort GetViewPort();

void SetColor(int colour);
int GetColor();
void SetFillStyle(FillPattern pattern, int colour);
// Fills the rectangle with the fill style. As in BGI, the write mode does
// not apply to bars (they are always copied).
void Bar(int x1, int y1, int x2, int y2);

// Dotted lines draw every other pixel, starting with the first.
void SetLineStyle(LineStyle style);
// Lines and rectangles honour the write mode.
void SetWriteMode(WriteMode mode);
WriteMode GetWriteMode();
void Line(int x1, int y1, int x2, int y2);
// The points of a line from (x1, y1) to (x2, y2), both ends included, in
// order from the first (Bresenham): the pixels Line draws. Our asset maker
// draws its lines with it too.
template <typename Plot> void TraceLine(int x1, int y1, int x2, int y2, Plot plot) {
    const int dx = x2 > x1 ? x2 - x1 : x1 - x2;
    const int dy = y2 > y1 ? y1 - y2 : y2 - y1;
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x1, y1);
        if (x1 == x2 && y1 == y2) {
            return;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}
void Rectangle(int x1, int y1, int x2, int y2);
// A circle outline in the current colour (copied, solid, as in BGI).
void Circle(int x, int y, int radius);

// PutPixel copies the colour, as in BGI: the write mode does not apply.
void PutPixel(int x, int y, int colour);
// The colour at a viewport point; 0 off the screen.
int GetPixel(int x, int y);

// Text: the current colour on a transparent background, always copied.
void SetTextJustify(HorizJustify horiz, VertJustify vert);
void SetTextSize(int size); // 1..10; size n draws each font pixel as n x n
int GetTextSize();
void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);
// The font's 8 rows for a character (bit 7 is the leftmost pixel).
const std::uint8_t* FontGlyph(unsigned char ch);

// ---- image blocks of the 16-colour mode ----
// The layout GetImage and PutImage use and VARGOLEX.BMG stores: int16 width - 1,
// int16 height - 1, then for each row four bit planes of PlanarRowBytes(width)
// bytes (intensity, red, green, blue; the leftmost pixel in the high bit),
// then a two-byte trailer.
constexpr int PlanarRowBytes(int width) {
    return (width + 7) / 8;
}
// The header and the rows: what PutImage reads.
constexpr std::size_t PlanarImageData(int width, int height) {
    return 4 +
           4 * static_cast<std::size_t>(PlanarRowBytes(width)) * static_cast<std::size_t>(height);
}
// The whole block, trailer included.
constexpr std::size_t PlanarImageSize(int width, int height) {
    return PlanarImageData(width, height) + 2;
}
// The block of a width x height picture whose colour at (x, y) pixelAt gives
// (its low four bits count).
template <typename PixelAt>
void PackPlanarImage(int width, int height, PixelAt pixelAt, std::vector<std::uint8_t>& image) {
    const int rowBytes = PlanarRowBytes(width);
    image.assign(PlanarImageSize(width, height), 0);
    image[0] = static_cast<std::uint8_t>((width - 1) & 0xFF);
    image[1] = static_cast<std::uint8_t>(((width - 1) >> 8) & 0xFF);
    image[2] = static_cast<std::uint8_t>((height - 1) & 0xFF);
    image[3] = static_cast<std::uint8_t>(((height - 1) >> 8) & 0xFF);
    std::uint8_t* row = image.data() + 4;
    for (int y = 0; y < height; ++y, row += 4 * rowBytes) {
        for (int x = 0; x < width; ++x) {
            const int colour = pixelAt(x, y);
            const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            for (int plane = 0; plane < 4; ++plane) {
                if ((colour >> (3 - plane)) & 1) {
                    std::uint8_t& packed = row[plane * rowBytes + x / 8];
                    packed = static_cast<std::uint8_t>(packed | bit);
                }
            }
        }
    }
}

// The block size of the rectangle (both corners included).
std::size_t ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, std::vector<std::uint8_t>& image);
// Puts an image block with its top-left corner at (x, y).
void PutImage(int x, int y, const std::uint8_t* image, PutMode mode);
// The same, refusing (false, nothing drawn) a block shorter than its header says.
bool PutImage(int x, int y, std::span<const std::uint8_t> image, PutMode mode);
// Width and height that an image block's header gives.
int ImageWidth(const std::uint8_t* image);
int ImageHeight(const std::uint8_t* image);

// Palette register i (0..15) takes one of the 64 EGA colours (bits rgbRGB).
void SetPalette(int index, int ega);
