/*
 * Turns palette-indexed canvases into enlarged RGBA buffers and saves them as five PNG files in
 * one folder. WritePreviews first lays the images out in grids through SaveSheet, then composes a
 * ship side view, a piece of the map, the title and the logo by hand. Colours pass through Rgba
 * and finished buffers through Save, which turns a failed write into an exception, so the first
 * failure ends the run and leaves the later pictures unwritten.
 */
#include "preview.h"

#include "platform/screenshot.h"

#include <stdexcept>
#include <string>

namespace {

// Palette channels run from 0 to 63, so 63 maps to 255. The low byte is alpha, fixed at opaque.
std::uint32_t Rgba(const std::array<std::uint8_t, 3>& c) {
    auto up = [](std::uint8_t v) { return static_cast<std::uint32_t>(v * 255 / 63); };
    return (up(c[0]) << 24) | (up(c[1]) << 16) | (up(c[2]) << 8) | 0xFF;
}

void Save(const std::filesystem::path& file, int w, int h, const std::vector<std::uint32_t>& px) {
    std::string error;
    if (!WritePngRgba(file, w, h, px, error)) {
        throw std::runtime_error(error);
    }
}

// Draws images first up to but not including last. Cell sizes are in unscaled pixels, and each
// picture sits 2 pixels in from its cell's top left corner.
void SaveSheet(const std::filesystem::path& file, const std::vector<Canvas>& images,
               std::size_t first, std::size_t last, int scale, int cellW, int cellH, int perRow) {
    // Rounds up so that a partly filled last row gets its space: 67 images at 12 per row give 78 /
    // 12 = 6 rows.
    int rows = (static_cast<int>(last - first) + perRow - 1) / perRow;
    int w = cellW * perRow * scale, h = cellH * rows * scale;
    std::vector<std::uint32_t> sheet(static_cast<std::size_t>(w * h), 0x203040FF);
    for (std::size_t n = first; n < last; ++n) {
        const Canvas& img = images[n];
        int ox = static_cast<int>((n - first) % static_cast<std::size_t>(perRow)) * cellW + 2;
        int oy = static_cast<int>((n - first) / static_cast<std::size_t>(perRow)) * cellH + 2;
        for (int y = 0; y < img.Height * scale; ++y) {
            for (int x = 0; x < img.Width * scale; ++x) {
                int sx = ox * scale + x, sy = oy * scale + y;
                // Clips at the right and bottom edge of the sheet only. A picture larger than its
                // cell still spills into the neighbouring cell.
                if (sx < w && sy < h) {
                    sheet[static_cast<std::size_t>(sy * w + sx)] =
                        Rgba(GameColours[img.Get(x / scale, y / scale) & 15]);
                }
            }
        }
    }
    Save(file, w, h, sheet);
}

} // namespace

void WritePreviews(const std::filesystem::path& dir, const std::vector<Canvas>& images,
                   const TitleArt& title, const LogoArt& logo) {
    std::filesystem::create_directories(dir);
    // All 67 images, enlarged, on a grey-blue ground that shows their black
    // pixels; the small map pictures once more at twice that size.
    SaveSheet(dir / "images.png", images, 0, images.size(), 4, 60, 44, 12);
    SaveSheet(dir / "map.png", images, 0, 42, 8, 36, 36, 7);

    // A ship side view as the turn screen builds it: nose, pods, tail, flame.
    const int pieces[] = {15, 3, 2, 1, 8, 9, 13, 12, 17, 10, 6};
    // Room for 11 pieces of 32x31 pixels side by side in three rows, all doubled: 704 by 186.
    int sw = 11 * 32 * 2, sh = 31 * 2 * 3;
    std::vector<std::uint32_t> ship(static_cast<std::size_t>(sw * sh), 0x000000FF);
    // Piece numbers count from image index 42, while px and py are already in doubled pixels.
    // Nothing is clipped, so a piece has to fit at its place. With orMode set, pixels of colour 0
    // leave what lies below them.
    auto putPiece = [&](int piece, int px, int py, bool orMode) {
        const Canvas& img = images[static_cast<std::size_t>(42 + piece)];
        for (int y = 0; y < img.Height * 2; ++y) {
            for (int x = 0; x < img.Width * 2; ++x) {
                std::size_t at = static_cast<std::size_t>((py + y) * sw + px + x);
                std::uint8_t c = img.Get(x / 2, y / 2);
                if (orMode) {
                    if (c == 0) {
                        continue;
                    }
                }
                ship[at] = Rgba(GameColours[c]);
            }
        }
    };
    for (int i = 0; i < 11; ++i) {
        putPiece(pieces[i], i * 64, 0, false);
    }
    // Laid over piece 6 in the last slot, so it must come after the loop that copies that piece.
    putPiece(7, 10 * 64, 0, true);
    const int pieces2[] = {4, 0, 11, 19, 21, 18, 20, 16, 22, 14, 5};
    for (int i = 0; i < 11; ++i) {
        putPiece(pieces2[i], i * 64, 62, false);
    }
    const int pieces3[] = {4, 23, 0, 0, 5};
    for (int i = 0; i < 5; ++i) {
        putPiece(pieces3[i], i * 64, 124, false);
    }
    Save(dir / "sideview.png", sw, sh, ship);

    // A corner of the zoomed map as the game draws it: 14-pixel cells, each
    // picture at its offset, OR for map pictures and copy for ordnance.
    {
        const int cells = 12, size = cells * 14, scale = 3;
        Canvas map(size, size);
        // Here n is the image number counted from 1, hence n - 1. The cell gives the coarse
        // position and ox, oy the shift: image 34 in cell (3, 5) with offset (2, 2) starts at
        // pixel (44, 72).
        auto put = [&](int n, int cx, int cy, int ox, int oy, bool orMode) {
            const Canvas& img = images[static_cast<std::size_t>(n - 1)];
            for (int y = 0; y < img.Height; ++y) {
                for (int x = 0; x < img.Width; ++x) {
                    int sx = cx * 14 + ox + x, sy = cy * 14 + oy + y;
                    std::uint8_t c = img.Get(x, y);
                    map.Set(sx, sy, orMode ? static_cast<std::uint8_t>(map.Get(sx, sy) | c) : c);
                }
            }
        };
        put(5, 2, 2, -1, -1, true); // star
        put(5, 8, 3, -1, -1, true);
        put(1, 5, 8, 2, 2, true);  // hole
        put(34, 3, 5, 2, 2, true); // starbase of player 1
        put(35, 9, 9, 2, 2, true); // starbase of player 2
        for (int k = 0; k <= 5; ++k) {
            put(6 + k, 1 + k, 10, -1, 6, true);             // player 1 ships by class
            put(13 + k, 5 + k % 3, 1 + k / 3, -1, 6, true); // player 2
        }
        put(20 + 3, 10, 6, -1, 6, true);
        put(27 + 5, 6, 6, -1, 6, true);
        put(41, 4, 3, 5, 5, false); // torpedo
        put(42, 7, 8, 6, 6, false); // mine
        put(3, 3, 5, 2, 2, true);   // mining marker ring (XOR on black)
        std::vector<std::uint32_t> out(static_cast<std::size_t>(size * size * scale * scale));
        for (int y = 0; y < size * scale; ++y) {
            for (int x = 0; x < size * scale; ++x) {
                out[static_cast<std::size_t>(y * size * scale + x)] =
                    Rgba(GameColours[map.Get(x / scale, y / scale) & 15]);
            }
        }
        Save(dir / "zoommap.png", size * scale, size * scale, out);
    }

    std::vector<std::uint32_t> px(320 * 200);
    for (std::size_t i = 0; i < px.size(); ++i) {
        // A picture byte indexes the 256-entry palette directly, so no mask is needed as it is for
        // the 16 game colours.
        px[i] = Rgba(title.Palette[title.Picture.Pixels[i]]);
    }
    Save(dir / "title.png", 320, 200, px);
    std::vector<std::uint32_t> lp(static_cast<std::size_t>(320 * 200), 0x000000FF);
    for (int y = 0; y < logo.Picture.Height; ++y) {
        for (int x = 0; x < logo.Picture.Width; ++x) {
            std::uint8_t c = logo.Picture.Get(x, y);
            // Centres the logo on (160, 70). A logo of 180x108 therefore starts at column 70 and
            // row 16.
            int sx = 160 - logo.Picture.Width / 2 + x, sy = 70 - logo.Picture.Height / 2 + y;
            if (c != 0 && sx >= 0 && sx < 320 && sy >= 0 && sy < 200) {
                lp[static_cast<std::size_t>(sy * 320 + sx)] = Rgba(logo.Palette[c]);
            }
        }
    }
    Save(dir / "logo.png", 320, 200, lp);
}
