// Journals in the real window (Xvfb, driven by xdotool). --watch shows a
// golden journal and Esc stops it. With VARGOLEX_RECORD_JOURNAL=1 the
// hot-seat session of the golden journal is played and recorded again into
// tests/replay/golden/ (see HACKING.md); otherwise that test is skipped.
#include "platform/headless.h"
#include "support/fixtures.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path Golden = VARGOLEX_REPLAY_GOLDEN;

class ReplayWindowTest : public XServerTest {
  protected:
    void SetUp() override {
        XServerTest::SetUp();
        HeadlessMachine reference;
        reference.SetVideoMode(VideoMode::Ega640x480);
        for (int i = 0; i < 16; ++i) {
            colours_[static_cast<std::size_t>(i)] = reference.IndexToRgb(i);
        }
    }
    bool FindWindow() {
        window_ = XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"});
        return !window_.empty() && Xdotool({"windowfocus", "--sync", window_});
    }
    bool Grab() {
        int w = 0;
        int h = 0;
        return GrabWindow(window_, w, h, pixels_) && w == 640 && h == 480;
    }
    int Count(int x1, int y1, int x2, int y2, int index) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                n += pixels_[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] ==
                             colours_[static_cast<std::size_t>(index)]
                         ? 1
                         : 0;
            }
        }
        return n;
    }
    // The human turn screen: its "EndTurn" button, and the mode line under
    // the map or the box that asks for the corporation's name.
    bool IsTurnScreen() const {
        return Count(575, 400, 625, 410, 7) > 100 && (Count(6, 368, 190, 375, 7) > 20 || BoxOpen());
    }
    // A box of the turn screen is open over the map (the corporation's name).
    bool BoxOpen() const { return Count(70, 120, 300, 180, 1) > 8000; }
    // Keys, then a pause for what they start: a key that comes while the
    // game is busy may be flushed by its next input wait.
    bool Keys(std::vector<std::string> keys, const char* pause = "0.5") {
        std::vector<std::string> args = {"key", "--delay", "250"};
        args.insert(args.end(), keys.begin(), keys.end());
        return Xdotool(args) && Xdotool({"sleep", pause});
    }
    // The key, where a box waits for an answer (a question, a notice).
    bool Answer(const char* key) {
        std::this_thread::sleep_for(300ms);
        return !Grab() || !BoxOpen() || Keys({key}, "1");
    }
    bool Click(int x, int y) {
        return Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y),
                        "sleep", "0.1", "mousedown", "1", "sleep", "0.1", "mouseup", "1", "sleep",
                        "0.4"});
    }
    // Waits for a human turn, clicking beside the map past the pauses after
    // fights; true when one came.
    bool WaitForHumanTurn(ChildProcess& game) {
        for (int i = 0; i < 240 && game.Running(); ++i) {
            std::this_thread::sleep_for(500ms);
            if (!Grab()) {
                return false;
            }
            if (IsTurnScreen()) {
                std::this_thread::sleep_for(500ms);
                return Grab() && IsTurnScreen();
            }
            Click(500, 100);
        }
        return false;
    }

    ScratchDir dir_;
    std::string window_;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t colours_[16] = {};
};

// A destination on the galaxy map, in galaxy units.
int MapX(int x) {
    return 3 * (x + 59) + 6;
}
int MapY(int y) {
    return 3 * (y + 59) + 6;
}

TEST_F(ReplayWindowTest, RecordTheHotSeatJournal) {
    if (std::getenv("VARGOLEX_RECORD_JOURNAL") == nullptr) {
        GTEST_SKIP() << "VARGOLEX_RECORD_JOURNAL=1 records tests/replay/golden/ again";
    }
    const fs::path saves = dir_ / "saves";
    fs::create_directories(saves);
    ChildProcess game;
    ASSERT_TRUE(game.Start({VARGOLEX_BINARY, "--seed", "17", "--scale", "1", "--savedir",
                            saves.string(), "--record", (dir_ / "hotseat.journal").string(),
                            "--save-at-end", (dir_ / "hotseat-end.sv").string()},
                           {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt"}));
    ASSERT_TRUE(FindWindow());
    // The title, keyed away; on the setup page three players, the second a human.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Keys({"space"}));
    }
    ASSERT_TRUE(Keys({"p", "b", "g"}));

    // Each human's turns in order: the first names its corporation, buys a
    // ship of two lasers and a missile and sends it towards the computer's
    // fleet; the second buys one with a torpedo, mines and a jumper, asks for
    // a torpedo and a mine reload and a repair, jumps it among the computer's
    // ships and asks for a jump reload there, far from any base. Then turns
    // of moves alone, in which the fleets meet and fight, and the quit
    // question.
    const std::vector<std::string> names = {"Kestrel", "Heron"};
    constexpr int Turns = 10;
    for (int turn = 0; turn < Turns; ++turn) {
        ASSERT_TRUE(WaitForHumanTurn(game)) << "human turn " << turn + 1;
        if (turn < 2) {
            ASSERT_TRUE(BoxOpen()) << "the corporation's name is asked";
            ASSERT_TRUE(Xdotool({"type", "--delay", "80", names[static_cast<std::size_t>(turn)]}));
            ASSERT_TRUE(Keys({"Return"}));
        }
        switch (turn) {
        case 0:
            // Sent towards the computer's fleet.
            ASSERT_TRUE(Keys({"l", "l", "m"}));
            ASSERT_TRUE(Keys({"Return"}, "1"));
            ASSERT_TRUE(Keys({"y"}, "1"));
            ASSERT_TRUE(Keys({"bracketleft"}, "1"));
            ASSERT_TRUE(Click(MapX(0), MapY(-33)));
            break;
        case 1:
            ASSERT_TRUE(Keys({"o", "w", "j"}));
            ASSERT_TRUE(Keys({"Return"}, "1"));
            ASSERT_TRUE(Answer("y"));
            ASSERT_TRUE(Keys({"bracketleft"}, "1"));
            // The services, each answered where it is offered.
            for (const char* service : {"o", "i", "r"}) {
                ASSERT_TRUE(Keys({service}, "1"));
                ASSERT_TRUE(Answer("y"));
                ASSERT_TRUE(Answer("space"));
            }
            // The jump lands it among the computer's ships; a jump reload
            // there is refused: no starbase near.
            ASSERT_TRUE(Click(MapX(0), MapY(-33)));
            ASSERT_TRUE(Keys({"j"}, "1"));
            ASSERT_TRUE(Answer("y"));
            std::this_thread::sleep_for(1s);
            ASSERT_TRUE(Keys({"u"}, "1"));
            ASSERT_TRUE(Answer("space"));
            break;
        case 2:
            // Saved into slot 2 and loaded back, then the destruct command.
            ASSERT_TRUE(Keys({"F1", "s", "2"}, "1"));
            ASSERT_TRUE(Keys({"F1", "l", "2"}, "3"));
            ASSERT_TRUE(WaitForHumanTurn(game));
            ASSERT_TRUE(Keys({"bracketleft"}, "1"));
            ASSERT_TRUE(Keys({"exclam"}, "1"));
            ASSERT_TRUE(Answer("y"));
            std::this_thread::sleep_for(3s);
            ASSERT_TRUE(Keys({"space"}, "1"));
            break;
        case Turns - 1:
            // The quit question, answered no and then yes (again while the
            // game was busy when it came).
            ASSERT_TRUE(Keys({"Escape"}, "1"));
            ASSERT_TRUE(Keys({"n"}, "1"));
            for (int i = 0; i < 20 && game.Running(); ++i) {
                ASSERT_TRUE(Keys({"Escape"}, "1"));
                ASSERT_TRUE(Keys({"y"}, "1"));
            }
            break;
        default:
            break;
        }
        if (turn < Turns - 1) {
            // The turn screen stays in view while the others move.
            ASSERT_TRUE(Keys({"d"}, "4"));
        }
    }
    ASSERT_EQ(game.WaitForExit(20s), 0);

    fs::create_directories(Golden);
    fs::copy_file(dir_ / "hotseat.journal", Golden / "hotseat.journal",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(dir_ / "hotseat-end.sv", Golden / "hotseat-end.sv",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(saves / "VARGOLEX.SV2", Golden / "VARGOLEX.SV2",
                  fs::copy_options::overwrite_existing);
}

// --watch plays the journal in the window at the recorded pace; Esc stops it.
TEST_F(ReplayWindowTest, WatchShowsAJournalAndEscStopsIt) {
    ChildProcess replay;
    ASSERT_TRUE(replay.Start(
        {VARGOLEX_BINARY, "--replay", (Golden / "hotseat.journal").string(), "--watch", "--scale",
         "1", "--savedir", dir_.Path().string()},
        {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt", .Stderr = dir_ / "stderr.txt"}));
    ASSERT_TRUE(FindWindow()) << "the replay's window did not appear";
    // At 1x the title takes its recorded seconds: the window shows the game.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(Grab());
    int lit = 0;
    for (const std::uint32_t p : pixels_) {
        lit += p != 0 ? 1 : 0;
    }
    EXPECT_GT(lit, 1000) << "the replay's picture in the window";
    EXPECT_TRUE(replay.Running()) << "at the recorded pace it is still playing";
    ASSERT_TRUE(Keys({"Escape"}));
    EXPECT_EQ(replay.WaitForExit(20s), 0);
    const std::vector<unsigned char> err = ReadBytes(dir_ / "stderr.txt");
    const std::string console(err.begin(), err.end());
    EXPECT_NE(console.find("vargolex: replay stopped at poll "), std::string::npos) << console;
}

} // namespace
