// Helpers of the data-file tests: the files the asset maker drew for this
// build, a picture decoded by the graphics library, byte-level file makers.
#pragma once

#include "screens/assets/assets.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

std::filesystem::path BuildDataFile(const std::string& name);
std::vector<std::uint8_t> ReadBuildDataFile(const std::string& name);
// Copies the four data files and a VARGOLEX.DOC into the folder, with an
// executable stand-in for the viewer.
void InstallDataFiles(const std::filesystem::path& folder);

// A picture as the 16-colour graphics library draws the block (the current
// machine must be in the 640x480 mode).
struct DecodedPicture {
    int Width = 0;
    int Height = 0;
    std::vector<int> Pixels;
    int At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
};
DecodedPicture DecodeImage(std::span<const std::uint8_t> block);

void PutInt16(std::vector<std::uint8_t>& out, int value);
// An image record: byte count and a planar block of w x h in one colour.
std::vector<std::uint8_t> ImageRecord(int w, int h, int colour = 15);
