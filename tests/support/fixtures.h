// Shared test fixtures: a clean game state, a scratch folder, captured console
// lines, saving and loading with the reason in a failure.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Resets the global game to the defaults and seeds the generators, so no test
// sees another's state.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
};

// A fresh empty folder, removed after the test.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Catches console lines for the life of the object.
class ConsoleCapture {
  public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

// Saves `Game` to the file, or fails with the reason.
::testing::AssertionResult SavedTo(const std::filesystem::path& name);
// Loads the file into `Game`, or fails with why it is missing or refused.
::testing::AssertionResult LoadedFrom(const std::filesystem::path& name);

void WriteBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadBytes(const std::filesystem::path& path);
// The text's lines, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
