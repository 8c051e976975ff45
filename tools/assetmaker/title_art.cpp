// The title picture (320x200, 256 colours) and the studio logo with the
// palette of the logo screen. Everything is computed here, from fixed seeds.
#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace {

using Rgb = std::array<double, 3>;

// Fills count palette entries from first on, blending linearly between evenly spaced stops. At
// least two stops are needed, because s.size() - 2 would wrap around for one.
void Ramp(Palette256& pal, int first, int count, std::initializer_list<Rgb> stops) {
    std::vector<Rgb> s(stops);
    for (int i = 0; i < count; ++i) {
        double t = count == 1 ? 0 : i * static_cast<double>(s.size() - 1) / (count - 1);
        // Held at the last pair, so the final entry does not read past the stops. With 3 stops and
        // 32 entries, i = 31 gives t = 2, k = 1 and f = 1, which is exactly the last stop.
        auto k = std::min(static_cast<std::size_t>(t), s.size() - 2);
        double f = t - static_cast<double>(k);
        for (int c = 0; c < 3; ++c) {
            double v = s[k][static_cast<std::size_t>(c)] * (1 - f) +
                       s[k + 1][static_cast<std::size_t>(c)] * f;
            pal[static_cast<std::size_t>(first + i)][static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 63L));
        }
    }
}

// Scrambles the bits of a number. Each step can be reversed (the multipliers are odd), so
// different inputs give different results. Changing a constant changes every picture drawn with
// noise.
std::uint32_t Mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// A repeatable pseudo-random value from 0 up to but not including 1 for a grid point. Negative
// coordinates wrap to large unsigned numbers, which is well defined. Row and seed enter only as
// their sum, so raising the seed by 1 gives the same field moved by one row.
double Lattice(int x, int y, int seed) {
    std::uint32_t h = Mix(static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                          Mix(static_cast<std::uint32_t>(y) + static_cast<std::uint32_t>(seed)));
    return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// Blends the four lattice values around the point. The weights are eased with 3f² - 2f³, which has
// zero slope at both ends, so no creases show along the grid lines. Using floor rather than a
// plain cast keeps the fractions within 0..1 for negative coordinates too.
double ValueNoise(double x, double y, int seed) {
    int ix = static_cast<int>(std::floor(x));
    int iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy;
}

// Sums layers of noise, each about twice as fine and half as strong as the one before. Dividing by
// the summed weights (0.96875 for five octaves) keeps the result within 0..1 whatever the octave
// count. The factor 2.03 instead of 2 keeps the grids of the layers from lining up throughout.
double Fbm(double x, double y, int seed, int octaves = 5) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x, y, seed + o * 131);
        norm += amp;
        x *= 2.03;
        y *= 2.03;
        amp *= 0.5;
    }
    return sum / norm;
}

// Picks an entry of a ramp by brightness, with t limited to 0..1 so callers may overshoot. The min
// handles t = 1: for the metal ramp, 0.5 gives 192 + 8 = 200 and 1.0 gives 207 instead of 208.
std::uint8_t Index(int first, int count, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return static_cast<std::uint8_t>(first + std::min(count - 1, static_cast<int>(t * count)));
}

// ---- title picture --------------------------------------------------------

constexpr int SpaceFirst = 16, SpaceCount = 32;
// The blocks follow each other without gaps: 48 + 64 = 112, 112 + 64 = 176, and so on up to the
// star colours ending at 223. Resizing one block means moving all blocks after it, and none may
// reach 224.
constexpr int NebulaFirst = 48, NebulaCount = 64;
constexpr int PlanetFirst = 112, PlanetCount = 64;
constexpr int RingFirst = 176, RingCount = 16;
constexpr int MetalFirst = 192, MetalCount = 16;
constexpr int GlowFirst = 208, GlowCount = 8;
constexpr int StarFirst = 216; // 216..223: star colours

// A starship with its nose to the left: hull, superstructure, engines.
// Shading follows the surface's height in the hull (lit from above).
void DrawStarship(Canvas& c, double x0, double y0, double scale) {
    // X and Y turn ship units into picture pixels; the ship is 106 units long from nose to engine
    // block, at any scale.
    auto X = [&](double x) { return static_cast<int>(std::lround(x0 + x * scale)); };
    auto Y = [&](double y) { return static_cast<int>(std::lround(y0 + y * scale)); };
    // The parts go into a mask first, not straight into the picture, so the shading pass can tell
    // which part a pixel belongs to and whether its neighbours are outside the ship.
    Canvas mask(320, 200);
    // Mask colours 1: main hull; 2: dorsal deck; 3: bridge; 4: engine block; 5: fins.
    mask.FillPolygon({{X(0), Y(10)},
                      {X(20), Y(4)},
                      {X(80), Y(2)},
                      {X(96), Y(5)},
                      {X(96), Y(17)},
                      {X(80), Y(20)},
                      {X(20), Y(17)}},
                     1);
    mask.FillPolygon({{X(30), Y(3)}, {X(44), Y(-4)}, {X(78), Y(-5)}, {X(84), Y(2)}}, 2);
    mask.FillPolygon({{X(58), Y(-5)}, {X(62), Y(-10)}, {X(74), Y(-10)}, {X(76), Y(-5)}}, 3);
    mask.FillPolygon({{X(90), Y(-1)}, {X(106), Y(-2)}, {X(106), Y(23)}, {X(90), Y(22)}}, 4);
    mask.FillPolygon({{X(70), Y(19)}, {X(96), Y(19)}, {X(104), Y(30)}, {X(92), Y(30)}}, 5);
    mask.FillPolygon({{X(74), Y(-5)}, {X(90), Y(-5)}, {X(100), Y(-14)}, {X(92), Y(-14)}}, 5);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            std::uint8_t part = mask.Get(x, y);
            if (part == 0) {
                continue;
            }
            double u = (x - x0) / scale; // position along the ship
            double v = (y - y0) / scale; // height, 0 at the hull's top
            double light = 0;
            switch (part) {
            case 1:
                // Brightest at v = 6 and darker above and below, with an extra loss under v = 10
                // for the belly. At v = 16 this gives 0.85 - 0.45 - 0.18 = 0.22, which is metal
                // entry 195.
                light = 0.85 - 0.045 * std::abs(v - 6) - (v > 10 ? 0.03 * (v - 10) : 0);
                break;
            case 2:
                light = 0.95 - 0.06 * (v + 5);
                break;
            case 3:
                light = 0.9 - 0.05 * (v + 10);
                break;
            case 4:
                light = 0.6 - 0.02 * v;
                break;
            default:
                light = 0.4 - 0.01 * std::abs(v);
                break;
            }
            // Panel joints and a darker outline against space.
            if (part == 1 && std::fmod(u + 200, 12.0) < 1.0 / scale + 0.3) {
                // Joints repeat every 12 units. The 200 keeps the fmod argument positive for
                // pixels just ahead of the nose, and 1 / scale in the limit makes a joint at least
                // about a pixel wide on small ships as well.
                light -= 0.18;
            }
            // Upper and left edges gain light, lower and right edges lose more. A pixel that is
            // both, as on a thin tip, ends up 0.08 darker.
            if (mask.Get(x, y - 1) == 0 || mask.Get(x - 1, y) == 0) {
                light += 0.12;
            }
            if (mask.Get(x, y + 1) == 0 || mask.Get(x + 1, y) == 0) {
                light -= 0.2;
            }
            c.Set(x, y, Index(MetalFirst, MetalCount, light));
        }
    }
    // Rows of windows, the bridge's lit band and the engine glow.
    for (double u = 24; u < 86; u += 3.5) {
        c.Set(X(u), Y(9), static_cast<std::uint8_t>(StarFirst + 2));
    }
    for (double u = 50; u < 80; u += 4) {
        c.Set(X(u), Y(-2), static_cast<std::uint8_t>(StarFirst + 1));
    }
    for (int x = X(62); x <= X(73); ++x) {
        c.Set(x, Y(-8), static_cast<std::uint8_t>(StarFirst + 1));
    }
    // One flame for each of three heights, widest in the middle row and starting at the rear of
    // the engine block.
    for (double e : {3.0, 10.5, 18.0}) {
        int ey = Y(e);
        int r = std::max(1, static_cast<int>(std::lround(2.6 * scale)));
        for (int dy = -r; dy <= r; ++dy) {
            // Rows nearer the middle are longer, which gives the flame its point: at scale 1.2, r
            // is 3 and the lengths run from 5 in the outer rows to 16 in the centre. The final + 1
            // keeps len above zero for the division below.
            int len = static_cast<int>(std::lround((r - std::abs(dy) + 1) * 3.2 * scale)) + 1;
            for (int dx = 0; dx < len; ++dx) {
                double t = 1.0 - static_cast<double>(dx) / len - std::abs(dy) * 0.18 / scale;
                c.Set(X(106) + dx, ey + dy, Index(GlowFirst, GlowCount, t));
            }
        }
    }
}

} // namespace

// Fills the palette, then paints back to front into one canvas: sky, stars, ringed planet, ships.
// Every layer overwrites the indices under it, so the order of the blocks decides what hides what;
// stars drawn after the planet would shine through it.
TitleArt DrawTitlePicture() {
    TitleArt art;
    Palette256& pal = art.Palette;
    for (std::size_t i = 0; i < 16; ++i) {
        pal[i] = GameColours[i];
    }
    Ramp(pal, SpaceFirst, SpaceCount, {{0, 0, 1}, {2, 1, 6}, {5, 3, 12}});
    Ramp(pal, NebulaFirst, NebulaCount,
         {{2, 1, 6}, {12, 2, 20}, {30, 6, 34}, {48, 16, 38}, {60, 36, 36}, {63, 56, 48}});
    Ramp(pal, PlanetFirst, PlanetCount,
         {{1, 1, 3}, {4, 6, 14}, {8, 16, 30}, {16, 32, 44}, {34, 48, 54}, {56, 62, 63}});
    Ramp(pal, RingFirst, RingCount, {{6, 4, 3}, {24, 18, 12}, {46, 38, 28}, {60, 54, 44}});
    Ramp(pal, MetalFirst, MetalCount, {{3, 3, 5}, {16, 17, 22}, {36, 38, 44}, {60, 61, 63}});
    Ramp(pal, GlowFirst, GlowCount, {{18, 4, 0}, {50, 20, 4}, {63, 48, 16}, {63, 63, 50}});
    // Eight stops for eight entries land exactly on their colours, so this works as a plain list.
    // Stars, windows and glints address the entries by position, so the order matters.
    Ramp(pal, StarFirst, 8,
         {{63, 63, 63},
          {52, 58, 63},
          {63, 60, 44},
          {63, 44, 36},
          {40, 44, 54},
          {28, 30, 38},
          {18, 20, 28},
          {10, 11, 16}});
    // 224..255 stay black: BuildRamps writes them at run time.

    Canvas& c = art.Picture;
    // Deep space and the nebula.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            double n = Fbm(x / 70.0, y / 55.0, 11);
            double wisp = Fbm(x / 25.0 + 3, y / 18.0, 23, 4);
            // The cloud lies across the upper right and fades towards the
            // text at the top and towards the planet.
            double dx = (x - 215) / 130.0, dy = (y - 95) / 70.0;
            // A soft blob centred on (215, 95): 1 in the middle and about 0.37 at one radius, 130
            // across or 70 down.
            double shape = std::exp(-(dx * dx + dy * dy));
            double top = std::clamp((y - 30) / 50.0, 0.0, 1.0);
            // Subtracting 0.95 makes weak noise negative, which tears holes in the cloud. With
            // both noises at 0.5 in the centre the result is 0.15; times 1.8 that is 0.27, nebula
            // entry 65.
            double neb = shape * top * (1.4 * n + 0.8 * wisp - 0.95);
            if (neb > 0.02) {
                c.Set(x, y, Index(NebulaFirst, NebulaCount, neb * 1.8));
            } else {
                // Space brightens towards the bottom, and the per-pixel jitter of up to 0.175
                // either way breaks up the visible steps between palette entries.
                double bg = 0.25 + 0.75 * y / 200.0 + (Lattice(x, y, 5) - 0.5) * 0.35;
                c.Set(x, y, Index(SpaceFirst, SpaceCount, bg * 0.9));
            }
        }
    }
    // Stars: many faint ones, a few bright ones with glints.
    for (int i = 0; i < 420; ++i) {
        // Rows 1, 2 and 3 of the lattice serve as separate random draws for column, row and
        // brightness of star i. Values stay below 1, so x is at most 319 and y at most 199.
        int x = static_cast<int>(Lattice(i, 1, 77) * 320);
        int y = static_cast<int>(Lattice(i, 2, 77) * 200);
        double b = Lattice(i, 3, 77);
        // The thresholds set the mix: about 3 in 100 stars are white, 7 pale blue, and the rest
        // fall to dimmer greys.
        int shade = b > 0.97 ? 0 : b > 0.9 ? 1 : b > 0.75 ? 4 : b > 0.5 ? 5 : b > 0.25 ? 6 : 7;
        c.Set(x, y, static_cast<std::uint8_t>(StarFirst + shade));
        if (b > 0.985) {
            for (int d = 1; d <= 3; ++d) {
                // Distances 1 to 3 take star entries 4 to 6, so the arms of the cross fade
                // outwards.
                auto glint = static_cast<std::uint8_t>(StarFirst + 3 + d);
                c.Set(x - d, y, glint);
                c.Set(x + d, y, glint);
                c.Set(x, y - d, glint);
                c.Set(x, y + d, glint);
            }
        }
    }
    // A ringed gas giant low on the left, lit from the upper right.
    const double px = 64, py = 176, pr = 100;
    const double tilt = -0.26;
    // Returns the ring's brightness at a pixel, or -1 where the wanted half of the ring does not
    // cover it. Real brightness never drops below zero, so callers can test for >= 0.
    auto ringAt = [&](double x, double y, bool front) {
        // The ring plane: an ellipse tilted by 'tilt', radii 1.25..1.75 pr.
        double rx = x - px, ry = y - py;
        double u = rx * std::cos(tilt) + ry * std::sin(tilt);
        // Undoes the tilt and then stretches the short axis by 5, so the flattened ring can be
        // tested as a circle. The limits that count are 1.22 and 1.78 planet radii. A positive v
        // is the lower half on screen, the one in front.
        double v = (-rx * std::sin(tilt) + ry * std::cos(tilt)) / 0.2;
        double r = std::sqrt(u * u + v * v) / pr;
        if (r < 1.22 || r > 1.78 || (v > 0) != front) {
            return -1.0;
        }
        double bands = 0.55 + 0.25 * std::sin(r * 60) + 0.2 * std::sin(r * 23 + 1);
        if (r > 1.47 && r < 1.52) {
            bands *= 0.2; // the gap
        }
        return bands * (0.5 + 0.5 * (u / (1.8 * pr) + 0.5));
    };
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Per pixel the order is rear ring, planet, front ring. That lets the disc hide the
            // far half while the near half crosses it.
            double back = ringAt(x, y, false);
            if (back >= 0) {
                c.Set(x, y, Index(RingFirst, RingCount, back));
            }
            double dx = (x - px) / pr, dy = (y - py) / pr;
            double d2 = dx * dx + dy * dy;
            if (d2 <= 1.0) {
                // Height of the sphere's surface towards the viewer: 1 in the middle of the disc,
                // 0 at its edge. Together with dx and dy it is the surface normal.
                double z = std::sqrt(1.0 - d2);
                // The weights are the light's direction; dy counts downwards, so its minus sign
                // puts the light above. The side turned away would go negative and is held at 0,
                // leaving just the faint bands there.
                double light = std::max(0.0, 0.80 * dx - 0.35 * dy + 0.30 * z);
                double lat = dy + 0.22 * dx; // bands follow the ring's tilt
                double band = 0.12 * std::sin(lat * 26 + 2.0 * Fbm(x / 40.0, y / 9.0, 41)) +
                              0.08 * Fbm(x / 12.0, y / 5.0, 43);
                // Grows steeply towards the edge of the disc, from 0 in the middle to 0.6, and is
                // switched off on the night side.
                double rim = std::pow(1.0 - z, 3) * 0.6 * (light > 0.05 ? 1 : 0);
                c.Set(x, y, Index(PlanetFirst, PlanetCount, light * 0.85 + band + rim));
            } else if (d2 <= 1.06) {
                // Thin atmosphere on the lit limb.
                double lit = (dx - dy) / std::sqrt(2.0 * d2);
                // The value is the cosine of the angle to the upper right, 1 there and 0 on the
                // other diagonal, so the haze stops before the dark side. It is about 3 pixels
                // wide, as the square root of 1.06 is 1.03.
                if (lit > 0.1) {
                    c.Set(x, y, Index(PlanetFirst, PlanetCount, 0.55 + 0.3 * lit));
                }
            }
            double front = ringAt(x, y, true);
            if (front >= 0) {
                c.Set(x, y, Index(RingFirst, RingCount, front + 0.1));
            }
        }
    }
    // A cruiser and two escorts making for the planet.
    DrawStarship(c, 150, 108, 1.2);
    // The position is where the nose sits at hull-top height. At scale 0.45 the hull spans columns
    // 96 to 144, with the exhaust behind it.
    DrawStarship(c, 96, 70, 0.45);
    DrawStarship(c, 230, 162, 0.55);
    return art;
}

// ---- the studio logo ----------------------------------------------------------

namespace {

// These blocks index the logo's own palette, so they may reuse numbers of the title palette. They
// are contiguous too, and end at 127 because a grey ramp takes 128 to 255.
constexpr int MoonFirst = 16, MoonCount = 32;
constexpr int RufousFirst = 48, RufousCount = 32;
constexpr int SlateFirst = 80, SlateCount = 16;
constexpr int LetterFirst = 96, LetterCount = 32;

// A 5x7 capital font for the studio's name.
const char* Glyph(char ch) {
    // Each string holds 7 rows of 5 characters, top row first, so dot (gx, gy) is at gy * 5 + gx
    // and every string must be 35 long. A letter without a case comes out blank, so a new name may
    // need new cases.
    switch (ch) {
    case 'K':
        return "X...XX..X.X.X..XX...X.X..X..X.X...X";
    case 'E':
        return "XXXXXX....X....XXXX.X....X....XXXXX";
    case 'S':
        return ".XXXXX....X.....XXX.....X....XXXXX.";
    case 'T':
        return "XXXXX..X....X....X....X....X....X..";
    case 'R':
        return "XXXX.X...XX...XXXXX.X.X..X..X.X...X";
    case 'L':
        return "X....X....X....X....X....X....XXXXX";
    case 'W':
        return "X...XX...XX...XX.X.XX.X.XXX.XXX...X";
    case 'A':
        return ".XXX.X...XX...XXXXXXX...XX...XX...X";
    case 'N':
        return "X...XXX..XX.X.XX..XXX...XX...XX...X";
    default:
        return "...................................";
    }
}

} // namespace

// Draws the moon, then the bird over it, then the name below, all into one 180x108 canvas. The
// bird is built as part numbers on a canvas of its own, so outline and shading can be worked out
// before its colours are copied over the moon.
LogoArt DrawLogo() {
    LogoArt art;
    Palette256& pal = art.Palette;
    for (std::size_t i = 0; i < 16; ++i) {
        pal[i] = GameColours[i];
    }
    Ramp(pal, MoonFirst, MoonCount, {{6, 4, 1}, {30, 22, 8}, {54, 46, 26}, {63, 60, 44}});
    Ramp(pal, RufousFirst, RufousCount, {{5, 2, 1}, {24, 10, 4}, {46, 24, 10}, {60, 40, 22}});
    Ramp(pal, SlateFirst, SlateCount, {{3, 4, 6}, {16, 19, 24}, {38, 42, 48}});
    Ramp(pal, LetterFirst, LetterCount, {{40, 14, 0}, {60, 36, 6}, {63, 56, 24}, {63, 63, 52}});
    Ramp(pal, 128, 128, {{0, 0, 0}, {32, 32, 32}, {63, 63, 63}});

    Canvas c(180, 108);
    // A waning crescent moon, lit from the left.
    const double mx = 90, my = 44, mr = 40;
    for (int y = 0; y < c.Height; ++y) {
        for (int x = 0; x < c.Width; ++x) {
            double dx = x - mx, dy = y - my;
            double d = std::sqrt(dx * dx + dy * dy);
            double sx = x - (mx + 17), sy = y - (my - 7);
            // Keeps points inside the moon's disc but outside a second disc of radius 37 centred
            // 17 to the right and 7 up, which leaves the crescent on the left.
            if (d <= mr && std::sqrt(sx * sx + sy * sy) > mr - 3) {
                double lit = 0.55 - 0.45 * dx / mr + 0.25 * (Fbm(x / 6.0, y / 6.0, 3) - 0.5);
                c.Set(x, y, Index(MoonFirst, MoonCount, lit));
            }
        }
    }
    // The kestrel hovering in front of it, facing us, wings raised, tail
    // fanned: a near wing drawn point by point and mirrored for the far one.
    Canvas bird(180, 108);
    const std::pair<int, int> wing[] = {
        {96, 40},  {106, 33}, {118, 26}, {130, 20}, {142, 15}, {152, 11}, {159, 9},  {156, 13},
        {150, 15}, {155, 17}, {147, 19}, {151, 22}, {142, 23}, {145, 26}, {136, 27}, {132, 30},
        {127, 31}, {124, 34}, {118, 35}, {115, 38}, {109, 41}, {104, 46}, {97, 50},
    };
    for (int side : {1, -1}) {
        std::vector<std::pair<int, int>> pts;
        for (auto [x, y] : wing) {
            // Mirrors about column 91, the middle of the body: the shoulder at 96 moves to 86 and
            // the wing tip at 159 to 23.
            pts.emplace_back(side > 0 ? x : 182 - x, y);
        }
        // Point 0 must stay the shoulder, since every triangle starts there. The bound leaves room
        // for i + 1; 23 points give 21 triangles.
        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            // A fan of triangles from the shoulder fills the outline.
            bird.FillPolygon({pts[0], pts[i], pts[i + 1]}, 1);
        }
    }
    // The last argument is a part number, not a colour. The switch below selects the shading by
    // it, with the tail's 5 handled by the default case.
    bird.FillEllipse(91, 48, 6, 11, 2);                                       // body
    bird.FillCircle(91, 35, 5, 3);                                            // head
    bird.FillPolygon({{87, 57}, {80, 80}, {91, 82}, {102, 80}, {95, 57}}, 5); // tail
    for (int y = 0; y < bird.Height; ++y) {
        for (int x = 0; x < bird.Width; ++x) {
            std::uint8_t part = bird.Get(x, y);
            if (part == 0) {
                continue;
            }
            // A pixel with an empty neighbour gets the dark outline colour instead of its shading,
            // which sets the bird off from the bright moon.
            bool edge = bird.Get(x - 1, y) == 0 || bird.Get(x + 1, y) == 0 ||
                        bird.Get(x, y - 1) == 0 || bird.Get(x, y + 1) == 0;
            std::uint8_t colour = 0;
            switch (part) {
            case 1: {
                // Rufous coverts near the body, slate flight feathers at the
                // tips, feather lines running out from the shoulder.
                double out = std::abs(x - 91) / 68.0;
                // Using the distance from column 91 gives both wings the same feather lines. A
                // line recurs every 3 / 40 of a radian and is dark for about a quarter of that.
                double angle = std::atan2(y - 45.0, std::abs(x - 91.0) + 0.5);
                double stripe = std::fmod(angle * 40 + 40, 3.0) < 0.7 ? -0.22 : 0;
                // Halving the coordinates as integers makes the spots 2x2 blocks, and the limit on
                // out keeps them to the inner half of the wing.
                double spots = Lattice(x / 2, y / 2, 9) < 0.15 && out < 0.5 ? -0.3 : 0;
                // The change to slate comes 43 pixels from the middle, as 0.62 * 68 is 42.16.
                if (out > 0.62) {
                    colour = Index(SlateFirst, SlateCount, 0.8 - out * 0.5 + stripe);
                } else {
                    colour = Index(RufousFirst, RufousCount, 0.85 - out * 0.5 + stripe + spots);
                }
                break;
            }
            case 2: {
                double spots = Lattice(x, y / 2, 12) < 0.18 ? -0.35 : 0;
                colour = Index(RufousFirst, RufousCount,
                               0.95 - (y - 37) / 45.0 - std::abs(x - 91) * 0.04 + spots);
                break;
            }
            case 3:
                colour = Index(SlateFirst, SlateCount, 0.9 - (y - 30) / 25.0);
                break;
            default: {
                // Rows 74 to 78 form the dark band and the rows below it the pale tip; above, the
                // tail darkens from 0.75 at row 57 to 0.35 at row 73.
                double t = y > 78 ? 0.95 : y > 73 ? 0.02 : 0.75 - (y - 57) / 40.0;
                colour =
                    y > 78 ? Index(MoonFirst, MoonCount, 0.7) : Index(RufousFirst, RufousCount, t);
                break;
            }
            }
            c.Set(x, y, edge ? static_cast<std::uint8_t>(RufousFirst + 1) : colour);
        }
    }
    // Eyes with the dark moustache marks below them, and the yellow beak.
    for (int ex : {89, 93}) {
        c.Set(ex, 34, 15);
        c.Set(ex, 35, SlateFirst + 1);
        // The marks step one pixel outwards from each eye, to columns 88 and 94.
        c.Set(ex + (ex < 91 ? -1 : 1), 37, SlateFirst + 1);
        c.Set(ex + (ex < 91 ? -1 : 1), 38, SlateFirst + 1);
    }
    c.Set(91, 36, Index(MoonFirst, MoonCount, 0.95));
    c.Set(91, 37, Index(MoonFirst, MoonCount, 0.6));
    // The studio's name, twice the size of the font, in a gold gradient.
    const std::string name = "KESTRELWANE";
    // Each letter takes 10 pixels plus a gap of 2, and the + 2 drops the gap after the last one.
    // Eleven letters give (180 - 132 + 2) / 2 = 25 pixels free on both sides.
    int x0 = (c.Width - static_cast<int>(name.size()) * 12 + 2) / 2;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char* g = Glyph(name[i]);
        for (int gy = 0; gy < 7; ++gy) {
            for (int gx = 0; gx < 5; ++gx) {
                if (g[gy * 5 + gx] != 'X') {
                    continue;
                }
                for (int sy = 0; sy < 2; ++sy) {
                    for (int sx = 0; sx < 2; ++sx) {
                        int x = x0 + static_cast<int>(i) * 12 + gx * 2 + sx;
                        int y = 91 + gy * 2 + sy;
                        // The gradient runs over the 14 doubled rows, from entry 127 at the top to
                        // 98 at the bottom.
                        c.Set(x, y, Index(LetterFirst, LetterCount, 1.0 - (gy * 2 + sy) / 14.0));
                        // Puts a shadow of colour 4 to the lower right, but only on empty pixels,
                        // so letter dots already drawn survive. Dots drawn later simply replace
                        // the shadow.
                        c.Set(x + 1, y + 1,
                              c.Get(x + 1, y + 1) ? c.Get(x + 1, y + 1)
                                                  : static_cast<std::uint8_t>(4));
                    }
                }
            }
        }
    }
    art.Picture = c;
    return art;
}
