/*
 * Shows the winner's line over a starfield and animates it until a key is waiting. The fixed dim
 * stars are scattered on free pixels first, then MoveStar shifts each moving star once per clock
 * tick, and Respawn restarts those that leave the picture. The screen itself serves as the
 * collision map, so the text and dim stars must be drawn before the animation starts.
 */
#include "screens/gameover/gameover.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "rules/core/random.h"

#include <array>
#include <cmath>

namespace {

constexpr int CentreX = 320;
constexpr int CentreY = 240;
constexpr int DimStars = 250;
constexpr int MovingStars = 150;
constexpr double SpeedUp = 1.05;

// Positions are relative to the centre. The defaults lie far off the picture, so the first
// MoveStar respawns the star: -1000 - 1.05 + 320 is below 0.
struct MovingStarRecord {
    double X = -1000;
    double Y = -1000;
    double SpeedX = -1;
    double SpeedY = -1;
    std::int8_t ColourOffset = 0;
    std::uint8_t BaseColour = 1;
    bool Drawn = false;
    std::int16_t Age = 0;
};

// Round half away from zero, as the screen positions are rounded.
int ScreenX(const MovingStarRecord& s) {
    return static_cast<int>(std::round(s.X + CentreX));
}
int ScreenY(const MovingStarRecord& s) {
    return static_cast<int>(std::round(s.Y + CentreY));
}

int SignedDraw() {
    int v = DecorRandom(101);
    if (DecorRandom(2) == 0) {
        v = -v;
    }
    return v;
}

void Respawn(MovingStarRecord& s) {
    int x = 0;
    int y = 0;
    // A star at exactly (0, 0) would get no speed and stay at the centre for good, so that pair is
    // drawn again.
    do {
        y = SignedDraw();
        x = SignedDraw();
    } while (x == 0 && y == 0);
    s.X = x;
    s.Y = y;
    s.SpeedX = x / 100.0;
    s.SpeedY = y / 100.0;
    s.ColourOffset = 0;
    s.Age = 0;
    static constexpr std::uint8_t Bases[5] = {1, 7, 7, 8, 8};
    s.BaseColour = Bases[DecorRandom(5)];
}

// Blue stars turn light blue and then cyan, light grey ones white, dark grey
// ones light grey and then white, as they age.
void RampColour(MovingStarRecord& s) {
    if (s.Age >= 30) {
        s.ColourOffset = s.BaseColour == 8 ? -1 : 8;
    }
    if (s.Age >= 60) {
        s.ColourOffset = s.BaseColour == 1 ? 2 : (s.BaseColour == 7 ? 8 : 7);
    }
}

void MoveStar(MovingStarRecord& s) {
    // Erase at the old position before it changes, and only if this star drew there; otherwise a
    // hidden star would punch holes in the text.
    if (s.Drawn) {
        PutPixel(ScreenX(s), ScreenY(s), 0);
    }
    s.SpeedX *= SpeedUp;
    s.SpeedY *= SpeedUp;
    s.X += s.SpeedX;
    s.Y += s.SpeedY;
    ++s.Age;
    RampColour(s);
    const double sx = s.X + CentreX;
    const double sy = s.Y + CentreY;
    // Respawn puts the star within 100 pixels of the centre, so the GetPixel below gets a position
    // on the screen.
    if (sx < 0 || sx > 639 || sy < 0 || sy > 479) {
        Respawn(s);
    }
    const int x = ScreenX(s);
    const int y = ScreenY(s);
    if (GetPixel(x, y) != 0) {
        s.Drawn = false; // never over the text or a dim star
    } else {
        s.Drawn = true;
        PutPixel(x, y, s.ColourOffset + s.BaseColour);
    }
}

} // namespace

void ShowGameOver(std::string_view winText, int winColour) {
    if (winText.empty()) {
        winText = NoWinnerText;
        winColour = NoWinnerColour;
    }
    ClearDevice();
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    SetColor(winColour);
    SetTextSize(2);
    OutTextXY(CentreX, 180, winText);
    SetColor(3);
    SetTextSize(1);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(0, 470, "Press any key to continue...");

    for (int i = 0; i < DimStars; ++i) {
        int x = 0;
        int y = 0;
        do {
            x = DecorRandom(640);
            y = DecorRandom(480);
        } while (GetPixel(x, y) != 0);
        PutPixel(x, y, 8);
    }

    std::array<MovingStarRecord, MovingStars> stars{};
    FlushKeyboard();
    while (!KeyPressed()) {
        WaitNextTick(true);
        if (KeyPressed()) {
            break;
        }
        for (MovingStarRecord& s : stars) {
            MoveStar(s);
        }
    }
}
