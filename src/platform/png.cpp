// PNG files of the screen (screenshots, test captures), through libpng.
#include "platform/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PngFile {
    std::FILE* File = nullptr;
    ~PngFile() {
        if (File != nullptr) {
            std::fclose(File);
        }
    }
};

// A folder that takes no hard links (some shared and removable file
// systems): the rename that refuses to replace, where the system has it.
bool MoveIfFree(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// Writes the picture to a temporary file made afresh beside `file` (never one
// already there, never through a link) and moves it into place: over `file`
// when replace is set, else only where no file of that name exists (taken
// is then set when one does).
// The pixels are `channels` bytes each (3: RGB, 4: RGBA), the highest byte
// of each pixel first.
bool WritePngFile(const std::filesystem::path& file, int width, int height,
                  const std::vector<std::uint32_t>& pixels, int channels, bool replace, bool& taken,
                  std::string& error) {
    taken = false;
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
    std::string pattern = file.string() + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "cannot create " + file.string();
        return false;
    }
    const std::filesystem::path temporary(name.data());
    PngFile out;
    ::fchmod(fd, 0644);
    out.File = ::fdopen(fd, "wb");
    if (out.File == nullptr) {
        ::close(fd);
        ::unlink(temporary.c_str());
        error = "cannot create " + file.string();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        ::unlink(temporary.c_str());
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
        ::unlink(temporary.c_str());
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
    if (replace) {
        std::filesystem::rename(temporary, file, ec);
    } else if (::link(temporary.c_str(), file.c_str()) != 0 &&
               (errno == EEXIST || !MoveIfFree(temporary, file))) {
        // A hard link is made only where no name stands, so an existing
        // file (or a link planted under the name) is never overwritten.
        taken = errno == EEXIST;
        ec = std::error_code(errno, std::generic_category());
    }
    if (!replace || ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
    if (ec) {
        error = taken ? file.string() + " exists" : "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace

bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint32_t>& rgb, std::string& error) {
    bool taken = false;
    return WritePngFile(file, width, height, rgb, 3, true, taken, error);
}

bool WritePngRgba(const std::filesystem::path& file, int width, int height,
                  const std::vector<std::uint32_t>& rgba, std::string& error) {
    bool taken = false;
    return WritePngFile(file, width, height, rgba, 4, true, taken, error);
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
        // A name counts as taken by whatever stands there, a link included.
        struct stat info {};
        if (::lstat(file.c_str(), &info) == 0 || errno != ENOENT) {
            continue;
        }
        bool taken = false;
        if (WritePngFile(file, machine.FrameWidth(), machine.FrameHeight(), machine.RenderRgb(), 3,
                         false, taken, error)) {
            return file;
        }
        if (!taken) {
            return {};
        }
        // Taken since the look: the next number.
    }
    error = "all 9999 screenshot names are taken in " + dir.string();
    return {};
}

bool ReadPngRgba(const std::filesystem::path& file, int& width, int& height,
                 std::vector<std::uint32_t>& rgba, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const std::uint8_t* p = &bytes[4 * i];
        rgba[i] =
            std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
    }
    return true;
}
