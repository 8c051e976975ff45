// Reads a PNG file back as 0xRRGGBB (or 0xRRGGBBAA) pixels, for checking captures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

struct PngPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    std::uint32_t At(int x, int y) const {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                      static_cast<std::size_t>(x)];
    }
};

// False when the file is missing or no PNG.
bool ReadPng(const std::filesystem::path& file, PngPicture& picture);
// The same with 0xRRGGBBAA pixels.
bool ReadPngRgba(const std::filesystem::path& file, PngPicture& picture);
