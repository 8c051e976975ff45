/*
 * Draws shapes, text-art pictures and other canvases into a row-by-row array of one-byte colour
 * indexes. The drawing calls end in Set, which drops points outside the canvas, so a shape may
 * hang over an edge and is simply cut. Colour 0 doubles as "nothing here": Get returns it outside
 * the canvas and Paste skips it. Later calls overwrite earlier ones, so the order of drawing
 * decides what stays on top.
 */
#include "canvas.h"

#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Canvas::Canvas(int width, int height, std::uint8_t fill)
    : Width(width), Height(height), Pixels(static_cast<std::size_t>(width * height), fill) {}

std::uint8_t Canvas::Get(int x, int y) const {
    return Inside(x, y) ? Pixels[static_cast<std::size_t>(y * Width + x)] : 0;
}

void Canvas::Set(int x, int y, std::uint8_t colour) {
    if (Inside(x, y)) {
        Pixels[static_cast<std::size_t>(y * Width + x)] = colour;
    }
}

// The corners may come in either order and both are included: 3,3 to 1,1 fills nine pixels.
void Canvas::FillRect(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
            Set(x, y, colour);
        }
    }
}

void Canvas::Rect(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    Line(x1, y1, x2, y1, colour);
    Line(x1, y2, x2, y2, colour);
    Line(x1, y1, x1, y2, colour);
    Line(x2, y1, x2, y2, colour);
}

void Canvas::Line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
    TraceLine(x1, y1, x2, y2, [&](int x, int y) { Set(x, y, colour); });
}

// Walks one eighth of the circle and mirrors each point into the other seven; err tells when x
// must step inwards. With r = 2 it plots (2,0) and (2,1), then stops as x falls to 1 and y reaches
// 2. Radius 0 gives one pixel, a negative one none.
void Canvas::Circle(int cx, int cy, int r, std::uint8_t colour) {
    int x = r;
    int y = 0;
    int err = 1 - r;
    while (x >= y) {
        for (auto [px, py] :
             {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}}) {
            Set(cx + px, cy + py, colour);
        }
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

void Canvas::FillCircle(int cx, int cy, int r, std::uint8_t colour) {
    FillEllipse(cx, cy, r, r, colour);
}

void Canvas::FillEllipse(int cx, int cy, int rx, int ry, std::uint8_t colour) {
    // The extra half pixel rounds the outline and keeps a zero radius from dividing by zero. With
    // both radii 2 the limit is 6.25, so (2,1) at 5 is in and the corner (2,2) at 8 is out.
    double ax = rx + 0.5;
    double ay = ry + 0.5;
    for (int y = -ry; y <= ry; ++y) {
        for (int x = -rx; x <= rx; ++x) {
            if ((x * x) / (ax * ax) + (y * y) / (ay * ay) <= 1.0) {
                Set(cx + x, cy + y, colour);
            }
        }
    }
}

void Canvas::FillPolygon(std::initializer_list<std::pair<int, int>> points, std::uint8_t colour) {
    std::vector<std::pair<int, int>> p(points);
    if (p.size() < 3) {
        return;
    }
    int top = p[0].second;
    int bottom = p[0].second;
    for (auto [x, y] : p) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    for (int y = top; y <= bottom; ++y) {
        // Rows are sampled at their middle, which no whole-numbered corner can hit, so level edges
        // never count and crossings come in pairs.
        double sy = y + 0.5;
        std::vector<double> xs;
        for (std::size_t i = 0; i < p.size(); ++i) {
            auto [x1, y1] = p[i];
            auto [x2, y2] = p[(i + 1) % p.size()];
            if ((y1 <= sy && y2 > sy) || (y2 <= sy && y1 > sy)) {
                xs.push_back(x1 + (sy - y1) * (x2 - x1) / static_cast<double>(y2 - y1));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Fills pixels whose centres lie between the two crossings: 0 and 4 give x 0 to 3, so
            // unlike FillRect the right edge stays out.
            for (int x = static_cast<int>(std::ceil(xs[i] - 0.5));
                 x <= static_cast<int>(std::floor(xs[i + 1] - 0.5)); ++x) {
                Set(x, y, colour);
            }
        }
    }
}

void Canvas::Art(int x, int y, std::initializer_list<std::string_view> rows,
                 std::initializer_list<std::pair<char, std::uint8_t>> map) {
    int row = 0;
    for (std::string_view text : rows) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            int px = x + static_cast<int>(i);
            bool mapped = false;
            // The map goes first, so it can give a digit, a letter or even '.' another colour.
            for (auto [key, colour] : map) {
                if (key == c) {
                    Set(px, y + row, colour);
                    mapped = true;
                }
            }
            if (mapped || c == '.' || c == ' ') {
                continue;
            }
            // An unmapped '0' paints colour 0, whereas '.' and characters with no meaning leave
            // the pixel as it was.
            if (c >= '0' && c <= '9') {
                Set(px, y + row, static_cast<std::uint8_t>(c - '0'));
            } else if (c >= 'A' && c <= 'F') {
                Set(px, y + row, static_cast<std::uint8_t>(c - 'A' + 10));
            }
        }
        ++row;
    }
}

void Canvas::Paste(int x, int y, const Canvas& other) {
    for (int j = 0; j < other.Height; ++j) {
        for (int i = 0; i < other.Width; ++i) {
            std::uint8_t c = other.Get(i, j);
            if (c != 0) {
                Set(x + i, y + j, c);
            }
        }
    }
}

void Canvas::Recolour(std::uint8_t from, std::uint8_t to) {
    std::replace(Pixels.begin(), Pixels.end(), from, to);
}
