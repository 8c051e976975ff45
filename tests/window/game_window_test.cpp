// The real game in a window on a private X server (Xvfb), played through
// xdotool: past the title, all players set to computer on the setup page,
// "Start Game", the status box, F1's menu and a save, a load, the game-over
// screen and the program's exit. F12 screenshots are checked against the
// same screens drawn headless. Needs the Debian packages xvfb and xdotool.
#include "core/state.h"
#include "files/files.h"
#include "platform/assets.h"
#include "platform/headless.h"
#include "platform/png_read.h"
#include "setup/savegame.h"
#include "setup/setupscreen.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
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

// Waits for a child; its exit code, or -1 when it did not exit by itself.
int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// xdotool with a time limit; true when it succeeded.
bool Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), {"timeout", "20", "xdotool"});
    const pid_t pid = Spawn(std::move(args));
    return pid > 0 && Reap(pid) == 0;
}

std::string XdotoolOutput(std::vector<std::string> args, const fs::path& file) {
    args.insert(args.begin(), {"timeout", "20", "xdotool"});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = Spawn(std::move(args), &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pid < 0 || Reap(pid) != 0) {
        return {};
    }
    std::string text;
    for (unsigned char c : ReadBytes(file)) {
        if (c != '\n') {
            text += static_cast<char>(c);
        }
    }
    return text;
}

// An X server of our own on a display it picks itself.
class PrivateXServer {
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
    ~PrivateXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            Reap(pid_);
        }
    }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

// The game as a child process, killed if the test gives up on it.
class GameProcess {
  public:
    bool Start(const fs::path& folder) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, (folder / "stdout.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (folder / "stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_ = Spawn({VARGOLEX_BINARY, "--seed", "5", "--scale", "1", "--savedir",
                      (folder / "saves").string()},
                     &actions);
        posix_spawn_file_actions_destroy(&actions);
        return pid_ > 0;
    }
    // The exit code once the game has ended by itself within the time, else -1.
    int WaitForExit(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        return -1;
    }
    bool Running() {
        int status = 0;
        return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
    }
    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Reap(pid_);
        }
    }

  private:
    pid_t pid_ = -1;
};

class GameWindowTest : public ::testing::Test {
  protected:
    // F12 in the game writes the next numbered screenshot into its folder.
    bool Screenshot(PngPicture& picture) {
        char name[32];
        std::snprintf(name, sizeof name, "vargolex-%04d.png", ++shots_);
        const fs::path file = dir_ / name;
        if (!Xdotool({"key", "F12"})) {
            return false;
        }
        for (int i = 0; i < 100; ++i) {
            if (fs::exists(file) && ReadPng(file, picture)) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // Presses and releases with a pause, as a hand does.
    bool Click(int x, int y) {
        return Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y),
                        "sleep", "0.1", "mousedown", "1", "sleep", "0.1", "mouseup", "1"});
    }
    // A quick tap: the press and its release reach the game together, and the
    // click must still count.
    bool Tap(int x, int y) {
        return Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y),
                        "sleep", "0.1", "click", "1"});
    }
    std::uint32_t Rgb(int index) const { return colours_[static_cast<std::size_t>(index)]; }
    int Count(const PngPicture& p, int x1, int y1, int x2, int y2, int index) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                n += p.At(x, y) == Rgb(index) ? 1 : 0;
            }
        }
        return n;
    }
    static bool GameMode(const PngPicture& p) { return p.Width == 640 && p.Height == 480; }
    bool IsSetupPage(const PngPicture& p) const {
        return GameMode(p) && p.At(5, 20) == Rgb(1) && p.At(261, 460) == Rgb(7) &&
               p.At(5, 100) == Rgb(0);
    }
    bool IsStatusBox(const PngPicture& p) const {
        return GameMode(p) && p.At(5, 185) == Rgb(1) && p.At(364, 110) == Rgb(1) &&
               p.At(365, 110) == Rgb(0) && Count(p, 5, 120, 364, 175, 15) > 100;
    }
    bool IsGameOver(const PngPicture& p) const {
        return GameMode(p) && Count(p, 0, 470, 223, 477, 3) > 50 && p.At(5, 20) == Rgb(0);
    }

    // The setup page with player 1 set to computer, drawn headless.
    std::vector<std::uint32_t> ExpectedSetupPage() {
        HeadlessMachine reference;
        SetMachine(&reference);
        EXPECT_TRUE(SetVideoMode(VideoMode::Ega640x480));
        Game = GameState{};
        ApplyDefaults();
        Game.Players[1].IsComputer = true;
        SetDataDirectoryOption(fs::path(VARGOLEX_BINARY).parent_path());
        bool missing = false;
        bool outOfMemory = false;
        std::string error;
        EXPECT_TRUE(LoadImages(missing, outOfMemory, error)) << error;
        DrawSetupScreen();
        std::vector<std::uint32_t> rgb = reference.RenderRgb();
        for (int i = 0; i < 16; ++i) {
            colours_[static_cast<std::size_t>(i)] = reference.IndexToRgb(i);
        }
        SetDataDirectoryOption({});
        SetMachine(nullptr);
        return rgb;
    }

    ScratchDir dir_;
    int shots_ = 0;
    std::string window_;
    std::uint32_t colours_[16] = {};
};

TEST_F(GameWindowTest, ComputerGameFromTheSetupPageToTheEndWithTheOptionsMenu) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed (Debian packages xvfb, xdotool)";
    }
    const std::vector<std::uint32_t> expectedPage = ExpectedSetupPage();

    PrivateXServer server;
    ASSERT_TRUE(server.Start()) << "cannot start Xvfb";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameProcess game;
    ASSERT_TRUE(game.Start(dir_.Path()));
    window_ = XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"},
                            dir_ / "window.txt");
    ASSERT_FALSE(window_.empty()) << "the game's window did not appear";
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window_}));

    // Keys take the title sequence away; then the setup page.
    PngPicture shot;
    bool onSetup = false;
    for (int i = 0; i < 20 && !onSetup; ++i) {
        ASSERT_TRUE(Xdotool({"key", "space", "sleep", "1"}));
        ASSERT_TRUE(Screenshot(shot));
        onSetup = IsSetupPage(shot);
    }
    ASSERT_TRUE(onSetup) << "the setup page did not come";

    // Player 1 to computer, by a quick tap: the page is exactly the one drawn
    // headless.
    ASSERT_TRUE(Tap(30, 145));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(Screenshot(shot));
    ASSERT_TRUE(GameMode(shot));
    int differing = 0;
    for (std::size_t i = 0; i < expectedPage.size(); ++i) {
        differing += shot.Pixels[i] != expectedPage[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "pixels that differ from the headless setup page";

    // "Start Game"; F1 reaches the options menu through the movement step's poll.
    ASSERT_TRUE(Click(320, 460));
    ASSERT_TRUE(Xdotool({"sleep", "0.3", "key", "F1", "sleep", "0.5"}));
    ASSERT_TRUE(Screenshot(shot));
    ASSERT_TRUE(IsStatusBox(shot)) << "the status box";
    EXPECT_EQ(shot.At(0, 0), Rgb(4)) << "the menu's red outline";
    EXPECT_EQ(shot.At(150, 60), Rgb(4));
    EXPECT_EQ(shot.At(1, 59), Rgb(1));
    EXPECT_GT(Count(shot, 2, 2, 105, 9, 14), 20) << "Game Options:";
    EXPECT_GT(Count(shot, 5, 12, 92, 51, 11), 100) << "the five commands";

    // Save into slot 1, then load it back at once; the game goes on.
    ASSERT_TRUE(Xdotool({"key", "--delay", "50", "s", "1", "F1", "l", "1"}));
    const fs::path slot = dir_ / "saves" / "VARGOLEX.SV1";
    for (int i = 0; i < 40 && !fs::exists(slot); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(fs::exists(slot));
    EXPECT_EQ(fs::file_size(slot), SavedGameSize);

    // The game plays out by itself to the game-over screen; fast mode (F3)
    // shortens the pauses of its fights.
    ASSERT_TRUE(Xdotool({"sleep", "0.3", "key", "F3"}));
    bool over = false;
    // Its fights are paced by the clock, as in the original: allow a few minutes.
    for (int i = 0; i < 480 && !over && game.Running(); ++i) {
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(Screenshot(shot));
        over = IsGameOver(shot);
    }
    ASSERT_TRUE(over) << "no game-over screen";
    const int winLine = Count(shot, 0, 180, 639, 195, 10) + Count(shot, 0, 180, 639, 195, 12);
    EXPECT_GT(winLine, 50) << "the winner's line in player 1's or player 2's colour";

    ASSERT_TRUE(Xdotool({"key", "space"}));
    EXPECT_EQ(game.WaitForExit(20s), 0);
    const std::vector<unsigned char> out = ReadBytes(dir_ / "stdout.txt");
    const std::string console(out.begin(), out.end());
    EXPECT_NE(console.find("Vargolex III, Quellbrand. v1.03"), std::string::npos) << console;
}

} // namespace
