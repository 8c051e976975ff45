// vargolex --host in a real window: the links on the console, one a line,
// and the port and the links in notes over the host's window once the game's
// 640x480 screen is up (the setup page).
#include "support/fixtures.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class HostWindowTest : public XServerTest {};

// A note's box spans the picture when it holds a link: white letters on
// black at both of its ends, near the picture's foot.
bool WideNoteIn(const std::vector<std::uint32_t>& pixels) {
    const int top = 480 - 22;
    for (const int left : {56, 544}) {
        int white = 0;
        int black = 0;
        for (int y = top; y < top + 14; ++y) {
            for (int x = left; x < left + 40; ++x) {
                const std::uint32_t c = pixels[static_cast<std::size_t>(y) * 640 + x];
                white += c == 0xFFFFFFu ? 1 : 0;
                black += c == 0 ? 1 : 0;
            }
        }
        if (white < 10 || white + black != 40 * 14) {
            return false;
        }
    }
    return true;
}

TEST_F(HostWindowTest, TheHostShowsThePortAndTheLinks) {
    ScratchDir dir;
    ChildProcess game;
    ASSERT_TRUE(game.Start({VARGOLEX_BINARY, "--host", "--listen", "127.0.0.1:0", "--seed", "5",
                            "--scale", "1", "--savedir", (dir.Path() / "saves").string()},
                           {.Folder = dir.Path(),
                            .Stdout = dir.Path() / "stdout.txt",
                            .Stderr = dir.Path() / "stderr.txt"}));
    const std::string window =
        XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"});
    ASSERT_FALSE(window.empty()) << "the game's window did not appear";
    const std::vector<unsigned char> out = ReadBytes(dir.Path() / "stdout.txt");
    const std::string console(out.begin(), out.end());
    for (const char* name : {"host", "player 1", "player 2", "player 3", "player 4", "watch"}) {
        EXPECT_NE(console.find(std::string(name) + ": http://127.0.0.1:"), std::string::npos)
            << console;
    }
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window}));
    // Past the title: the notes wait for the game's own screen.
    bool seen = false;
    for (int i = 0; i < 60 && !seen; ++i) {
        if (i < 12) {
            ASSERT_TRUE(Xdotool({"key", "space"}));
        }
        std::this_thread::sleep_for(500ms);
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> grab;
        if (GrabWindow(window, width, height, grab) && width == 640 && height == 480) {
            seen = WideNoteIn(grab);
        }
    }
    EXPECT_TRUE(seen) << "a link's note over the window";
    EXPECT_TRUE(game.Running());
}

} // namespace
