// The real game in a window on a private X server (Xvfb), played through
// xdotool. A game of computers: past the title, all players set to computer
// on the setup page, "Start Game", the status box, F1's menu and a save, a
// load, the game-over screen and the program's exit. A human turn: the
// corporation's name, a ship designed and bought, selected and sent off with
// a click on the galaxy map, the turn ended, the next turn saved through F1
// and read back, Esc's quit question. F12 screenshots are checked against
// the same screens drawn headless. Needs the Debian packages xvfb and xdotool.
#include "platform/graphics.h"
#include "platform/headless.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "screens/assets/assets.h"
#include "screens/setup/setupscreen.h"
#include "support/fixtures.h"
#include "support/png_read.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class GameWindowTest : public XServerTest {
  protected:
    // F12 in the game writes the next numbered screenshot into
    // $XDG_PICTURES_DIR/vargolex, which the test sets to its own folder.
    bool Screenshot(PngPicture& picture) {
        char name[32];
        std::snprintf(name, sizeof name, "vargolex-%04d.png", ++shots_);
        const fs::path file = dir_ / "vargolex" / name;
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
               p.At(5, 186) != Rgb(1) && Count(p, 5, 120, 364, 175, 15) > 100;
    }
    bool IsGameOver(const PngPicture& p) const {
        return GameMode(p) && Count(p, 0, 470, 223, 477, 3) > 50 && p.At(5, 20) == Rgb(0);
    }

    // The setup page with player 1 set to computer, drawn headless.
    std::vector<std::uint32_t> ExpectedSetupPage() {
        HeadlessMachine reference;
        SetMachine(&reference);
        EXPECT_TRUE(SetGraphMode(VideoMode::Ega640x480));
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

    // The game started in the scratch folder, its window found and focused,
    // and the title sequence keyed away up to the setup page.
    void StartGameToTheSetupPage(ChildProcess& game, const std::vector<std::string>& more = {}) {
        setenv("XDG_PICTURES_DIR", dir_.Path().c_str(), 1);
        std::vector<std::string> args = {
            VARGOLEX_BINARY, "--seed", "5", "--scale", "1", "--savedir", (dir_ / "saves").string()};
        args.insert(args.end(), more.begin(), more.end());
        ASSERT_TRUE(game.Start(
            args,
            {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt", .Stderr = dir_ / "stderr.txt"}));
        window_ = XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"});
        ASSERT_FALSE(window_.empty()) << "the game's window did not appear";
        ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window_}));
        PngPicture shot;
        bool onSetup = false;
        for (int i = 0; i < 20 && !onSetup; ++i) {
            ASSERT_TRUE(Xdotool({"key", "space", "sleep", "1"}));
            ASSERT_TRUE(Screenshot(shot));
            onSetup = IsSetupPage(shot);
        }
        ASSERT_TRUE(onSetup) << "the setup page did not come";
    }
    // "Start Game" on the setup page: the computer, player 2, moves first,
    // then the human names the corporation; the turn screen is given
    // `settle` seconds to come.
    void StartTheFirstHumanTurn(const char* settle = "0.8") {
        ASSERT_TRUE(Xdotool({"key", "g", "sleep", "3"}));
        ASSERT_TRUE(Xdotool({"type", "--delay", "60", "Kestrel"}));
        ASSERT_TRUE(Xdotool({"key", "Return", "sleep", settle}));
    }
    // What the game wrote on the console.
    std::string Console() const {
        const std::vector<unsigned char> out = ReadBytes(dir_ / "stdout.txt");
        return {out.begin(), out.end()};
    }
    // The human turn screen: its "EndTurn" button and the mode line under
    // the map.
    bool IsTurnScreen(const PngPicture& p) const {
        return GameMode(p) && Count(p, 575, 400, 625, 410, 7) > 100 &&
               Count(p, 6, 368, 190, 375, 7) > 20;
    }
    // The starbase's panel, the ship designer: its "Plasma" button.
    bool IsDesigner(const PngPicture& p) const { return Count(p, 376, 308, 430, 316, 7) > 50; }
    // The next human turn's turn screen on its first starbase, with the
    // designer; a click beside the map goes on after a fight ("Combat
    // Complete") and does nothing on the turn screen.
    bool WaitForTheNextHumanTurn(PngPicture& shot) {
        for (int i = 0; i < 60; ++i) {
            std::this_thread::sleep_for(500ms);
            if (!Screenshot(shot)) {
                return false;
            }
            if (IsTurnScreen(shot) && IsDesigner(shot)) {
                return true;
            }
            if (!Click(500, 100)) {
                return false;
            }
        }
        return false;
    }

    ScratchDir dir_;
    int shots_ = 0;
    std::string window_;
    std::uint32_t colours_[16] = {};
};

TEST_F(GameWindowTest, ComputerGameFromTheSetupPageToTheEndWithTheOptionsMenu) {
    const std::vector<std::uint32_t> expectedPage = ExpectedSetupPage();

    ChildProcess game;
    StartGameToTheSetupPage(game);
    ASSERT_FALSE(HasFatalFailure());
    PngPicture shot;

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
    EXPECT_GT(Count(shot, 575, 400, 625, 410, 7), 100) << "the command panel, drawn once";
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
    // shortens the pauses of its fights, and the sound off (F2) shortens
    // them further.
    ASSERT_TRUE(Xdotool({"sleep", "0.3", "key", "--delay", "50", "F3", "F2"}));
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
    const std::string console = Console();
    EXPECT_NE(console.find("Vargolex III, Quellbrand. v1.03"), std::string::npos) << console;
}

TEST_F(GameWindowTest, AHumanTurnBuysAShipSendsItOffAndTheNextTurnComesBack) {
    ExpectedSetupPage(); // the palette of the screenshots
    ChildProcess game;
    StartGameToTheSetupPage(game);
    ASSERT_FALSE(HasFatalFailure());

    StartTheFirstHumanTurn();
    ASSERT_FALSE(HasFatalFailure());
    PngPicture shot;
    ASSERT_TRUE(Screenshot(shot));
    ASSERT_TRUE(IsTurnScreen(shot)) << "the turn screen";

    // A design of two lasers and a missile, bought; the new ship is the last
    // slot, which DnShip reaches from the first starbase; a click on the
    // galaxy map at the point (20, -15) is its destination.
    // Keys and buttons alike: "Laser" clicked, a laser and a missile typed,
    // "Buy It" clicked, its question answered with Y; "DnShip" clicked.
    ASSERT_TRUE(Click(405, 326));
    ASSERT_TRUE(Xdotool({"key", "--delay", "120", "l", "m"}));
    ASSERT_TRUE(Click(470, 382));
    ASSERT_TRUE(Xdotool({"sleep", "0.5", "key", "y", "sleep", "0.5"}));
    ASSERT_TRUE(Click(470, 405));
    ASSERT_TRUE(Click(3 * (20 + 59) + 6, 3 * (-15 + 59) + 6));
    ASSERT_TRUE(Xdotool({"sleep", "0.5"}));
    ASSERT_TRUE(Screenshot(shot));
    EXPECT_FALSE(IsDesigner(shot)) << "the ship's panel";
    ASSERT_TRUE(Click(600, 405)); // "EndTurn"

    // The next human turn comes back on the first starbase, with the
    // designer; a click beside the map goes on after a fight ("Combat
    // Complete") and does nothing on the turn screen. That turn is saved
    // through F1 into slot 2.
    ASSERT_TRUE(WaitForTheNextHumanTurn(shot)) << "the next human turn";
    ASSERT_TRUE(Xdotool({"sleep", "0.5", "key", "--delay", "150", "F1", "s", "2"}));
    const fs::path slot = dir_ / "saves" / "VARGOLEX.SV2";
    for (int i = 0; i < 40 && !fs::exists(slot); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(fs::exists(slot));
    std::this_thread::sleep_for(300ms);

    GameState saved;
    std::string error;
    const std::vector<unsigned char> bytes = ReadBytes(slot);
    ASSERT_TRUE(DecodeGame(std::span<const std::uint8_t>(bytes.data(), bytes.size()), saved, error))
        << error;
    EXPECT_EQ(saved.CurrentPlayer, 1);
    EXPECT_EQ(saved.TurnNumber, 2) << "player 1's second turn";
    const PlayerRecord& human = saved.Players[1];
    EXPECT_EQ(human.CorpName, "Kestrel");
    int bought = 0;
    for (const ShipRecord& ship : human.Ships) {
        if (ship.InUse && ship.Pods == "LLM") {
            ++bought;
            EXPECT_EQ(ship.DestX, 20);
            EXPECT_EQ(ship.DestY, -15);
        }
    }
    EXPECT_EQ(bought, 1);

    // Esc asks whether to quit; Y ends the program with its banner.
    ASSERT_TRUE(Xdotool({"key", "Escape", "sleep", "0.5", "key", "y"}));
    EXPECT_EQ(game.WaitForExit(20s), 0);
    const std::string console = Console();
    EXPECT_NE(console.find("Vargolex Operating System Loaded."), std::string::npos) << console;
}

// A game killed with SIGKILL in the middle of a human turn comes back with
// --continue at the start of that turn: straight to the turn screen, no
// title, no setup page, with the records the autosave held; what the killed
// turn did (a ship bought) is gone.
TEST_F(GameWindowTest, AGameKilledDuringAHumanTurnContinuesAtTheStartOfThatTurn) {
    ExpectedSetupPage(); // the palette of the screenshots
    ChildProcess game;
    StartGameToTheSetupPage(game);
    ASSERT_FALSE(HasFatalFailure());
    StartTheFirstHumanTurn();
    ASSERT_FALSE(HasFatalFailure());
    PngPicture shot;
    ASSERT_TRUE(Click(600, 405)); // "EndTurn": the name is given, the next turn needs none

    // The next human turn; a click beside the map goes on after a fight.
    ASSERT_TRUE(WaitForTheNextHumanTurn(shot)) << "the next human turn";
    const fs::path autosave = dir_ / "saves" / "VARGOLEX.AUT";
    const std::vector<unsigned char> atStart = ReadBytes(autosave);
    GameState start;
    std::string error;
    ASSERT_TRUE(DecodeGame(atStart, start, error)) << error;
    EXPECT_EQ(start.CurrentPlayer, 1);
    EXPECT_EQ(start.Players[1].CorpName, "Kestrel");

    // A laser ship bought ("Laser", "Buy It", Y), then the game is killed.
    ASSERT_TRUE(Click(405, 326));
    ASSERT_TRUE(Click(470, 382));
    ASSERT_TRUE(Xdotool({"sleep", "0.5", "key", "y", "sleep", "0.5"}));
    game.Signal(SIGKILL);
    game.WaitForExit(20s);
    EXPECT_EQ(ReadBytes(autosave), atStart) << "the turn in hand never touched it";
    struct stat before {};
    ASSERT_EQ(stat(autosave.c_str(), &before), 0);

    ChildProcess again;
    ASSERT_TRUE(again.Start(
        {VARGOLEX_BINARY, "--continue", "--scale", "1", "--savedir", (dir_ / "saves").string()},
        {.Folder = dir_.Path(), .Stdout = dir_ / "stdout2.txt", .Stderr = dir_ / "stderr2.txt"}));
    window_ = XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"});
    ASSERT_FALSE(window_.empty()) << "the game's window did not appear";
    ASSERT_TRUE(Xdotool({"windowfocus", "--sync", window_}));
    // The continued turn starts by writing its autosave anew: the same records.
    bool rewritten = false;
    for (int i = 0; i < 100 && !rewritten; ++i) {
        std::this_thread::sleep_for(50ms);
        struct stat now {};
        rewritten = stat(autosave.c_str(), &now) == 0 && now.st_ino != before.st_ino;
    }
    ASSERT_TRUE(rewritten) << "no autosave at the continued turn's start";
    EXPECT_EQ(ReadBytes(autosave), atStart);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Screenshot(shot));
    EXPECT_TRUE(IsTurnScreen(shot) && IsDesigner(shot)) << "the turn screen at its start";

    // Saved through F1 now, the game is that turn's, without the bought ship.
    ASSERT_TRUE(Xdotool({"key", "--delay", "150", "F1", "s", "1"}));
    const fs::path slot = dir_ / "saves" / "VARGOLEX.SV1";
    for (int i = 0; i < 40 && !fs::exists(slot); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(fs::exists(slot));
    std::this_thread::sleep_for(300ms);
    GameState saved;
    ASSERT_TRUE(DecodeGame(ReadBytes(slot), saved, error)) << error;
    EXPECT_EQ(saved.CurrentPlayer, 1);
    EXPECT_EQ(saved.TurnNumber, start.TurnNumber);
    EXPECT_EQ(saved.Players[1].Money, start.Players[1].Money);
    int ships = 0;
    int shipsAtStart = 0;
    for (int i = 1; i <= MaxShips; ++i) {
        ships += saved.Players[1].Ships[i].InUse ? 1 : 0;
        shipsAtStart += start.Players[1].Ships[i].InUse ? 1 : 0;
    }
    EXPECT_EQ(ships, shipsAtStart);

    ASSERT_TRUE(Xdotool({"key", "Escape", "sleep", "0.5", "key", "y"}));
    EXPECT_EQ(again.WaitForExit(20s), 0);
    const std::vector<unsigned char> out = ReadBytes(dir_ / "stdout2.txt");
    EXPECT_EQ(std::string(out.begin(), out.end()).find("autosave failed"), std::string::npos);
}

// SIGTERM ends the game through its exit path, as its Quit does: text mode,
// the exit banner, exit code 0.
TEST_F(GameWindowTest, SigtermEndsTheGameThroughItsExitPath) {
    ExpectedSetupPage(); // the colours the page is told by
    ChildProcess game;
    StartGameToTheSetupPage(game);
    ASSERT_FALSE(HasFatalFailure());
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(20s), 0);
    const std::string console = Console();
    // The banner at the start and again at the exit.
    const std::string banner = "Vargolex III, Quellbrand. v1.03";
    const std::size_t first = console.find(banner);
    ASSERT_NE(first, std::string::npos) << console;
    EXPECT_NE(console.find(banner, first + banner.size()), std::string::npos) << console;
}

// Closing the window during play is the game's Esc: its quit question comes,
// N plays on, and a second close answered with Y ends the program through its
// exit: the banner, exit code 0.
TEST_F(GameWindowTest, ClosingTheWindowDuringPlayAsksTheQuitQuestion) {
    ExpectedSetupPage(); // the palette of the screenshots
    ChildProcess game;
    StartGameToTheSetupPage(game);
    ASSERT_FALSE(HasFatalFailure());
    StartTheFirstHumanTurn();
    ASSERT_FALSE(HasFatalFailure());
    PngPicture shot;
    ASSERT_TRUE(Screenshot(shot));
    ASSERT_TRUE(IsTurnScreen(shot)) << "the turn screen";

    auto questionShown = [&](const PngPicture& p) {
        return p.At(0, 0) == Rgb(4) && p.At(150, 60) == Rgb(4) && p.At(1, 59) == Rgb(1) &&
               Count(p, 5, 10, 100, 17, 14) > 20 && Count(p, 5, 20, 60, 27, 11) > 10;
    };
    ASSERT_TRUE(AskWindowToClose(window_));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Screenshot(shot));
    EXPECT_TRUE(questionShown(shot)) << "Quit to Dos? Y or N:";
    EXPECT_TRUE(game.Running());

    ASSERT_TRUE(Xdotool({"key", "n", "sleep", "0.5"}));
    ASSERT_TRUE(Screenshot(shot));
    EXPECT_FALSE(questionShown(shot));
    EXPECT_TRUE(IsTurnScreen(shot)) << "the game goes on";

    ASSERT_TRUE(AskWindowToClose(window_));
    ASSERT_TRUE(Xdotool({"sleep", "0.5", "key", "y"}));
    EXPECT_EQ(game.WaitForExit(20s), 0);
    const std::string console = Console();
    EXPECT_NE(console.find("Vargolex Operating System Loaded."), std::string::npos) << console;
}

// Two humans: player 2's turn opens behind the hand-over curtain, in the
// window and never in a screenshot, until a key; then the name's prompt.
// Under --nosound a refused command (a jettison digit on the starbase)
// flashes the window's border. Closing the window in F1's menu leaves the
// menu and asks the quit question.
TEST_F(GameWindowTest, TwoHumansAreHandedOverBehindACurtainTheBellFlashesACloseAsks) {
    ExpectedSetupPage(); // the palette of the screenshots
    ChildProcess game;
    StartGameToTheSetupPage(game, {"--nosound"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Click(30, 160)); // player 2: human
    ASSERT_TRUE(Xdotool({"key", "g", "sleep", "3"}));

    // Player 2's colour is 12; the curtain is black but for its words.
    const auto curtainIn = [&](const std::vector<std::uint32_t>& pixels) {
        int named = 0;
        int black = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            named += pixels[i] == Rgb(12) ? 1 : 0;
            black += pixels[i] == 0 ? 1 : 0;
        }
        return named > 300 && black > 640 * 480 * 9 / 10;
    };
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> grab;
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    ASSERT_EQ(width * height, 640 * 480);
    EXPECT_TRUE(curtainIn(grab)) << "Player #2, over the window";
    PngPicture shot;
    ASSERT_TRUE(Screenshot(shot)); // F12 is the port's: it lifts nothing
    EXPECT_EQ(Count(shot, 0, 0, 639, 479, 12), 0) << "the screenshot is the game's picture";
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    EXPECT_TRUE(curtainIn(grab)) << "still there after F12";

    ASSERT_TRUE(Xdotool({"key", "space", "sleep", "0.5"}));
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    EXPECT_FALSE(curtainIn(grab));
    ASSERT_TRUE(Xdotool({"type", "--delay", "60", "Second"}));
    ASSERT_TRUE(Xdotool({"key", "Return", "sleep", "0.8"}));
    ASSERT_TRUE(Screenshot(shot));
    EXPECT_TRUE(IsTurnScreen(shot)) << "the name was asked after the curtain";

    // The bell: the border is yellow for a moment, then the picture again.
    const auto bellIn = [&](const std::vector<std::uint32_t>& pixels) {
        return pixels[240 * 640 + 1] == 0xFFFF55u && pixels[1 * 640 + 320] == 0xFFFF55u;
    };
    ASSERT_TRUE(Xdotool({"key", "1"}));
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    EXPECT_TRUE(bellIn(grab)) << "the visual bell";
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    EXPECT_FALSE(bellIn(grab));

    // F1's menu, then the window closed: the menu goes, the question comes.
    auto questionShown = [&](const PngPicture& p) {
        return p.At(0, 0) == Rgb(4) && Count(p, 5, 10, 100, 17, 14) > 20 &&
               Count(p, 5, 20, 60, 27, 11) > 10;
    };
    ASSERT_TRUE(Xdotool({"key", "F1", "sleep", "0.5"}));
    ASSERT_TRUE(AskWindowToClose(window_));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(Screenshot(shot));
    EXPECT_TRUE(questionShown(shot)) << "Quit to Dos? Y or N:";
    ASSERT_TRUE(Xdotool({"key", "y"}));
    EXPECT_EQ(game.WaitForExit(20s), 0);
}

// Where Esc asks nothing (the title), closing the window ends the program
// through its exit path: the banner again, exit code 0.
TEST_F(GameWindowTest, ClosingTheWindowOnTheTitleEndsTheProgramThroughItsExit) {
    ChildProcess game;
    ASSERT_TRUE(game.Start(
        {VARGOLEX_BINARY, "--scale", "1", "--savedir", (dir_ / "saves").string()},
        {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt", .Stderr = dir_ / "stderr.txt"}));
    window_ = XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"});
    ASSERT_FALSE(window_.empty()) << "the game's window did not appear";
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(AskWindowToClose(window_));
    EXPECT_EQ(game.WaitForExit(20s), 0);
    const std::string console = Console();
    const std::string banner = "Vargolex III, Quellbrand. v1.03";
    const std::size_t first = console.find(banner);
    ASSERT_NE(first, std::string::npos) << console;
    EXPECT_NE(console.find(banner, first + banner.size()), std::string::npos) << console;
}

// F2's note shows in the window, over the picture, and never in the frame
// buffer: the F12 screenshot taken while it shows has the game's pixels there.
TEST_F(GameWindowTest, NotesShowInTheWindowButNotInScreenshots) {
    ExpectedSetupPage();
    ChildProcess game;
    StartGameToTheSetupPage(game);
    ASSERT_FALSE(HasFatalFailure());
    StartTheFirstHumanTurn("2.5"); // the setup page's notes run out
    ASSERT_FALSE(HasFatalFailure());

    // The note's box near the foot of the picture, centred: white letters on black.
    const int top = 480 - 22;
    auto noteIn = [&](const std::vector<std::uint32_t>& pixels) {
        int white = 0;
        int black = 0;
        for (int y = top; y < top + 14; ++y) {
            for (int x = 300; x < 340; ++x) {
                const std::uint32_t c = pixels[static_cast<std::size_t>(y) * 640 + x];
                white += c == 0xFFFFFFu ? 1 : 0;
                black += c == 0 ? 1 : 0;
            }
        }
        return white > 20 && white + black == 40 * 14;
    };
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> grab;
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    EXPECT_FALSE(noteIn(grab)) << "no note yet";

    ASSERT_TRUE(Xdotool({"key", "F2", "sleep", "0.3"}));
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    EXPECT_TRUE(noteIn(grab)) << "Sound off, in the window";
    PngPicture shot;
    ASSERT_TRUE(Screenshot(shot));
    EXPECT_FALSE(noteIn(shot.Pixels)) << "the screenshot is the game's picture alone";
    EXPECT_TRUE(IsTurnScreen(shot));

    // About two seconds later the note is gone from the window too.
    std::this_thread::sleep_for(2500ms);
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    EXPECT_FALSE(noteIn(grab));
}

// The window carries the game's icon and keeps at least the picture's size.
TEST_F(GameWindowTest, TheWindowHasItsIconAndAMinimumSize) {
    ChildProcess game;
    ASSERT_TRUE(game.Start(
        {VARGOLEX_BINARY, "--scale", "1", "--savedir", (dir_ / "saves").string()},
        {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt", .Stderr = dir_ / "stderr.txt"}));
    window_ = XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"});
    ASSERT_FALSE(window_.empty()) << "the game's window did not appear";
    WindowHints hints;
    ASSERT_TRUE(ReadWindowHints(window_, hints));
    EXPECT_EQ(hints.IconWidth, 64);
    EXPECT_EQ(hints.IconHeight, 64);
    EXPECT_EQ(hints.MinWidth, 640);
    EXPECT_EQ(hints.MinHeight, 480);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(20s), 0);
}

// A --scale too large for the screen (Xvfb's 1024x768 here) falls back to
// the largest that fits, and says so once.
TEST_F(GameWindowTest, AScaleThatDoesNotFitFallsBackToTheLargestThatDoes) {
    ChildProcess game;
    ASSERT_TRUE(game.Start(
        {VARGOLEX_BINARY, "--scale", "3", "--savedir", (dir_ / "saves").string()},
        {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt", .Stderr = dir_ / "stderr.txt"}));
    window_ = XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"});
    ASSERT_FALSE(window_.empty()) << "the game's window did not appear";
    std::this_thread::sleep_for(300ms);
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> grab;
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(20s), 0);
    const std::vector<unsigned char> err = ReadBytes(dir_ / "stderr.txt");
    const std::string console(err.begin(), err.end());
    EXPECT_NE(console.find("vargolex: --scale 3 does not fit the screen (1024x768); using 1"),
              std::string::npos)
        << console;
}

// Where ALSA finds no sound device (here: an empty configuration), the
// console has the game's one line about it and none of ALSA's own.
TEST_F(GameWindowTest, NoSoundDeviceGivesOneLineOfOurOwn) {
    WriteBytes(dir_ / "asound.conf", {});
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", (dir_ / "asound.conf").c_str(), 1);
    ChildProcess game;
    const bool started = game.Start(
        {VARGOLEX_BINARY, "--scale", "1", "--savedir", (dir_ / "saves").string()},
        {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt", .Stderr = dir_ / "stderr.txt"});
    unsetenv("ALSA_CONFIG_PATH");
    ASSERT_TRUE(started);
    window_ = XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"});
    ASSERT_FALSE(window_.empty()) << "the game's window did not appear";
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(20s), 0);
    const std::vector<unsigned char> err = ReadBytes(dir_ / "stderr.txt");
    const std::string console(err.begin(), err.end());
    EXPECT_NE(console.find("vargolex: no sound ("), std::string::npos) << console;
    EXPECT_EQ(console.find("ALSA lib"), std::string::npos) << console;
}

// F11 on a bare X server (no window manager, as here): the window covers
// the screen and shows the whole picture centred with black borders; F11
// again puts it back.
TEST_F(GameWindowTest, FullscreenWithoutAWindowManagerShowsTheWholePicture) {
    ExpectedSetupPage();
    ChildProcess game;
    StartGameToTheSetupPage(game);
    ASSERT_FALSE(HasFatalFailure());
    PngPicture shot;
    ASSERT_TRUE(Screenshot(shot));
    std::this_thread::sleep_for(2500ms); // the screenshot's note runs out

    ASSERT_TRUE(Xdotool({"key", "F11", "sleep", "0.5"}));
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> grab;
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const int left = (1024 - 640) / 2;
    const int top = (768 - 480) / 2;
    int differing = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            differing += grab[static_cast<std::size_t>(y + top) * 1024 +
                              static_cast<std::size_t>(x + left)] != shot.At(x, y)
                             ? 1
                             : 0;
        }
    }
    EXPECT_LE(differing, 12 * 19) << "only the mouse cursor may differ";
    for (const auto& [x, y] :
         {std::pair{0, 0}, {1023, 767}, {left - 1, top}, {left + 640, top + 479}}) {
        EXPECT_EQ(grab[static_cast<std::size_t>(y) * 1024 + static_cast<std::size_t>(x)], 0u)
            << "the border at " << x << "," << y;
    }

    ASSERT_TRUE(Xdotool({"key", "F11", "sleep", "0.5"}));
    ASSERT_TRUE(GrabWindow(window_, width, height, grab));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(20s), 0);
}

TEST_F(GameWindowTest, SigtermEndsTheViewer) {
    WriteBytes(dir_ / "notes.txt", {'H', 'i', '\n'});
    ChildProcess viewer;
    ASSERT_TRUE(viewer.Start(
        {VARGOLEX_VIEWER_BINARY, "--scale", "1", "notes.txt"},
        {.Folder = dir_.Path(), .Stdout = dir_ / "stdout.txt", .Stderr = dir_ / "stderr.txt"}));
    const std::string window =
        XdotoolOutput({"search", "--sync", "--onlyvisible", "--name", "Vargolex III"});
    ASSERT_FALSE(window.empty()) << "the viewer's window did not appear";
    viewer.Signal(SIGTERM);
    EXPECT_EQ(viewer.WaitForExit(20s), 0);
}

} // namespace
