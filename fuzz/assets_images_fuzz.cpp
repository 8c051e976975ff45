// Any bytes as "VARGOLEX.BMG": refused with a reason, or every image block
// has exactly the size its header gives, and the graphics library puts each
// one anywhere on the screen (edges and beyond) without going astray.
#include "platform/graphics.h"
#include "platform/headless.h"
#include "screens/assets/assets.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static HeadlessMachine machine;
    static bool ready = [] {
        SetMachine(&machine);
        return SetGraphMode(VideoMode::Ega640x480);
    }();
    if (!ready) {
        std::abort();
    }
    ImageTableRecord images;
    std::string error;
    bool outOfMemory = false;
    if (!ParseImageFile({data, size}, images, error, outOfMemory)) {
        if (error.empty() || images[1].Size != 0) {
            std::abort();
        }
        return 0;
    }
    for (int n = 1; n <= ImageCount; ++n) {
        std::span<const std::uint8_t> block = images[n].Bytes();
        int w = ImageWidth(block.data());
        int h = ImageHeight(block.data());
        if (block.size() != PlanarImageSize(w, h)) {
            std::abort();
        }
        for (auto [x, y] : {std::pair{0, 0}, {-w / 2, -h / 2}, {639 - w / 2, 479 - h / 2}}) {
            PutImage(x, y, block, static_cast<PutMode>(n % 3));
        }
    }
    return 0;
}
