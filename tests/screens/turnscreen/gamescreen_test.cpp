// The turn cycle's screen on the headless machine: the command panel of a
// game without humans, the status box, the "Combat Complete" wait, the
// "WORKING" label, a human turn drawn over what the resolution left, a
// whole computer-only game from the setup page to the program's end, and the
// autosave each human turn starts with and the continued game it gives.
#include "rules/core/console.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "rules/galaxy/generation.h"
#include "rules/game/victory.h"
#include "rules/ships/classes.h"
#include "rules/ships/fleet.h"
#include "screens/gameover/gameover.h"
#include "screens/setup/setupscreen.h"
#include "screens/toolkit/curtain.h"
#include "screens/turnscreen/battleview_screen.h"
#include "screens/turnscreen/gamescreen.h"
#include "screens/turnscreen/humanturn.h"
#include "screens/turnscreen/turnscreen_fixture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using GameScreenTest = TurnScreenTest;

TEST_F(GameScreenTest, WithoutHumansThePanelIsDrawnOnceAtTheStart) {
    GameScreen screen;
    screen.BeginGame(false);
    EXPECT_EQ(CountColour(575, 400, 625, 410, 7), 0) << "no panel: the human turn draws it";
    screen.BeginGame(true);
    // The starbase layout's "EndTurn" button and its "Plasma" button.
    EXPECT_GT(CountColour(575, 400, 625, 410, 7), 100);
    EXPECT_GT(CountColour(376, 308, 430, 316, 7), 50);
}

TEST_F(GameScreenTest, TwoHumansTakeTheirTurnsInTurnEachBehindACurtainNamingThem) {
    // Hot seat: player 2 moves first (turn 0), then player 1; each names
    // the corporation at its first turn and ends it with "EndTurn". Every
    // turn begins behind the hand-over curtain, which a key or a click lifts
    // and the game never sees: a "D" that reached the game would be typed
    // into the name, or end the turn.
    Game.Players[2].IsComputer = false;
    Game.Players[1].CorpName = "";
    Game.Players[2].CorpName = "";
    machine.Key('D').Keys("Second\rD").Click(300, 200).Keys("First\rD");
    machine.Key('D').Key('D').Key('D').Key('D');
    GameScreen screen;
    ScopedTurnCycleScreen installed(&screen);
    PlayOptions play;
    play.TurnLimit = 4;
    const std::vector<std::uint8_t> frameBefore = Frame();
    PlayGame(play);
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    EXPECT_EQ(Game.Players[1].CorpName, "First");
    EXPECT_EQ(Game.Players[2].CorpName, "Second");
    EXPECT_EQ(Game.CurrentPlayer, 1);
    EXPECT_EQ(Game.TurnNumber, 2);

    // The name's prompt came after the curtain; the names show from the
    // second round on, in the player's colour.
    const std::uint32_t p1 = PlayerCurtain(1).Rgb;
    const std::uint32_t p2 = PlayerCurtain(2).Rgb;
    EXPECT_NE(p1, p2);
    const std::string lift = "Click or press a key to take your turn.";
    const std::vector<OverlayLines> expected = {
        {{"Player #2", p2, 3}, {"", 0, 1}, {lift, 0xAAAAAA, 1}},
        {{"Player #1", p1, 3}, {"", 0, 1}, {lift, 0xAAAAAA, 1}},
        {{"Player #2", p2, 3}, {"Second", p2, 2}, {"", 0, 1}, {lift, 0xAAAAAA, 1}},
        {{"Player #1", p1, 3}, {"First", p1, 2}, {"", 0, 1}, {lift, 0xAAAAAA, 1}},
    };
    EXPECT_EQ(machine.Curtains(), expected);
    EXPECT_TRUE(machine.Curtain().empty()) << "taken down";
    EXPECT_NE(Frame(), frameBefore) << "the turns drew; the curtain never did";
}

// No curtain with one human, with the other humans out of the game, or with
// --no-handover; the same keys then play the same turns.
TEST_F(GameScreenTest, NoCurtainWhereNobodyIsHandedOver) {
    struct Case {
        const char* Name;
        bool SecondHuman;
        bool SecondLost;
        bool HandOver;
    };
    const Case cases[] = {
        {"one human", false, false, true},
        {"the other human holds nothing", true, true, true},
        {"switched off", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GenerateUniverse();
        Game.CurrentPlayer = 2; // player 1's turn comes next
        Game.Players[2].IsComputer = !c.SecondHuman;
        if (c.SecondLost) {
            for (ShipRecord& ship : Game.Players[2].Ships) {
                ship.InUse = false;
            }
        }
        Game.Players[1].CorpName = "First";
        machine.Key('D');
        GameScreen screen;
        screen.SetHandOver(c.HandOver);
        ScopedTurnCycleScreen installed(&screen);
        PlayOptions play;
        play.TurnLimit = 1;
        PlayGame(play);
        EXPECT_EQ(machine.ScriptLeft(), 0u);
        EXPECT_TRUE(machine.Curtains().empty());
    }
}

TEST_F(GameScreenTest, AHumanTurnLeavesNothingOfTheResolutionBehind) {
    Game.Players[1].CorpName = "Kestrel Lines";
    // The turn screen drawn on a clear screen...
    machine.Key('D');
    SeedRandom(5);
    RunHumanTurn();
    const auto clean = Frame();
    // ...and over the status box, the "WORKING" label and "Combat Complete".
    DrawTurnStatus();
    ScreenBattleView view;
    view.ShowWorking();
    machine.Click(500, 100);
    GameScreen().WaitCombatComplete();
    machine.Key('D');
    SeedRandom(5);
    RunHumanTurn();
    EXPECT_EQ(Frame(), clean);
}

TEST_F(GameScreenTest, StatusBoxShowsPlayerBasesAndTurn) {
    GenerateUniverse();
    Game.CurrentPlayer = 2;
    Game.TurnNumber = 7;
    DrawTurnStatus();
    EXPECT_EQ(Pixel(5, 110), 1);
    EXPECT_EQ(Pixel(364, 185), 1);
    EXPECT_EQ(Pixel(365, 185), 0);
    // "Player#2" centred on 185 at y 120, size 2: 128 pixels wide.
    EXPECT_GT(CountColour(121, 120, 248, 135, 15), 0);
    EXPECT_EQ(CountColour(5, 110, 120, 185, 15), 0);
    EXPECT_GT(CountColour(185 - 72, 140, 185 + 71, 155, 15), 0) << "Bases: " << StarBaseCount(2);
    EXPECT_GT(CountColour(185 - 56, 160, 185 + 55, 175, 15), 0) << "Turn: 7";
    EXPECT_EQ(GetTextSize(), 1);
}

TEST_F(GameScreenTest, CombatCompleteWaitsForAClickInThePlayerColour) {
    Game.CurrentPlayer = 1;
    GameScreen screen;
    EXPECT_THROW(screen.WaitCombatComplete(), ScriptExhausted);
    EXPECT_GT(CountColour(6, 346, 6 + 35 * 8 - 1, 353, PlayerColour(1)), 0);
    machine.Click(300, 200);
    screen.WaitCombatComplete();
    EXPECT_EQ(machine.ScriptLeft(), 0u);
}

// Beside "Combat Complete" the resolution's summary shows over the picture
// (never in the frame) and goes to the console, and is taken down with the
// wait; switched off, neither.
TEST_F(GameScreenTest, CombatCompleteShowsWhatTheFightDid) {
    Game.CurrentPlayer = 1;
    Game.TurnNumber = 3;
    std::vector<std::uint8_t> frameOn;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        HeadlessMachine fresh;
        SetMachine(&fresh);
        ASSERT_TRUE(SetGraphMode(VideoMode::Ega640x480));
        GameScreen screen;
        screen.SetFightSummary(on);
        ShipRecord lost = PutShip(2, 5, "LLL");
        lost.Name = "ISS Far";
        screen.View().Destroyed({2, 5}, lost);
        screen.View().Blast(Explosion::Mine, {2, 1}, {0, 0});
        ConsoleCapture console;
        fresh.Click(300, 200);
        screen.WaitCombatComplete();
        EXPECT_EQ(fresh.ScriptLeft(), 0u);
        const std::vector<std::string> lines = {
            "Destroyed:", "Player #2: ISS Far (" + std::string(ShipClassName(lost)) + ")",
            "Met: 1 mine"};
        if (on) {
            ASSERT_EQ(fresh.InfoBoxes().size(), 1u);
            ASSERT_EQ(fresh.InfoBoxes()[0].size(), 3u);
            EXPECT_EQ(fresh.InfoBoxes()[0][1].Text, lines[1]);
            EXPECT_EQ(fresh.InfoBoxes()[0][1].Rgb, PlayerCurtain(2).Rgb);
            EXPECT_EQ(console.Lines(), lines);
        } else {
            EXPECT_TRUE(fresh.InfoBoxes().empty());
            EXPECT_TRUE(console.Lines().empty());
        }
        EXPECT_TRUE(fresh.InfoBox().empty()) << "taken down with the wait";
        if (on) {
            frameOn = Frame();
        } else {
            EXPECT_EQ(Frame(), frameOn) << "the frame is the same either way";
        }
        SetMachine(&machine);
    }
}

TEST_F(GameScreenTest, WorkingLabel) {
    ScreenBattleView view;
    view.ShowWorking();
    EXPECT_EQ(Pixel(576, 0), 1);
    EXPECT_EQ(Pixel(639, 10), 1);
    EXPECT_GT(CountColour(580, 2, 635, 9, 14), 0);
}

// The program's screen, except that the end of the program is a throw, and
// the game-over screen gets its key when it comes.
class WatchedScreen : public GameScreen {
  public:
    explicit WatchedScreen(HeadlessMachine& m) : machine_(m) {}
    void ShowTurnStatus() override {
        ++StatusBoxes;
        GameScreen::ShowTurnStatus();
    }
    void PlayHumanTurn() override { ++HumanTurns; }
    void ShowWinner(const std::string& winText, std::int16_t winColour) override {
        WinText = winText;
        machine_.Wait(2000).Key(' ');
        GameScreen::ShowWinner(winText, winColour);
    }
    void QuitProgram() override { throw ProgramExited(); }

    int StatusBoxes = 0;
    int HumanTurns = 0;
    std::string WinText;

  private:
    HeadlessMachine& machine_;
};

TEST_F(GameScreenTest, WholeComputerGameFromTheSetupPageToTheEnd) {
    machine.SetIdleLimit(600'000);
    // All players computers, one base each, then "Start Game".
    machine.Click(30, 145).Click(305, 180).Click(305, 180).Click(305, 180).Click(320, 460);
    WatchedScreen screen(machine);
    EXPECT_THROW(RunSetupScreen(screen), ProgramExited);
    EXPECT_EQ(Game.Settings.BasesPerPlayer, 1);
    EXPECT_EQ(screen.HumanTurns, 0);
    EXPECT_GT(screen.StatusBoxes, 2);
    std::int16_t winner = 0;
    std::string text;
    std::int16_t colour = 0;
    EXPECT_TRUE(CheckVictory(winner, text, colour));
    EXPECT_EQ(screen.WinText, text);
    // The game-over screen is what remains.
    const std::string shown = text.empty() ? std::string(NoWinnerText) : text;
    const int width = 16 * static_cast<int>(shown.size());
    EXPECT_GT(CountColour(320 - width / 2, 180, 320 + width / 2, 195,
                          text.empty() ? NoWinnerColour : colour),
              0);
}

// ---- the autosave ----

namespace fs = std::filesystem;

// The program's screen, with the records kept as each human turn starts and
// the autosave as it stands once the turn is over.
class AutosaveWatch : public GameScreen {
  public:
    void PlayHumanTurn() override {
        AtStart.push_back(EncodeGame(Game));
        GameScreen::PlayHumanTurn();
        Written.push_back(fs::is_regular_file(AutosavePath()) ? ReadBytes(AutosavePath())
                                                              : std::vector<unsigned char>{});
    }
    std::vector<std::vector<std::uint8_t>> AtStart;
    std::vector<std::vector<unsigned char>> Written;
};

class AutosaveTest : public TurnScreenTest {
  protected:
    // Hot seat: player 2 then player 1, each naming the corporation at its
    // first turn (which changes the records) and ending it with "EndTurn".
    void PlayTwoHumanTurns(GameScreen& screen) {
        Game.Players[2].IsComputer = false;
        Game.Players[1].CorpName = "";
        Game.Players[2].CorpName = "";
        // Each turn begins behind the hand-over curtain.
        machine.Key(' ').Keys("Second\rD").Key(' ').Keys("First\rD");
        ScopedTurnCycleScreen installed(&screen);
        PlayOptions play;
        play.TurnLimit = 2;
        PlayGame(play);
        EXPECT_EQ(machine.ScriptLeft(), 0u);
    }
    // The nine slots, each holding bytes of its own.
    static void FillSlots() {
        for (int slot = 1; slot <= 9; ++slot) {
            WriteBytes(SaveSlotPath(slot),
                       std::vector<unsigned char>(100, static_cast<unsigned char>(slot)));
        }
    }
    static void ExpectSlotsUntouched() {
        for (int slot = 1; slot <= 9; ++slot) {
            EXPECT_EQ(ReadBytes(SaveSlotPath(slot)),
                      std::vector<unsigned char>(100, static_cast<unsigned char>(slot)))
                << "slot " << slot;
        }
    }
    // The names in the save folder.
    std::vector<std::string> SaveFolderNames() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(saveFolder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AutosaveTest, EachHumanTurnStartsByWritingTheRecordsAsTheyStandThen) {
    FillSlots();
    AutosaveWatch screen;
    PlayTwoHumanTurns(screen);
    ASSERT_EQ(screen.Written.size(), 2u);
    for (std::size_t turn = 0; turn < 2; ++turn) {
        const std::vector<std::uint8_t>& start = screen.AtStart[turn];
        EXPECT_EQ(
            std::vector<std::uint8_t>(screen.Written[turn].begin(), screen.Written[turn].end()),
            start)
            << "turn " << turn;
    }
    // The first turn's file is player 2's start, before the name was given.
    GameState first;
    std::string error;
    ASSERT_TRUE(DecodeGame(screen.Written[0], first, error)) << error;
    EXPECT_EQ(first.CurrentPlayer, 2);
    EXPECT_EQ(first.Players[2].CorpName, "");
    EXPECT_EQ(Game.Players[2].CorpName, "Second");
    // Beside the slots, which keep their bytes; nothing else is left.
    ExpectSlotsUntouched();
    std::vector<std::string> expected = {"VARGOLEX.AUT"};
    for (int slot = 1; slot <= 9; ++slot) {
        expected.push_back("VARGOLEX.SV" + std::to_string(slot));
    }
    EXPECT_EQ(SaveFolderNames(), expected);
}

TEST_F(AutosaveTest, SwitchedOffNothingIsWritten) {
    AutosaveWatch screen;
    screen.SetAutosave(false);
    PlayTwoHumanTurns(screen);
    EXPECT_TRUE(fs::is_empty(saveFolder.Path()));
}

// A write that fails leaves what stood under the name as it was, is said
// once for the whole outage, and the game plays on; once writes work again,
// the next turn's autosave is written.
TEST_F(AutosaveTest, AFailedWriteChangesNothingIsSaidOnceAndTheGameGoesOn) {
    struct Case {
        const char* Name;
        std::function<void()> Break;
        std::function<void()> Mend;
        std::function<void()> ExpectKept;
    };
    const std::vector<unsigned char> old(SavedGameSize, 0x5A);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::vector<Case> cases = {
        {"a full disk (no file may grow past 4 KB)",
         [&] {
             WriteBytes(AutosavePath(), old);
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = limit;
             small.rlim_cur = 4096;
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
         },
         [&] {
             setrlimit(RLIMIT_FSIZE, &limit);
             std::signal(SIGXFSZ, SIG_DFL);
         },
         [&] { EXPECT_EQ(ReadBytes(AutosavePath()), old); }},
        {"a folder in the autosave's place",
         [&] { fs::create_directories(AutosavePath() / "keep"); },
         [&] { fs::remove_all(AutosavePath()); },
         [&] { EXPECT_TRUE(fs::exists(AutosavePath() / "keep")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GenerateUniverse();
        Game.CurrentPlayer = 1;
        FillSlots();
        const std::size_t notesBefore = machine.Notes().size();
        ConsoleCapture console;
        AutosaveWatch screen;
        c.Break();
        PlayTwoHumanTurns(screen);
        c.ExpectKept();
        c.Mend();
        ExpectSlotsUntouched();
        ASSERT_EQ(console.Lines().size(), 1u);
        EXPECT_EQ(console.Lines()[0].rfind("vargolex: autosave failed: ", 0), 0u)
            << console.Lines()[0];
        EXPECT_EQ(std::vector<std::string>(machine.Notes().begin() +
                                               static_cast<std::ptrdiff_t>(notesBefore),
                                           machine.Notes().end()),
                  std::vector<std::string>{"Autosave failed: see the console"});
        EXPECT_EQ(Game.Players[1].CorpName, "First") << "both turns were played";

        machine.Key(' ').Key('D');
        ScopedTurnCycleScreen installed(&screen);
        PlayOptions play;
        play.TurnLimit = 1;
        PlayGame(play);
        EXPECT_EQ(ReadBytes(AutosavePath()).size(), SavedGameSize);
        EXPECT_EQ(console.Lines().size(), 1u);
        fs::remove(AutosavePath());
    }
}

// --continue: the autosave loads and its human player takes the turn it was
// written at, with those records; nothing changes when there is none.
TEST_F(AutosaveTest, ContinuingResumesTheAutosavedTurn) {
    class FirstTurnScreen : public GameScreen {
      public:
        void PlayHumanTurn() override {
            AtStart = EncodeGame(Game);
            throw ProgramExited();
        }
        void QuitProgram() override { throw ProgramExited(); }
        std::vector<std::uint8_t> AtStart;
    } screen;

    std::string message;
    Game.Players[1].Money = 777;
    EXPECT_FALSE(RunAutosavedGame(screen, message));
    EXPECT_NE(message.find("VARGOLEX.AUT"), std::string::npos) << message;
    EXPECT_EQ(Game.Players[1].Money, 777);
    EXPECT_TRUE(screen.AtStart.empty());

    Game.CurrentPlayer = 1;
    Game.TurnNumber = 6;
    ASSERT_TRUE(screen.Autosave());
    const std::vector<std::uint8_t> autosaved = EncodeGame(Game);
    // What the killed turn did, and a fresh game under it, are both gone.
    GenerateUniverse();
    Game.CurrentPlayer = 2;
    EXPECT_THROW(RunAutosavedGame(screen, message), ProgramExited);
    EXPECT_EQ(screen.AtStart, autosaved);
    EXPECT_EQ(Game.CurrentPlayer, 1);
    EXPECT_EQ(Game.TurnNumber, 6);
    EXPECT_EQ(Game.Players[1].Money, 777);
}

} // namespace
