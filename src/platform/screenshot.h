// Pictures of the screen as PNG files.
#pragma once

#include "platform/machine.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writes 0xRRGGBB pixels as an 8-bit RGB PNG file (through a temporary file,
// so a failed write leaves nothing behind).
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint32_t>& rgb, std::string& error);
// The same for 0xRRGGBBAA pixels, as an 8-bit RGBA PNG file (the desktop icon).
bool WritePngRgba(const std::filesystem::path& file, int width, int height,
                  const std::vector<std::uint32_t>& rgba, std::string& error);
// Reads a PNG file as 0xRRGGBBAA pixels (the window's icon); false with the
// reason in error.
bool ReadPngRgba(const std::filesystem::path& file, int& width, int& height,
                 std::vector<std::uint32_t>& rgba, std::string& error);

// Writes the machine's screen at its native size, without the mouse cursor,
// as the next free "vargolex-NNNN.png" in the folder (empty: the current
// folder), which is made when missing. The file written, or empty with the
// reason in error.
std::filesystem::path SaveScreenshot(const Machine& machine, const std::filesystem::path& folder,
                                     std::string& error);
