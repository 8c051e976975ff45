// Any bytes as "VARGOLEX.PAL": refused with a reason and the palette left as
// it was, or 256 entries all within 0..63.
#include "screens/assets/assets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PaletteRecord palette;
    palette.fill(DacColour{99, 99, 99});
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!ParsePaletteText(text, palette, error)) {
        if (error.empty() || palette[0] != DacColour{99, 99, 99}) {
            std::abort();
        }
        return 0;
    }
    for (const DacColour& c : palette) {
        if (c.R > 63 || c.G > 63 || c.B > 63) {
            std::abort();
        }
    }
    return 0;
}
