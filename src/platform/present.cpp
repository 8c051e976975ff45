// What changed since the last present, and its conversion and scaling.
#include "platform/present.h"

#include "platform/graphics.h" // FontGlyph
#include "platform/machine.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Keeps a copy of the last presented screen and palette, finds the 8x8 tiles that differ, and
// turns screen rectangles into scaled 32-bit output. FrameChanges::Collect leads the first half:
// its steps share the copy in shown_ and the marks in dirty_, so their order matters, and they end
// in a list of rectangles. Such a rectangle can go through ConvertRect (indices to colours),
// PaintOverlays (drawn over the converted pixels) and ScaleRect (to output size), all three
// addressing one screen-sized picture. ScaleRect takes its geometry from two AxisMaps, built by
// NearestAxis or StretchedAxis. Collect compares only frame bytes and palette entries, so a change
// in an overlay alone yields no rectangle.
constexpr int Tile = PresentTileSize;
static_assert(Tile == 8, "a tile's row is compared as one 64-bit word");

bool SharesColour(const std::array<std::uint64_t, 4>& a, const std::array<std::uint64_t, 4>& b) {
    return ((a[0] & b[0]) | (a[1] & b[1]) | (a[2] & b[2]) | (a[3] & b[3])) != 0;
}

// a mixed with b by weight/256, each 8-bit channel alone.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
    // Two channels are worked on in one word, each with eight spare bits above it. The weights add
    // up to 256, so a channel reaches at most 255 * 256 + 128 = 65408 and cannot carry into its
    // neighbour. A weight above 256 would wrap keep and break this. Mixing 0 with 255 at weight 64
    // gives (16320 + 128) >> 8 = 64.
    const std::uint32_t keep = 256 - weight;
    const std::uint32_t evenA = a & 0x00FF00FFu;
    const std::uint32_t evenB = b & 0x00FF00FFu;
    const std::uint32_t oddA = (a >> 8) & 0x00FF00FFu;
    const std::uint32_t oddB = (b >> 8) & 0x00FF00FFu;
    // Rounded to nearest, as texture filtering does.
    const std::uint32_t even = ((evenA * keep + evenB * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t odd = ((oddA * keep + oddB * weight + 0x00800080u) >> 8) & 0x00FF00FFu;
    return even | odd << 8;
}

} // namespace

// A run of tiles along one tile row, one copy a pixel row.
void FrameChanges::TakeTiles(const std::uint8_t* frame, int tx0, int tx1, int ty) {
    const int x0 = tx0 * Tile;
    const int y0 = ty * Tile;
    // The last tile column and row may be partial, so the run is cut at the screen's edge: on a
    // screen 20 wide, tiles 0 to 3 (end exclusive) span 24 pixels but only 20 are copied.
    const int w = std::min(tx1 * Tile, width_) - x0;
    const int h = std::min(Tile, height_ - y0);
    for (int y = y0; y < y0 + h; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                               static_cast<std::size_t>(x0);
        std::memcpy(shown_.data() + at, frame + at, static_cast<std::size_t>(w));
    }
    // Their colours are found when a colour changes, not at every drawing.
    std::fill(coloursKnown_.begin() + ty * tilesX_ + tx0,
              coloursKnown_.begin() + ty * tilesX_ + tx1, std::uint8_t{0});
}

// The colour set of a tile, worked out on first demand and kept until TakeTiles clears its flag.
// It reads shown_ and not the live frame, so a drawn tile has to be taken before it is asked
// about. The reference points into tileColours_ and lasts until TakeWholeFrame assigns that vector
// anew.
const FrameChanges::ColourSet& FrameChanges::TileColours(int tx, int ty) {
    const auto t = static_cast<std::size_t>(ty * tilesX_ + tx);
    if (coloursKnown_[t] == 0) {
        const int x0 = tx * Tile;
        const int y0 = ty * Tile;
        const int w = std::min(Tile, width_ - x0);
        const int h = std::min(Tile, height_ - y0);
        ColourSet used{};
        for (int y = y0; y < y0 + h; ++y) {
            const std::uint8_t* row =
                shown_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(x0);
            for (int x = 0; x < w; ++x) {
                // The top two bits of the index pick the word, the low six the bit: colour 200 is
                // bit 8 of word 3. TakeColours lays its set out the same way, which lets
                // SharesColour AND the two word by word.
                used[row[x] >> 6] |= std::uint64_t{1} << (row[x] & 63);
            }
        }
        tileColours_[t] = used;
        coloursKnown_[t] = 1;
    }
    return tileColours_[t];
}

// Rectangles are appended; what out already holds stays. The colours are taken first, then dirty_
// is filled from the drawn pixels, extended by the colour changes, and finally read out as runs.
// Swapping the middle steps would lose the drawn tiles, because TakeMarkedTiles overwrites the old
// pixels they are found by.
void FrameChanges::Collect(const Machine& machine, std::vector<PixelRect>& out) {
    const int w = machine.FrameWidth();
    const int h = machine.FrameHeight();
    if (w <= 0 || h <= 0) {
        // Without a picture nothing is reported, and the next frame that has a size is sent whole.
        valid_ = false;
        return;
    }
    std::array<std::uint32_t, 256> colours{};
    for (int i = 0; i < 256; ++i) {
        colours[static_cast<std::size_t>(i)] = machine.IndexToRgb(i);
    }
    const std::uint8_t* frame = machine.FrameBuffer();
    // The size is checked before the steps below, which index both the frame and shown_ by the
    // stored width_ and height_.
    if (!valid_ || w != width_ || h != height_) {
        TakeWholeFrame(frame, w, h);
        colours_ = colours;
        out.push_back(PixelRect{0, 0, w, h});
        return;
    }
    const ColourSet changedColours = TakeColours(colours);
    MarkDrawnTiles(frame);
    TakeMarkedTiles(frame, changedColours);
    AppendMarkedRuns(out);
}

// Sizes the buffers before TakeTiles copies into them. It leaves colours_ alone; Collect stores
// the palette itself, since no comparison is needed when the whole screen is reported.
void FrameChanges::TakeWholeFrame(const std::uint8_t* frame, int w, int h) {
    width_ = w;
    height_ = h;
    // Rounded up, so that a partial tile counts: 350 rows make 44 tile rows, the last one 6 pixels
    // high.
    tilesX_ = (w + Tile - 1) / Tile;
    tilesY_ = (h + Tile - 1) / Tile;
    const auto tiles = static_cast<std::size_t>(tilesX_ * tilesY_);
    shown_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    tileColours_.assign(tiles, {});
    coloursKnown_.assign(tiles, 0);
    for (int ty = 0; ty < tilesY_; ++ty) {
        TakeTiles(frame, 0, tilesX_, ty);
    }
    valid_ = true;
}

// Returns the set of changed entries and makes the new palette the stored one in the same step. A
// second call with the same colours therefore returns an empty set.
FrameChanges::ColourSet FrameChanges::TakeColours(const std::array<std::uint32_t, 256>& colours) {
    ColourSet changed{};
    for (std::size_t i = 0; i < 256; ++i) {
        if (colours[i] != colours_[i]) {
            changed[i >> 6] |= std::uint64_t{1} << (i & 63);
        }
    }
    colours_ = colours;
    return changed;
}

// Rows first (one comparison each), then the tiles of a row that differs.
void FrameChanges::MarkDrawnTiles(const std::uint8_t* frame) {
    const int w = width_;
    // The marks start from zero at each call; nothing is carried over from the last Collect.
    dirty_.assign(static_cast<std::size_t>(tilesX_ * tilesY_), 0);
    for (int y = 0; y < height_; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        const std::uint8_t* row = frame + at;
        const std::uint8_t* old = shown_.data() + at;
        if (std::memcmp(row, old, static_cast<std::size_t>(w)) == 0) {
            continue;
        }
        // Eight pixel rows share one row of marks.
        std::uint8_t* marks = dirty_.data() + static_cast<std::size_t>((y / Tile) * tilesX_);
        for (int tx = 0; tx < tilesX_; ++tx) {
            const int x0 = tx * Tile;
            // Besides saving the comparison, this keeps the mark: the assignments below would set
            // it back to 0 at a later pixel row where the tile happens to be equal.
            if (marks[tx] != 0) {
                continue;
            }
            // The 64-bit read is made only where eight pixels are left in the row. In a partial
            // last tile it would run into the next row, or past the buffer's end on the last one,
            // so memcmp takes just the remaining pixels.
            if (x0 + Tile <= w) {
                std::uint64_t now = 0;
                std::uint64_t then = 0;
                std::memcpy(&now, row + x0, sizeof now);
                std::memcpy(&then, old + x0, sizeof then);
                marks[tx] = now != then ? 1 : 0;
            } else {
                marks[tx] =
                    std::memcmp(row + x0, old + x0, static_cast<std::size_t>(w - x0)) != 0 ? 1 : 0;
            }
        }
    }
}

// The drawn tiles are taken as shown, a run at a time; then an untouched
// one that holds a changed colour is marked too.
void FrameChanges::TakeMarkedTiles(const std::uint8_t* frame, const ColourSet& changedColours) {
    const bool anyColour =
        (changedColours[0] | changedColours[1] | changedColours[2] | changedColours[3]) != 0;
    for (int ty = 0; ty < tilesY_; ++ty) {
        std::uint8_t* marks = dirty_.data() + static_cast<std::size_t>(ty * tilesX_);
        for (int tx = 0; tx < tilesX_;) {
            if (marks[tx] == 0) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tilesX_ && marks[end] != 0) {
                ++end;
            }
            TakeTiles(frame, tx, end, ty);
            tx = end;
        }
        if (!anyColour) {
            continue;
        }
        // This comes after the row's runs were taken, so a mark set here leads to no copy. None is
        // needed: an unmarked tile's pixels equal those in shown_, and its cached colour set stays
        // good.
        for (int tx = 0; tx < tilesX_; ++tx) {
            if (marks[tx] == 0 && SharesColour(TileColours(tx, ty), changedColours)) {
                marks[tx] = 1;
            }
        }
    }
}

// Runs of marked tiles along each tile row; a run right under one of the
// same span extends it downwards.
void FrameChanges::AppendMarkedRuns(std::vector<PixelRect>& out) {
    // Both lists hold indices into out rather than pointers, because push_back may move the
    // rectangles. Only rectangles made in this call get in, so older entries of out are never
    // extended.
    std::vector<std::size_t> above;
    std::vector<std::size_t> here;
    for (int ty = 0; ty < tilesY_; ++ty) {
        here.clear();
        const int y0 = ty * Tile;
        const int rowHeight = std::min(Tile, height_ - y0);
        for (int tx = 0; tx < tilesX_;) {
            if (dirty_[static_cast<std::size_t>(ty * tilesX_ + tx)] == 0) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tilesX_ && dirty_[static_cast<std::size_t>(ty * tilesX_ + end)] != 0) {
                ++end;
            }
            const int x0 = tx * Tile;
            const int runWidth = std::min(end * Tile, width_) - x0;
            // Left edge and width must both match, or the grown rectangle would cover unmarked
            // tiles. Tile 2 marked in tile rows 0 and 1 gives {16, 0, 8, 8}, then its height grows
            // to 16.
            const auto same = std::find_if(above.begin(), above.end(), [&](std::size_t i) {
                return out[i].X == x0 && out[i].W == runWidth;
            });
            if (same != above.end()) {
                out[*same].H += rowHeight;
                here.push_back(*same);
            } else {
                here.push_back(out.size());
                out.push_back(PixelRect{x0, y0, runWidth, rowHeight});
            }
            tx = end;
        }
        // Only the row directly above counts. After a tile row without marks the list is empty, so
        // a run below the gap starts a new rectangle.
        std::swap(above, here);
    }
}

// The rectangle is read once: the stores to rgb might otherwise be taken to
// change it, and its width reloaded at every pixel.
void ConvertRect(const std::uint8_t* frame, int frameWidth, const std::uint32_t* colours,
                 const PixelRect& r, std::uint32_t* rgb) {
    const int x0 = r.X;
    const int y0 = r.Y;
    const int w = r.W;
    const int h = r.H;
    for (int y = y0; y < y0 + h; ++y) {
        // The same offset serves both pictures, as they share size and pitch. The rectangle is not
        // clipped here and has to lie within the screen.
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(frameWidth) +
                               static_cast<std::size_t>(x0);
        const std::uint8_t* in = frame + at;
        std::uint32_t* o = rgb + at;
        for (int x = 0; x < w; ++x) {
            o[x] = colours[in[x]];
        }
    }
}

// Output pixel i shows Source[i] to Next[i], so it touches [low, high) when Next[i] >= low and
// Source[i] < high. The binary searches need both lists in ascending order, which the two builders
// below give. With Source 0 0 1 1 2 2 and the same Next, the range [1, 2) gives outputs 2 and 3.
void AxisMap::Reach(int low, int high, int& begin, int& end) const {
    begin = static_cast<int>(std::lower_bound(Next.begin(), Next.end(), low) - Next.begin());
    end = static_cast<int>(std::lower_bound(Source.begin(), Source.end(), high) - Source.begin());
    end = std::max(end, begin);
}

AxisMap NearestAxis(int frame, int n) {
    AxisMap map;
    map.Source.resize(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        // The product is formed in 64 bits, then rounded down: for 200 positions shown on 400,
        // output 3 gives 600 / 400 = 1.
        map.Source[static_cast<std::size_t>(i)] = static_cast<int>(std::int64_t{i} * frame / n);
    }
    map.Next = map.Source;
    map.Weight.assign(map.Source.size(), 0);
    // 320 to 960 gives 3; 320 to 800 is no whole multiple and gives 0, which sends ScaleRect down
    // its pixel-by-pixel path.
    map.Factor = n > 0 && frame > 0 && n % frame == 0 ? n / frame : 0;
    return map;
}

AxisMap StretchedAxis(int frame, int n) {
    if (n <= 0 || frame <= 0) {
        return AxisMap{};
    }
    // The smallest whole multiple that is at least n: 200 rows to 480 give k = 3, a picture of 600
    // rows to squeeze.
    const int k = std::max(1, (n + frame - 1) / frame);
    if (frame * k == n) {
        return NearestAxis(frame, n);
    }
    // Linear filtering of the whole-multiple picture: output pixel i samples
    // it at (i + 0.5) * big / n - 0.5, in 1/256ths rounded to nearest (as
    // texture filtering rounds it).
    const std::int64_t big = std::int64_t{frame} * k;
    AxisMap map;
    map.Source.resize(static_cast<std::size_t>(n));
    map.Next.resize(static_cast<std::size_t>(n));
    map.Weight.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Scaled by 2n to stay in integers; adding n rounds, and 128 is the half pixel in
        // 1/256ths. For 200 rows to 480, output row 2 gives 768480 / 960 - 128 = 672, which is row
        // 2 of the enlarged picture and 160/256 of the way to row 3. Divided by k = 3, these are
        // screen rows 0 and 1, mixed with weight 160.
        const std::int64_t s =
            std::max<std::int64_t>(0, ((2 * i + 1) * big * 256 + n) / (2 * n) - 128);
        const std::int64_t a = std::min(s >> 8, big - 1);
        const std::int64_t b = std::min(a + 1, big - 1);
        const auto at = static_cast<std::size_t>(i);
        map.Source[at] = static_cast<int>(a / k);
        map.Next[at] = static_cast<int>(b / k);
        // Two enlarged rows of the same screen row are identical, so the weight is dropped.
        // ScaleRect can then copy the row instead of mixing it with itself.
        map.Weight[at] = map.Source[at] == map.Next[at] ? 0 : static_cast<std::uint16_t>(s & 255);
    }
    return map;
}

namespace {

// Four pixels at once: the widest store every target has.
using Pixels4 = std::uint32_t __attribute__((vector_size(16)));

// Copied with memcpy because p need not be aligned to 16 bytes.
Pixels4 Load4(const std::uint32_t* p) {
    Pixels4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The K stores of four pixels each that show four screen pixels K times
// over: output pixel i of the group shows screen pixel i / K.
template <int K, std::size_t... J>
void StoreRepeated(Pixels4 v, std::uint32_t* out, std::index_sequence<J...> /*stores*/) {
    (
        [&] {
            // For K = 3 the three stores pick screen pixels 0 0 0 1, then 1 1 2 2, then 2 3 3 3.
            const Pixels4 part = __builtin_shufflevector(v, v, (4 * J) / K, (4 * J + 1) / K,
                                                         (4 * J + 2) / K, (4 * J + 3) / K);
            std::memcpy(out + 4 * J, &part, sizeof part);
        }(),
        ...);
}

// n screen pixels from in, each K times across into out. The factor is known
// to the compiler, which makes this a few wide stores per four pixels.
template <int K> void RepeatColumns(const std::uint32_t* in, int n, std::uint32_t* out) {
    int i = 0;
    for (; i + 4 <= n; i += 4, out += 4 * K) {
        StoreRepeated<K>(Load4(in + i), out, std::make_index_sequence<K>{});
    }
    // The last one to three pixels go singly, so nothing is read past in + n or written past out +
    // n * K.
    for (; i < n; ++i) {
        for (int j = 0; j < K; ++j) {
            *out++ = in[i];
        }
    }
}

// Turns the run-time factor into a compile-time one for the listed cases; any other factor works
// too, through the plain loop.
void RepeatColumns(const std::uint32_t* in, int n, int k, std::uint32_t* out) {
    switch (k) {
    case 2:
        RepeatColumns<2>(in, n, out);
        break;
    case 3:
        RepeatColumns<3>(in, n, out);
        break;
    case 4:
        RepeatColumns<4>(in, n, out);
        break;
    // The 320x200 mode's columns at scales 3 and 4.
    case 6:
        RepeatColumns<6>(in, n, out);
        break;
    case 8:
        RepeatColumns<8>(in, n, out);
        break;
    default:
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < k; ++j) {
                *out++ = in[i];
            }
        }
        break;
    }
}

} // namespace

// Each output row is made once from its screen row (or two, mixed) and
// copied where the next rows show the same. Whole multiples across repeat
// each screen pixel, so a mixed row is mixed at the screen's width first.
// Such a row is made in a buffer of its own, which stays in the cache, and
// only copied out: the window's picture is shared with the X server, and
// copying a row there costs less than building it there store by store.
PixelRect ScaleRect(const std::uint32_t* rgb, int frameWidth, const PixelRect& r,
                    const AxisMap& columns, const AxisMap& rows, std::uint32_t* out, int pitch) {
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    columns.Reach(r.X, r.X + r.W, x0, x1);
    rows.Reach(r.Y, r.Y + r.H, y0, y1);
    if (x0 >= x1 || y0 >= y1) {
        return PixelRect{};
    }
    const std::size_t width = static_cast<std::size_t>(x1 - x0);
    const int k = columns.Factor;
    // Repeating columns works only if the range begins and ends on a screen pixel's boundary;
    // otherwise each output pixel looks up its own source.
    const bool whole = k > 0 && x0 % k == 0 && x1 % k == 0;
    const int sx0 = whole ? x0 / k : 0;
    const int count = whole ? (x1 - x0) / k : 0;
    std::vector<std::uint32_t> mixed;
    std::vector<std::uint32_t> made;
    if (whole) {
        // Sized once before the loop, so that previous can keep pointing into it from row to row.
        made.resize(width);
    }
    const std::uint32_t* previous = nullptr;
    int previousSource = -1;
    for (int y = y0; y < y1; ++y) {
        const auto ry = static_cast<std::size_t>(y);
        std::uint32_t* o =
            out + ry * static_cast<std::size_t>(pitch) + static_cast<std::size_t>(x0);
        const std::uint16_t weight = rows.Weight[ry];
        // previous is the last unmixed row as it was written out. It is reset after a mixed row,
        // since equal sources do not make two mixed rows equal: their weights may differ.
        if (weight == 0 && previous != nullptr && rows.Source[ry] == previousSource) {
            std::memcpy(o, previous, width * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* a =
            rgb + static_cast<std::size_t>(rows.Source[ry]) * static_cast<std::size_t>(frameWidth);
        const std::uint32_t* b =
            rgb + static_cast<std::size_t>(rows.Next[ry]) * static_cast<std::size_t>(frameWidth);
        if (!whole) {
            for (int x = x0; x < x1; ++x) {
                const int sx = columns.Source[static_cast<std::size_t>(x)];
                // Across, only Source is used; the columns' Next and Weight play no part in the
                // colour, so mixing happens between rows alone.
                o[x - x0] = weight == 0 ? a[sx] : Mix(a[sx], b[sx], weight);
            }
            previous = weight == 0 ? o : nullptr;
            previousSource = weight == 0 ? rows.Source[ry] : -1;
            continue;
        }
        const std::uint32_t* screen = a + sx0;
        if (weight != 0) {
            mixed.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                mixed[static_cast<std::size_t>(i)] = Mix(a[sx0 + i], b[sx0 + i], weight);
            }
            screen = mixed.data();
        }
        const std::uint32_t* row = screen;
        if (k > 1) {
            RepeatColumns(screen, count, k, made.data());
            row = made.data();
        }
        std::memcpy(o, row, width * sizeof(std::uint32_t));
        // At k = 1 an unmixed row points straight into rgb, otherwise into made. Either way it
        // stays unchanged until another row is built, and then previous is set again.
        previous = weight == 0 ? row : nullptr;
        previousSource = weight == 0 ? rows.Source[ry] : -1;
    }
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Painting into the converted picture, clipped to one rectangle.
class OverlayCanvas {
  public:
    OverlayCanvas(std::uint32_t* rgb, int pitch, const PixelRect& clip)
        : rgb_(rgb), pitch_(pitch), clip_(clip) {}

    void Fill(const PixelRect& area, std::uint32_t colour) {
        const int x0 = std::max(area.X, clip_.X);
        const int y0 = std::max(area.Y, clip_.Y);
        const int x1 = std::min(area.X + area.W, clip_.X + clip_.W);
        const int y1 = std::min(area.Y + area.H, clip_.Y + clip_.H);
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* row = rgb_ + static_cast<std::ptrdiff_t>(y) * pitch_;
            // Where the area lies beside the clip, x1 falls below x0; the max makes that an empty
            // range instead of a reversed one.
            std::fill(row + x0, row + std::max(x0, x1), colour);
        }
    }

    // Only the lit pixels of the 8x8 font, each size x size.
    void Text(int x, int y, const std::string& text, int size, std::uint32_t colour) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::uint8_t* glyph = FontGlyph(static_cast<unsigned char>(text[i]));
            const int gx = x + static_cast<int>(i) * 8 * size;
            // Characters wholly left or right of the clip are skipped before their 64 bits are
            // tested. Above and below, Fill does the clipping.
            if (gx >= clip_.X + clip_.W || gx + 8 * size <= clip_.X) {
                continue;
            }
            for (int row = 0; row < 8; ++row) {
                for (int col = 0; col < 8; ++col) {
                    if ((glyph[row] & (0x80 >> col)) != 0) {
                        Fill(PixelRect{gx + col * size, y + row * size, size, size}, colour);
                    }
                }
            }
        }
    }

    // Both rectangles exclude their right and bottom edges, so two that merely touch do not meet.
    bool Meets(const PixelRect& area) const {
        return area.X < clip_.X + clip_.W && clip_.X < area.X + area.W &&
               area.Y < clip_.Y + clip_.H && clip_.Y < area.Y + area.H;
    }

  private:
    std::uint32_t* rgb_;
    int pitch_;
    PixelRect clip_;
};

// Eight font rows plus spacing that grows with the size: 12 pixels at size 1, 22 at size 2.
int LineHeight(const OverlayLineRecord& line) {
    return 8 * line.Size + 2 * line.Size + 2;
}

int LineWidth(const OverlayLineRecord& line) {
    return 8 * line.Size * static_cast<int>(line.Text.size());
}

void PaintInfoBox(Machine& machine, OverlayCanvas& canvas,
                  const std::function<std::uint32_t(std::uint32_t)>& map) {
    const OverlayLines& lines = machine.InfoBox();
    if (lines.empty()) {
        return;
    }
    int w = 0;
    int h = 6;
    for (const OverlayLineRecord& line : lines) {
        w = std::max(w, LineWidth(line));
        h += LineHeight(line);
    }
    // The box hangs from its bottom edge and grows upwards, stopping at the top of the screen. One
    // size 1 line of ten characters gives 90 x 18, so with the bottom at 200 it starts at row 182.
    const PixelRect box{machine.InfoBoxLeft(), std::max(0, machine.InfoBoxBottom() - h), w + 10,
                        std::min(h, machine.InfoBoxBottom())};
    if (!canvas.Meets(box)) {
        return;
    }
    canvas.Fill(box, map(0x808080));
    // Filling one pixel further in leaves the first fill visible as a thin frame.
    canvas.Fill(PixelRect{box.X + 1, box.Y + 1, box.W - 2, box.H - 2}, map(0));
    int y = box.Y + 4;
    for (const OverlayLineRecord& line : lines) {
        canvas.Text(box.X + 5, y, line.Text, line.Size, map(line.Rgb));
        y += LineHeight(line);
    }
}

void PaintCurtain(Machine& machine, OverlayCanvas& canvas,
                  const std::function<std::uint32_t(std::uint32_t)>& map) {
    const OverlayLines& lines = machine.Curtain();
    if (lines.empty()) {
        return;
    }
    const int w = machine.FrameWidth();
    const int h = machine.FrameHeight();
    canvas.Fill(PixelRect{0, 0, w, h}, map(0));
    int height = 0;
    for (const OverlayLineRecord& line : lines) {
        height += LineHeight(line) + 4;
    }
    // Two size 1 lines take 2 * 16 = 32 rows, so on 200 rows the text starts at 84. Text taller
    // than the screen starts at a negative row, and Fill cuts it off.
    int y = (h - height) / 2;
    for (const OverlayLineRecord& line : lines) {
        canvas.Text((w - LineWidth(line)) / 2, y, line.Text, line.Size, map(line.Rgb));
        y += LineHeight(line) + 4;
    }
}

} // namespace

void PaintOverlays(Machine& machine, const PixelRect& r, std::uint32_t* rgb,
                   const std::function<std::uint32_t(std::uint32_t)>& map) {
    const int w = machine.FrameWidth();
    const int h = machine.FrameHeight();
    if (w <= 0) {
        return;
    }
    // The clip keeps all painting within r, so pixels outside it are not painted a second time. r
    // itself must lie within the picture, as the canvas checks against nothing else.
    OverlayCanvas canvas(rgb, w, r);
    PaintInfoBox(machine, canvas, map);
    PaintCurtain(machine, canvas, map);
    if (machine.BellLit()) {
        const std::uint32_t yellow = map(0xFFFF55);
        canvas.Fill(PixelRect{0, 0, w, BellBorder}, yellow);
        canvas.Fill(PixelRect{0, h - BellBorder, w, BellBorder}, yellow);
        canvas.Fill(PixelRect{0, 0, BellBorder, h}, yellow);
        canvas.Fill(PixelRect{w - BellBorder, 0, BellBorder, h}, yellow);
    }
}
