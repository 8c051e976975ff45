// Both programs in a window on a private X server (Xvfb), ended by the
// player: a close never ends in Xlib's fatal error, however soon it follows
// the window's appearance, and the manual's viewer leaves the game's window
// answering and ends with the game on a signal.
#include "support/fixtures.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Text(const fs::path& file) {
    const std::vector<unsigned char> bytes = ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

enum class Program { Game, Viewer };
enum class Close { Button, QuickKey };

struct CloseCase {
    const char* Name;
    Program Which;
    Close How;
};

class ClosingTest : public XServerTest, public ::testing::WithParamInterface<CloseCase> {
  protected:
    bool StartProgram(ChildProcess& child, Program which, const fs::path& err) {
        if (which == Program::Game) {
            // The display check waits for a key at once, as the setup page
            // does, and its Esc leaves through main and SDL_Quit, as the
            // setup page's does (a close there is the game's Esc).
            return child.Start({VARGOLEX_BINARY, "--testcard", "--scale", "1", "--nosound",
                                "--savedir", (dir_ / "saves").string()},
                               {.Folder = dir_.Path(), .Stdout = dir_ / "out.txt", .Stderr = err});
        }
        return child.Start({VARGOLEX_VIEWER_BINARY, "--scale", "1", "notes.txt"},
                           {.Folder = dir_.Path(), .Stdout = dir_ / "out.txt", .Stderr = err});
    }

    ScratchDir dir_;
};

// SDL's wake-up for a wait on events went over its second display connection
// and could reach the server after the window was gone: "BadWindow
// (X_SendEvent)" and exit code 1, a few times in a hundred closes.
TEST_P(ClosingTest, AHundredClosesEndTheProgramWithoutAnXError) {
    const CloseCase& c = GetParam();
    WriteBytes(dir_ / "notes.txt", {'H', 'i', '\n'});
    for (int round = 1; round <= 100; ++round) {
        const fs::path err = dir_ / ("err" + std::to_string(round) + ".txt");
        ChildProcess child;
        ASSERT_TRUE(StartProgram(child, c.Which, err));
        const std::string window = FindShownWindow("Vargolex III", 20s);
        ASSERT_FALSE(window.empty())
            << "round " << round << ": no window; running " << child.Running() << "; " << Text(err);
        if (c.How == Close::Button) {
            ASSERT_TRUE(AskWindowToClose(window));
        } else {
            const char* key = c.Which == Program::Game ? "Escape" : "q";
            ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window, "key", key}));
        }
        const int code = child.WaitForExit(20s);
        const std::string said = Text(err);
        ASSERT_EQ(said.find("X Error"), std::string::npos) << "round " << round << ": " << said;
        ASSERT_EQ(code, 0) << "round " << round << ": " << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ClosingTest,
    ::testing::Values(CloseCase{"GameByAQuickEsc", Program::Game, Close::QuickKey},
                      CloseCase{"GameByItsCloseButton", Program::Game, Close::Button},
                      CloseCase{"ViewerByItsCloseButton", Program::Viewer, Close::Button},
                      CloseCase{"ViewerByAQuickQ", Program::Viewer, Close::QuickKey}),
    [](const ::testing::TestParamInfo<CloseCase>& p) { return std::string(p.param.Name); });

// The game with its manual open: past the title to the setup page, where
// "I" runs the viewer; keys go to the game until the viewer's window shows.
class ManualOpenTest : public XServerTest {
  protected:
    void OpenTheManual() {
        ASSERT_TRUE(game_.Start(
            {VARGOLEX_BINARY, "--scale", "1", "--nosound", "--savedir", (dir_ / "saves").string()},
            {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt", .Stderr = dir_ / "stderr.txt"}));
        gameWindow_ = FindShownWindow("Vargolex III", 20s);
        ASSERT_FALSE(gameWindow_.empty()) << "the game's window did not appear";
        for (int i = 0; i < 30 && viewerWindow_.empty(); ++i) {
            ASSERT_TRUE(Xdotool({"windowfocus", "--sync", gameWindow_, "key", "i"}));
            viewerWindow_ = FindShownWindow("Vargolex III", 700ms, gameWindow_);
        }
        ASSERT_FALSE(viewerWindow_.empty()) << "the viewer's window did not appear";
    }
    bool AnyWindowShown() { return !FindShownWindow("Vargolex III", 0ms).empty(); }

    ScratchDir dir_;
    ChildProcess game_;
    std::string gameWindow_;
    std::string viewerWindow_;
};

// While the manual is read the game's window answers the desktop's pings
// (no "not responding"), and the game goes on when the viewer is left.
TEST_F(ManualOpenTest, TheGamesWindowAnswersWhileTheManualIsOpen) {
    OpenTheManual();
    ASSERT_FALSE(HasFatalFailure());
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(WindowAnswersPing(gameWindow_, 2s));
    EXPECT_TRUE(WindowAnswersPing(gameWindow_, 2s)) << "and again";
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", viewerWindow_, "key", "q"}));
    EXPECT_FALSE(FindShownWindow("Vargolex III", 10s, viewerWindow_).empty())
        << "the game's window again";
    EXPECT_TRUE(game_.Running());
    game_.Signal(SIGTERM);
    EXPECT_EQ(game_.WaitForExit(10s), 0);
}

class ManualSignalTest : public ManualOpenTest, public ::testing::WithParamInterface<int> {};

// A SIGTERM or SIGINT to the game while the manual is open ends the viewer
// too, at once, and the game through its exit path: the banner a second
// time, exit code 0.
TEST_P(ManualSignalTest, ASignalEndsTheViewerAndTheGame) {
    OpenTheManual();
    ASSERT_FALSE(HasFatalFailure());
    game_.Signal(GetParam());
    EXPECT_EQ(game_.WaitForExit(5s), 0);
    EXPECT_FALSE(AnyWindowShown()) << "the viewer's window is gone";
    const std::string console = Text(dir_ / "stdout.txt");
    const std::string banner = "Vargolex III, Quellbrand. v1.03";
    const std::size_t first = console.find(banner);
    ASSERT_NE(first, std::string::npos) << console;
    EXPECT_NE(console.find(banner, first + banner.size()), std::string::npos) << console;
}

INSTANTIATE_TEST_SUITE_P(Signals, ManualSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(p.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

} // namespace
