/*
 * Gives tests a known start and ties clean-up to object lifetimes. Folders and the console sink
 * are released by destructors, even when a test returns early. The save and load wrappers put the
 * error text into the assertion's result.
 */
#include "support/fixtures.h"

#include "rules/core/console.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/files/savegame.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

void GameTest::SetUp() {
    Game = GameState{};
    ApplyDefaults();
    SeedRandom(12345);
}

ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    // The process id separates programs running at once, the counter separates folders within one:
    // process 4711 gets 4711-0, then 4711-1.
    path_ = std::filesystem::temp_directory_path() /
            ("vargolex-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids recur, so a killed run may have left this name behind.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    // With an error code, a failed removal doesn't throw, which in a destructor would end the
    // program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

ConsoleCapture::ConsoleCapture() {
    SetConsoleSink([this](std::string_view line) { lines_.emplace_back(line); });
}

ConsoleCapture::~ConsoleCapture() {
    // The sink holds `this`, so it must go before lines_ does.
    SetConsoleSink(nullptr);
}

::testing::AssertionResult SavedTo(const std::filesystem::path& name) {
    std::string error;
    if (!SaveGame(name, error)) {
        return ::testing::AssertionFailure() << "saving " << name << " failed: " << error;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LoadedFrom(const std::filesystem::path& name) {
    std::string message;
    if (LoadGame(name, message) != LoadResult::Loaded) {
        return ::testing::AssertionFailure() << "loading " << name << ": " << message;
    }
    return ::testing::AssertionSuccess();
}

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // "a\n\nb\n" gives "a", "" and "b"; the last newline adds no empty line.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
