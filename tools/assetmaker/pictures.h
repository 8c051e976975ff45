// The pictures the asset maker draws: the 67 game images, the title picture
// with its palette, and the studio logo with the palette of the logo screen.
#pragma once

#include "canvas.h"
#include "encode.h"

#include <vector>

// The 67 images in the order of the image file (element 0 is image 1).
std::vector<Canvas> DrawGameImages();
// The 16 colours of the game screen as 6-bit R, G, B (the EGA/VGA defaults).
extern const std::array<std::array<std::uint8_t, 3>, 16> GameColours;

struct TitleArt {
    Palette256 Palette{};
    Canvas Picture{320, 200};
};
// Colours 224..255 stay black: the title sequence builds its ramps there.
TitleArt DrawTitlePicture();

struct LogoArt {
    Palette256 Palette{}; // "VARGOLEX.PAL"
    Canvas Picture{1, 1};
};
LogoArt DrawLogo();

// A 64x64 desktop icon drawn from the game's pictures, as RGBA.
std::vector<std::uint32_t> DrawIcon(int& width, int& height);
