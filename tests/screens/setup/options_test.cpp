// The game keys and their menus, driven by scripted keys: saving to a slot
// and loading it back, the players menu, the quit question, the sound and
// fast-mode switches, and what a failed save or a damaged file does.
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "rules/resolution/battleview.h"
#include "screens/setup/options.h"
#include "screens/turnscreen/battleview_screen.h"
#include "screens/turnscreen/gamescreen.h"
#include "support/screen_fixture.h"

#include <filesystem>

namespace {

class OptionsTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SetSaveDirectoryOption(saves.Path());
        Game.CurrentPlayer = 3;
        Game.TurnNumber = 12;
        Game.Settings.NumPlayers = 4;
        Game.PlayersInGame = 4;
        Game.Players[1].Money = 1234;
    }
    void TearDown() override {
        SetSaveDirectoryOption({});
        ScreenTest::TearDown();
    }
    // One standard wait of the running game.
    std::uint8_t Wait() {
        std::int16_t x = 0, y = 0;
        bool clicked = false;
        std::uint8_t key = 0;
        GetInput(x, y, clicked, key);
        return key;
    }
    void Options(std::string_view keys) {
        machine.ExtendedKey(ScanCode::F1).Keys(keys);
        EXPECT_EQ(Wait(), KeyGameKey);
        EXPECT_EQ(machine.ScriptLeft(), 0u);
    }

    ScratchDir saves;
};

TEST_F(OptionsTest, SaveChangeAndLoadBackThroughTheMenu) {
    DrawPattern();
    const auto before = Frame();
    Options("s3");
    EXPECT_EQ(Frame(), before) << "the menu puts the screen back";
    ASSERT_TRUE(std::filesystem::exists(SaveSlotPath(3)));
    EXPECT_EQ(std::filesystem::file_size(SaveSlotPath(3)), SavedGameSize);
    EXPECT_FALSE(Game.JustLoaded);

    Game.Players[1].Money = 99;
    Game.CurrentPlayer = 1;
    Game.TurnNumber = 20;
    Options("l3");
    EXPECT_EQ(Game.Players[1].Money, 1234);
    EXPECT_EQ(Game.CurrentPlayer, 3);
    EXPECT_EQ(Game.TurnNumber, 12);
    EXPECT_TRUE(Game.JustLoaded);
    EXPECT_EQ(Frame(), before);

    // The next pass resumes the loaded player without advancing.
    AdvancePlayer();
    EXPECT_EQ(Game.CurrentPlayer, 3);
    EXPECT_EQ(Game.TurnNumber, 12);
    EXPECT_FALSE(Game.JustLoaded);
}

TEST_F(OptionsTest, ZeroAbortsWithoutTouchingAFile) {
    Options("s0");
    Options("l0");
    Options("r");
    machine.ExtendedKey(ScanCode::F1).Key(27); // Esc in the menu resumes too
    EXPECT_EQ(Wait(), KeyGameKey);
    EXPECT_TRUE(std::filesystem::is_empty(saves.Path()));
    EXPECT_FALSE(Game.JustLoaded);
}

TEST_F(OptionsTest, MenuPanelAtTheTopLeft) {
    // With no key to come the menu stays open: look at it.
    machine.ExtendedKey(ScanCode::F1);
    EXPECT_THROW(Wait(), ScriptExhausted);
    EXPECT_EQ(Pixel(0, 0), 4) << "the red outline";
    EXPECT_EQ(Pixel(150, 60), 4);
    EXPECT_EQ(Pixel(1, 1), 1) << "the blue panel";
    EXPECT_GT(CountColour(2, 2, 2 + 13 * 8 - 1, 9, 14), 0) << "Game Options:";
    EXPECT_GT(CountColour(5, 12, 5 + 11 * 8 - 1, 19, 11), 0) << "S-Save game";
    EXPECT_GT(CountColour(5, 44, 5 + 6 * 8 - 1, 51, 11), 0) << "Q-Quit";
}

TEST_F(OptionsTest, LoadingAMissingSlotChangesNothing) {
    ConsoleCapture console;
    Options("l7");
    EXPECT_FALSE(Game.JustLoaded);
    EXPECT_EQ(Game.CurrentPlayer, 3);
    EXPECT_TRUE(console.Lines().empty()) << "a free slot is no fault";
}

// A slot that is a folder or a link to nothing is no saved game: the panel
// and the console say so, and the game stays as it is.
TEST_F(OptionsTest, ASlotThatIsNoFileSaysWhyAndChangesNothing) {
    const std::filesystem::path slot = SaveSlotPath(4);
    struct Case {
        const char* Name;
        void (*Make)(const std::filesystem::path&);
        std::string Why;
    };
    const Case cases[] = {
        {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "it is a folder, not a saved game"},
        {"a link to nothing",
         [](const std::filesystem::path& p) {
             std::filesystem::create_symlink(p.parent_path() / "gone", p);
         },
         "it is a link to " + (saves / "gone").string() + ", which does not exist"},
        {"a link to a folder",
         [](const std::filesystem::path& p) {
             std::filesystem::create_directory(p.parent_path() / "sub");
             std::filesystem::create_symlink(p.parent_path() / "sub", p);
         },
         "it is a folder, not a saved game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(saves.Path());
        std::filesystem::create_directory(saves.Path());
        c.Make(slot);
        ConsoleCapture console;
        machine.ExtendedKey(ScanCode::F1).Keys("l4");
        EXPECT_THROW(Wait(), ScriptExhausted) << "the refusal waits for a key";
        EXPECT_GT(CountColour(5, 5, 5 + 12 * 8 - 1, 12, 12), 0) << "Cannot load:";
        EXPECT_EQ(console.Lines(),
                  std::vector<std::string>{"Cannot load " + slot.string() + ": " + c.Why});
        EXPECT_FALSE(Game.JustLoaded);
        EXPECT_EQ(Game.CurrentPlayer, 3);
        EXPECT_EQ(Game.Players[1].Money, 1234);
    }
}

TEST_F(OptionsTest, LoadPromptTakesTheAutosaveWithA) {
    Options("la0");
    EXPECT_FALSE(Game.JustLoaded) << "no autosave: A is no choice, 0 aborts";
    EXPECT_TRUE(machine.Notes().empty());

    ASSERT_TRUE(SavedTo(AutosavePath()));
    Game.Players[1].Money = 99;
    Game.CurrentPlayer = 1;
    DrawPattern();
    const auto before = Frame();
    Options("la");
    EXPECT_TRUE(Game.JustLoaded);
    EXPECT_EQ(Game.Players[1].Money, 1234);
    EXPECT_EQ(Game.CurrentPlayer, 3);
    EXPECT_EQ(Frame(), before);
    EXPECT_EQ(machine.Notes(), std::vector<std::string>{"A: the autosave, turn 12, Player#3"});
    // The slots stay as they were: none.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saves.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(OptionsTest, DamagedSlotIsRefusedInThePanel) {
    WriteBytes(SaveSlotPath(2), std::vector<unsigned char>(100, 7));
    ConsoleCapture console;
    machine.ExtendedKey(ScanCode::F1).Keys("l2");
    EXPECT_THROW(Wait(), ScriptExhausted) << "the refusal waits for a key";
    EXPECT_GT(CountColour(5, 5, 5 + 12 * 8 - 1, 12, 12), 0) << "Cannot load:";
    EXPECT_FALSE(Game.JustLoaded);
    EXPECT_EQ(Game.Players[1].Money, 1234);
    EXPECT_EQ(console.Lines().size(), 1u);

    Options("l2 ");
    EXPECT_FALSE(Game.JustLoaded);
}

TEST_F(OptionsTest, FailedSaveKeepsTheOldSlotAndSaysSo) {
    // A slot that cannot be replaced: a folder with something in it.
    std::filesystem::create_directories(SaveSlotPath(5) / "keep");
    ConsoleCapture console;
    machine.ExtendedKey(ScanCode::F1).Keys("s5");
    EXPECT_THROW(Wait(), ScriptExhausted) << "the failure waits for a key";
    EXPECT_GT(CountColour(5, 5, 5 + 12 * 8 - 1, 12, 12), 0) << "Save failed:";
    EXPECT_TRUE(std::filesystem::exists(SaveSlotPath(5) / "keep"));
    EXPECT_EQ(console.Lines().size(), 1u);

    Options("s5 ");
    EXPECT_TRUE(std::filesystem::exists(SaveSlotPath(5) / "keep"));
}

TEST_F(OptionsTest, SavingOverASlotRewritesIt) {
    WriteBytes(SaveSlotPath(6), std::vector<unsigned char>(50000, 0xEE));
    Options("s6");
    const auto bytes = ReadBytes(SaveSlotPath(6));
    ASSERT_EQ(bytes.size(), SavedGameSize);
    EXPECT_EQ(bytes, EncodeGame(Game));
}

TEST_F(OptionsTest, PlayersMenuTogglesPlayersAndSeeAll) {
    Options("p24s0");
    EXPECT_FALSE(Game.Players[1].IsComputer);
    EXPECT_FALSE(Game.Players[2].IsComputer);
    EXPECT_TRUE(Game.Players[3].IsComputer);
    EXPECT_FALSE(Game.Players[4].IsComputer);
    EXPECT_TRUE(Game.Settings.SeeAll);
    Options("pz22s0"); // keys outside the menu are ignored
    EXPECT_FALSE(Game.Players[2].IsComputer);
    EXPECT_FALSE(Game.Settings.SeeAll);
}

TEST_F(OptionsTest, QuitQuestionTakesOnlyYesOrNo) {
    machine.Key(27).Keys("xq n");
    EXPECT_EQ(Wait(), KeyEscape);
    EXPECT_EQ(machine.ScriptLeft(), 0u);
    machine.Key(27).Keys("aY");
    EXPECT_THROW(Wait(), ProgramExited);
}

TEST_F(OptionsTest, QuitFromTheMenuAsksNothing) {
    machine.ExtendedKey(ScanCode::F1).Key('q');
    EXPECT_THROW(Wait(), ProgramExited);
}

TEST_F(OptionsTest, ExtendedKeysInTheMenuAreNotCommands) {
    // PgDn's scan code is "Q" and Delete's is "S": neither may quit or save.
    machine.ExtendedKey(ScanCode::F1)
        .ExtendedKey(ScanCode::PageDown)
        .ExtendedKey(ScanCode::Delete)
        .Key('r');
    EXPECT_EQ(Wait(), KeyGameKey);
    EXPECT_TRUE(std::filesystem::is_empty(saves.Path()));
}

TEST_F(OptionsTest, SoundAndFastModeSwitch) {
    DrawPattern();
    const auto before = Frame();
    machine.ExtendedKey(ScanCode::F2);
    EXPECT_EQ(Wait(), KeyGameKey);
    machine.ExtendedKey(ScanCode::F3);
    EXPECT_EQ(Wait(), KeyGameKey);
    EXPECT_TRUE(Game.SoundOff);
    EXPECT_TRUE(Game.FastMode);
    EXPECT_EQ(Frame(), before);
    GameKey(GameKeySound);
    GameKey(GameKeyFast);
    GameKey(62); // F4 does nothing
    EXPECT_FALSE(Game.SoundOff);
    EXPECT_FALSE(Game.FastMode);
    EXPECT_EQ(Frame(), before) << "the notes are the machine's, never in the frame";
    const std::vector<std::string> notes = {"Sound off", "Fast mode on", "Sound on",
                                            "Fast mode off"};
    EXPECT_EQ(machine.Notes(), notes);
}

TEST_F(OptionsTest, MovementPollLoadsAndTheGameResumesTheLoadedPlayer) {
    ASSERT_TRUE(SavedTo(SaveSlotPath(4)));
    Game.CurrentPlayer = 1;
    Game.TurnNumber = 30;
    Game.Players[1].Money = 77;

    // The movement step polls once per ship; the script's keys arrive
    // between polls.
    ScreenBattleView view;
    const auto pollUntilTaken = [&] {
        for (int ship = 0; ship < 1000 && machine.ScriptLeft() > 0; ++ship) {
            view.PollGameKeys();
        }
        view.PollGameKeys();
    };
    machine.Key('x'); // dropped by the poll
    pollUntilTaken();
    EXPECT_FALSE(KeyPressed());
    EXPECT_FALSE(Game.JustLoaded);
    machine.ExtendedKey(ScanCode::F1).Keys("l4");
    pollUntilTaken();
    EXPECT_TRUE(Game.JustLoaded);
    EXPECT_EQ(Game.Players[1].Money, 1234);

    // The turn cycle gives the next turn to the saved player 3, in turn 12.
    for (int p = 1; p <= 4; ++p) {
        Game.Players[p].IsComputer = true;
    }
    std::int16_t mover = 0;
    std::int32_t turn = 0;
    PlayOptions options;
    options.TurnLimit = 1;
    options.AfterTurn = [&] {
        mover = Game.CurrentPlayer;
        turn = Game.TurnNumber;
    };
    PlayGame(options);
    EXPECT_EQ(mover, 3);
    EXPECT_EQ(turn, 12);
}

// Under --nosound or without a sound device F2 still switches the game's
// sound, and its note says that nothing will be heard.
TEST_F(OptionsTest, SoundNoteSaysWhenTheSpeakerIsSilent) {
    struct Case {
        const char* Problem;
        const char* On;
    };
    const Case cases[] = {
        {"", "Sound on"},
        {"--nosound", "Sound on, but silent (--nosound)"},
        {"no sound device", "Sound on, but silent (no sound device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Problem);
        machine.SetSpeakerProblem(c.Problem);
        const std::size_t before = machine.Notes().size();
        GameKey(GameKeySound);
        GameKey(GameKeySound);
        EXPECT_FALSE(Game.SoundOff);
        const std::vector<std::string> notes(
            machine.Notes().begin() + static_cast<std::ptrdiff_t>(before), machine.Notes().end());
        EXPECT_EQ(notes, (std::vector<std::string>{"Sound off", c.On}));
    }
}

// Closing the window in one of the menu's panels leaves it as its Esc or
// "0" would, and the wait after it asks the quit question: the close is
// never lost, and no file is touched on the way.
TEST_F(OptionsTest, ClosingTheWindowInAPanelLeavesItThenAsksTheQuitQuestion) {
    SetCloseAsEscape(true);
    struct Case {
        const char* Name;
        const char* Keys; // after F1
    };
    const Case cases[] = {
        {"the options menu", ""},
        {"the players menu", "p"},
        {"the load prompt", "l"},
        {"the save prompt", "s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const GameState before = Game;
        machine.ExtendedKey(ScanCode::F1).Keys(c.Keys).CloseWindow();
        EXPECT_EQ(Wait(), KeyGameKey);
        EXPECT_EQ(machine.ScriptLeft(), 0u);
        EXPECT_TRUE(CloseRequested());
        machine.Key('n');
        EXPECT_EQ(Wait(), KeyEscape) << "the quit question, answered N";
        EXPECT_FALSE(CloseRequested());
        EXPECT_EQ(EncodeGame(Game), EncodeGame(before));
        EXPECT_TRUE(std::filesystem::is_empty(saves.Path()));
    }
    // Y ends the program.
    machine.ExtendedKey(ScanCode::F1).Key('p').CloseWindow().Key('y');
    EXPECT_EQ(Wait(), KeyGameKey);
    EXPECT_THROW(Wait(), ProgramExited);
}

// While ships move the key poll drops Esc, but a close of the window reaches
// the quit question at that poll, also when nobody human plays.
TEST_F(OptionsTest, ClosingTheWindowWhileShipsMoveAsksAtTheNextPoll) {
    SetCloseAsEscape(true);
    // The movement step polls once per ship; the script arrives between polls.
    ScreenBattleView view;
    const auto pollUntilTaken = [&] {
        for (int ship = 0; ship < 1000 && machine.ScriptLeft() > 0; ++ship) {
            view.PollGameKeys();
        }
        view.PollGameKeys();
    };
    machine.Key(27);
    pollUntilTaken();
    EXPECT_FALSE(KeyPressed()) << "Esc itself is dropped, as in the original";
    machine.CloseWindow().Key('n');
    pollUntilTaken();
    EXPECT_EQ(machine.ScriptLeft(), 0u) << "asked, and answered N";
    EXPECT_FALSE(CloseRequested());
    machine.CloseWindow().Key('y');
    EXPECT_THROW(pollUntilTaken(), ProgramExited);
}

} // namespace
