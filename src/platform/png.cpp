// PNG files of the screen (screenshots, test captures), through libpng.
#include "platform/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The system's reason for the last failure, after what failed.
std::string Because(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Where libpng's bytes go: the file, and the system's reason when a write
// failed (libpng's own message only says that one did).
struct PngSink {
    std::FILE* File = nullptr;
    int Error = 0;
};

void WritePngData(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, sink->File) != length) {
        sink->Error = errno != 0 ? errno : EIO;
        png_error(png, "write error");
    }
}

void FlushPngData(png_structp png) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (std::fflush(sink->File) != 0 && sink->Error == 0) {
        sink->Error = errno;
    }
}

// libpng's faults end in our message alone, never in a line of its own.
[[noreturn]] void PngFault(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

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
        error = Because("cannot create " + file.string(), errno);
        return false;
    }
    const std::filesystem::path temporary(name.data());
    PngFile out;
    ::fchmod(fd, 0644);
    out.File = ::fdopen(fd, "wb");
    if (out.File == nullptr) {
        error = Because("cannot create " + file.string(), errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    PngSink sink{out.File};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFault, PngWarning);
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
        error = Because("cannot write " + file.string(), sink.Error != 0 ? sink.Error : EIO);
        return false;
    }
    png_set_write_fn(png, &sink, WritePngData, FlushPngData);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The disk may turn out full only now, when the last bytes go out.
    int lost = std::fflush(out.File) == 0 ? 0 : errno;
    if (std::fclose(out.File) != 0 && lost == 0) {
        lost = errno;
    }
    out.File = nullptr;
    std::error_code ec;
    if (lost != 0) {
        std::filesystem::remove(temporary, ec);
        error = Because("cannot write " + file.string(), lost);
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
        error = taken ? file.string() + " exists"
                      : "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Why a folder could not be made: what stands in the way of its path (the
// system says only "File exists" there), else the system's reason.
std::string WhyNoFolder(const std::filesystem::path& dir, const std::error_code& made) {
    namespace fs = std::filesystem;
    for (fs::path part = dir; !part.empty() && part != part.root_path();
         part = part.parent_path()) {
        std::error_code ec;
        const fs::file_status standing = fs::symlink_status(part, ec);
        if (ec || standing.type() == fs::file_type::not_found) {
            continue;
        }
        if (fs::is_symlink(standing) && !fs::exists(part, ec)) {
            return part.string() + " is a link to " + fs::read_symlink(part, ec).string() +
                   ", which does not exist";
        }
        if (!fs::is_directory(part, ec)) {
            return part.string() + " is not a folder";
        }
        break; // the nearest folder that stands: the system's reason applies
    }
    return made.message();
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
        error = "cannot create the folder " + dir.string() + ": " + WhyNoFolder(dir, made);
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
