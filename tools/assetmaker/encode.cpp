/*
 * Turns canvases and a palette into file contents, built in memory and returned to the caller. The
 * image file puts a byte count before each packed block, while the title screen and logo copy the
 * canvas pixels unpacked, one byte each. The functions share no state.
 */
#include "encode.h"

#include "platform/graphics.h"

#include <stdexcept>

namespace {

void PutInt16(Bytes& out, int value) {
    // Keeps the low 16 bits, written low byte first: 320 becomes 64, 1.
    auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

} // namespace

Bytes EncodePlanarImage(const Canvas& picture) {
    if (picture.Width < 1 || picture.Height < 1) {
        throw std::invalid_argument("empty picture");
    }
    Bytes out;
    PackPlanarImage(
        picture.Width, picture.Height, [&](int x, int y) { return picture.Get(x, y); }, out);
    return out;
}

Bytes EncodeImageFile(const std::vector<Canvas>& images) {
    Bytes out;
    for (const Canvas& picture : images) {
        Bytes block = EncodePlanarImage(picture);
        // The count is a signed 16-bit number, so 40000 would read back as -25536.
        if (block.size() > 32767) {
            throw std::invalid_argument("picture too large for its record");
        }
        // The count leaves out its own two bytes.
        PutInt16(out, static_cast<int>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

std::string EncodePaletteText(const Palette256& palette) {
    std::string text;
    for (const auto& entry : palette) {
        // to_string widens each byte to int, giving digits rather than a raw character.
        text += std::to_string(entry[0]) + " " + std::to_string(entry[1]) + " " +
                std::to_string(entry[2]) + "\r\n";
    }
    return text;
}

Bytes EncodeTitleScreen(const Palette256& palette, const Canvas& picture) {
    if (picture.Width != 320 || picture.Height != 200) {
        throw std::invalid_argument("the title picture is 320x200");
    }
    Bytes out;
    // 256 entries of 3 bytes put the pixels at offset 768.
    for (const auto& entry : palette) {
        out.insert(out.end(), entry.begin(), entry.end());
    }
    out.insert(out.end(), picture.Pixels.begin(), picture.Pixels.end());
    return out;
}

Bytes EncodeLogo(const Canvas& picture) {
    Bytes out;
    PutInt16(out, picture.Width);
    PutInt16(out, picture.Height);
    PutInt16(out, picture.Width - 1);
    PutInt16(out, picture.Height - 1);
    out.insert(out.end(), picture.Pixels.begin(), picture.Pixels.end());
    return out;
}
