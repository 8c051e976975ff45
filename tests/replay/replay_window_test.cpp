// Journals in the real window (Xvfb, driven by xdotool). --watch shows a
// golden journal and Esc stops it. With VARGOLEX_RECORD_JOURNAL=1 the
// hot-seat session of the golden journal is played and recorded again into
// tests/replay/golden/ (see HACKING.md); otherwise that test is skipped.
#include "platform/headless.h"
#include "replay/session_facts.h"
#include "rules/core/geometry.h"
#include "support/fixtures.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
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
    bool Click(int x, int y) {
        return Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y),
                        "sleep", "0.1", "mousedown", "1", "sleep", "0.1", "mouseup", "1", "sleep",
                        "0.4"});
    }

    ScratchDir dir_;
    std::string window_;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t colours_[16] = {};
};

// A point on the galaxy map, in galaxy units: the middle of its block.
int MapX(int x) {
    return 3 * (x + 59) + 6;
}
int MapY(int y) {
    return 3 * (y + 59) + 6;
}

// The key presses of "[" (DnShip) that take the selection from the slot to
// the other: each goes to the next lower live slot, round from the top.
int DownPresses(const PlayerRecord& player, int from, int to) {
    int presses = 0;
    for (int slot = from; slot != to && presses <= MaxShips;) {
        do {
            slot = slot > 1 ? slot - 1 : MaxShips;
        } while (!player.Ships[slot].InUse && slot != from);
        ++presses;
    }
    return presses;
}

int FirstFreeSlot(const PlayerRecord& player) {
    for (int slot = 1; slot <= MaxShips; ++slot) {
        if (!player.Ships[slot].InUse) {
            return slot;
        }
    }
    return 0;
}

int FirstBase(const PlayerRecord& player) {
    for (int slot = 1; slot <= MaxShips; ++slot) {
        if (player.Ships[slot].InUse && player.Ships[slot].IsStarBase) {
            return slot;
        }
    }
    return 0;
}

class HotSeatRecording : public ReplayWindowTest {
  protected:
    fs::path Saves() const { return dir_ / "saves"; }

    // The next human turn: the autosave the game writes at its start (a file
    // other than the last one read), then the turn screen behind its curtain.
    // Meanwhile a click beside the map now and then goes past the pauses
    // after fights.
    std::unique_ptr<GameState> NextTurn(ChildProcess& game) {
        for (int i = 0; i < 300 && game.Running(); ++i) {
            std::this_thread::sleep_for(250ms);
            const std::vector<unsigned char> bytes = ReadBytes(Saves() / "VARGOLEX.AUT");
            if (bytes.empty() || bytes == lastAutosave_) {
                if (i % 8 == 7) {
                    Click(500, 100);
                }
                continue;
            }
            lastAutosave_ = bytes;
            for (int j = 0; j < 40 && Grab(); ++j) {
                if (IsTurnScreen()) {
                    std::this_thread::sleep_for(500ms);
                    std::string error;
                    return ReadSavedGame(Saves() / "VARGOLEX.AUT", error);
                }
                // The hand-over curtain of a hot-seat turn: a click lifts it.
                if (j % 4 == 3) {
                    Click(500, 100);
                }
                std::this_thread::sleep_for(250ms);
            }
            break;
        }
        return nullptr;
    }
    // A command whose box must come up (a price question, a confirmation),
    // answered yes; true when the box came and closed again.
    bool Confirmed(const char* key) {
        if (!Keys({key}, "0.8") || !Grab() || !BoxOpen()) {
            return false;
        }
        if (!Keys({"y"}, "0.8")) {
            return false;
        }
        for (int i = 0; i < 10; ++i) {
            if (!Grab()) {
                return false;
            }
            if (!BoxOpen()) {
                return true;
            }
            std::this_thread::sleep_for(200ms);
        }
        return false; // a notice stayed up: refused
    }
    bool Down(int presses) {
        for (int i = 0; i < presses; ++i) {
            if (!Keys({"bracketleft"}, "0.3")) {
                return false;
            }
        }
        return true;
    }
    // F1's save or load of the slot; a save is waited for on the disk.
    bool SaveTo(char slot) {
        const fs::path file = Saves() / (std::string("VARGOLEX.SV") + slot);
        if (!Keys({"F1", "s", std::string(1, slot)}, "1")) {
            return false;
        }
        for (int i = 0; i < 20 && !fs::exists(file); ++i) {
            std::this_thread::sleep_for(250ms);
        }
        return fs::exists(file);
    }
    // The pixels of the map that differ from before.
    int ChangedOnMap(const std::vector<std::uint32_t>& before) const {
        int n = 0;
        for (int y = 5; y <= 364; ++y) {
            for (int x = 5; x <= 364; ++x) {
                const std::size_t at =
                    static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x);
                n += pixels_[at] != before[at] ? 1 : 0;
            }
        }
        return n;
    }
    // Waits until the map stands still for a second.
    bool MapSettles() {
        if (!Grab()) {
            return false;
        }
        for (int i = 0, still = 0; i < 60; ++i) {
            const std::vector<std::uint32_t> before = pixels_;
            std::this_thread::sleep_for(250ms);
            if (!Grab()) {
                return false;
            }
            still = ChangedOnMap(before) == 0 ? still + 1 : 0;
            if (still == 4) {
                return true;
            }
        }
        return false;
    }
    // The pixels of the top left corner that differ from before: the options
    // panel (the quit question) is drawn there.
    int ChangedAtTop(const std::vector<std::uint32_t>& before) const {
        int n = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) {
                const std::size_t at =
                    static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x);
                n += pixels_[at] != before[at] ? 1 : 0;
            }
        }
        return n;
    }

    std::vector<unsigned char> lastAutosave_;
};

// The session of the golden journal, verified step by step: two humans and a
// computer. The first human buys a ship of two lasers and a missile and sends
// it to the computer's starbase; in its second turn it blows up its bomb ship
// beside its starbase and patches the starbase. The second human buys a ship
// of a torpedo tube, mines, a jumper and a laser, switches on its torpedoes
// and mines, jettisons the laser and jumps beside its starbase; in its second
// turn it saves into slot 1, buys the repair and the three reloads, jumps
// among the computer's ships, saves into slot 2 and loads it. Fights follow;
// the quit question is answered no and then yes.
TEST_F(HotSeatRecording, RecordTheHotSeatJournal) {
    if (std::getenv("VARGOLEX_RECORD_JOURNAL") == nullptr) {
        GTEST_SKIP() << "VARGOLEX_RECORD_JOURNAL=1 records tests/replay/golden/ again";
    }
    fs::create_directories(Saves());
    ChildProcess game;
    ASSERT_TRUE(game.Start({VARGOLEX_BINARY, "--seed", "17", "--scale", "1", "--savedir",
                            Saves().string(), "--record", (dir_ / "hotseat.journal").string(),
                            "--save-at-end", (dir_ / "hotseat-end.sv").string()},
                           {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt"}));
    ASSERT_TRUE(FindWindow());
    // The title, keyed away; on the setup page three players, the second a
    // human, 25000 credits each.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(Keys({"space"}));
    }
    ASSERT_TRUE(Keys({"p", "b", "m", "m", "g"}));

    // The first human's first turn.
    std::unique_ptr<GameState> turn = NextTurn(game);
    ASSERT_TRUE(turn) << "the first human turn did not come";
    const int first = turn->CurrentPlayer;
    const int second = OtherHuman(*turn, first);
    const int computer = ComputerPlayer(*turn);
    ASSERT_TRUE(second != 0 && computer != 0)
        << "the setup page did not give two humans and a computer";
    ASSERT_TRUE(BoxOpen()) << "the corporation's name is asked";
    ASSERT_TRUE(Xdotool({"type", "--delay", "80", "Kestrel"}));
    ASSERT_TRUE(Keys({"Return"}));
    {
        const PlayerRecord& me = turn->Players[first];
        const ShipRecord& target =
            turn->Players[computer].Ships[FirstBase(turn->Players[computer])];
        const int bought = FirstFreeSlot(me);
        ASSERT_TRUE(Keys({"l", "l", "m"}));
        ASSERT_TRUE(Confirmed("Return")) << "the ship of two lasers and a missile was not bought";
        PlayerRecord after = me;
        after.Ships[bought].InUse = true;
        ASSERT_TRUE(Down(DownPresses(after, FirstBase(me), bought)));
        ASSERT_TRUE(Click(MapX(target.LocX), MapY(target.LocY)));
    }
    ASSERT_TRUE(Keys({"d"}, "2"));

    // The second human's first turn.
    turn = NextTurn(game);
    ASSERT_TRUE(turn && turn->CurrentPlayer == second) << "the second human's first turn";
    ASSERT_TRUE(BoxOpen()) << "the corporation's name is asked";
    ASSERT_TRUE(Xdotool({"type", "--delay", "80", "Heron"}));
    ASSERT_TRUE(Keys({"Return"}));
    const int serviced = FirstFreeSlot(turn->Players[second]);
    {
        const PlayerRecord& me = turn->Players[second];
        ASSERT_TRUE(Keys({"o", "w", "j", "l"}));
        ASSERT_TRUE(Confirmed("Return")) << "the ship for the services was not bought";
        PlayerRecord after = me;
        after.Ships[serviced].InUse = true;
        ASSERT_TRUE(Down(DownPresses(after, FirstBase(me), serviced)));
        // Its torpedoes and mines go off in the moves; the laser dropped
        // and the jump beside the starbase leave a repair and a jumper to buy.
        ASSERT_TRUE(Keys({"m", "t"}));
        ASSERT_TRUE(Confirmed("4")) << "the laser was not jettisoned";
        ASSERT_TRUE(Confirmed("j")) << "the jump beside the starbase did not take";
    }
    ASSERT_TRUE(Keys({"d"}, "2"));

    // The first human's second turn: the self-destruction and FixBase.
    turn = NextTurn(game);
    ASSERT_TRUE(turn && turn->CurrentPlayer == first) << "the first human's second turn";
    {
        const PlayerRecord& me = turn->Players[first];
        const int bomb = ShipWithPod(me, 'B');
        const int base = FirstBase(me);
        ASSERT_NE(bomb, 0) << "the first human has no bomb ship";
        ASSERT_TRUE(WithinReach(me.Ships[bomb].LocX, me.Ships[bomb].LocY, me.Ships[base].LocX,
                                me.Ships[base].LocY, 2))
            << "the bomb ship stands out of its blast's reach of the starbase";
        ASSERT_TRUE(Down(DownPresses(me, base, bomb)));
        ASSERT_TRUE(Keys({"exclam"}, "0.8"));
        ASSERT_TRUE(Grab() && BoxOpen()) << "the self-destruction was not offered";
        ASSERT_TRUE(Keys({"y"}, "1"));
        // The blast on the zoomed map, then "Ship Destroyed." waits for a key
        // (one that comes before it is flushed); then the galaxy map is back.
        ASSERT_TRUE(MapSettles()) << "the self-destruction's blast did not end";
        const std::vector<std::uint32_t> destroyed = pixels_;
        ASSERT_TRUE(Keys({"space"}, "1.5"));
        ASSERT_TRUE(Grab() && ChangedOnMap(destroyed) > 5000 && IsTurnScreen())
            << "the turn screen did not come back after the self-destruction";
        ASSERT_TRUE(Confirmed("f")) << "FixBase was not offered for the bombed starbase";
    }
    ASSERT_TRUE(Keys({"d"}, "2"));

    // The second human's second turn: slot 1, every service, the jump into
    // the computer's fleet, slot 2, and slot 2 loaded.
    turn = NextTurn(game);
    ASSERT_TRUE(turn && turn->CurrentPlayer == second) << "the second human's second turn";
    {
        const PlayerRecord& me = turn->Players[second];
        ASSERT_TRUE(SaveTo('1')) << "slot 1 was not saved";
        ASSERT_TRUE(Down(DownPresses(me, FirstBase(me), serviced)));
        ASSERT_TRUE(Confirmed("r")) << "the repair was not offered or not bought";
        ASSERT_TRUE(Confirmed("o")) << "the torpedo reload was not offered or not bought";
        ASSERT_TRUE(Confirmed("i")) << "the mine reload was not offered or not bought";
        ASSERT_TRUE(Confirmed("u")) << "the jump reload was not offered or not bought";
        const ShipRecord& target =
            turn->Players[computer].Ships[FirstBase(turn->Players[computer])];
        ASSERT_TRUE(Click(MapX(target.LocX + 1), MapY(target.LocY)));
        ASSERT_TRUE(Confirmed("j")) << "the jump into the computer's fleet did not take";
        ASSERT_TRUE(SaveTo('2')) << "slot 2 was not saved";
        ASSERT_TRUE(Keys({"F1", "l", "2"}, "2"));
        turn = NextTurn(game);
        ASSERT_TRUE(turn && turn->CurrentPlayer == second) << "slot 2 was not loaded";
    }
    ASSERT_TRUE(Keys({"d"}, "2"));

    // Turns of moves alone, in which the fleets fight.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(NextTurn(game)) << "a later human turn";
        ASSERT_TRUE(Keys({"d"}, "2"));
    }

    // The quit question, answered no and then yes.
    ASSERT_TRUE(NextTurn(game)) << "the last human turn";
    ASSERT_TRUE(Grab());
    const std::vector<std::uint32_t> plain = pixels_;
    ASSERT_TRUE(Keys({"Escape"}, "1"));
    ASSERT_TRUE(Grab() && ChangedAtTop(plain) > 100) << "the quit question did not come";
    ASSERT_TRUE(Keys({"n"}, "1.5"));
    ASSERT_TRUE(game.Running()) << "no to the quit question ended the game";
    ASSERT_TRUE(Keys({"Escape"}, "1"));
    ASSERT_TRUE(Keys({"y"}, "1"));
    ASSERT_EQ(game.WaitForExit(20s), 0);

    std::string error;
    const auto before = ReadSavedGame(Saves() / "VARGOLEX.SV1", error);
    ASSERT_TRUE(before) << error;
    const auto after = ReadSavedGame(Saves() / "VARGOLEX.SV2", error);
    ASSERT_TRUE(after) << error;
    const auto end = ReadSavedGame(dir_ / "hotseat-end.sv", error);
    ASSERT_TRUE(end) << error;
    const std::string failed = CheckHotSeatSession(*before, *after, *end);
    ASSERT_EQ(failed, "") << "the session did not do what the golden journal must show";

    fs::create_directories(Golden);
    for (const char* name : {"hotseat.journal", "hotseat-end.sv"}) {
        fs::copy_file(dir_ / name, Golden / name, fs::copy_options::overwrite_existing);
    }
    for (const char* name : {"VARGOLEX.SV1", "VARGOLEX.SV2"}) {
        fs::copy_file(Saves() / name, Golden / name, fs::copy_options::overwrite_existing);
    }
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
