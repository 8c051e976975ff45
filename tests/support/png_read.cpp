/*
 * Decodes PNG files with libpng's simplified interface and packs the bytes of each pixel into one
 * number. Both public readers go through ReadAs, whose format and channel count must agree.
 */
#include "support/png_read.h"

#include <png.h>

namespace {

bool ReadAs(const std::filesystem::path& file, png_uint_32 format, std::size_t channels,
            PngPicture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        return false;
    }
    image.format = format;
    // The size macro depends on image.format, so the format has to be set first.
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    // Row stride 0 means rows without padding, so pixel i starts at byte i * channels.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    picture.Pixels.resize(static_cast<std::size_t>(picture.Width) *
                          static_cast<std::size_t>(picture.Height));
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
        std::uint32_t pixel = 0;
        for (std::size_t c = 0; c < channels; ++c) {
            // The first channel ends up highest: bytes 12, 34, 56 (hex) give 0x123456.
            pixel = pixel << 8 | bytes[i * channels + c];
        }
        picture.Pixels[i] = pixel;
    }
    return true;
}

} // namespace

bool ReadPng(const std::filesystem::path& file, PngPicture& picture) {
    return ReadAs(file, PNG_FORMAT_RGB, 3, picture);
}

bool ReadPngRgba(const std::filesystem::path& file, PngPicture& picture) {
    return ReadAs(file, PNG_FORMAT_RGBA, 4, picture);
}
