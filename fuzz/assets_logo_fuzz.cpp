// Any bytes as "LOGO.DAT": refused with a reason, or a logo whose pixels are
// all there; drawn at points chosen from the input, it stays on the screen.
#include "platform/graphics.h"
#include "platform/headless.h"
#include "screens/assets/assets.h"
#include "screens/startup/title.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessMachine machine;
    static bool ready = [] {
        SetMachine(&machine);
        return SetGraphMode(VideoMode::Vga320x200);
    }();
    if (!ready) {
        std::abort();
    }
    LogoRecord logo;
    std::string error;
    if (!ParseLogo({data, size}, logo, error)) {
        if (error.empty() || logo.Width != 0) {
            std::abort();
        }
        return 0;
    }
    if (logo.Pixels.size() != static_cast<std::size_t>(logo.Width) * logo.Height) {
        std::abort();
    }
    int x = size > 8 ? data[size - 1] * 2 - 100 : 160;
    int y = size > 9 ? data[size - 2] - 30 : 70;
    DrawLogo(x, y, logo);
    DrawLogo(160, 70, logo);
    return 0;
}
