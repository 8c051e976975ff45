// The four data files: VARGOLEX.BMG (the 67 game images), VARGOLEX.PAL (the
// palette of the logo screen), VARGOLEX.SCN (the title picture) and LOGO.DAT.
// Every file is checked before it is trusted: a parser either accepts the
// whole file or names its first fault, and nothing is changed on a fault.
#pragma once

#include "platform/graphics.h" // the image block format: PlanarImageSize
#include "platform/machine.h"
#include "rules/core/types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* ImageFileName = "VARGOLEX.BMG";
constexpr const char* PaletteFileName = "VARGOLEX.PAL";
constexpr const char* TitleFileName = "VARGOLEX.SCN";
constexpr const char* LogoFileName = "LOGO.DAT";

// ---- the game images, by their numbers in the image file ----
constexpr int ImageCount = 67;
constexpr int HoleImage = 1;
constexpr int HitImage = 2;
constexpr int MiningMarker = 3;
constexpr int DestMarker = 4;
constexpr int StarImage = 5;
constexpr int BlastImage = 38;
constexpr int BaseMarker = 39;
constexpr int TorpMarker = 40;
constexpr int TorpedoImage = 41;
constexpr int MineImage = 42;
constexpr int BaseSceneImage = 67;
// Player 1..4's ship of size class 0..6: images 6..33.
constexpr int ShipImage(int player, int sizeClass) {
    return 6 + 7 * (player - 1) + sizeClass;
}
// Player 1..4's starbase: images 34..37.
constexpr int StarBaseImage(int player) {
    return 33 + player;
}
// Piece 0..23 of the ship side view: images 43..66.
constexpr int PodImage(int index) {
    return 43 + index;
}

// One image block of the 16-colour mode, in its own heap block for the run.
struct ImageBlockRecord {
    std::unique_ptr<std::uint8_t[]> Data;
    std::size_t Size = 0;
    std::span<const std::uint8_t> Bytes() const { return {Data.get(), Size}; }
};
using ImageTableRecord = OneBased<ImageBlockRecord, ImageCount>;

// The images LoadImages installed; empty blocks until then.
std::span<const std::uint8_t> GameImage(int number);
// Whether all 67 images are loaded.
bool ImagesLoaded();

// ---- palettes of the 256-colour title mode ----
using PaletteRecord = std::array<DacColour, 256>;

struct LogoRecord {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels; // row by row; 0 is transparent
};

// ---- parsers: the whole file in memory; false with the fault in error ----
// 67 records of an int16 byte count and an image block whose own size
// (from its width and height) is that count. Bytes after the 67th are ignored.
// Each block is reserved on its own; when memory runs out, outOfMemory is
// set and error says how many bytes are still needed.
bool ParseImageFile(std::span<const std::uint8_t> bytes, ImageTableRecord& images,
                    std::string& error, bool& outOfMemory);
// 256 lines, each starting with three numbers 0..63 separated by blanks; the
// rest of a line is skipped, lines after the 256th are ignored.
bool ParsePaletteText(std::string_view text, PaletteRecord& palette, std::string& error);
// Exactly 64768 bytes: 768 of palette, 320x200 pixels. Palette bytes keep
// their low six bits, as the colour registers do.
bool ParseTitleScreen(std::span<const std::uint8_t> bytes, PaletteRecord& palette,
                      std::vector<std::uint8_t>& pixels, std::string& error);
// int16 W, int16 H, then the block: int16 W-1, int16 H-1 and W x H pixels.
bool ParseLogo(std::span<const std::uint8_t> bytes, LogoRecord& logo, std::string& error);

// ---- files ----
// Reads and checks one data file by name (found in the data folders). On a
// fault, error is one line naming the file and the fault. A missing file
// gives false with missing set.
bool ReadImageFile(ImageTableRecord& images, bool& missing, bool& outOfMemory, std::string& error);
bool ReadPaletteFile(std::string_view name, PaletteRecord& palette, bool& missing,
                     std::string& error);
bool ReadTitleFile(std::string_view name, PaletteRecord& palette, std::vector<std::uint8_t>& pixels,
                   bool& missing, std::string& error);
bool ReadLogoFile(std::string_view name, LogoRecord& logo, bool& missing, std::string& error);

// Checks all four files without keeping them: start-up does this before any
// window opens, so a damaged file is reported on the console.
bool CheckDataFiles(std::string& error);

// Reads "VARGOLEX.BMG" into the 67 image slots; on any fault the slots stay
// as they were and error holds the console line (see ReadImageFile).
bool LoadImages(bool& missing, bool& outOfMemory, std::string& error);
