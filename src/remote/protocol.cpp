/*
 * Translates between the remote seats' byte messages and the structures the game uses. Towards the
 * game, a page's message is checked for kind, exact length and ranges before it becomes a
 * TapInput. Towards the pages, the screen is cut into 8x8 tiles, the ones that differ from the
 * previous frame are compressed with zlib, and a header with size and palette goes in front.
 * ApplyFrame is the reverse and needs the pixels of the frame before, as a message may hold only
 * some tiles.
 */
#include "remote/protocol.h"

#include <zlib.h>

#include <cstring>

namespace {

// The low byte goes first: 640 is 0x0280 and is sent as 80 02. U16 reads the same order.
void PutU16(std::string& out, int value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Does not check the length: the caller must know that at + 1 is inside the message.
int U16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8;
}

// Previous must have the frame's size, and w and h must already be clipped to the screen.
bool TileDiffers(const TapFrame& frame, const std::vector<std::uint8_t>& previous, int x0, int y0,
                 int w, int h) {
    for (int y = y0; y < y0 + h; ++y) {
        const auto at = static_cast<std::size_t>(y * frame.Width + x0);
        if (std::memcmp(frame.Pixels + at, previous.data() + at, static_cast<std::size_t>(w)) !=
            0) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<TapInput> DecodeClientMessage(std::span<const std::uint8_t> message) {
    if (message.empty()) {
        return std::nullopt;
    }
    TapInput input;
    if (message[0] == ClientKey && message.size() == 3) {
        input.What = TapInput::Kind::Key;
        input.Ascii = message[1];
        input.Scan = message[2];
        return input;
    }
    if (message[0] == ClientMouse && message.size() == 6 && message[5] <= 7) {
        input.What = TapInput::Kind::Mouse;
        input.X = U16(message, 1);
        input.Y = U16(message, 3);
        input.Buttons = message[5];
        // The two bytes could carry up to 65535; only 0 to 639 and 0 to 479 get through.
        if (input.X >= 640 || input.Y >= 480) {
            return std::nullopt;
        }
        return input;
    }
    return std::nullopt;
}

std::string EncodeKey(std::uint8_t ascii, std::uint8_t scan) {
    // The braces make a string of exactly three characters, so an ascii of 0 is kept as a byte and
    // does not end it.
    return {static_cast<char>(ClientKey), static_cast<char>(ascii), static_cast<char>(scan)};
}

std::string EncodeMouse(int x, int y, int buttons) {
    std::string out(1, static_cast<char>(ClientMouse));
    PutU16(out, x);
    PutU16(out, y);
    out.push_back(static_cast<char>(buttons));
    return out;
}

std::string EncodeFrame(const TapFrame& frame, const std::vector<std::uint8_t>& previous,
                        bool paletteChanged) {
    // A previous frame of another size cannot be compared; whole then takes every tile without
    // calling TileDiffers, which would read outside it.
    const bool whole = previous.size() != static_cast<std::size_t>(frame.Width * frame.Height);
    std::string tiles;
    for (int ty = 0; ty * TileSize < frame.Height; ++ty) {
        for (int tx = 0; tx * TileSize < frame.Width; ++tx) {
            const int x0 = tx * TileSize;
            const int y0 = ty * TileSize;
            // Tiles at the right and lower edge may be smaller: at a width of 100, column 12
            // starts at 96 and is 4 pixels wide.
            const int w = std::min(TileSize, frame.Width - x0);
            const int h = std::min(TileSize, frame.Height - y0);
            if (!whole && !TileDiffers(frame, previous, x0, y0, w, h)) {
                continue;
            }
            tiles.push_back(static_cast<char>(tx));
            tiles.push_back(static_cast<char>(ty));
            for (int y = y0; y < y0 + h; ++y) {
                tiles.append(reinterpret_cast<const char*>(frame.Pixels) + y * frame.Width + x0,
                             static_cast<std::size_t>(w));
            }
        }
    }
    // A palette change alone still makes a message, with an empty list of tiles.
    if (tiles.empty() && !paletteChanged && !whole) {
        return {};
    }
    std::string out(1, static_cast<char>(HostFrame));
    PutU16(out, frame.Width);
    PutU16(out, frame.Height);
    PutU16(out, frame.ColourCount);
    for (int i = 0; i < frame.ColourCount; ++i) {
        const std::uint32_t rgb = frame.Colours[static_cast<std::size_t>(i)];
        out.push_back(static_cast<char>(rgb >> 16 & 0xFF));
        out.push_back(static_cast<char>(rgb >> 8 & 0xFF));
        out.push_back(static_cast<char>(rgb & 0xFF));
    }
    // compressBound gives the worst case, so the output fits; size comes back as the length really
    // used, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(tiles.size()));
    const std::size_t head = out.size();
    out.resize(head + size);
    // The fastest level: the tiles of a turn screen shrink well at any level,
    // and a key's result must reach the page at once.
    compress2(reinterpret_cast<Bytef*>(out.data() + head), &size,
              reinterpret_cast<const Bytef*>(tiles.data()), static_cast<uLong>(tiles.size()), 1);
    out.resize(head + size);
    return out;
}

bool ApplyFrame(std::span<const std::uint8_t> message, std::vector<std::uint8_t>& pixels,
                DecodedFrame& frame) {
    if (message.size() < 7 || message[0] != HostFrame) {
        return false;
    }
    frame.Width = U16(message, 1);
    frame.Height = U16(message, 3);
    const int colours = U16(message, 5);
    // Checked before the palette is read and before memory is taken by these sizes.
    if (frame.Width > 640 || frame.Height > 480 || colours > 256 ||
        message.size() < 7 + static_cast<std::size_t>(colours) * 3) {
        return false;
    }
    frame.Colours.clear();
    std::size_t at = 7;
    for (int i = 0; i < colours; ++i, at += 3) {
        frame.Colours.push_back(std::uint32_t{message[at]} << 16 | message[at + 1] << 8 |
                                message[at + 2]);
    }
    // A full tile takes 66 bytes, so 4800 of them at 640x480 need 316800, well within this room. A
    // body that unpacks to more makes uncompress fail.
    std::vector<std::uint8_t> tiles(static_cast<std::size_t>(frame.Width * frame.Height) * 2 +
                                    4096);
    uLongf size = static_cast<uLongf>(tiles.size());
    if (uncompress(tiles.data(), &size, message.data() + at,
                   static_cast<uLong>(message.size() - at)) != Z_OK) {
        return false;
    }
    pixels.resize(static_cast<std::size_t>(frame.Width * frame.Height));
    frame.Tiles = 0;
    for (std::size_t i = 0; i + 2 <= size;) {
        const int x0 = tiles[i] * TileSize;
        const int y0 = tiles[i + 1] * TileSize;
        i += 2;
        if (x0 >= frame.Width || y0 >= frame.Height) {
            return false;
        }
        const int w = std::min(TileSize, frame.Width - x0);
        const int h = std::min(TileSize, frame.Height - y0);
        // The tile's pixels must all be there before they are copied. Tiles applied before a
        // failure stay in pixels.
        if (i + static_cast<std::size_t>(w * h) > size) {
            return false;
        }
        for (int y = y0; y < y0 + h; ++y, i += static_cast<std::size_t>(w)) {
            std::memcpy(pixels.data() + y * frame.Width + x0, tiles.data() + i,
                        static_cast<std::size_t>(w));
        }
        ++frame.Tiles;
    }
    return true;
}
