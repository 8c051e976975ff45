// The folders of src/ are the layers, and includes run one way: screens use
// the rules and the machine layer, the tools use the rules, the machine layer
// and the rules use nothing of ours but themselves, and only the SDL backend
// includes SDL. Inside the rules and inside the screens a folder uses only
// itself and those below it. The option table of commandline/ uses nothing of
// ours; the tools, the SDL backend, the viewer and main.cpp use it. No unit (a
// header and its source) and no folder reaches itself again through its
// includes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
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

// The rules' folders from the bottom up: the records and what measures them,
// the files, the ships, the galaxy, resolving a turn, what a player may order,
// the computer players, and the game's turn cycle on top.
constexpr std::array<std::string_view, 8> RulesFolders = {
    "core", "files", "ships", "galaxy", "resolution", "orders", "computer", "game"};

// The screens' folders from the bottom up.
constexpr std::array<std::string_view, 6> ScreenFolders = {"assets",   "toolkit",    "startup",
                                                           "gameover", "turnscreen", "setup"};

// The place of "<layer>/<folder>/..." in the layer's folders, or -1.
template <std::size_t N>
int FolderRank(std::string_view path, const std::array<std::string_view, N>& folders) {
    const auto start = path.find('/') + 1;
    const auto end = path.find('/', start);
    if (start == 0 || end == std::string_view::npos) {
        return -1;
    }
    const auto it = std::find(folders.begin(), folders.end(), path.substr(start, end - start));
    return it == folders.end() ? -1 : static_cast<int>(it - folders.begin());
}

int RulesRank(std::string_view path) {
    return FolderRank(path, RulesFolders);
}

int ScreenRank(std::string_view path) {
    return FolderRank(path, ScreenFolders);
}

// Whether the file may include the target (a quoted include of ours).
bool Allowed(const std::string& file, const std::string& target) {
    // The option table stands apart from every layer; the programs and the SDL
    // backend, which has options of its own, read their command lines with it.
    if (StartsWith(file, "commandline/")) {
        return StartsWith(target, "commandline/");
    }
    if (StartsWith(file, "rules/")) {
        return StartsWith(target, "rules/") && RulesRank(target) >= 0 &&
               RulesRank(target) <= RulesRank(file);
    }
    if (StartsWith(file, "platform/sdl/") && StartsWith(target, "commandline/")) {
        return true;
    }
    if (StartsWith(file, "platform/")) {
        return StartsWith(target, "platform/");
    }
    // The remote seats' service knows the machine's frames and input alone.
    if (StartsWith(file, "remote/")) {
        return StartsWith(target, "remote/") || StartsWith(target, "platform/");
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
        if (StartsWith(inc.File, "rules/")) {
            EXPECT_GE(RulesRank(inc.File), 0) << inc.File << " is in no known rules folder";
        }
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

// What each node reaches by one include; a node is a unit or a folder.
using Graph = std::map<std::string, std::set<std::string>>;

std::string UnitOf(const std::string& path) {
    return path.substr(0, path.rfind('.'));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The includes of our own files, as arrows between the nodes `node` names;
// an include within one node draws none.
template <typename NodeOf> Graph IncludeGraph(NodeOf node) {
    Graph graph;
    for (const auto& inc : AllIncludes()) {
        if (!inc.Quoted || !std::filesystem::is_regular_file(SourceDir / inc.Target)) {
            continue;
        }
        const auto from = node(inc.File);
        const auto to = node(inc.Target);
        if (from != to) {
            graph[from].insert(to);
        }
    }
    return graph;
}

// Every circle of the graph found by a depth-first walk, each as the nodes
// from one back to itself ("a -> b -> a").
std::vector<std::string> Circles(const Graph& graph) {
    enum class Mark { Unseen, OnPath, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> circles;
    const auto walk = [&](const auto& self, const std::string& node) -> void {
        marks[node] = Mark::OnPath;
        path.push_back(node);
        if (const auto arrows = graph.find(node); arrows != graph.end()) {
            for (const auto& next : arrows->second) {
                if (marks[next] == Mark::OnPath) {
                    std::string circle;
                    for (auto it = std::find(path.begin(), path.end(), next); it != path.end();
                         ++it) {
                        circle += *it + " -> ";
                    }
                    circles.push_back(circle + next);
                } else if (marks[next] == Mark::Unseen) {
                    self(self, next);
                }
            }
        }
        path.pop_back();
        marks[node] = Mark::Done;
    };
    for (const auto& [node, arrows] : graph) {
        if (marks[node] == Mark::Unseen) {
            walk(walk, node);
        }
    }
    return circles;
}

TEST(LayeringTest, NoUnitReachesItselfThroughItsIncludes) {
    EXPECT_EQ(Circles(IncludeGraph(UnitOf)), std::vector<std::string>{});
}

TEST(LayeringTest, NoFolderReachesItselfThroughItsIncludes) {
    EXPECT_EQ(Circles(IncludeGraph(FolderOf)), std::vector<std::string>{});
}

TEST(LayeringTest, TheCircleSearchFindsShortAndLongCircles) {
    const Graph graph = {{"a", {"b"}},  {"b", {"c"}}, {"c", {"a", "d"}},
                         {"d", {"d2"}}, {"e", {"f"}}, {"f", {"e"}}};
    EXPECT_EQ(Circles(graph), (std::vector<std::string>{"a -> b -> c -> a", "e -> f -> e"}));
    EXPECT_EQ(Circles({{"a", {"b"}}, {"b", {"c"}}, {"a2", {"c"}}}), std::vector<std::string>{});
}

} // namespace
