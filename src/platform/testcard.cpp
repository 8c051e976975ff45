// The test card: a known picture for checking a display or a backend.
#include "platform/testcard.h"

#include "platform/graphics.h"
#include "platform/machine.h"

#include <cstdio>
#include <string>
#include <vector>

void DrawTestCard() {
    ClearDevice();
    SetWriteMode(WriteMode::Copy);
    SetLineStyle(LineStyle::Solid);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    SetTextSize(1);

    // The edge of the screen: a one-pixel frame shows the picture is not cut.
    SetColor(15);
    Rectangle(0, 0, 639, 479);

    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    SetTextSize(2);
    SetColor(15);
    OutTextXY(320, 12, "Vargolex III test card");
    SetTextSize(1);

    // Every colour of the palette, numbered.
    for (int i = 0; i < 16; ++i) {
        SetFillStyle(FillPattern::Solid, i);
        Bar(i * 40, 44, i * 40 + 39, 103);
        SetColor((i == 7 || i >= 10) ? 0 : 15);
        OutTextXY(i * 40 + 20, 70, std::to_string(i));
    }
    SetColor(7);
    Rectangle(0, 43, 639, 104);

    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    SetColor(15);
    OutTextXY(16, 116, "Size 1: The quick brown fox jumps over the lazy dog. 0123456789");
    SetTextSize(2);
    SetColor(11);
    OutTextXY(16, 130, "Size 2: Starbase $1000");
    SetTextSize(1);
    SetColor(7);
    std::string all;
    for (int c = 32; c <= 126; ++c) {
        all += static_cast<char>(c);
    }
    OutTextXY(16, 156, all.substr(0, 48));
    OutTextXY(16, 166, all.substr(48));

    // Lines, solid and dotted, fanning out from one corner of a box.
    SetColor(8);
    Rectangle(16, 184, 315, 439);
    for (int i = 0; i <= 8; ++i) {
        SetLineStyle(i % 2 == 0 ? LineStyle::Solid : LineStyle::Dotted);
        SetColor(i % 2 == 0 ? 10 : 12);
        Line(20, 435, 20 + i * 36, 188);
        Line(20, 435, 311, 435 - i * 30);
    }
    SetLineStyle(LineStyle::Solid);

    // A circle, with a few small ones as the map draws them.
    SetColor(14);
    Circle(470, 300, 100);
    for (int r = 1; r <= 4; ++r) {
        SetColor(9 + r);
        Circle(350 + r * 14, 440, r);
    }

    // A small picture made here, then XOR-put across the circle's edge.
    SetFillStyle(FillPattern::Solid, 4);
    Bar(560, 400, 591, 431);
    SetFillStyle(FillPattern::Solid, 9);
    Bar(568, 408, 583, 423);
    SetColor(15);
    Line(560, 400, 591, 431);
    std::vector<std::uint8_t> image;
    GetImage(560, 400, 591, 431, image);
    PutImage(554, 284, image.data(), PutMode::Xor);

    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    SetColor(7);
    OutTextXY(320, 462, "Press Esc to leave");
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
}

int RunTestCard() {
    if (!SetGraphMode(VideoMode::Ega640x480)) {
        std::fprintf(stderr, "vargolex: %s\n", VideoError().c_str());
        return 1;
    }
    DrawTestCard();
    CurrentMachine().MouseReset();
    CurrentMachine().MouseShow();
    for (;;) {
        const std::uint8_t key = ReadKey();
        if (key == 27) {
            break;
        }
        if (key == 0) {
            ReadKey(); // an extended key's scan code
        }
    }
    SetGraphMode(VideoMode::Text);
    return 0;
}
