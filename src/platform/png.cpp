// PNG files of the screen (screenshots, test captures), through libpng.
#include "platform/screenshot.h"

#include <cstdio>
#include <png.h>

namespace {

struct PngFile {
    std::FILE* File = nullptr;
    ~PngFile() {
        if (File != nullptr) {
            std::fclose(File);
        }
    }
};

// The pixels as bytes, `channels` a pixel (3: RGB, 4: RGBA), the highest
// byte of each pixel first.
bool WriteRows(const std::filesystem::path& file, int width, int height,
               const std::vector<std::uint32_t>& pixels, int channels, std::string& error) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        error = "the picture has no pixels";
        return false;
    }
    const auto stride = static_cast<std::size_t>(channels);
    std::vector<png_byte> rows(pixels.size() * stride);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (std::size_t c = 0; c < stride; ++c) {
            rows[i * stride + c] = static_cast<png_byte>(pixels[i] >> (8 * (stride - 1 - c)));
        }
    }
    // A temporary file renamed into place: a failed write leaves no half file.
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    PngFile out;
    out.File = std::fopen(temporary.c_str(), "wb");
    if (out.File == nullptr) {
        error = "cannot create " + file.string();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory writing " + file.string();
        return false;
    }
    std::vector<png_bytep> rowPointers(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rowPointers[static_cast<std::size_t>(y)] =
            rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * stride;
    }
    // libpng reports errors by longjmp; nothing with a destructor lives
    // between here and the jump target.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot write " + file.string();
        return false;
    }
    png_init_io(png, out.File);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    const bool flushed = std::fflush(out.File) == 0;
    const bool closed = std::fclose(out.File) == 0;
    out.File = nullptr;
    std::error_code ec;
    if (!flushed || !closed) {
        std::filesystem::remove(temporary, ec);
        error = "cannot write " + file.string();
        return false;
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint32_t>& rgb, std::string& error) {
    return WriteRows(file, width, height, rgb, 3, error);
}

bool WritePngRgba(const std::filesystem::path& file, int width, int height,
                  const std::vector<std::uint32_t>& rgba, std::string& error) {
    return WriteRows(file, width, height, rgba, 4, error);
}

std::filesystem::path SaveScreenshot(const Machine& machine, const std::filesystem::path& folder,
                                     std::string& error) {
    if (machine.FrameWidth() == 0) {
        error = "no graphics mode is set";
        return {};
    }
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    // Made at the first shot, so a game without one leaves no empty folder.
    std::error_code made;
    std::filesystem::create_directories(dir, made);
    if (made) {
        error = "cannot create the folder " + dir.string() + ": " + made.message();
        return {};
    }
    for (int n = 1; n <= 9999; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "vargolex-%04d.png", n);
        const std::filesystem::path file = dir / name;
        std::error_code ec;
        if (std::filesystem::exists(file, ec) || ec) {
            continue;
        }
        if (!WritePng(file, machine.FrameWidth(), machine.FrameHeight(), machine.RenderRgb(),
                      error)) {
            return {};
        }
        return file;
    }
    error = "all 9999 screenshot names are taken in " + dir.string();
    return {};
}
