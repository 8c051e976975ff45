// The turn screen's animated wait in the real window, for measuring what it
// costs (scripts/measure-window.sh -s plain): a screen with the ship view box,
// some pixels of the cycling colour 6, the star streaks at every tick, until
// Esc. Options: those of the window (--scale N, --renderer KIND, --verbose).
#include "commandline/commandline.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/sdl/sdl_machine.h"
#include "screens/toolkit/input.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    SdlOptions options;
    options.NoSound = true;
    OptionTable table("vargolex-animated-wait", "[options]",
                      "The turn screen's animated wait in a window, until Esc.");
    AddSdlWindowOptions(table, options);
    if (auto code = table.ParseOrExit({argv + 1, argv + argc}, std::cout, std::cerr)) {
        return *code;
    }
    std::string error;
    auto machine = CreateSdlMachine(options, error);
    if (!machine) {
        std::fprintf(stderr, "vargolex-animated-wait: %s\n", error.c_str());
        return 1;
    }
    SetMachine(machine.get());
    SetGraphMode(VideoMode::Ega640x480);
    // Something like the turn screen: the map's frame, the panel, the ship
    // view box at the bottom left, text, and colour 6 here and there.
    SetColor(9);
    Rectangle(0, 0, 639, 419);
    Rectangle(370, 420, 639, 479);
    SetColor(15);
    OutTextXY(380, 430, "Player #1:  (12)  Cargo: 250/300");
    SetColor(6);
    OutTextXY(380, 450, "Speed: 4");
    for (int i = 0; i < 40; ++i) {
        PutPixel(15 * i + 10, 20 + (i * 37) % 380, 6);
    }
    SetFillStyle(FillPattern::Solid, 7);
    Bar(150, 435, 210, 465); // the ship picture
    ResetMouse();
    StartStarStreaks(4);
    std::int16_t x = 0, y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    do {
        GetInputAnimated(x, y, clicked, key, 4);
    } while (key != KeyEscape);
    SetMachine(nullptr);
    return 0;
}
