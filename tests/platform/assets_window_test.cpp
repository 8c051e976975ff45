// The real game under a private X server (Xvfb): it reaches the title
// picture, which F12 captures (the picture itself, not a black screen), and
// a key goes on to the setup screen. Needs the Debian packages xvfb and
// xdotool; skipped without them.
#include "assets_support.h"
#include "platform/png_read.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

pid_t Spawn(std::vector<std::string> args, posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Waits for a child; its exit code, or -1 when it had to be killed.
int WaitFor(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

bool RunCommand(std::vector<std::string> args) {
    args.insert(args.begin(), {"timeout", "20"});
    pid_t pid = Spawn(std::move(args));
    return pid > 0 && WaitFor(pid, 25) == 0;
}

class XServer {
  public:
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                     &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        display_ = ":" + number;
        return pid_ > 0 && !number.empty();
    }
    const std::string& Display() const { return display_; }
    ~XServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

bool WaitForFile(const std::filesystem::path& file) {
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Let the writer finish the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return std::filesystem::exists(file);
}

TEST(GameWindow, ReachesTheTitlePictureAndAKeyGoesOn) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed (Debian packages xvfb, xdotool)";
    }
    XServer server;
    ASSERT_TRUE(server.Start());
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    ScratchDir dir; // the current folder of the game: its screenshots land here
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    pid_t game = Spawn({VARGOLEX_GAME_BINARY, "--nosound", "--scale", "1", "--seed", "5"});
    std::filesystem::current_path(previous);
    ASSERT_GT(game, 0);

    // One key cuts the fade-in, one the pause and the fade-out; then the
    // title picture waits.
    bool ok =
        RunCommand({"xdotool",     "search", "--sync", "--onlyvisible", "--name", "Vargolex III",
                    "windowfocus", "--sync", "%1",     "sleep",         "0.3",    "key",
                    "space",       "sleep",  "0.5",    "key",           "space",  "sleep",
                    "1.5",         "key",    "F12"}) &&
        WaitForFile(dir / "vargolex-0001.png");
    // A key leaves the title for the setup screen, where Esc quits.
    ok = ok && RunCommand({"xdotool", "key", "space", "sleep", "1.5", "key", "F12"}) &&
         WaitForFile(dir / "vargolex-0002.png") && RunCommand({"xdotool", "key", "Escape"});
    if (!ok) {
        kill(game, SIGTERM);
    }
    int code = WaitFor(game, 20);
    ASSERT_TRUE(ok) << "the game window did not take the keys in time";
    EXPECT_EQ(code, 0);

    PngPicture title;
    ASSERT_TRUE(ReadPng(dir / "vargolex-0001.png", title));
    ASSERT_EQ(title.Width, 320);
    ASSERT_EQ(title.Height, 200);
    // The title file's pixels in its palette, as the screen widens six-bit
    // colours; the title text covers a few of them.
    std::vector<std::uint8_t> scn = ReadBuildDataFile("VARGOLEX.SCN");
    auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
    int same = 0;
    std::set<std::uint32_t> colours;
    for (int i = 0; i < 64000; ++i) {
        std::size_t c = scn[768 + static_cast<std::size_t>(i)];
        std::uint32_t rgb =
            widen(scn[3 * c]) << 16 | widen(scn[3 * c + 1]) << 8 | widen(scn[3 * c + 2]);
        same += title.Pixels[static_cast<std::size_t>(i)] == rgb;
        colours.insert(title.Pixels[static_cast<std::size_t>(i)]);
    }
    EXPECT_GT(same, 60000);
    EXPECT_GT(colours.size(), 100u);

    PngPicture setup;
    ASSERT_TRUE(ReadPng(dir / "vargolex-0002.png", setup));
    EXPECT_EQ(setup.Width, 640);
    EXPECT_EQ(setup.Height, 480);
}

} // namespace
