// Presenting a frame at the cost of what changed: which parts of the screen
// differ from what was shown last (pixels written, or a colour whose palette
// entry changed), and their conversion to 32-bit pixels at a whole-number
// scale. Shared by the backends; knows no windowing library.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class Machine;

// The mouse cursor: the driver's arrow, B black, W white, its tip at the
// mouse position. Every backend draws it over the shown picture.
constexpr int MouseCursorWidth = 12;
constexpr int MouseCursorHeight = 19;
constexpr std::array<const char*, MouseCursorHeight> MouseCursorArt = {
    "B...........", "BB..........", "BWB.........", "BWWB........", "BWWWB.......",
    "BWWWWB......", "BWWWWWB.....", "BWWWWWWB....", "BWWWWWWWB...", "BWWWWWWWWB..",
    "BWWWWWBBBBB.", "BWWBWWB.....", "BWB.BWWB....", "BB..BWWB....", "B....BWWB...",
    ".....BWWB...", "......BWWB..", "......BWWB..", ".......BB...",
};

// A rectangle of pixels: left, top, width, height.
struct PixelRect {
    int X = 0;
    int Y = 0;
    int W = 0;
    int H = 0;
    bool operator==(const PixelRect&) const = default;
};

// The screen is looked at in tiles: a changed pixel costs its tile, and a
// changed colour costs the tiles that hold it.
constexpr int PresentTileSize = 8;

class FrameChanges {
  public:
    // Forgets what was shown: the next Collect reports the whole screen.
    void Invalidate() { valid_ = false; }
    // Compares the machine's screen and colours with what was shown last and
    // appends the parts that differ (merged runs of tiles, in screen pixels)
    // to out; then takes them as shown. The colours as 0xRRGGBB per index are
    // in Colours() afterwards.
    void Collect(const Machine& machine, std::vector<PixelRect>& out);
    const std::array<std::uint32_t, 256>& Colours() const { return colours_; }

  private:
    // A bit for each colour index.
    using ColourSet = std::array<std::uint64_t, 4>;

    // The steps of Collect: the whole screen after a change of size (or
    // Invalidate), else the colours that changed, the tiles drawn since,
    // the tiles to send, and their runs as rectangles.
    void TakeWholeFrame(const std::uint8_t* frame, int w, int h);
    ColourSet TakeColours(const std::array<std::uint32_t, 256>& colours);
    void MarkDrawnTiles(const std::uint8_t* frame);
    void TakeMarkedTiles(const std::uint8_t* frame, const ColourSet& changedColours);
    void AppendMarkedRuns(std::vector<PixelRect>& out);
    void TakeTiles(const std::uint8_t* frame, int tx0, int tx1, int ty);
    const ColourSet& TileColours(int tx, int ty);

    bool valid_ = false;
    int width_ = 0;
    int height_ = 0;
    int tilesX_ = 0;
    int tilesY_ = 0;
    std::vector<std::uint8_t> shown_;
    std::array<std::uint32_t, 256> colours_{};
    // For each tile, the colour indices its pixels use (a bit each).
    std::vector<ColourSet> tileColours_;
    std::vector<std::uint8_t> coloursKnown_;
    std::vector<std::uint8_t> dirty_;
};

// Converts the screen's rectangle r to 32-bit pixels in the given colours,
// into rgb (a screen-sized picture, pitch frameWidth).
void ConvertRect(const std::uint8_t* frame, int frameWidth, const std::uint32_t* colours,
                 const PixelRect& r, std::uint32_t* rgb);

// How screen rows or columns map to output pixels: output pixel i shows
// screen position Source[i], mixed with Next[i] by Weight[i]/256 (only the
// 320x200 mode's rows, stretched to 4:3, mix).
struct AxisMap {
    std::vector<int> Source;
    std::vector<int> Next;
    std::vector<std::uint16_t> Weight;
    // k when output pixel i shows screen pixel i / k alone, else 0.
    int Factor = 0;
    int Size() const { return static_cast<int>(Source.size()); }
    // The output positions [begin, end) that show anything of [low, high).
    void Reach(int low, int high, int& begin, int& end) const;
};

// n output pixels for frame screen pixels, nearest: each screen pixel a
// whole multiple where n is one of frame.
AxisMap NearestAxis(int frame, int n);
// frame rows to n: scaled up by a whole multiple first, then the rest
// squeezed linearly, so that every row comes out equally high.
AxisMap StretchedAxis(int frame, int n);

// Scales the part of rgb (pitch frameWidth) that r covers into out (the
// output picture's top-left, pitch in pixels): every output pixel that shows
// anything of r. Returns the output rectangle written.
PixelRect ScaleRect(const std::uint32_t* rgb, int frameWidth, const PixelRect& r,
                    const AxisMap& columns, const AxisMap& rows, std::uint32_t* out, int pitch);

// The port's overlays over the converted picture rgb (pitch: the screen's
// width), inside r only: the info box, the curtain over everything, and the
// bell's border on top. map turns 0xRRGGBB into the output's pixel format.
// They are drawn here and never into the frame buffer.
void PaintOverlays(Machine& machine, const PixelRect& r, std::uint32_t* rgb,
                   const std::function<std::uint32_t(std::uint32_t)>& map);
// The width of the bell's border, in screen pixels.
constexpr int BellBorder = 4;
