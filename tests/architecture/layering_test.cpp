// The folders of src/ are the layers, and includes run one way: screens use
// the rules and the machine layer, the tools use the rules, the machine layer
// and the rules use nothing of ours but themselves, and only the SDL backend
// includes SDL. Inside the screens a folder uses only those below it. The
// option table of commandline/ uses nothing of ours; the tools, the SDL
// backend, the viewer and main.cpp use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::filesystem::path SourceDir = VARGOLEX_SOURCE_DIR;

struct Include {
    std::string File; // relative to src/
    std::string Target;
    bool Quoted = false;
};

std::vector<Include> AllIncludes() {
    std::vector<Include> includes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceDir)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        const auto relative = std::filesystem::relative(entry.path(), SourceDir).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const auto hash = line.find_first_not_of(" \t");
            if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) {
                continue;
            }
            const auto open = line.find_first_of("<\"", hash + 8);
            const auto close =
                open == std::string::npos ? std::string::npos : line.find_first_of(">\"", open + 1);
            if (close == std::string::npos) {
                continue;
            }
            includes.push_back(
                {relative, line.substr(open + 1, close - open - 1), line[open] == '"'});
        }
    }
    return includes;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The screens' folders from the bottom up.
constexpr std::array<std::string_view, 6> ScreenFolders = {"assets",   "toolkit",    "startup",
                                                           "gameover", "turnscreen", "setup"};

int ScreenRank(std::string_view path) {
    // path is "screens/<folder>/..."
    const auto folder = path.substr(8, path.find('/', 8) - 8);
    const auto it = std::find(ScreenFolders.begin(), ScreenFolders.end(), folder);
    return it == ScreenFolders.end() ? -1 : static_cast<int>(it - ScreenFolders.begin());
}

// Whether the file may include the target (a quoted include of ours).
bool Allowed(const std::string& file, const std::string& target) {
    // The option table stands apart from every layer; the programs and the SDL
    // backend, which has options of its own, read their command lines with it.
    if (StartsWith(file, "commandline/")) {
        return StartsWith(target, "commandline/");
    }
    if (StartsWith(file, "rules/")) {
        return StartsWith(target, "rules/");
    }
    if (StartsWith(file, "platform/sdl/") && StartsWith(target, "commandline/")) {
        return true;
    }
    if (StartsWith(file, "platform/")) {
        return StartsWith(target, "platform/");
    }
    if (StartsWith(file, "tools/")) {
        return StartsWith(target, "rules/") || StartsWith(target, "tools/") ||
               StartsWith(target, "commandline/");
    }
    // The viewer is a program of its own: it shows a file with the machine
    // layer, finds it as the game does, and reads its own command line.
    if (StartsWith(file, "viewer/")) {
        return StartsWith(target, "viewer/") || StartsWith(target, "platform/") ||
               StartsWith(target, "rules/files/") || StartsWith(target, "commandline/");
    }
    if (StartsWith(file, "screens/")) {
        if (StartsWith(target, "rules/") || StartsWith(target, "platform/")) {
            return true;
        }
        return StartsWith(target, "screens/") && ScreenRank(target) >= 0 &&
               ScreenRank(target) <= ScreenRank(file);
    }
    return true; // main.cpp ties the layers together
}

TEST(LayeringTest, IncludesRunOneWay) {
    ASSERT_TRUE(std::filesystem::is_directory(SourceDir));
    const auto includes = AllIncludes();
    ASSERT_FALSE(includes.empty());
    for (const auto& inc : includes) {
        if (StartsWith(inc.File, "screens/")) {
            EXPECT_GE(ScreenRank(inc.File), 0) << inc.File << " is in no known screens folder";
        }
        if (inc.Quoted) {
            EXPECT_TRUE(Allowed(inc.File, inc.Target)) << inc.File << " includes " << inc.Target;
        }
    }
}

TEST(LayeringTest, OnlyTheSdlBackendIncludesSdl) {
    for (const auto& inc : AllIncludes()) {
        if (StartsWith(inc.Target, "SDL")) {
            EXPECT_TRUE(StartsWith(inc.File, "platform/sdl/"))
                << inc.File << " includes " << inc.Target;
        }
    }
}

} // namespace
