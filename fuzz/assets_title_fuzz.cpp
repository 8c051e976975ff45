// Any bytes as "VARGOLEX.SCN": only a file of exactly 64768 bytes is taken,
// giving 64000 pixels and six-bit colours.
#include "screens/assets/assets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PaletteRecord palette{};
    std::vector<std::uint8_t> pixels;
    std::string error;
    bool taken = ParseTitleScreen({data, size}, palette, pixels, error);
    if (taken != (size == 64768)) {
        std::abort();
    }
    if (taken) {
        if (pixels.size() != 64000) {
            std::abort();
        }
        for (const DacColour& c : palette) {
            if (c.R > 63 || c.G > 63 || c.B > 63) {
                std::abort();
            }
        }
    } else if (error.empty() || !pixels.empty()) {
        std::abort();
    }
    return 0;
}
