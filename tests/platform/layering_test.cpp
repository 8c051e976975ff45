// Game code never includes SDL: only the SDL machine does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Walks the source tree under VARGOLEX_SOURCE_DIR and reads each .cpp and .h file line by line,
// failing on an include whose header name starts with SDL, except in platform/sdl_machine.cpp.
TEST(LayeringTest, OnlyTheSdlMachineIncludesSdl) {
    const std::filesystem::path src = VARGOLEX_SOURCE_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(src));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        // generic_string writes forward slashes on Windows too, so the exempt path matches there.
        const auto relative = std::filesystem::relative(entry.path(), src).generic_string();
        if (relative == "platform/sdl_machine.cpp") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const bool include = line.find("#include") != std::string::npos;
            // EXPECT rather than ASSERT lets one run list every offending line.
            EXPECT_FALSE(include && (line.find("<SDL") != std::string::npos ||
                                     line.find("\"SDL") != std::string::npos))
                << relative << ": " << line;
        }
    }
}

} // namespace
