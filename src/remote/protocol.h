// The remote seats' messages. A page sends only two kinds, each a few bytes:
// a key (ascii, scan code) and the mouse (position, buttons); nothing else is
// taken. The host sends the screen's changed tiles with the palette (binary,
// compressed), and its news (tones, the curtain, the seat) as JSON text.
#pragma once

#include "platform/seats.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The most a page's message may hold; a longer one closes the connection.
constexpr std::size_t MaxClientMessage = 16;
// The tiles the screen is sent in.
constexpr int TileSize = 8;

constexpr std::uint8_t ClientKey = 1;   // [1][ascii][scan]
constexpr std::uint8_t ClientMouse = 2; // [2][x lo][x hi][y lo][y hi][buttons]
constexpr std::uint8_t HostFrame = 1;   // [1][w:2][h:2][colours:2][rgb x colours][zlib tiles]

// A page's message as input, or nothing when it is malformed.
std::optional<TapInput> DecodeClientMessage(std::span<const std::uint8_t> message);
std::string EncodeKey(std::uint8_t ascii, std::uint8_t scan);
std::string EncodeMouse(int x, int y, int buttons);

// The tiles of frame whose pixels differ from previous (all of them when
// previous is empty or of another size), with the palette, as one message;
// empty when nothing changed and the palette is the same.
std::string EncodeFrame(const TapFrame& frame, const std::vector<std::uint8_t>& previous,
                        bool paletteChanged);

// A decoded frame message (the tests' and the benchmark's client).
struct DecodedFrame {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Colours;
    int Tiles = 0;
};
// Applies a frame message to pixels (resized on a new size); false when malformed.
bool ApplyFrame(std::span<const std::uint8_t> message, std::vector<std::uint8_t>& pixels,
                DecodedFrame& frame);
