// The remote seats' decoders: every message a page may send, and every frame
// message the C++ page reads. A message the decoder takes must be one the
// game can be given (a key, or the mouse on the screen).
#include "remote/protocol.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto input = DecodeClientMessage(bytes)) {
        if (size > MaxClientMessage) {
            std::abort();
        }
        if (input->What == TapInput::Kind::Mouse &&
            (input->X < 0 || input->X >= 640 || input->Y < 0 || input->Y >= 480 ||
             input->Buttons < 0 || input->Buttons > 7)) {
            std::abort();
        }
    }
    std::vector<std::uint8_t> pixels;
    DecodedFrame frame;
    if (ApplyFrame(bytes, pixels, frame) &&
        pixels.size() != static_cast<std::size_t>(frame.Width * frame.Height)) {
        std::abort();
    }
    return 0;
}
