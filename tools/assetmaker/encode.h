// The byte layouts of the game's data files, as the asset maker writes them.
#pragma once

#include "canvas.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;
// R, G, B of 256 colours, each 0..63 as the VGA colour registers take them.
using Palette256 = std::array<std::array<std::uint8_t, 3>, 256>;

// The 16-colour image block of the picture (PackPlanarImage of
// platform/graphics.h).
Bytes EncodePlanarImage(const Canvas& picture);
// "VARGOLEX.BMG": per image an int16 byte count and the block.
Bytes EncodeImageFile(const std::vector<Canvas>& images);
// "VARGOLEX.PAL": 256 lines "R G B".
std::string EncodePaletteText(const Palette256& palette);
// "VARGOLEX.SCN": 768 palette bytes, then the 320x200 pixels row by row.
Bytes EncodeTitleScreen(const Palette256& palette, const Canvas& picture);
// "LOGO.DAT": int16 W, int16 H, int16 W-1, int16 H-1, W*H pixel bytes.
Bytes EncodeLogo(const Canvas& picture);
