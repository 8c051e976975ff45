// The graphics library over the current machine's screen memory.
#include "platform/graphics.h"

#include "platform/machine.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// Draws lines, bars, circles, text and image blocks straight into the current machine's frame
// buffer, one byte per pixel. The colour, style and viewport setters only store values in the
// thread's State. Each drawing call then builds a Canvas with MakeCanvas, which takes the buffer,
// size and clip rectangle afresh, so a canvas must not be kept across a mode or viewport change.
// Callers pass viewport coordinates; the origin is added once, before the helpers that work in
// screen coordinates. SetGraphMode comes first, since without a frame the clip rectangle is empty
// and nothing is drawn.
struct GraphicsState {
    ViewPort View{0, 0, 639, 479, true};
    int Colour = 15;
    FillPattern Fill = FillPattern::Solid;
    int FillColour = 15;
    LineStyle Style = LineStyle::Solid;
    WriteMode Mode = WriteMode::Copy;
    HorizJustify Horiz = HorizJustify::Left;
    VertJustify Vert = VertJustify::Top;
    int TextSize = 1;
};

// One state per thread, like the machine it draws on.
thread_local GraphicsState State;

// The screen as one drawing call sees it: memory, size, the clip rectangle in
// screen coordinates and the viewport origin.
struct Canvas {
    std::uint8_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    // A right edge below the left one is the empty rectangle: a canvas left at these defaults
    // rejects every point in Inside, so Pixels may stay null.
    int ClipX1 = 0, ClipY1 = 0, ClipX2 = -1, ClipY2 = -1;
    int OriginX = 0, OriginY = 0;
    int Mask = 15;

    bool Inside(int x, int y) const {
        return x >= ClipX1 && x <= ClipX2 && y >= ClipY1 && y <= ClipY2;
    }

    // Absolute screen coordinates.
    void Plot(int x, int y, int colour, WriteMode mode) const {
        // Besides clipping, this keeps a null Pixels from being used and both coordinates
        // non-negative for the casts below, because MakeCanvas never sets ClipX1 or ClipY1 under
        // 0.
        if (!Inside(x, y)) {
            return;
        }
        std::uint8_t& p = Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                                 static_cast<std::size_t>(x)];
        // The colour is masked before it is combined, so Xor and Or cannot set bits the mode does
        // not have. With Mask 15, colour 17 is written as 1.
        const auto c = static_cast<std::uint8_t>(colour & Mask);
        switch (mode) {
        case WriteMode::Copy:
            p = c;
            break;
        case WriteMode::Xor:
            p = static_cast<std::uint8_t>(p ^ c);
            break;
        case WriteMode::Or:
            p = static_cast<std::uint8_t>(p | c);
            break;
        }
    }
};

Canvas MakeCanvas() {
    Canvas canvas;
    // With no machine the canvas keeps its empty clip rectangle, which turns the drawing calls
    // into no-ops instead of errors.
    if (!HasMachine()) {
        return canvas;
    }
    Machine& machine = CurrentMachine();
    canvas.Pixels = machine.FrameBuffer();
    canvas.Width = machine.FrameWidth();
    canvas.Height = machine.FrameHeight();
    // The 320x200 mode uses the whole byte as a palette index; the other modes keep to the low
    // four bits.
    canvas.Mask = machine.CurrentVideoMode() == VideoMode::Vga320x200 ? 255 : 15;
    canvas.OriginX = State.View.X1;
    canvas.OriginY = State.View.Y1;
    canvas.ClipX1 = 0;
    canvas.ClipY1 = 0;
    canvas.ClipX2 = canvas.Width - 1;
    canvas.ClipY2 = canvas.Height - 1;
    // The viewport can only narrow the screen rectangle, never widen it. For a 640x480 screen and
    // a viewport of 100..199 across, ClipX1 becomes 100 and ClipX2 199; with clipping off they
    // stay 0 and 639, while the origin is still 100.
    if (State.View.Clip) {
        canvas.ClipX1 = std::max(canvas.ClipX1, State.View.X1);
        canvas.ClipY1 = std::max(canvas.ClipY1, State.View.Y1);
        canvas.ClipX2 = std::min(canvas.ClipX2, State.View.X2);
        canvas.ClipY2 = std::min(canvas.ClipY2, State.View.Y2);
    }
    // A machine may have no frame buffer. Emptying the rectangle here lets Plot, FillRect and
    // PutImage rely on the clip test alone, without a null check of their own.
    if (canvas.Pixels == nullptr) {
        canvas.ClipX2 = canvas.ClipX1 - 1;
    }
    return canvas;
}

// Pixels are written through a raw pointer, so a drawing function has to report the change itself.
// It is called even when clipping left nothing to draw.
void Changed() {
    if (HasMachine()) {
        CurrentMachine().MarkFrameChanged();
    }
}

// A filled rectangle in screen coordinates, clipped.
void FillRect(const Canvas& canvas, int x1, int y1, int x2, int y2, int colour) {
    x1 = std::max(x1, canvas.ClipX1);
    y1 = std::max(y1, canvas.ClipY1);
    x2 = std::min(x2, canvas.ClipX2);
    y2 = std::min(y2, canvas.ClipY2);
    // Reached when the rectangle lies wholly outside the clip rectangle or when that is empty. It
    // has to come before the pointer arithmetic, as Pixels may then be null.
    if (x1 > x2 || y1 > y2) {
        return;
    }
    const auto c = static_cast<std::uint8_t>(colour & canvas.Mask);
    for (int y = y1; y <= y2; ++y) {
        std::uint8_t* row =
            canvas.Pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width);
        // The end of std::fill is exclusive, hence the + 1 that includes column x2.
        std::fill(row + x1, row + x2 + 1, c);
    }
}

// Bresenham from the first point to the second, both included. The dotted
// style lights every other pixel, counting from first; the count goes on
// from dotPhase so that a rectangle's sides continue the pattern.
void DrawLine(const Canvas& canvas, int x1, int y1, int x2, int y2, int colour, WriteMode mode,
              LineStyle style, int dotPhase = 0) {
    int k = dotPhase;
    TraceLine(x1, y1, x2, y2, [&](int x, int y) {
        if (style == LineStyle::Solid || k % 2 == 0) {
            canvas.Plot(x, y, colour, mode);
        }
        // Counted for skipped and clipped points too, so the dots stay in place when part of the
        // line is cut off.
        ++k;
    });
}

int ReadPixelAbsolute(const Canvas& canvas, int x, int y) {
    // Tests against the screen and not the clip rectangle, so pixels outside the viewport can
    // still be read.
    if (canvas.Pixels == nullptr || x < 0 || y < 0 || x >= canvas.Width || y >= canvas.Height) {
        return 0;
    }
    return canvas.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.Width) +
                         static_cast<std::size_t>(x)];
}

std::int16_t ReadInt16(const std::uint8_t* p) {
    // Low byte first, then read as signed. Bytes 0x3F 0x01 give 319, the header value of a 320
    // pixel width; 0xFF 0xFF give -1, which ImageWidth turns into 0.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

} // namespace

bool SetGraphMode(VideoMode mode) {
    // A current machine must exist here, as HasMachine is not asked. On failure the function
    // leaves before State is touched.
    if (!CurrentMachine().SetVideoMode(mode)) {
        return false;
    }
    // Must follow the mode change, because the default viewport is taken from the new frame size.
    GraphDefaults();
    return true;
}

void GraphDefaults() {
    State = GraphicsState{};
    // A frame width of 0 would give a viewport ending at -1, so the built-in 640x480 one is kept
    // then.
    if (HasMachine() && CurrentMachine().FrameWidth() > 0) {
        State.View = ViewPort{0, 0, CurrentMachine().FrameWidth() - 1,
                              CurrentMachine().FrameHeight() - 1, true};
    }
}

int GetMaxX() {
    // Without a machine the result is -1, which makes SetViewPort refuse every viewport.
    return HasMachine() ? CurrentMachine().FrameWidth() - 1 : -1;
}
int GetMaxY() {
    return HasMachine() ? CurrentMachine().FrameHeight() - 1 : -1;
}
int GetMaxColor() {
    return HasMachine() && CurrentMachine().CurrentVideoMode() == VideoMode::Vga320x200 ? 255 : 15;
}

void ClearDevice() {
    const Canvas canvas = MakeCanvas();
    if (canvas.Pixels != nullptr) {
        // Fills the buffer directly, since FillRect would stop at the edges of a clipping
        // viewport.
        std::fill(canvas.Pixels,
                  canvas.Pixels + static_cast<std::size_t>(canvas.Width) *
                                      static_cast<std::size_t>(canvas.Height),
                  std::uint8_t{0});
        Changed();
    }
}

void ClearViewPort() {
    Canvas canvas = MakeCanvas();
    // The viewport is already in screen coordinates, so the origin must not be added again.
    FillRect(canvas, State.View.X1, State.View.Y1, State.View.X2, State.View.Y2, 0);
    Changed();
}

void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
    // A viewport off the screen or inside out is refused, as BGI refuses it.
    if (x1 < 0 || y1 < 0 || x2 > GetMaxX() || y2 > GetMaxY() || x1 > x2 || y1 > y2) {
        return;
    }
    State.View = ViewPort{x1, y1, x2, y2, clip};
}

ViewPort GetViewPort() {
    return State.View;
}

void SetColor(int colour) {
    // Keeps the colour within the current mode: 16 becomes 0 in a 16-colour mode but stays 16 in
    // the 320x200 one.
    State.Colour = colour & GetMaxColor();
}
int GetColor() {
    return State.Colour;
}

void SetFillStyle(FillPattern pattern, int colour) {
    State.Fill = pattern;
    State.FillColour = colour & GetMaxColor();
}

void Bar(int x1, int y1, int x2, int y2) {
    const Canvas canvas = MakeCanvas();
    // The corners may come in any order; FillRect would take a reversed pair for an empty
    // rectangle.
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    // The empty fill is the background colour.
    const int colour = State.Fill == FillPattern::Solid ? State.FillColour : 0;
    FillRect(canvas, x1 + canvas.OriginX, y1 + canvas.OriginY, x2 + canvas.OriginX,
             y2 + canvas.OriginY, colour);
    Changed();
}

void SetLineStyle(LineStyle style) {
    State.Style = style;
}
void SetWriteMode(WriteMode mode) {
    State.Mode = mode;
}
WriteMode GetWriteMode() {
    return State.Mode;
}

void Line(int x1, int y1, int x2, int y2) {
    const Canvas canvas = MakeCanvas();
    // The end points are not sorted as in Bar, because a dotted line counts its pixels from the
    // first one given.
    DrawLine(canvas, x1 + canvas.OriginX, y1 + canvas.OriginY, x2 + canvas.OriginX,
             y2 + canvas.OriginY, State.Colour, State.Mode, State.Style);
    Changed();
}

void Rectangle(int x1, int y1, int x2, int y2) {
    const Canvas canvas = MakeCanvas();
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    x1 += canvas.OriginX;
    x2 += canvas.OriginX;
    y1 += canvas.OriginY;
    y2 += canvas.OriginY;
    // Every outline pixel exactly once, so that an XOR rectangle drawn twice
    // leaves no trace and drawn once has its corners.
    DrawLine(canvas, x1, y1, x2, y1, State.Colour, State.Mode, State.Style);
    // A rectangle one pixel high has the same top and bottom row; drawing it twice would erase it
    // in XOR mode.
    if (y2 > y1) {
        DrawLine(canvas, x1, y2, x2, y2, State.Colour, State.Mode, State.Style);
    }
    // The sides leave out the corner rows that the top and bottom lines have drawn, so they need a
    // height of at least three pixels.
    if (y2 - y1 >= 2) {
        // Phase 1 carries on from the corner, which was pixel 0. For rows 0 to 4 the dotted side
        // skips row 1, lights row 2 and skips row 3.
        DrawLine(canvas, x1, y1 + 1, x1, y2 - 1, State.Colour, State.Mode, State.Style, 1);
        // With a width of one pixel both sides are the same column, which must be drawn just once.
        if (x2 > x1) {
            DrawLine(canvas, x2, y1 + 1, x2, y2 - 1, State.Colour, State.Mode, State.Style, 1);
        }
    }
    Changed();
}

void Circle(int x, int y, int radius) {
    if (radius < 0) {
        return;
    }
    const Canvas canvas = MakeCanvas();
    x += canvas.OriginX;
    y += canvas.OriginY;
    const int c = State.Colour;
    int px = 0;
    int py = radius;
    int d = 1 - radius;
    // Walks one eighth of the circle and mirrors each point into the other seven. The sign of d
    // decides whether py steps inward. Radius 3 starts with d = -2 and visits (0,3), (1,3) and
    // (2,2), then stops as px passes py. Radius 0 plots only the centre.
    while (px <= py) {
        const int points[8][2] = {{px, py}, {-px, py}, {px, -py}, {-px, -py},
                                  {py, px}, {-py, px}, {py, -px}, {-py, -px}};
        for (const auto& p : points) {
            // Mirrored points coincide where px is 0 or equals py. Copying makes the repeat
            // harmless, whereas XOR would cancel it.
            canvas.Plot(x + p[0], y + p[1], c, WriteMode::Copy);
        }
        if (d < 0) {
            d += 2 * px + 3;
        } else {
            d += 2 * (px - py) + 5;
            --py;
        }
        ++px;
    }
    Changed();
}

void PutPixel(int x, int y, int colour) {
    const Canvas canvas = MakeCanvas();
    canvas.Plot(x + canvas.OriginX, y + canvas.OriginY, colour, WriteMode::Copy);
    Changed();
}

int GetPixel(int x, int y) {
    const Canvas canvas = MakeCanvas();
    return ReadPixelAbsolute(canvas, x + canvas.OriginX, y + canvas.OriginY);
}

void SetTextJustify(HorizJustify horiz, VertJustify vert) {
    State.Horiz = horiz;
    State.Vert = vert;
}

void SetTextSize(int size) {
    // A size under 1 would draw nothing and give zero or negative text widths, so it is raised to
    // 1.
    State.TextSize = std::clamp(size, 1, 10);
}
int GetTextSize() {
    return State.TextSize;
}

int TextWidth(std::string_view text) {
    // Each byte takes one 8 pixel cell: three characters at size 2 are 48 pixels wide.
    return static_cast<int>(text.size()) * 8 * State.TextSize;
}
int TextHeight(std::string_view) {
    return 8 * State.TextSize;
}

void OutTextXY(int x, int y, std::string_view text) {
    const Canvas canvas = MakeCanvas();
    const int size = State.TextSize;
    const int width = TextWidth(text);
    const int height = 8 * size;
    switch (State.Horiz) {
    case HorizJustify::Left:
        break;
    case HorizJustify::Centre:
        x -= width / 2;
        break;
    case HorizJustify::Right:
        x -= width;
        break;
    }
    switch (State.Vert) {
    case VertJustify::Top:
        break;
    case VertJustify::Centre:
        y -= height / 2;
        break;
    case VertJustify::Bottom:
        // Puts the last pixel row on y itself: at size 1 and y = 100 the text covers rows 93 to
        // 100.
        y -= height - 1;
        break;
    }
    x += canvas.OriginX;
    y += canvas.OriginY;
    for (const char ch : text) {
        const std::uint8_t* glyph = FontGlyph(static_cast<unsigned char>(ch));
        for (int row = 0; row < 8; ++row) {
            for (int col = 0; col < 8; ++col) {
                // Column 0 tests bit 0x80 and column 7 tests 0x01. Clear bits are skipped, which
                // leaves the background as it was.
                if ((glyph[row] & (0x80 >> col)) == 0) {
                    continue;
                }
                // One font pixel becomes a block of size x size; Plot clips each of its pixels, so
                // text may be cut anywhere.
                for (int sy = 0; sy < size; ++sy) {
                    for (int sx = 0; sx < size; ++sx) {
                        canvas.Plot(x + col * size + sx, y + row * size + sy, State.Colour,
                                    WriteMode::Copy);
                    }
                }
            }
        }
        x += 8 * size;
    }
    Changed();
}

std::size_t ImageSize(int x1, int y1, int x2, int y2) {
    // Both corners count, in either order: (0,0) to (9,1) is 10 x 2, with 2 bytes per plane row,
    // so 4 + 4 * 2 * 2 + 2 = 22 bytes.
    return PlanarImageSize(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
}

void GetImage(int x1, int y1, int x2, int y2, std::vector<std::uint8_t>& image) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    const Canvas canvas = MakeCanvas();
    const int left = x1 + canvas.OriginX;
    const int top = y1 + canvas.OriginY;
    PackPlanarImage(
        x2 - x1 + 1, y2 - y1 + 1,
        [&](int col, int row) { return ReadPixelAbsolute(canvas, left + col, top + row); }, image);
}

int ImageWidth(const std::uint8_t* image) {
    return ReadInt16(image) + 1;
}
int ImageHeight(const std::uint8_t* image) {
    return ReadInt16(image + 2) + 1;
}

void PutImage(int x, int y, const std::uint8_t* image, PutMode mode) {
    // The pointer must lead to a whole block, as this overload has no length to check; the span
    // overload below does that first.
    const int w = ImageWidth(image);
    const int h = ImageHeight(image);
    if (w <= 0 || h <= 0) {
        return;
    }
    const Canvas canvas = MakeCanvas();
    const int rowBytes = PlanarRowBytes(w);
    x += canvas.OriginX;
    y += canvas.OriginY;
    const std::uint8_t* row = image + 4;
    // The row pointer advances in the loop header so that it also moves on when a clipped row is
    // skipped by continue.
    for (int r = 0; r < h; ++r, row += 4 * rowBytes) {
        const int sy = y + r;
        if (sy < canvas.ClipY1 || sy > canvas.ClipY2) {
            continue;
        }
        for (int col = 0; col < w; ++col) {
            const int sx = x + col;
            if (sx < canvas.ClipX1 || sx > canvas.ClipX2) {
                continue;
            }
            // Column 10, for example, is in byte 1 under mask 0x80 >> 2 = 0x20.
            const int byte = col / 8;
            const int mask = 0x80 >> (col % 8);
            int c = 0;
            for (int plane = 0; plane < 4; ++plane) {
                if (row[plane * rowBytes + byte] & mask) {
                    // Plane 0 supplies bit 3 of the colour and plane 3 bit 0, the reverse of the
                    // order in which the planes are stored.
                    c |= 1 << (3 - plane);
                }
            }
            std::uint8_t& p =
                canvas
                    .Pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(canvas.Width) +
                            static_cast<std::size_t>(sx)];
            switch (mode) {
            case PutMode::Copy:
                p = static_cast<std::uint8_t>(c);
                break;
            case PutMode::Xor:
                p = static_cast<std::uint8_t>(p ^ c);
                break;
            case PutMode::Or:
                p = static_cast<std::uint8_t>(p | c);
                break;
            case PutMode::And:
                p = static_cast<std::uint8_t>(p & c);
                break;
            case PutMode::Not:
                // Writes the inverted image colour whatever was on the screen, so 5 becomes 10;
                // the & 15 removes the high bits that ~ sets.
                p = static_cast<std::uint8_t>(~c & 15);
                break;
            }
        }
    }
    Changed();
}

bool PutImage(int x, int y, std::span<const std::uint8_t> image, PutMode mode) {
    // The header takes four bytes and must be there before ImageWidth and ImageHeight read it.
    if (image.size() < 4) {
        return false;
    }
    const int w = ImageWidth(image.data());
    const int h = ImageHeight(image.data());
    if (w > 0 && h > 0) {
        // Compared without the two-byte trailer, which drawing never reads, so a block lacking it
        // is still accepted. A header with no width or height skips this check and returns true
        // with nothing drawn.
        if (image.size() < PlanarImageData(w, h)) {
            return false;
        }
    }
    PutImage(x, y, image.data(), mode);
    return true;
}

void SetPalette(int index, int ega) {
    // The registers belong to the machine and not to State, so GraphDefaults does not reset them.
    if (HasMachine()) {
        CurrentMachine().SetPaletteRegister(index, ega);
    }
}
