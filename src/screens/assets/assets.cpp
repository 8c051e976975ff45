/*
 * Reads the images, palettes, title picture and logo from the data files and checks them before
 * use. Each Read function finds its file, takes in a bounded number of bytes and hands them to the
 * matching Parse function, which fills the caller's record and words a fault that the reader
 * prefixes with the file's name. The missing flag tells a file that was not found from one that is
 * unreadable or damaged. LoadImages moves a complete set into the one shared table that GameImage
 * and ImagesLoaded consult, so it has to run before them.
 */
#include "screens/assets/assets.h"

#include "rules/files/files.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <optional>

namespace {

ImageTableRecord& Images() {
    // Loaded once at start-up and only read afterwards, by whichever thread draws.
    static ImageTableRecord images;
    return images;
}

// Low byte first, and signed: 3F 01 reads as 319, FF FF as -1. The caller must have made sure that
// both bytes exist.
int Int16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

std::string Num(std::size_t n) {
    return std::to_string(n);
}

// The largest file each layout allows; anything past that is no data file of
// ours, and is never read. The palette is text, whose lines may carry
// anything after their numbers: a generous bound.
constexpr std::size_t MaxImageFileSize = std::size_t{ImageCount} * (2 + 32767);
// Room for 4096 bytes on each of the 256 lines.
constexpr std::size_t MaxPaletteFileSize = std::size_t{1} << 20;
// 256 colours of three bytes, then one byte for each of the 320 x 200 pixels: 64768 in all.
constexpr std::size_t MaxTitleFileSize = 768 + 320 * 200;
// The logo's header says how many bytes of the file are its picture; the
// rest is never read, however large the file.
constexpr std::size_t LogoHeaderSize = 8;

// The data file of this name, or nullopt (missing, with the message) when it
// is in no data folder. shown is its name as it stands in its folder.
std::optional<std::filesystem::path> LocateDataFile(std::string_view name, bool& missing,
                                                    std::string& error, std::string& shown) {
    // missing is set on both outcomes, so a caller need not clear it. If a later read fails it
    // stays false, which marks a file that is there but cannot be read.
    std::optional<std::filesystem::path> path = FindDataFile(name);
    missing = !path;
    if (missing) {
        error = std::string("Error finding file \"") + std::string(name) + "\".";
        return std::nullopt;
    }
    shown = path->filename().string();
    return path;
}

std::string CannotRead(const std::string& shown, const std::string& problem) {
    return shown + ": the file cannot be read (" + problem + ").";
}

// Reads a data file whole. nullopt when it is not in any data folder or
// cannot be read; the name in a fault is the file's own.
std::optional<std::vector<std::uint8_t>> ReadDataFile(std::string_view name, std::size_t limit,
                                                      bool& missing, std::string& error,
                                                      std::string& shown) {
    std::optional<std::filesystem::path> path = LocateDataFile(name, missing, error, shown);
    if (!path) {
        return std::nullopt;
    }
    std::string problem;
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(*path, limit, &problem);
    if (!bytes) {
        error = CannotRead(shown, problem);
    }
    return bytes;
}

// The logo file up to the end of the picture its header gives: the header
// alone when it gives no picture (ParseLogo says what is wrong with it).
std::optional<std::vector<std::uint8_t>> ReadLogoBytes(std::string_view name, bool& missing,
                                                       std::string& error, std::string& shown) {
    std::optional<std::filesystem::path> path = LocateDataFile(name, missing, error, shown);
    if (!path) {
        return std::nullopt;
    }
    std::string problem;
    // Two reads, each from the start of the file: the header gives the size, then header and
    // picture are fetched together. A 100x40 logo asks for 8 + 4000 bytes the second time.
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileStart(*path, LogoHeaderSize, &problem);
    // A file shorter than the header skips the size check, which would index past its end, and
    // goes to ParseLogo as it is to be refused there.
    if (bytes && bytes->size() == LogoHeaderSize) {
        const int w = Int16At(*bytes, 0);
        const int h = Int16At(*bytes, 2);
        if (w >= 1 && h >= 1) {
            const std::size_t picture = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
            bytes = ReadFileStart(*path, LogoHeaderSize + picture, &problem);
        }
    }
    if (!bytes) {
        error = CannotRead(shown, problem);
    }
    return bytes;
}

} // namespace

// Images are numbered from 1; any number outside the table gives an empty span. A span owns
// nothing, so it must not be kept across another LoadImages, which replaces the blocks.
std::span<const std::uint8_t> GameImage(int number) {
    if (number < 1 || number > ImageCount) {
        return {};
    }
    return Images()[number].Bytes();
}

// Size 0 can stand for "not loaded" because ParseImageFile refuses any image of fewer than 6
// bytes.
bool ImagesLoaded() {
    for (int n = 1; n <= ImageCount; ++n) {
        if (Images()[n].Size == 0) {
            return false;
        }
    }
    return true;
}

// The file is a run of ImageCount records, each a two-byte count followed by that many bytes, the
// first four of which hold the width and height, each less one. The caller's table is replaced
// only by the last step, so any failure leaves it as it was.
bool ParseImageFile(std::span<const std::uint8_t> bytes, ImageTableRecord& images,
                    std::string& error, bool& outOfMemory) {
    outOfMemory = false;
    // First the whole file is checked, then the memory is reserved: a damaged
    // file never costs an allocation, and the shortfall can be named in full.
    std::array<std::size_t, ImageCount + 1> start{};
    std::array<std::size_t, ImageCount + 1> size{};
    std::size_t at = 0;
    std::size_t total = 0;
    for (int n = 1; n <= ImageCount; ++n) {
        // at never passes the end of the file, since each advance is checked first; the unsigned
        // subtraction therefore cannot wrap round.
        if (bytes.size() - at < 2) {
            error = "the file ends before image " + Num(n) + " of " + Num(ImageCount) + ".";
            return false;
        }
        int count = Int16At(bytes, at);
        at += 2;
        // This also stops negative counts before the cast to size_t below would make them huge,
        // and ensures that the two size words read further down lie inside the record.
        if (count < 6) {
            error = "image " + Num(n) + " has a byte count of " + std::to_string(count) +
                    ", too small for an image.";
            return false;
        }
        if (bytes.size() - at < static_cast<std::size_t>(count)) {
            error = "image " + Num(n) + " needs " + std::to_string(count) +
                    " bytes but the file ends after " + Num(bytes.size() - at) + ".";
            return false;
        }
        // The file stores the last column and row, not the size: 15 and 9 mean an image of 16x10.
        int w = Int16At(bytes, at) + 1;
        int h = Int16At(bytes, at + 2) + 1;
        if (w < 1 || h < 1) {
            error = "image " + Num(n) + " has an impossible size of " + std::to_string(w) + "x" +
                    std::to_string(h) + ".";
            return false;
        }
        // The count must match the size exactly, so code that works from the width and height
        // never runs past the block.
        if (PlanarImageSize(w, h) != static_cast<std::size_t>(count)) {
            error = "image " + Num(n) + " is " + std::to_string(w) + "x" + std::to_string(h) +
                    ", which takes " + Num(PlanarImageSize(w, h)) + " bytes, but its record has " +
                    std::to_string(count) + ".";
            return false;
        }
        start[static_cast<std::size_t>(n)] = at;
        size[static_cast<std::size_t>(n)] = static_cast<std::size_t>(count);
        total += static_cast<std::size_t>(count);
        at += static_cast<std::size_t>(count);
    }
    ImageTableRecord loaded;
    std::size_t reserved = 0;
    for (int n = 1; n <= ImageCount; ++n) {
        auto s = static_cast<std::size_t>(n);
        ImageBlockRecord& block = loaded[n];
        // The nothrow form returns null instead of throwing, so the shortage can be reported.
        // Blocks already filled belong to loaded and are released on return.
        block.Data.reset(new (std::nothrow) std::uint8_t[size[s]]);
        if (!block.Data) {
            outOfMemory = true;
            // What is still needed, this image included: with sizes 100, 200 and 300 and a failure
            // at the second, 600 - 100 = 500 bytes.
            error = "Insufficient memory to load images. Please free up " + Num(total - reserved) +
                    " bytes.";
            return false;
        }
        block.Size = size[s];
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start[s]), size[s],
                    block.Data.get());
        reserved += size[s];
    }
    images = std::move(loaded);
    return true;
}

// Wants 256 lines, each starting with three numbers from 0 to 63. Whatever follows the third
// number, and any line after the 256th, is ignored. The caller's palette is written only when
// every line has passed.
bool ParsePaletteText(std::string_view text, PaletteRecord& palette, std::string& error) {
    PaletteRecord parsed{};
    std::size_t at = 0;
    for (int line = 0; line < 256; ++line) {
        // The line break after the last line is optional, and does not count as a further line:
        // ten lines, with or without it, are reported as ten.
        if (at >= text.size()) {
            error = "it has " + std::to_string(line) + " lines; 256 are needed.";
            return false;
        }
        std::size_t end = text.find('\n', at);
        std::string_view row = text.substr(at, end == std::string_view::npos ? end : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        std::array<int, 3> rgb{};
        std::size_t pos = 0;
        for (int k = 0; k < 3; ++k) {
            // from_chars does not skip leading blanks, so it is done here.
            while (pos < row.size() && (row[pos] == ' ' || row[pos] == '\t')) {
                ++pos;
            }
            const char* first = row.data() + pos;
            const char* last = row.data() + row.size();
            auto [ptr, ec] = std::from_chars(first, last, rgb[static_cast<std::size_t>(k)]);
            // A number must end at a blank or at the end of the line ("12x" is no number).
            bool ends = ptr == last || *ptr == ' ' || *ptr == '\t' || *ptr == '\r';
            // ec catches a field without digits, as on an empty line, and a number too large for
            // an int. The test of ptr against last comes first above, so nothing past the row is
            // read.
            if (ec != std::errc() || !ends) {
                error = "line " + std::to_string(line + 1) + " does not start with three numbers.";
                return false;
            }
            // Checked while still an int: once narrowed to a byte, 256 would pass as 0.
            if (rgb[static_cast<std::size_t>(k)] < 0 || rgb[static_cast<std::size_t>(k)] > 63) {
                error = "line " + std::to_string(line + 1) + " has the value " +
                        std::to_string(rgb[static_cast<std::size_t>(k)]) + ", outside 0..63.";
                return false;
            }
            // The next number is sought from where this one ended: in "0 21 42", pos goes to 1,
            // then 4, then 7.
            pos = static_cast<std::size_t>(ptr - row.data());
        }
        parsed[static_cast<std::size_t>(line)] = {static_cast<std::uint8_t>(rgb[0]),
                                                  static_cast<std::uint8_t>(rgb[1]),
                                                  static_cast<std::uint8_t>(rgb[2])};
    }
    palette = parsed;
    return true;
}

bool ParseTitleScreen(std::span<const std::uint8_t> bytes, PaletteRecord& palette,
                      std::vector<std::uint8_t>& pixels, std::string& error) {
    constexpr std::size_t Expected = 768 + 320 * 200;
    // The exact size is what lets the loop below index freely: colour 255 takes bytes 765 to 767,
    // and the pixels begin at 768. Until this has passed, neither output is touched.
    if (bytes.size() != Expected) {
        error =
            "it has " + Num(bytes.size()) + " bytes; a title picture has " + Num(Expected) + ".";
        return false;
    }
    for (std::size_t i = 0; i < 256; ++i) {
        // Only the low six bits count, so a larger value is folded and not refused as in the
        // palette text: 69 becomes 5.
        palette[i] = {static_cast<std::uint8_t>(bytes[3 * i] & 63),
                      static_cast<std::uint8_t>(bytes[3 * i + 1] & 63),
                      static_cast<std::uint8_t>(bytes[3 * i + 2] & 63)};
    }
    pixels.assign(bytes.begin() + 768, bytes.end());
    return true;
}

bool ParseLogo(std::span<const std::uint8_t> bytes, LogoRecord& logo, std::string& error) {
    if (bytes.size() < 8) {
        error = "it has " + Num(bytes.size()) + " bytes, too few for a logo.";
        return false;
    }
    int w = Int16At(bytes, 0);
    int h = Int16At(bytes, 2);
    if (w < 1 || h < 1) {
        error =
            "it gives an impossible size of " + std::to_string(w) + "x" + std::to_string(h) + ".";
        return false;
    }
    // The size stands in the header twice, the second time less one: a 100x40 logo must also carry
    // 99 and 39.
    if (Int16At(bytes, 4) != w - 1 || Int16At(bytes, 6) != h - 1) {
        error = "its picture block is not the " + std::to_string(w) + "x" + std::to_string(h) +
                " its header gives.";
        return false;
    }
    std::size_t need = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // The subtraction cannot wrap, as at least 8 bytes were found above. Bytes beyond the picture
    // are allowed and left out of the copy.
    if (bytes.size() - 8 < need) {
        error = "a " + std::to_string(w) + "x" + std::to_string(h) + " logo needs " +
                Num(need + 8) + " bytes but the file has " + Num(bytes.size()) + ".";
        return false;
    }
    logo.Width = w;
    logo.Height = h;
    logo.Pixels.assign(bytes.begin() + 8, bytes.begin() + 8 + static_cast<std::ptrdiff_t>(need));
    return true;
}

bool ReadImageFile(ImageTableRecord& images, bool& missing, bool& outOfMemory, std::string& error) {
    // Cleared here as well, because a file that cannot be read returns before ParseImageFile sets
    // the flag.
    outOfMemory = false;
    std::string shown;
    std::optional<std::vector<std::uint8_t>> bytes =
        ReadDataFile(ImageFileName, MaxImageFileSize, missing, error, shown);
    if (!bytes) {
        return false;
    }
    std::string fault;
    if (!ParseImageFile(*bytes, images, fault, outOfMemory)) {
        // A memory shortage is not the file's fault, so that message goes out without the file
        // name.
        error = outOfMemory ? fault : shown + ": " + fault;
        return false;
    }
    return true;
}

bool ReadPaletteFile(std::string_view name, PaletteRecord& palette, bool& missing,
                     std::string& error) {
    std::string shown;
    std::optional<std::vector<std::uint8_t>> bytes =
        ReadDataFile(name, MaxPaletteFileSize, missing, error, shown);
    if (!bytes) {
        return false;
    }
    std::string fault;
    // A view of the bytes, without a copy or a closing zero; bytes has to outlive the parsing, and
    // does.
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!ParsePaletteText(text, palette, fault)) {
        error = shown + ": " + fault;
        return false;
    }
    return true;
}

bool ReadTitleFile(std::string_view name, PaletteRecord& palette, std::vector<std::uint8_t>& pixels,
                   bool& missing, std::string& error) {
    std::string shown;
    std::optional<std::vector<std::uint8_t>> bytes =
        ReadDataFile(name, MaxTitleFileSize, missing, error, shown);
    if (!bytes) {
        return false;
    }
    std::string fault;
    if (!ParseTitleScreen(*bytes, palette, pixels, fault)) {
        error = shown + ": " + fault;
        return false;
    }
    return true;
}

bool ReadLogoFile(std::string_view name, LogoRecord& logo, bool& missing, std::string& error) {
    std::string shown;
    // The logo does not go through ReadDataFile, since its limit comes from its own header and not
    // from a constant.
    std::optional<std::vector<std::uint8_t>> bytes = ReadLogoBytes(name, missing, error, shown);
    if (!bytes) {
        return false;
    }
    std::string fault;
    if (!ParseLogo(*bytes, logo, fault)) {
        error = shown + ": " + fault;
        return false;
    }
    return true;
}

// Reads and parses all four files into throwaway records; the shared image table is not touched.
// The chain stops at the first failure, so error describes that file alone, in the order palette,
// logo, title, images.
bool CheckDataFiles(std::string& error) {
    bool missing = false;
    bool outOfMemory = false;
    PaletteRecord palette{};
    std::vector<std::uint8_t> pixels;
    LogoRecord logo;
    ImageTableRecord images;
    return ReadPaletteFile(PaletteFileName, palette, missing, error) &&
           ReadLogoFile(LogoFileName, logo, missing, error) &&
           ReadTitleFile(TitleFileName, palette, pixels, missing, error) &&
           ReadImageFile(images, missing, outOfMemory, error);
}

// Reads into a table of its own first, so a failed load keeps the images already in use.
bool LoadImages(bool& missing, bool& outOfMemory, std::string& error) {
    ImageTableRecord images;
    if (!ReadImageFile(images, missing, outOfMemory, error)) {
        return false;
    }
    // No lock guards this move: loading must be over before another thread calls GameImage.
    Images() = std::move(images);
    return true;
}
