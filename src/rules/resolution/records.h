// The zoomed view's geometry the fights hand to the battle view.
#pragma once

// The pixel of the zoomed view for an offset from its centre.
constexpr int ZoomPixel(int base, int offset) {
    return base + 14 * offset;
}
