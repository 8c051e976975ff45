// The desktop icon: a ship of the first player, four times enlarged, over a
// dark rounded square with a few stars.
#include "pictures.h"

#include <cmath>

// Builds the icon back to front: the dark ground, the stars, then a ship taken from
// DrawGameImages. Each pixel is packed as 0xRRGGBBAA, and pixels left at 0 stay transparent. Width
// and height are set here so the caller can hand them on to the PNG writer.
std::vector<std::uint32_t> DrawIcon(int& width, int& height) {
    width = 64;
    height = 64;
    std::vector<std::uint32_t> px(64 * 64, 0);
    auto rgba = [](const std::array<std::uint8_t, 3>& c) {
        // Stretches a 6-bit channel to 8 bits: 0 stays 0 and 63 becomes 255.
        auto up = [](std::uint8_t v) { return static_cast<std::uint32_t>(v * 255 / 63); };
        return (up(c[0]) << 24) | (up(c[1]) << 16) | (up(c[2]) << 8) | 0xFFu;
    };
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Rounded corners of radius 10, transparent outside.
            double cx = x < 10 ? 10 - x - 0.5 : x > 53 ? x - 53 + 0.5 : 0;
            double cy = y < 10 ? 10 - y - 0.5 : y > 53 ? y - 53 + 0.5 : 0;
            if (cx * cx + cy * cy > 100) {
                continue;
            }
            std::uint32_t shade = static_cast<std::uint32_t>(20 + y / 4);
            px[static_cast<std::size_t>(y * 64 + x)] =
                (6u << 24) | (8u << 16) | (shade << 8) | 0xFF;
        }
    }
    const int stars[][2] = {{8, 12}, {50, 8}, {30, 6}, {56, 50}, {12, 54}, {40, 57}, {20, 30}};
    for (auto [x, y] : stars) {
        px[static_cast<std::size_t>(y * 64 + x)] = 0xC8D0FFFFu;
    }
    std::vector<Canvas> images = DrawGameImages();
    const Canvas& ship = images[5 + 5]; // player 1, size class 5
    // The enlarged ship starts at column 0 and row 16, so its picture may be at most 16 wide and
    // 12 high to stay inside the 64x64 buffer.
    for (int y = 0; y < ship.Height * 4; ++y) {
        for (int x = 0; x < ship.Width * 4; ++x) {
            std::uint8_t c = ship.Get(x / 4, y / 4);
            if (c != 0) {
                px[static_cast<std::size_t>((y + 16) * 64 + x)] = rgba(GameColours[c]);
            }
        }
    }
    return px;
}
