/*
 * Supplies the data-file tests with input of two kinds: the files made for this build, and image
 * records put together byte by byte. DecodeImage draws a block on the current machine's screen and
 * reads the pixels back, so tests see what the graphics library makes of it. Whatever stood in the
 * screen's top left corner is lost.
 */
#include "assets_support.h"

#include "platform/graphics.h"

#include <fstream>
#include <iterator>

std::filesystem::path BuildDataFile(const std::string& name) {
    return std::filesystem::path(VARGOLEX_BUILD_DATA) / name;
}

// A file that cannot be opened comes back as an empty vector, not as an error.
std::vector<std::uint8_t> ReadBuildDataFile(const std::string& name) {
    std::ifstream in(BuildDataFile(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void InstallDataFiles(const std::filesystem::path& folder) {
    for (const char* name : {"VARGOLEX.BMG", "VARGOLEX.PAL", "VARGOLEX.SCN", "LOGO.DAT"}) {
        std::filesystem::copy_file(BuildDataFile(name), folder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::ofstream(folder / "VARGOLEX.DOC") << "The manual.\n";
    std::ofstream(folder / "vargolex-read") << "#!/bin/sh\nexit 0\n";
    std::filesystem::permissions(folder / "vargolex-read", std::filesystem::perms::owner_all);
}

DecodedPicture DecodeImage(std::span<const std::uint8_t> block) {
    DecodedPicture p;
    p.Width = ImageWidth(block.data());
    p.Height = ImageHeight(block.data());
    SetFillStyle(FillPattern::Solid, 0);
    Bar(0, 0, p.Width + 1, p.Height + 1);
    PutImage(0, 0, block, PutMode::Copy);
    for (int y = 0; y < p.Height; ++y) {
        for (int x = 0; x < p.Width; ++x) {
            p.Pixels.push_back(GetPixel(x, y));
        }
    }
    return p;
}

void PutInt16(std::vector<std::uint8_t>& out, int value) {
    // Negative values keep their two's complement bits: -1 is stored as FF FF.
    auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::vector<std::uint8_t> ImageRecord(int w, int h, int colour) {
    std::vector<std::uint8_t> out;
    // The count leaves out its own two bytes: 8 x 8 gives 38, from 4 size bytes, 32 plane bytes
    // and 2 closing bytes.
    PutInt16(out, static_cast<int>(PlanarImageSize(w, h)));
    PutInt16(out, w - 1);
    PutInt16(out, h - 1);
    int rowBytes = (w + 7) / 8;
    for (int y = 0; y < h; ++y) {
        // Planes run from the highest bit down, so colour 10 gives FF, 00, FF, 00 in each row.
        for (int plane = 3; plane >= 0; --plane) {
            for (int b = 0; b < rowBytes; ++b) {
                out.push_back(((colour >> plane) & 1) ? 0xFF : 0x00);
            }
        }
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}
