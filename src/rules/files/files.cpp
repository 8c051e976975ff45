#include "rules/files/files.h"

#include "rules/core/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpperText(a) == UpperText(b);
}

// Where files are looked for: set once from the command line, the same for
// every thread, so they stay here rather than with the game records.
std::optional<fs::path>& DataOption() {
    static std::optional<fs::path> dir;
    return dir;
}
fs::path& ExecutablePath() {
    static fs::path exe;
    return exe;
}
std::optional<fs::path>& SaveOption() {
    static std::optional<fs::path> dir;
    return dir;
}

// Retries a system call that a signal interrupted.
template <typename Call> auto Retry(Call call) {
    decltype(call()) result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result;
}

// Opens an existing file (never a folder) for reading; -1 when it cannot.
// The open never waits: a FIFO or a device in place of a file must not hang
// the game before it can be refused.
int OpenForRead(const fs::path& name) {
    fs::path resolved = ResolveName(name);
    std::error_code ec;
    if (fs::is_directory(resolved, ec)) {
        errno = EISDIR;
        return -1;
    }
    return Retry([&] { return ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
}

// Writes all the bytes, in as many parts as the system takes them; false
// when it stops short.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = Retry([&] { return ::write(fd, bytes.data() + done, bytes.size() - done); });
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Removes what a save of this file killed between creating its temporary file
// and the rename left behind: "NAME.XXXXXX", six letters or digits, as
// mkstemp makes them. Only regular files; a link of that name is left alone.
void RemoveStaleTemporaries(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return;
    }
    for (const fs::directory_entry& entry : it) {
        const std::string candidate = entry.path().filename().string();
        if (candidate.size() != name.size() + 7 || candidate.compare(0, name.size(), name) != 0 ||
            candidate[name.size()] != '.') {
            continue;
        }
        const bool random = std::all_of(
            candidate.begin() + static_cast<std::ptrdiff_t>(name.size()) + 1, candidate.end(),
            [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
            });
        if (random && entry.is_regular_file(ec) && !entry.is_symlink(ec)) {
            fs::remove(entry.path(), ec);
        }
    }
}

} // namespace

fs::path ResolveName(const fs::path& name) {
    std::error_code ec;
    if (fs::exists(name, ec)) {
        return name;
    }
    fs::path folder = name.parent_path();
    std::string wanted = name.filename().string();
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) {
        return name;
    }
    for (const fs::directory_entry& entry : it) {
        std::string candidate = entry.path().filename().string();
        if (SameIgnoringCase(candidate, wanted)) {
            return folder / candidate;
        }
    }
    return name;
}

bool FileExists(const fs::path& name) {
    const int fd = OpenForRead(name);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

namespace {

// Reads a regular file from its start: the whole of it when it holds at most
// `limit` bytes; a longer one is refused, or with `cut` read to `limit` only.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const fs::path& name, std::size_t limit,
                                                         bool cut, std::string* problem) {
    auto refuse = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
        if (problem != nullptr) {
            *problem = std::move(why);
        }
        return std::nullopt;
    };
    const int fd = OpenForRead(name);
    if (fd < 0) {
        return refuse(std::strerror(errno));
    }
    struct Closer {
        int Fd;
        ~Closer() { ::close(Fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return refuse(std::strerror(errno));
    }
    // Only a regular file has an end: a device, a FIFO or a socket would be
    // read for ever or wait for a writer.
    if (!S_ISREG(info.st_mode)) {
        return refuse("it is not a regular file");
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limit && !cut) {
        return refuse("the file holds " + std::to_string(size) + " bytes, more than " +
                      std::to_string(limit));
    }
    // One byte past the limit tells a file that grew since fstat.
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uintmax_t>(size, limit)) + (cut ? 0 : 1));
    std::size_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (cut && done == limit) {
                break;
            }
            if (bytes.size() > limit) {
                return refuse("the file holds more than " + std::to_string(limit) + " bytes");
            }
            bytes.resize(std::min(limit + (cut ? 0 : 1), bytes.size() * 2 + 1));
        }
        ssize_t n = Retry([&] { return ::read(fd, bytes.data() + done, bytes.size() - done); });
        if (n < 0) {
            return refuse(std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const fs::path& name, std::size_t limit,
                                                       std::string* problem) {
    return ReadRegularFile(name, limit, false, problem);
}

std::optional<std::vector<std::uint8_t>> ReadFileStart(const fs::path& name, std::size_t count,
                                                       std::string* problem) {
    return ReadRegularFile(name, count, true, problem);
}

bool ReplaceFile(const fs::path& name, std::span<const std::uint8_t> bytes, std::string& error) {
    fs::path target = ResolveName(name);
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string pattern = (folder / (target.filename().string() + ".XXXXXX")).string();
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');

    RemoveStaleTemporaries(folder, target.filename().string());
    int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        error = "cannot create a file in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    auto fail = [&](const char* what) {
        error = std::string(what) + " " + target.string() + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(tempName.data());
        return false;
    };
    if (!WriteAll(fd, bytes)) {
        return fail("cannot write");
    }
    if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
        return fail("cannot write");
    }
    if (::close(fd) != 0) {
        fd = -1;
        ::unlink(tempName.data());
        error = "cannot write " + target.string() + ": " + std::strerror(errno);
        return false;
    }
    if (::rename(tempName.data(), target.c_str()) != 0) {
        error = "cannot replace " + target.string() + ": " + std::strerror(errno);
        ::unlink(tempName.data());
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void SetDataDirectoryOption(const fs::path& dir) {
    DataOption() = dir;
}

std::string DataDirectoryProblem(const fs::path& dir) {
    std::error_code ec;
    const fs::file_status status = fs::status(dir, ec);
    if (fs::is_directory(status)) {
        return {};
    }
    if (!fs::exists(status)) {
        return "there is no such folder";
    }
    return "it is not a folder";
}

void SetExecutablePath(const fs::path& exe) {
    ExecutablePath() = exe;
}

std::vector<fs::path> DataDirectories() {
    std::vector<fs::path> candidates;
    if (DataOption()) {
        candidates.push_back(*DataOption());
    }
    candidates.emplace_back(".");
    std::error_code ec;
    fs::path exe =
        ExecutablePath().empty() ? fs::read_symlink("/proc/self/exe", ec) : ExecutablePath();
    if (!exe.empty()) {
        fs::path bin = fs::absolute(exe, ec).lexically_normal().parent_path();
        candidates.push_back(bin);
        // An installed game keeps its data in ../share/vargolex beside bin/.
        candidates.push_back(bin.parent_path() / "share" / "vargolex");
    }
#ifdef VARGOLEX_DATA_DIR
    candidates.emplace_back(VARGOLEX_DATA_DIR);
#endif
    // The same folder reached twice (the game started from its own folder) is
    // searched once.
    std::vector<fs::path> dirs;
    std::vector<fs::path> seen;
    for (const fs::path& dir : candidates) {
        fs::path key = fs::weakly_canonical(dir, ec);
        if (ec) {
            key = dir;
        }
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) {
            seen.push_back(key);
            dirs.push_back(dir);
        }
    }
    return dirs;
}

std::optional<fs::path> FindDataFile(std::string_view name) {
    for (const fs::path& dir : DataDirectories()) {
        fs::path candidate = ResolveName(dir / std::string(name));
        if (FileExists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void SetSaveDirectoryOption(const fs::path& dir) {
    if (dir.empty()) {
        SaveOption().reset();
    } else {
        SaveOption() = dir;
    }
}

namespace {

// The save folder by the rules, not yet made.
fs::path ChosenSaveDirectory() {
    fs::path dir;
    if (SaveOption()) {
        dir = *SaveOption();
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        dir = fs::path(xdg) / "vargolex";
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        dir = fs::path(home) / ".local" / "share" / "vargolex";
    } else {
        dir = ".";
    }
    return dir;
}

} // namespace

fs::path SaveDirectory() {
    fs::path dir = ChosenSaveDirectory();
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

fs::path ScreenshotFolderFor(const char* picturesDir, const fs::path& saveFolder) {
    // The XDG base directory rules ignore a relative path.
    if (picturesDir != nullptr && *picturesDir == '/') {
        return fs::path(picturesDir) / "vargolex";
    }
    return saveFolder / "screenshots";
}

fs::path ScreenshotFolder() {
    // Nothing is made here: the folder comes with the first screenshot.
    return ScreenshotFolderFor(std::getenv("XDG_PICTURES_DIR"), ChosenSaveDirectory());
}

fs::path SaveSlotPath(int slot) {
    return SaveDirectory() / ("VARGOLEX.SV" + IntToText(slot));
}

fs::path AutosavePath() {
    return SaveDirectory() / "VARGOLEX.AUT";
}
