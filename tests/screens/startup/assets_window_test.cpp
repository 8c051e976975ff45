// The real game under a private X server (Xvfb): it reaches the title
// picture, which F12 captures (the picture itself, not a black screen), and
// a key goes on to the setup screen. Needs the Debian packages xvfb and
// xdotool; skipped without them.
#include "assets_support.h"
#include "support/fixtures.h"
#include "support/png_read.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

bool WaitForFile(const std::filesystem::path& file) {
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Let the writer finish the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return std::filesystem::exists(file);
}

class GameWindow : public XServerTest {};

TEST_F(GameWindow, ReachesTheTitlePictureAndAKeyGoesOn) {
    ScratchDir dir;
    // The game's screenshots land in $XDG_PICTURES_DIR/vargolex.
    setenv("XDG_PICTURES_DIR", dir.Path().c_str(), 1);
    const auto shots = dir / "vargolex";
    ChildProcess game;
    ASSERT_TRUE(game.Start({VARGOLEX_GAME_BINARY, "--nosound", "--scale", "1", "--seed", "5"},
                           {.Folder = dir.Path()}));

    // One key cuts the fade-in, one the pause and the fade-out; then the
    // title picture waits.
    bool ok = Xdotool({"search", "--sync", "--onlyvisible", "--name", "Vargolex III", "windowfocus",
                       "--sync", "%1",     "sleep",         "0.3",    "key",          "space",
                       "sleep",  "0.5",    "key",           "space",  "sleep",        "1.5",
                       "key",    "F12"}) &&
              WaitForFile(shots / "vargolex-0001.png");
    // A key leaves the title for the setup screen, where Esc quits.
    ok = ok && Xdotool({"key", "space", "sleep", "1.5", "key", "F12"}) &&
         WaitForFile(shots / "vargolex-0002.png") && Xdotool({"key", "Escape"});
    if (!ok) {
        game.Signal(SIGTERM);
    }
    int code = game.WaitForExit(std::chrono::seconds(20));
    unsetenv("XDG_PICTURES_DIR");
    ASSERT_TRUE(ok) << "the game window did not take the keys in time";
    EXPECT_EQ(code, 0);

    PngPicture title;
    ASSERT_TRUE(ReadPng(shots / "vargolex-0001.png", title));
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
    ASSERT_TRUE(ReadPng(shots / "vargolex-0002.png", setup));
    EXPECT_EQ(setup.Width, 640);
    EXPECT_EQ(setup.Height, 480);
}

} // namespace
