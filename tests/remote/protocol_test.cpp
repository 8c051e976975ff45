// The remote seats' messages and keys, without a network.
#include "remote/keys.h"
#include "remote/protocol.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Feeds raw byte buffers to the functions that decode page input, encode and apply screen frames,
// and make and compare link keys. Input goes one way: bytes become a TapInput, or an empty
// optional when the message is malformed. Frames make a round trip from a TapFrame through
// EncodeFrame to ApplyFrame, which updates a page buffer the caller keeps between calls, since a
// later message may carry just the changed tiles.
std::optional<TapInput> Decode(const std::vector<std::uint8_t>& bytes) {
    return DecodeClientMessage(bytes);
}

TEST(RemoteProtocolTest, OnlyWellFormedKeysAndMiceAreTaken) {
    struct Case {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        bool Taken;
    };
    // The length must match the kind exactly: 3 bytes for a key, 6 for a mouse. Coordinates come
    // low byte first, so 0x7F, 0x02 is 0x027F = 639 and 0x80, 0x02 is 640, one past the last
    // column.
    const Case cases[] = {
        {"Key", {1, 'a', 0}, true},
        {"ExtendedKey", {1, 0, 59}, true},
        {"Mouse", {2, 0x7F, 0x02, 0xDF, 0x01, 1}, true}, // (639, 479)
        {"Empty", {}, false},
        {"UnknownKind", {3, 0, 0}, false},
        {"ShortKey", {1, 'a'}, false},
        {"LongKey", {1, 'a', 0, 0}, false},
        {"MouseOffScreenX", {2, 0x80, 0x02, 0, 0, 0}, false}, // x 640
        {"MouseOffScreenY", {2, 0, 0, 0xE0, 0x01, 0}, false}, // y 480
        {"MouseUnknownButton", {2, 0, 0, 0, 0, 8}, false},
        {"ShortMouse", {2, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.Bytes).has_value(), c.Taken) << c.Name;
    }
    const auto mouse = Decode({2, 0x7F, 0x02, 0xDF, 0x01, 5});
    ASSERT_TRUE(mouse);
    EXPECT_EQ(mouse->What, TapInput::Kind::Mouse);
    EXPECT_EQ(mouse->X, 639);
    EXPECT_EQ(mouse->Y, 479);
    EXPECT_EQ(mouse->Buttons, 5);
    // The encoded key is a temporary that lives to the end of this statement, so the span over it
    // must not be stored and used later.
    const auto key = DecodeClientMessage(
        std::span(reinterpret_cast<const std::uint8_t*>(EncodeKey(0, 72).data()), 3));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->Scan, 72);
}

TEST(RemoteProtocolTest, FramesCarryOnlyChangedTilesAndRebuildTheScreen) {
    // 320x200 has a half row of tiles at the foot: the edge tiles are short.
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{320, 200}}) {
        std::vector<std::uint8_t> screen(static_cast<std::size_t>(w * h));
        for (std::size_t i = 0; i < screen.size(); ++i) {
            // The pattern puts 0 in the first pixel and 9 in the last at both sizes, so writing 15
            // there later is a real change.
            screen[i] = static_cast<std::uint8_t>(i * 7 % 16);
        }
        TapFrame frame{w, h, screen.data(), {}, 16};
        frame.Colours[3] = 0x123456;
        std::vector<std::uint8_t> page;
        DecodedFrame decoded;
        const std::string whole = EncodeFrame(frame, {}, true);
        ASSERT_TRUE(ApplyFrame({reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size()},
                               page, decoded));
        EXPECT_EQ(page, screen);
        EXPECT_EQ(decoded.Colours.at(3), 0x123456u);
        // 80 * 60 = 4800 tiles at 640x480, 40 * 25 = 1000 at 320x200.
        EXPECT_EQ(decoded.Tiles, (w / 8) * ((h + 7) / 8));

        // The frame points at screen, so later writes show through it; the comparison needs a copy
        // taken before them.
        const std::vector<std::uint8_t> before = screen;
        EXPECT_TRUE(EncodeFrame(frame, before, false).empty()) << "nothing changed";
        screen[0] = 15;                                   // the first tile
        screen[static_cast<std::size_t>(w * h - 1)] = 15; // the last, a short one
        const std::string diff = EncodeFrame(frame, before, false);
        ASSERT_TRUE(ApplyFrame({reinterpret_cast<const std::uint8_t*>(diff.data()), diff.size()},
                               page, decoded));
        EXPECT_EQ(decoded.Tiles, 2);
        EXPECT_EQ(page, screen);
    }
}

TEST(RemoteProtocolTest, DamagedFramesAreRefused) {
    std::vector<std::uint8_t> screen(640 * 480, 1);
    const TapFrame frame{640, 480, screen.data(), {}, 16};
    std::string message = EncodeFrame(frame, {}, true);
    std::vector<std::uint8_t> page;
    DecodedFrame decoded;
    const auto apply = [&](const std::string& m) {
        return ApplyFrame({reinterpret_cast<const std::uint8_t*>(m.data()), m.size()}, page,
                          decoded);
    };
    EXPECT_FALSE(apply(message.substr(0, message.size() / 2))) << "cut short";
    std::string wide = message;
    // Bytes 1 and 2 hold the width, which becomes 0xFFFF = 65535 while the rest of the message
    // stays intact.
    wide[1] = static_cast<char>(0xFF);
    wide[2] = static_cast<char>(0xFF);
    EXPECT_FALSE(apply(wide)) << "a screen wider than the game's";
    EXPECT_FALSE(apply("")) << "empty";
}

TEST(RemoteKeysTest, KeysAreLongRandomAndComparedWhole) {
    std::set<std::string> keys;
    for (int i = 0; i < 50; ++i) {
        const std::string key = NewLinkKey();
        ASSERT_EQ(key.size(), 32u) << "128 bits";
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 50u);
    const std::string key = *keys.begin();
    EXPECT_TRUE(KeysEqual(key, key));
    // Differs from key in the last character alone, which catches a comparison that stops early.
    std::string last = key;
    last.back() = last.back() == '0' ? '1' : '0';
    EXPECT_FALSE(KeysEqual(key, last));
    EXPECT_FALSE(KeysEqual(key, key.substr(0, 31)));
    EXPECT_FALSE(KeysEqual(key, ""));
}

} // namespace
