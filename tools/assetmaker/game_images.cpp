// The small pictures of the game screen, drawn in the 16 colours of the game.
// Colour 6 is never used: the input wait cycles that palette entry at every
// clock tick to flash the selected ship.
#include "pictures.h"

#include <cmath>
#include <cstdint>

const std::array<std::array<std::uint8_t, 3>, 16> GameColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

namespace {

constexpr std::uint8_t Black = 0, Blue = 1, Cyan = 3, Red = 4, Magenta = 5, LightGrey = 7,
                       DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
                       LightMagenta = 13, Yellow = 14, White = 15;

constexpr std::uint8_t PlayerColours[4] = {10, 12, 13, 11};

// A repeatable pseudo-random value 0..1 for a pixel, so the pictures come out
// the same at every build.
double Hash(int x, int y, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

// ---- map pictures -------------------------------------------------------

// A space hole: a dark eye inside two spiral arms that wind inwards.
Canvas HoleImage() {
    Canvas c(11, 11);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            double dx = x - 5, dy = y - 5;
            double r = std::sqrt(dx * dx + dy * dy);
            double arm = std::cos(2 * std::atan2(dy, dx) - 1.6 * r);
            if (r < 1.6 || r > 5.6) {
                continue;
            }
            if (arm > 0.35) {
                c.Set(x, y, r < 2.8 ? LightMagenta : r < 4.2 ? Magenta : LightBlue);
            } else if (arm > -0.3 || r > 4.6) {
                c.Set(x, y, Blue);
            }
        }
    }
    return c;
}

Canvas HitImage() {
    Canvas c(18, 14);
    c.Art(0, 0,
          {
              ".........E........",
              "...C.....E.....C..",
              "....C....E....C...",
              ".....E...E...E....",
              "......E.EEE.E.....",
              ".......EFFFE......",
              "...C..EFFFFFE..C..",
              "EEEEEEEFFFFFEEEEEE",
              "...C..EFFFFFE..C..",
              ".......EFFFE......",
              "......E.EEE.E.....",
              ".....E...E...E....",
              "....C....E....C...",
              "...C.....E.....C..",
          });
    return c;
}

// The markers are 20x20 with the marked point at (10, 10). Mining and
// destination markers are often put on the same point in XOR, so they share
// no pixel.
Canvas MiningMarker() {
    Canvas c(20, 20);
    c.Circle(10, 10, 9, LightGreen);
    return c;
}

Canvas DestMarker() {
    Canvas c(20, 20);
    c.Line(10, 2, 10, 6, LightGreen);
    c.Line(10, 14, 10, 18, LightGreen);
    c.Line(2, 10, 6, 10, LightGreen);
    c.Line(14, 10, 18, 10, LightGreen);
    c.Set(10, 10, LightGreen);
    return c;
}

Canvas BaseMarker() {
    Canvas c(20, 20);
    for (auto [x, y, dx, dy] :
         {std::array{1, 1, 1, 1}, {19, 1, -1, 1}, {1, 19, 1, -1}, {19, 19, -1, -1}}) {
        c.Line(x, y, x + 4 * dx, y, LightGreen);
        c.Line(x, y, x, y + 4 * dy, LightGreen);
    }
    c.Rect(8, 8, 12, 12, LightGreen);
    return c;
}

Canvas TorpMarker() {
    Canvas c(20, 20);
    c.Line(3, 3, 7, 7, Red);
    c.Line(17, 3, 13, 7, Red);
    c.Line(3, 17, 7, 13, Red);
    c.Line(17, 17, 13, 13, Red);
    c.Circle(10, 10, 3, LightRed);
    return c;
}

Canvas StarImage() {
    Canvas c(17, 17);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 17; ++x) {
            int dx = x - 8;
            int dy = y - 8;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d <= 1.5) {
                c.Set(x, y, White);
            } else if (d <= 2.3) {
                c.Set(x, y, Hash(x, y, 5) < 0.5 ? White : Yellow);
            } else if (d <= 3.3) {
                c.Set(x, y, Yellow);
            } else if (d <= 4.1) {
                c.Set(x, y, Red);
            }
        }
    }
    // The long rays along the axes, dimmer as they go.
    const std::uint8_t ray[] = {Yellow, Yellow, LightGrey, LightGrey, DarkGrey};
    for (int i = 0; i < 5; ++i) {
        c.Set(8 - 4 - i, 8, ray[i]);
        c.Set(8 + 4 + i, 8, ray[i]);
        c.Set(8, 8 - 4 - i, ray[i]);
        c.Set(8, 8 + 4 + i, ray[i]);
    }
    for (int i = 3; i <= 4; ++i) {
        std::uint8_t glint = i == 3 ? LightGrey : DarkGrey;
        c.Set(8 - i, 8 - i, glint);
        c.Set(8 + i, 8 - i, glint);
        c.Set(8 - i, 8 + i, glint);
        c.Set(8 + i, 8 + i, glint);
    }
    return c;
}

// Ships on the zoomed map: 16 wide with the ship centred on column 8 (the
// cell's centre); the picture's top row is one pixel above the cell's centre
// line, so it hangs in the lower half of the cell. Nose to the left, as in the
// side view. p is the player colour, d the dark player colour.
Canvas ShipImage(int player, int sizeClass) {
    std::uint8_t p = PlayerColours[player];
    std::uint8_t d = static_cast<std::uint8_t>(p - 8);
    std::initializer_list<std::pair<char, std::uint8_t>> map = {{'p', p}, {'d', d}};
    switch (sizeClass) {
    case 0: {
        Canvas c(16, 3);
        c.Art(0, 0, {"......ppd.......", ".....Fppp7C.....", "......ppd......."}, map);
        return c;
    }
    case 1: {
        Canvas c(16, 4);
        c.Art(0, 0,
              {".......dd.......", "....Fpppppd.....", ".....pppp7C.....", ".......dd......."},
              map);
        return c;
    }
    case 2: {
        Canvas c(16, 5);
        c.Art(0, 0,
              {
                  "........dd......",
                  "....ppppppd.....",
                  "...FpFpppp7EC...",
                  "....ppppppd.....",
                  "........dd......",
              },
              map);
        return c;
    }
    case 3: {
        Canvas c(16, 6);
        c.Art(0, 0,
              {
                  ".........dd.....",
                  "....dppppppd....",
                  "..FppFppppp7EC..",
                  "...pppppppp7C...",
                  "....dppppppd....",
                  ".........dd.....",
              },
              map);
        return c;
    }
    case 4: {
        Canvas c(16, 7);
        c.Art(0, 0,
              {
                  "........ddd.....",
                  ".....pppppppd...",
                  "...pp7ppp7ppd...",
                  ".FppFFpppppp7EC.",
                  "...pp7ppp7ppd...",
                  ".....pppppppd...",
                  "........ddd.....",
              },
              map);
        return c;
    }
    case 5: {
        Canvas c(16, 8);
        c.Art(0, 0,
              {
                  "........dddd....",
                  "......pppppppd..",
                  "...ppp7pp7pppd..",
                  "Fpp7FFppppppp7EC",
                  "..ppppppppppp7C.",
                  "...ppp7pp7pppd..",
                  "......pppppppd..",
                  "........dddd....",
              },
              map);
        return c;
    }
    default: {
        Canvas c(16, 8);
        c.Art(0, 0,
              {
                  ".......ddddd....",
                  "....pppppppppd..",
                  "..pppp7p7p7ppd..",
                  "FppFFFpppppppp7E",
                  "Fpppppppppppp7EC",
                  "..pppp7p7p7ppd..",
                  "....pppppppppd..",
                  ".......ddddd....",
              },
              map);
        return c;
    }
    }
}

Canvas StarBaseImage(int player) {
    std::uint8_t p = PlayerColours[player];
    std::uint8_t d = static_cast<std::uint8_t>(p - 8);
    Canvas c(11, 11);
    c.Art(0, 0,
          {
              "....ppp....",
              "..pp.d.pp..",
              ".p...d...p.",
              ".p..d7d..p.",
              "p..d7F7d..p",
              "pdd7FFF7ddp",
              "p..d7F7d..p",
              ".p..d7d..p.",
              ".p...d...p.",
              "..pp.d.pp..",
              "....ppp....",
          },
          {{'p', p}, {'d', d}});
    return c;
}

// A fireball 33 pixels across around (16, 16), with a ragged rim and sparks.
Canvas BlastImage() {
    Canvas c(33, 33);
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 33; ++x) {
            double dx = x - 16;
            double dy = y - 16;
            double d = std::sqrt(dx * dx + dy * dy);
            double a = std::atan2(dy, dx);
            double rim = 12.5 + 2.0 * std::sin(7 * a) + 1.3 * std::sin(11 * a + 1.0) +
                         1.5 * (Hash(static_cast<int>((a + 4) * 9), 0, 3) - 0.5);
            double n = Hash(x, y, 38);
            if (d <= 3.2) {
                c.Set(x, y, White);
            } else if (d <= rim * 0.45 + n * 1.2) {
                c.Set(x, y, n < 0.3 ? White : Yellow);
            } else if (d <= rim * 0.75 + n * 1.5) {
                c.Set(x, y, n < 0.25 ? Yellow : LightRed);
            } else if (d <= rim) {
                c.Set(x, y, n < 0.3 ? LightRed : Red);
            } else if (d <= 16.2 && n < 0.07) {
                c.Set(x, y, n < 0.03 ? Yellow : LightRed);
            }
        }
    }
    return c;
}

Canvas TorpedoImage() {
    Canvas c(5, 5);
    c.Art(0, 0, {"..C..", ".CEC.", "CEFEC", ".CEC.", "..C.."});
    return c;
}

Canvas MineImage() {
    Canvas c(3, 3);
    c.Art(0, 0, {"C.C", ".F.", "C.C"});
    return c;
}

// ---- the ship side view ---------------------------------------------------
//
// Every piece is 32x31 and drawn with its top 15 pixels above the ship's
// centre line (row 15). The hull runs through rows 9..21 at both edges of
// every piece, so any pods joined in any order give one unbroken ship.

constexpr int PodW = 32, PodH = 31;
constexpr int HullTop = 9, HullBottom = 21;

std::uint8_t HullShade(int row) {
    static const std::uint8_t shade[] = {DarkGrey,  LightGrey, White,     White,     LightGrey,
                                         LightGrey, LightGrey, LightGrey, LightGrey, DarkGrey,
                                         DarkGrey,  DarkGrey,  Blue};
    return shade[row - HullTop];
}

void Hull(Canvas& c, int x1 = 0, int x2 = PodW - 1) {
    for (int y = HullTop; y <= HullBottom; ++y) {
        c.Line(x1, y, x2, y, HullShade(y));
    }
}

// The panel joint at the left edge of a piece.
void Seam(Canvas& c) {
    c.Line(0, HullTop + 1, 0, HullBottom - 1, DarkGrey);
    c.Set(1, HullTop + 2, White);
}

Canvas PodBase() {
    Canvas c(PodW, PodH);
    Hull(c);
    Seam(c);
    return c;
}

Canvas CargoPod() {
    Canvas c = PodBase();
    // A container clamped to the hull, taller than the hull itself.
    c.FillRect(3, 5, 28, 25, DarkGrey);
    c.FillRect(4, 6, 27, 24, LightGrey);
    c.Line(4, 6, 27, 6, White);
    c.Line(4, 6, 4, 24, White);
    c.Line(5, 24, 27, 24, DarkGrey);
    for (int x = 9; x <= 24; x += 5) {
        c.Line(x, 7, x, 23, DarkGrey);
        c.Line(x + 1, 7, x + 1, 23, White);
    }
    // Hazard band, the loading hatch and its lamp.
    for (int x = 5; x <= 26; ++x) {
        c.Set(x, 21, ((x / 2) % 2) ? Yellow : Black);
        c.Set(x, 22, ((x / 2 + 1) % 2) ? Yellow : Black);
    }
    c.FillRect(12, 10, 19, 17, DarkGrey);
    c.Rect(12, 10, 19, 17, Blue);
    c.Line(13, 13, 18, 13, LightGrey);
    c.Line(13, 14, 18, 14, Black);
    c.Set(21, 9, LightGreen);
    return c;
}

Canvas LaserPod() {
    Canvas c = PodBase();
    // Turret dome on the back, the emitter pointing forward (left).
    c.FillEllipse(19, 8, 6, 3, LightGrey);
    c.Line(14, 6, 23, 6, White);
    c.Line(14, 10, 24, 10, DarkGrey);
    c.FillRect(2, 6, 14, 7, DarkGrey);
    c.Line(2, 6, 14, 6, LightGrey);
    c.Line(3, 7, 13, 7, LightRed);
    c.Set(1, 6, White);
    c.Set(1, 7, LightRed);
    c.Set(0, 6, LightRed);
    for (int x = 6; x <= 12; x += 3) {
        c.Set(x, 5, DarkGrey);
        c.Set(x, 8, DarkGrey);
    }
    c.FillCircle(19, 7, 1, Red);
    c.Set(19, 7, LightRed);
    // A second, smaller emitter under the hull.
    c.FillRect(6, 22, 20, 23, DarkGrey);
    c.Line(4, 23, 18, 23, LightRed);
    c.Set(3, 23, White);
    return c;
}

void Missile(Canvas& c, int x, int y) {
    // Nose to the left: warhead, body, fins.
    c.Set(x, y, LightBlue);
    c.Line(x + 1, y - 1, x + 1, y + 1, LightBlue);
    c.Line(x + 2, y - 1, x + 9, y - 1, White);
    c.Line(x + 2, y, x + 9, y, LightGrey);
    c.Line(x + 2, y + 1, x + 9, y + 1, DarkGrey);
    c.Line(x + 9, y - 2, x + 11, y - 2, DarkGrey);
    c.Line(x + 9, y + 2, x + 11, y + 2, DarkGrey);
    c.Line(x + 10, y - 1, x + 10, y + 1, LightRed);
}

Canvas MissilePod() {
    Canvas c = PodBase();
    // Launch rails above and below with two missiles each.
    c.FillRect(4, 7, 27, 8, DarkGrey);
    c.FillRect(4, 22, 27, 23, DarkGrey);
    Missile(c, 3, 4);
    Missile(c, 16, 4);
    Missile(c, 3, 26);
    Missile(c, 16, 26);
    c.Line(2, 15, 29, 15, Blue);
    c.Line(2, 14, 29, 14, LightBlue);
    return c;
}

Canvas PlasmaPod() {
    Canvas c = PodBase();
    // A heavy projector with a glowing plasma chamber.
    c.FillRect(3, 4, 24, 8, DarkGrey);
    c.Line(3, 4, 24, 4, LightGrey);
    c.FillCircle(20, 6, 4, DarkGrey);
    c.FillCircle(20, 6, 3, Yellow);
    c.FillCircle(20, 6, 1, White);
    c.Circle(20, 6, 4, LightGrey);
    for (int x = 4; x <= 14; x += 2) {
        c.Line(x, 5, x, 7, Yellow);
    }
    c.Line(0, 6, 3, 6, Yellow);
    c.Set(0, 5, White);
    c.Set(0, 7, White);
    // Power conduits down to the hull.
    c.Line(18, 11, 18, 19, Yellow);
    c.Line(22, 11, 22, 19, Yellow);
    c.Line(19, 12, 21, 12, DarkGrey);
    c.Line(19, 18, 21, 18, DarkGrey);
    return c;
}

// The nose: a cone from the tip at (0, 15) to the full hull at the right edge.
Canvas NoseBase() {
    Canvas c(PodW, PodH);
    for (int x = 0; x < PodW; ++x) {
        double t = x / 31.0;
        int top = 15 - static_cast<int>(std::lround(6.0 * std::sqrt(t)));
        int bottom = 15 + static_cast<int>(std::lround(6.0 * std::sqrt(t)));
        for (int y = top; y <= bottom; ++y) {
            // Rows follow the hull's shading, squeezed towards the tip.
            int hullRow = HullTop + (y - top) * (HullBottom - HullTop) / std::max(1, bottom - top);
            c.Set(x, y, HullShade(hullRow));
        }
        c.Set(x, top, DarkGrey);
    }
    return c;
}

Canvas HumanNose() {
    Canvas c = NoseBase();
    c.Set(0, 15, White);
    // The bridge canopy.
    c.FillEllipse(21, 9, 7, 3, DarkGrey);
    c.FillEllipse(21, 9, 6, 2, Cyan);
    c.Line(16, 8, 24, 8, LightCyan);
    c.Line(17, 7, 21, 7, White);
    c.Line(15, 11, 27, 11, DarkGrey);
    // Cabin windows along the hull.
    for (int x = 14; x <= 28; x += 4) {
        c.Set(x, 15, LightCyan);
        c.Set(x + 1, 15, Cyan);
    }
    c.Line(4, 17, 30, 17, Blue);
    return c;
}

Canvas RobotNose() {
    Canvas c = NoseBase();
    c.Recolour(White, LightGrey);
    c.Set(0, 15, LightRed);
    // A sensor eye and a cooling grille instead of windows.
    c.FillEllipse(20, 13, 4, 3, DarkGrey);
    c.FillEllipse(20, 13, 3, 2, Red);
    c.FillEllipse(19, 13, 1, 1, LightRed);
    c.Set(18, 12, White);
    for (int x = 11; x <= 28; x += 2) {
        c.Line(x, 18, x, 19, Black);
    }
    c.Line(24, 9, 30, 3, DarkGrey);
    c.Set(30, 2, LightRed);
    c.Set(29, 3, LightGrey);
    return c;
}

// Tails leave columns 23..31 of the exhaust rows black for the booster flame,
// which is laid over them with OR.
Canvas Tail(bool type2) {
    Canvas c(PodW, PodH);
    Hull(c, 0, 13);
    Seam(c);
    if (!type2) {
        // A conventional bell nozzle between two swept fins.
        c.FillPolygon({{2, 9}, {12, 9}, {18, 2}, {14, 2}}, DarkGrey);
        c.Line(3, 9, 14, 2, LightGrey);
        c.FillPolygon({{2, 22}, {12, 22}, {18, 29}, {14, 29}}, DarkGrey);
        c.Line(3, 22, 14, 29, Blue);
        for (int x = 14; x <= 22; ++x) {
            int half = 3 + (x - 14) * 3 / 8;
            c.Line(x, 15 - half, x, 15 + half, x < 16 ? LightGrey : DarkGrey);
            c.Set(x, 15 - half, White);
            c.Set(x, 15 + half, Blue);
        }
        c.Line(22, 10, 22, 20, Red);
        c.Line(21, 12, 21, 18, LightRed);
    } else {
        // An ion drive: a glowing ring and two nozzles, with longer fins.
        c.FillPolygon({{0, 9}, {14, 9}, {22, 0}, {16, 0}}, DarkGrey);
        c.Line(1, 9, 16, 0, LightGrey);
        c.Line(14, 9, 22, 0, Blue);
        c.FillPolygon({{0, 22}, {14, 22}, {22, 31}, {16, 31}}, DarkGrey);
        c.Line(1, 22, 16, 31, Blue);
        c.FillRect(13, 7, 15, 23, LightBlue);
        c.Line(13, 7, 13, 23, White);
        c.Line(15, 7, 15, 23, Blue);
        for (int y : {12, 18}) {
            c.FillRect(16, y - 2, 21, y + 2, DarkGrey);
            c.Line(16, y - 2, 21, y - 2, LightGrey);
            c.Line(22, y - 3, 22, y + 3, LightGrey);
            c.Line(21, y - 1, 21, y + 1, LightBlue);
            c.Set(22, y, LightCyan);
        }
    }
    return c;
}

Canvas BoosterFlame() {
    Canvas c(PodW, PodH);
    for (int y = 9; y <= 21; ++y) {
        for (int x = 23; x < PodW; ++x) {
            double t = (x - 23) / 8.0; // 0 at the nozzle, 1 at the far end
            double half = 5.5 * (1.0 - t * t * 0.85) + (Hash(x, y, 7) - 0.5) * 1.5;
            double dy = std::abs(y - 15);
            if (dy > half) {
                continue;
            }
            double core = dy / std::max(half, 0.5);
            std::uint8_t colour = core < 0.3 && t < 0.5   ? White
                                  : core < 0.6 && t < 0.8 ? Yellow
                                  : core < 0.85           ? LightRed
                                                          : Red;
            c.Set(x, y, colour);
        }
    }
    return c;
}

Canvas ArmourPod() {
    Canvas c(PodW, PodH);
    Hull(c);
    // Overlapping slabs of plating over and under the hull.
    for (int x = 1; x < PodW; x += 10) {
        c.FillRect(x, 6, x + 9, 24, DarkGrey);
        c.FillRect(x + 1, 7, x + 8, 23, LightGrey);
        c.Line(x + 1, 7, x + 8, 7, White);
        c.Line(x + 1, 7, x + 1, 23, White);
        c.Line(x + 2, 23, x + 8, 23, DarkGrey);
        c.Line(x + 1, 15, x + 8, 15, DarkGrey);
        for (int y : {9, 13, 17, 21}) {
            c.Set(x + 3, y, DarkGrey);
            c.Set(x + 7, y, DarkGrey);
        }
    }
    Seam(c);
    return c;
}

Canvas SensorPod() {
    Canvas c = PodBase();
    // A dish on a mast, looking up and forward.
    c.Line(16, 8, 16, 4, DarkGrey);
    c.Line(17, 8, 17, 5, LightGrey);
    c.Art(6, 0,
          {
              "7.............7",
              "F7...........78",
              ".F77.......778.",
              "..FF7777777888.",
              "....FF77788....",
          });
    c.Line(13, 1, 16, 3, LightGrey);
    c.Set(13, 0, LightRed);
    // Small sensor bulbs under the hull.
    for (int x = 6; x <= 26; x += 10) {
        c.FillEllipse(x, 23, 2, 1, DarkGrey);
        c.Set(x, 23, LightGreen);
    }
    return c;
}

Canvas StealthPod() {
    Canvas c(PodW, PodH);
    // Faceted, dark panels that break up the hull's outline.
    for (int y = HullTop; y <= HullBottom; ++y) {
        for (int x = 0; x < PodW; ++x) {
            int facet = ((x + (y < 15 ? y : 30 - y)) / 8) % 2;
            c.Set(x, y, facet ? DarkGrey : Black);
        }
    }
    c.FillPolygon({{2, 9}, {16, 5}, {30, 9}}, DarkGrey);
    c.FillPolygon({{2, 21}, {16, 25}, {30, 21}}, Black);
    c.Line(0, HullTop, 31, HullTop, Blue);
    c.Line(2, 9, 16, 5, LightBlue);
    c.Line(16, 5, 30, 9, Blue);
    c.Line(2, 21, 16, 25, Blue);
    c.Line(0, HullBottom, 31, HullBottom, Blue);
    for (int x = 4; x < PodW; x += 8) {
        c.Line(x, 10, x + 4, 20, Blue);
    }
    c.Set(9, 13, LightBlue);
    c.Set(25, 17, LightBlue);
    return c;
}

Canvas BombPod() {
    Canvas c = PodBase();
    // Warning chevrons on the hull and a bomb slung underneath.
    for (int x = 2; x < 30; ++x) {
        for (int y = 11; y <= 13; ++y) {
            c.Set(x, y, ((x + y) / 2) % 2 ? Yellow : Black);
        }
    }
    c.FillRect(12, 22, 14, 23, DarkGrey);
    c.FillRect(20, 22, 22, 23, DarkGrey);
    c.FillEllipse(16, 26, 10, 3, DarkGrey);
    c.FillEllipse(16, 26, 9, 2, LightGrey);
    c.Line(9, 25, 23, 25, White);
    c.Line(12, 24, 12, 28, Red);
    c.Line(13, 24, 13, 28, LightRed);
    c.FillPolygon({{25, 23}, {30, 22}, {30, 30}, {25, 29}}, DarkGrey);
    c.Set(6, 26, LightRed);
    return c;
}

Canvas TargeterPod() {
    Canvas c = PodBase();
    // A scope ball with its aiming reticle.
    c.Line(15, 9, 15, 7, DarkGrey);
    c.FillCircle(15, 4, 4, DarkGrey);
    c.FillCircle(15, 4, 3, LightGrey);
    c.FillCircle(13, 4, 2, Red);
    c.Set(12, 3, White);
    c.Set(13, 4, LightRed);
    c.Line(3, 4, 8, 4, LightRed);
    c.Line(22, 4, 27, 4, LightRed);
    c.Line(15, 0, 15, 0, LightRed);
    // Reticle painted on the hull flank.
    c.Circle(24, 16, 3, Red);
    c.Line(19, 16, 29, 16, LightRed);
    c.Line(24, 11, 24, 21, LightRed);
    return c;
}

Canvas EcmPod() {
    Canvas c = PodBase();
    // Masts above and below with jamming discharges.
    c.Line(10, 9, 10, 2, DarkGrey);
    c.Line(11, 9, 11, 3, LightGrey);
    c.Line(22, 9, 22, 4, DarkGrey);
    c.Line(23, 9, 23, 5, LightGrey);
    c.Line(8, 3, 13, 3, LightGrey);
    c.Line(20, 5, 25, 5, LightGrey);
    c.Art(12, 0, {"D.....D", ".D...D.", "..D.D..", "...D..."});
    c.Art(2, 1, {"D.D", ".D.", "D.D"});
    c.Line(16, 22, 16, 27, DarkGrey);
    c.Line(13, 27, 19, 27, LightGrey);
    c.Art(20, 25, {"5.D.5", ".D.D.", "D...D"});
    for (int x = 3; x <= 29; x += 4) {
        c.Set(x, 15, LightMagenta);
        c.Set(x + 1, 15, Magenta);
    }
    return c;
}

Canvas DamagedPod() {
    Canvas c = PodBase();
    // Torn plating, scorch marks, an open breach and sparks.
    for (int y = HullTop; y <= HullBottom; ++y) {
        for (int x = 0; x < PodW; ++x) {
            double h = Hash(x, y, 14);
            double dx = x - 15.5;
            double dy = (y - 15) * 1.6;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d < 4.5 + h * 2) {
                c.Set(x, y, Black);
            } else if (d < 8 + h * 3) {
                c.Set(x, y, h < 0.5 ? DarkGrey : Red);
            } else if (h < 0.12) {
                c.Set(x, y, DarkGrey);
            }
        }
    }
    c.Line(6, 9, 11, 5, LightGrey);
    c.Line(11, 5, 13, 8, DarkGrey);
    c.Line(21, 21, 25, 26, LightGrey);
    c.Line(25, 26, 27, 23, DarkGrey);
    c.Set(15, 14, Yellow);
    c.Set(17, 16, Yellow);
    c.Set(14, 17, LightRed);
    c.Set(18, 4, Yellow);
    c.Set(20, 2, White);
    c.Set(9, 27, Yellow);
    return c;
}

Canvas ThrusterPod() {
    Canvas c = PodBase();
    // Manoeuvring vents firing up and down.
    for (int x : {7, 21}) {
        c.FillRect(x - 2, 6, x + 2, 8, DarkGrey);
        c.Line(x - 2, 6, x + 2, 6, LightGrey);
        c.FillRect(x - 2, 22, x + 2, 24, DarkGrey);
        c.Line(x - 2, 24, x + 2, 24, Blue);
        c.Art(x - 2, 1, {"..B..", ".B9B.", ".BFB.", "..F.."});
        c.Art(x - 2, 25, {"..F..", ".BFB.", ".B9B.", "..B.."});
    }
    c.Line(2, 15, 29, 15, DarkGrey);
    return c;
}

Canvas CloakPod() {
    Canvas c = PodBase();
    // A field emitter ring with the shimmer of the cloak around it.
    c.FillRect(12, 6, 19, 24, DarkGrey);
    c.FillRect(13, 7, 18, 23, Magenta);
    c.Line(13, 7, 13, 23, LightMagenta);
    c.Line(15, 7, 15, 23, White);
    c.Line(18, 7, 18, 23, Blue);
    for (int i = 0; i < 4; ++i) {
        int r = 6 + 3 * i;
        std::uint8_t shimmer = i % 2 ? LightCyan : LightMagenta;
        for (int a = 0; a < 24; ++a) {
            if ((a + i) % 3 == 0) {
                continue;
            }
            double ang = a * 3.14159265 / 12;
            int x = 15 + static_cast<int>(std::lround(r * 1.1 * std::cos(ang)));
            int y = 15 + static_cast<int>(std::lround(r * 0.9 * std::sin(ang)));
            if (c.Get(x, y) == Black) {
                c.Set(x, y, shimmer);
            }
        }
    }
    return c;
}

void SeaMine(Canvas& c, int x, int y) {
    c.FillCircle(x, y, 2, Red);
    c.Set(x - 1, y - 1, LightRed);
    c.Set(x, y - 4, DarkGrey);
    c.Set(x, y + 4, DarkGrey);
    c.Set(x - 4, y, DarkGrey);
    c.Set(x + 4, y, DarkGrey);
    c.Set(x, y - 3, LightGrey);
    c.Set(x, y + 3, LightGrey);
    c.Set(x - 3, y, LightGrey);
    c.Set(x + 3, y, LightGrey);
    c.Set(x - 3, y - 3, LightGrey);
    c.Set(x + 3, y - 3, LightGrey);
    c.Set(x - 3, y + 3, LightGrey);
    c.Set(x + 3, y + 3, LightGrey);
}

Canvas MineLayerPod() {
    Canvas c = PodBase();
    // A chute under the hull, one mine leaving it, racks of mines above.
    c.FillRect(17, 21, 27, 23, DarkGrey);
    c.Line(17, 24, 17, 25, DarkGrey);
    c.Line(27, 24, 27, 25, DarkGrey);
    SeaMine(c, 22, 27);
    c.FillRect(3, 7, 20, 8, DarkGrey);
    SeaMine(c, 6, 4);
    SeaMine(c, 15, 4);
    c.Line(3, 16, 14, 16, Red);
    c.Line(3, 17, 14, 17, LightRed);
    return c;
}

void Torpedo(Canvas& c, int x, int y) {
    c.Set(x, y, Yellow);
    c.Line(x + 1, y - 1, x + 1, y + 1, Yellow);
    c.Line(x + 2, y - 1, x + 7, y - 1, White);
    c.Line(x + 2, y, x + 7, y, LightGrey);
    c.Line(x + 2, y + 1, x + 7, y + 1, DarkGrey);
    c.Line(x + 8, y - 1, x + 8, y + 1, Red);
}

Canvas TorpedoPod() {
    Canvas c = PodBase();
    // A launch tube along the belly, a torpedo in its open mouth.
    c.FillRect(0, 20, 29, 26, DarkGrey);
    c.Line(0, 20, 29, 20, LightGrey);
    c.Line(0, 26, 29, 26, Blue);
    c.FillRect(0, 22, 3, 25, Black);
    c.Line(4, 22, 4, 25, White);
    Torpedo(c, 1, 23);
    for (int x = 10; x <= 26; x += 8) {
        c.Line(x, 21, x, 25, LightGrey);
    }
    c.FillRect(6, 5, 24, 8, DarkGrey);
    c.Line(6, 5, 24, 5, LightGrey);
    c.Art(9, 6, {"E.E.E.E.E.E", ".E.E.E.E.E."});
    return c;
}

Canvas JumpPod() {
    Canvas c = PodBase();
    // The jump coil: a violet torus around the hull.
    c.FillEllipse(16, 15, 7, 14, Magenta);
    c.FillEllipse(16, 15, 5, 11, Black);
    c.FillEllipse(16, 15, 4, 10, LightMagenta);
    c.FillEllipse(16, 15, 2, 7, White);
    c.FillRect(9, HullTop, 10, HullBottom, LightGrey);
    c.FillRect(22, HullTop, 23, HullBottom, DarkGrey);
    for (int y = 2; y <= 28; y += 4) {
        c.Set(8, y, LightMagenta);
        c.Set(24, y + 2, LightMagenta);
    }
    c.Set(16, 0, White);
    c.Set(16, 30, Magenta);
    return c;
}

Canvas LoaderPod() {
    Canvas c = PodBase();
    // The magazine: torpedoes waiting behind a window, a feed arm below.
    c.FillRect(3, 3, 28, 10, DarkGrey);
    c.Line(3, 3, 28, 3, LightGrey);
    c.FillRect(4, 4, 27, 9, Black);
    Torpedo(c, 5, 5);
    Torpedo(c, 17, 5);
    Torpedo(c, 11, 8);
    c.Line(9, 21, 9, 25, DarkGrey);
    c.Line(9, 25, 20, 25, DarkGrey);
    c.Line(20, 25, 20, 23, LightGrey);
    c.Art(18, 22, {"7.7", "777"});
    for (int x = 3; x <= 28; x += 5) {
        c.Set(x, 16, Yellow);
    }
    return c;
}

Canvas ViperPod() {
    Canvas c = PodBase();
    // A docking cradle with an anti-torpedo fighter on it.
    c.FillRect(10, 7, 12, 8, DarkGrey);
    c.FillRect(20, 7, 22, 8, DarkGrey);
    c.Art(3, 0,
          {
              "..............88..........",
              ".............8778.........",
              "....77777777777777778.....",
              "..B99777777777777777777C..",
              ".BF9777777777777777777EC..",
              "....88888888888888888.....",
              ".............8888.........",
          });
    c.Line(24, 21, 29, 26, DarkGrey);
    c.Set(29, 26, LightBlue);
    return c;
}

Canvas SparePod() {
    Canvas c = PodBase();
    // A plain crew section with a row of portholes.
    for (int x = 4; x <= 28; x += 6) {
        c.FillCircle(x, 15, 1, DarkGrey);
        c.Set(x, 15, LightCyan);
    }
    return c;
}

// ---- the base scene -------------------------------------------------------

// A starbase of the player's corporation: a hub, its habitat ring seen at an
// angle, solar wings and a docked ship. 56x40 on black.
Canvas BaseSceneImage() {
    Canvas c(56, 40);
    // Solar wings behind everything.
    for (int side : {-1, 1}) {
        int x0 = side < 0 ? 1 : 40;
        c.Line(side < 0 ? 15 : 40, 20, side < 0 ? 20 : 35, 20, DarkGrey);
        c.FillRect(x0, 14, x0 + 14, 26, Blue);
        for (int x = x0; x <= x0 + 14; x += 3) {
            c.Line(x, 14, x, 26, LightBlue);
        }
        c.Line(x0, 20, x0 + 14, 20, DarkGrey);
        c.Rect(x0, 14, x0 + 14, 26, LightGrey);
    }
    // The far half of the ring.
    for (int a = 0; a < 180; ++a) {
        double ang = a * 3.14159265 / 180.0 + 3.14159265;
        int x = 28 + static_cast<int>(std::lround(17 * std::cos(ang)));
        int y = 20 + static_cast<int>(std::lround(6 * std::sin(ang)));
        c.Set(x, y, DarkGrey);
        c.Set(x, y - 1, LightGrey);
    }
    // Hub and spire.
    c.Line(28, 0, 28, 8, LightGrey);
    c.Set(28, 0, LightRed);
    c.Line(27, 3, 29, 3, DarkGrey);
    c.FillCircle(28, 20, 9, DarkGrey);
    c.FillCircle(28, 20, 8, LightGrey);
    c.FillCircle(26, 17, 4, White);
    c.FillCircle(30, 23, 5, DarkGrey);
    c.FillCircle(28, 20, 5, LightGrey);
    c.FillCircle(27, 18, 2, White);
    c.Line(20, 20, 36, 20, DarkGrey);
    for (int x = 22; x <= 34; x += 3) {
        c.Set(x, 21, Yellow);
    }
    c.Line(28, 29, 28, 37, DarkGrey);
    c.FillRect(26, 36, 30, 38, LightGrey);
    c.Set(28, 39, LightGreen);
    // The near half of the ring, in front of the hub.
    for (int a = 0; a <= 180; ++a) {
        double ang = a * 3.14159265 / 180.0;
        int x = 28 + static_cast<int>(std::lround(17 * std::cos(ang)));
        int y = 20 + static_cast<int>(std::lround(6 * std::sin(ang)));
        c.Set(x, y, LightGrey);
        c.Set(x, y + 1, DarkGrey);
        if (a % 20 == 10) {
            c.Set(x, y, LightCyan);
        }
    }
    // Docking lights and a small ship at the lower dock.
    c.Set(11, 20, LightRed);
    c.Set(45, 20, LightGreen);
    c.Art(31, 32, {"..8877.", "F77777C", "..8877."});
    return c;
}

} // namespace

std::vector<Canvas> DrawGameImages() {
    std::vector<Canvas> images;
    images.push_back(HoleImage());
    images.push_back(HitImage());
    images.push_back(MiningMarker());
    images.push_back(DestMarker());
    images.push_back(StarImage());
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k <= 6; ++k) {
            images.push_back(ShipImage(p, k));
        }
    }
    for (int p = 0; p < 4; ++p) {
        images.push_back(StarBaseImage(p));
    }
    images.push_back(BlastImage());
    images.push_back(BaseMarker());
    images.push_back(TorpMarker());
    images.push_back(TorpedoImage());
    images.push_back(MineImage());
    // The 24 pieces of the side view, in the order of their indices.
    images.push_back(CargoPod());     // 0  C
    images.push_back(LaserPod());     // 1  L
    images.push_back(MissilePod());   // 2  M
    images.push_back(PlasmaPod());    // 3  P
    images.push_back(HumanNose());    // 4
    images.push_back(Tail(false));    // 5
    images.push_back(Tail(true));     // 6
    images.push_back(BoosterFlame()); // 7
    images.push_back(ArmourPod());    // 8  A
    images.push_back(SensorPod());    // 9  S
    images.push_back(StealthPod());   // 10 I
    images.push_back(BombPod());      // 11 B
    images.push_back(TargeterPod());  // 12 T
    images.push_back(EcmPod());       // 13 E
    images.push_back(DamagedPod());   // 14 damaged, spent or unknown
    images.push_back(RobotNose());    // 15
    images.push_back(ThrusterPod());  // 16 F
    images.push_back(CloakPod());     // 17 X
    images.push_back(MineLayerPod()); // 18 W
    images.push_back(TorpedoPod());   // 19 O
    images.push_back(JumpPod());      // 20 J
    images.push_back(LoaderPod());    // 21 K
    images.push_back(ViperPod());     // 22 V
    images.push_back(SparePod());     // 23
    images.push_back(BaseSceneImage());
    return images;
}
