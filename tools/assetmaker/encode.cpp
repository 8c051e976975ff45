#include "encode.h"

#include "platform/graphics.h"

#include <stdexcept>

namespace {

void PutInt16(Bytes& out, int value) {
    auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutBigEndian32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBigEndian32(out, Crc32(body.data(), body.size()));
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
        if (block.size() > 32767) {
            throw std::invalid_argument("picture too large for its record");
        }
        PutInt16(out, static_cast<int>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

std::string EncodePaletteText(const Palette256& palette) {
    std::string text;
    for (const auto& entry : palette) {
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

Bytes EncodePng(int width, int height, const std::vector<std::uint32_t>& rgba) {
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = rgba[static_cast<std::size_t>(y * width + x)];
            PutBigEndian32(raw, p);
        }
    }
    // zlib stream of stored deflate blocks, with its Adler-32.
    Bytes z = {0x78, 0x01};
    std::size_t pos = 0;
    do {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian32(z, (b << 16) | a);

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBigEndian32(header, static_cast<std::uint32_t>(width));
    PutBigEndian32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}
