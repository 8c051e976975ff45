// Start-up and exit: the required-files check, the failures and their exit
// codes, the whole start to a game state, the instructions viewer.
#include "assets_support.h"
#include "platform/headless.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
#include "screens/startup/startup.h"
#include "screens/startup/title.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <utility>

namespace {

// A headless machine whose graphics modes can be made to fail.
class FailingMachine : public HeadlessMachine {
  public:
    // Both flags are read on each call of OpenVideo, so a test may let a mode open first and make
    // it fail later, as the death test at the end does.
    bool FailTitleMode = false;
    bool FailGameMode = false;

  protected:
    bool OpenVideo(VideoMode mode, std::string& error) override {
        // Each flag refuses its own mode and nothing else. A start can therefore pass the title
        // sequence and still fail at the game mode, and a return to text mode goes through.
        if ((mode == VideoMode::Vga320x200 && FailTitleMode) ||
            (mode == VideoMode::Ega640x480 && FailGameMode)) {
            // The text comes back on the console behind the start-up's own prefix, as in "Graphics
            // Error #-2: No available video device".
            error = "No available video device";
            return false;
        }
        return true;
    }
};

// Sets up a complete installation in a scratch directory, with a headless machine and a captured
// console. A test then spoils one thing, runs the start and reads the exit code, the video mode
// and the console lines.
class StartUpTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        InstallDataFiles(dir.Path());
        SetExecutablePath(dir / "vargolex");
        SetViewerProgramPath(dir / "vargolex-read");
        SetMachine(&machine);
        ResetScreenState();
    }
    void TearDown() override {
        // These settings are global and outlive the test. The fixture's members are destroyed
        // after TearDown, so the machine's address must be cleared here, before it dangles.
        SetMachine(nullptr);
        SetExecutablePath({});
        SetViewerProgramPath({});
    }
    // Keys enough for the title sequence: one cuts the fade-in, one the
    // pause and the fade-out, one leaves the title picture.
    void ScriptTitleKeys() { machine.Wait(100).Key(' ').Wait(100).Key(' ').Wait(100).Key(' '); }
    std::vector<std::string> Lines() const { return console.Lines(); }

    ScratchDir dir;
    FailingMachine machine;
    // Lines() reads this capture. A test that makes a second ConsoleCapture reads that one
    // instead, so its line count starts at zero.
    ConsoleCapture console;
};

TEST_F(StartUpTest, RequiredFilesCheckNamesTheLastMissingFileAndWhereItLooked) {
    struct Case {
        std::vector<std::string> Remove;
        std::string Named;
    };
    // The cases with two missing files pin the order of the check: BMG is named over SCN, LOGO.DAT
    // over PAL and over the viewer, whichever of them the test removes first.
    const Case cases[] = {
        {{"VARGOLEX.SCN"}, "VARGOLEX.SCN"},
        {{"VARGOLEX.DOC"}, "VARGOLEX.DOC"},
        {{"VARGOLEX.BMG", "VARGOLEX.SCN"}, "VARGOLEX.BMG"},
        {{"vargolex-read"}, "vargolex-read"},
        {{"VARGOLEX.PAL", "LOGO.DAT"}, "LOGO.DAT"},
        {{"LOGO.DAT", "vargolex-read"}, "LOGO.DAT"},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps the removals from adding up.
        ScratchDir other;
        InstallDataFiles(other.Path());
        SetExecutablePath(other / "vargolex");
        SetViewerProgramPath(other / "vargolex-read");
        for (const std::string& name : c.Remove) {
            std::filesystem::remove(other / name);
        }
        ConsoleCapture lines;
        EXPECT_FALSE(CheckRequiredFiles());
        ASSERT_EQ(lines.Lines().size(), 2u);
        EXPECT_EQ(lines.Lines()[0], "Error finding file \"" + c.Named + "\".");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(lines.Lines()[1].rfind("Looked in: ", 0), 0u);
        EXPECT_NE(lines.Lines()[1].find(other.Path().string()), std::string::npos);
    }
}

TEST_F(StartUpTest, FileNamesAreFoundWhateverTheirCase) {
    // On a case-sensitive file system the installed spelling no longer exists after the rename, so
    // only a search that ignores case finds the two files.
    std::filesystem::rename(dir / "VARGOLEX.SCN", dir / "vargolex.scn");
    std::filesystem::rename(dir / "LOGO.DAT", dir / "Logo.Dat");
    EXPECT_TRUE(CheckRequiredFiles());
}

TEST_F(StartUpTest, AMissingFileEndsWithCodeTwoBeforeAnyGraphics) {
    std::filesystem::remove(dir / "VARGOLEX.PAL");
    std::filesystem::remove(dir / "LOGO.DAT");
    EXPECT_EQ(StartUp({}), 2);
    EXPECT_EQ(CurrentVideoMode(), VideoMode::Text);
    ASSERT_EQ(Lines().size(), 8u);
    EXPECT_EQ(Lines()[6], "Error finding file \"LOGO.DAT\".");
}

TEST_F(StartUpTest, ADamagedFileEndsWithCodeTwoAndOneLineNamingIt) {
    struct Case {
        const char* File;
        std::vector<unsigned char> Bytes;
        std::string Line;
    };
    // The BMG case starts with the size 10, low byte first (10, 0), and has two bytes left after
    // it, hence "needs 10 bytes but the file ends after 2". A title picture is 768 palette bytes
    // and 64000 pixels, 64768 in all. The nine zero bytes give the logo a width and a height of 0.
    const Case cases[] = {
        {"VARGOLEX.BMG",
         {10, 0, 1, 0},
         "VARGOLEX.BMG: image 1 needs 10 bytes but the file ends after 2."},
        {"VARGOLEX.PAL", {'7', '\n'}, "VARGOLEX.PAL: line 1 does not start with three numbers."},
        {"VARGOLEX.SCN", {1, 2, 3}, "VARGOLEX.SCN: it has 3 bytes; a title picture has 64768."},
        {"LOGO.DAT", std::vector<unsigned char>(9),
         "LOGO.DAT: it gives an impossible size of 0x0."},
    };
    for (const Case& c : cases) {
        ScratchDir other;
        InstallDataFiles(other.Path());
        SetExecutablePath(other / "vargolex");
        SetViewerProgramPath(other / "vargolex-read");
        WriteBytes(other / c.File, c.Bytes);
        ConsoleCapture lines;
        EXPECT_EQ(StartUp({}), 2) << c.File;
        EXPECT_EQ(CurrentVideoMode(), VideoMode::Text);
        // Six banner lines and the one line about the damaged file. Unlike a missing file, a
        // damaged one gets no "Looked in" line.
        ASSERT_EQ(lines.Lines().size(), 7u) << c.File;
        EXPECT_EQ(lines.Lines()[6], c.Line);
    }
}

// A data file that is a device, a link to one or a FIFO is refused at once,
// with the line of an unreadable file, before any graphics.
TEST_F(StartUpTest, ADataFileThatIsNoFileEndsWithCodeTwoAtOnce) {
    // Each case pairs a file name with a function that puts something other than a regular file
    // there. Reading /dev/zero never comes to an end, and opening a FIFO to read normally blocks
    // until a writer appears, so a loader without the check would hang this test rather than fail
    // it.
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
        {"VARGOLEX.PAL",
         [](const std::filesystem::path& file) {
             std::filesystem::create_symlink("/dev/zero", file);
         }},
        {"LOGO.DAT",
         [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"VARGOLEX.SCN",
         [](const std::filesystem::path& file) {
             std::filesystem::create_symlink("/dev/zero", file);
         }},
        {"VARGOLEX.BMG",
         [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        ScratchDir other;
        InstallDataFiles(other.Path());
        SetExecutablePath(other / "vargolex");
        SetViewerProgramPath(other / "vargolex-read");
        // The installed file has to go first, because neither a symbolic link nor a FIFO can be
        // created over an existing name.
        std::filesystem::remove(other / name);
        make(other / name);
        ConsoleCapture lines;
        EXPECT_EQ(StartUp({}), 2);
        EXPECT_EQ(CurrentVideoMode(), VideoMode::Text);
        ASSERT_FALSE(lines.Lines().empty());
        EXPECT_EQ(lines.Lines().back(),
                  std::string(name) + ": the file cannot be read (it is not a regular file).");
    }
}

// The logo's header says how much of its file is read: a picture of 2x2 in a
// file of 4 GB starts the game, a header of no size is refused, and neither
// reads on past the header's end. (The files are sparse: no disk is used.)
TEST_F(StartUpTest, ALogoFileIsReadOnlyAsFarAsItsHeaderGives) {
    // The header is four 16-bit numbers, low byte first: width, height, width less one, height
    // less one. The first case is 2x2 with its four pixels of 9. The second has a size of 0x0,
    // with 0xFFFF as the other two numbers.
    const std::pair<std::vector<std::uint8_t>, int> cases[] = {
        {{2, 0, 2, 0, 1, 0, 1, 0, 9, 9, 9, 9}, 0},
        {{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 2},
    };
    for (const auto& [header, code] : cases) {
        ScratchDir other;
        InstallDataFiles(other.Path());
        SetExecutablePath(other / "vargolex");
        SetViewerProgramPath(other / "vargolex-read");
        WriteBytes(other / "LOGO.DAT", header);
        // The file grows to 4 GB with zeros behind the header. The shift is done in uintmax_t
        // because 4 << 30 does not fit a 32-bit int.
        std::filesystem::resize_file(other / "LOGO.DAT", std::uintmax_t{4} << 30);
        // Only the start that is to succeed needs the three keys that carry it through the title
        // sequence.
        if (code == 0) {
            ScriptTitleKeys();
        }
        ConsoleCapture lines;
        EXPECT_EQ(StartUp({}), code);
        if (code != 0) {
            EXPECT_EQ(lines.Lines().back(), "LOGO.DAT: it gives an impossible size of 0x0.");
        }
    }
}

TEST_F(StartUpTest, NoTitleGraphicsEndsWithCodeOne) {
    machine.FailTitleMode = true;
    EXPECT_EQ(StartUp({}), 1);
    ASSERT_EQ(Lines().size(), 8u);
    // The "#-2" marks a failure at the title mode; the same device error at the game mode is
    // reported without a number.
    EXPECT_EQ(Lines()[6], "Graphics Error #-2: No available video device");
    EXPECT_EQ(Lines()[7], "You must have a VGA to run this program");
}

TEST_F(StartUpTest, NoGameGraphicsEndsWithCodeOneNotZero) {
    machine.FailGameMode = true;
    // The game mode is opened after the title sequence, so the keys are needed to get as far as
    // the failure.
    ScriptTitleKeys();
    EXPECT_EQ(StartUp({}), 1);
    ASSERT_EQ(Lines().size(), 8u);
    EXPECT_EQ(Lines()[6], "Graphics Error: No available video device");
    EXPECT_EQ(Lines()[7], "You must have a VGA to run this program");
    EXPECT_EQ(CurrentVideoMode(), VideoMode::Text);
}

TEST_F(StartUpTest, AMachineThatCannotOpenEndsWithCodeOne) {
    // With no machine set, the start has to call OpenMachine. The callback's error text then takes
    // the same path to the console as a refused title mode.
    SetMachine(nullptr);
    ProgramOptions options;
    options.OpenMachine = [](std::string& error) {
        error = "SDL could not open a display";
        return false;
    };
    EXPECT_EQ(StartUp(options), 1);
    ASSERT_EQ(Lines().size(), 8u);
    EXPECT_EQ(Lines()[6], "Graphics Error #-2: SDL could not open a display");
    EXPECT_EQ(Lines()[7], "You must have a VGA to run this program");
}

TEST_F(StartUpTest, StartUpReachesAFreshGameInTheGameMode) {
    // These values differ from those of a fresh game, so the checks below fail if StartUp does not
    // reset the state.
    Game.CurrentPlayer = 3;
    Game.SoundOff = true;
    Game.JustLoaded = true;
    ScriptTitleKeys();
    ProgramOptions options;
    options.Seed = 99;
    ASSERT_EQ(StartUp(options), 0);
    // These six lines are why other tests look for their error at index 6.
    const std::vector<std::string> banner = {
        "", "Vargolex III, Quellbrand. v1.03",   ProductNoticeLine,
        "", "Vargolex Operating System Loaded.", ""};
    EXPECT_EQ(Lines(), banner);
    EXPECT_EQ(CurrentVideoMode(), VideoMode::Ega640x480);
    EXPECT_TRUE(ImagesLoaded());
    EXPECT_EQ(GameImage(BlastImage).size(), PlanarImageSize(33, 33));
    EXPECT_EQ(Game.CurrentPlayer, 1);
    EXPECT_FALSE(Game.SoundOff);
    EXPECT_FALSE(Game.JustLoaded);
    // A universe exists: every player has a starbase.
    for (int p = 1; p <= Game.Settings.NumPlayers; ++p) {
        // Players and ships are numbered from 1. One ship that is both in use and a starbase is
        // enough for the player to pass.
        bool base = false;
        for (int s = 1; s <= MaxShips; ++s) {
            base = base || (Game.Players[p].Ships[s].InUse && Game.Players[p].Ships[s].IsStarBase);
        }
        EXPECT_TRUE(base) << p;
    }
}

TEST_F(StartUpTest, TheSameSeedGivesTheSameFirstGalaxy) {
    // Runs a whole start and gives the position of the first star. It scripts its own keys, since
    // the start before it has used up the earlier ones.
    auto firstStar = [this]() {
        ScriptTitleKeys();
        ProgramOptions options;
        options.Seed = 7;
        EXPECT_EQ(StartUp(options), 0);
        return std::pair{Game.Stars[1].StarX, Game.Stars[1].StarY};
    };
    // The order in which the two calls run is not fixed, which does no harm as both do the same.
    EXPECT_EQ(firstStar(), firstStar());
}

TEST_F(StartUpTest, RunProgramRunsTheSetupScreenAndEndsWithTheBanner) {
    ScriptTitleKeys();
    bool setupRan = false;
    ProgramOptions options;
    // The callback is called between the start and the closing lines, while the game mode is still
    // on.
    options.RunSetupScreen = [&] {
        setupRan = true;
        EXPECT_EQ(CurrentVideoMode(), VideoMode::Ega640x480);
    };
    EXPECT_EQ(RunProgram(options), 0);
    EXPECT_TRUE(setupRan);
    EXPECT_EQ(CurrentVideoMode(), VideoMode::Text);
    // "Loading..." comes first and moves the six banner lines to 1 to 6. The two closing lines
    // follow at 7 and 8.
    ASSERT_EQ(Lines().size(), 9u);
    EXPECT_EQ(Lines()[0], "Loading...");
    EXPECT_EQ(Lines()[7], "Vargolex III, Quellbrand. v1.03");
    EXPECT_EQ(Lines()[8], ProductNoticeLine);
}

TEST_F(StartUpTest, RunProgramPassesAStartUpFailureOn) {
    std::filesystem::remove(dir / "VARGOLEX.DOC");
    bool setupRan = false;
    ProgramOptions options;
    options.RunSetupScreen = [&] { setupRan = true; };
    // The start's own code is passed on unchanged, and the setup screen is not run after a
    // failure.
    EXPECT_EQ(RunProgram(options), 2);
    EXPECT_FALSE(setupRan);
}

TEST_F(StartUpTest, InstructionsRunTheViewerAndComeBackToTheGameMode) {
    ASSERT_TRUE(InitGameGraphics());
    machine.SetProgramResult(3); // whatever the viewer says
    ShowInstructions();
    ASSERT_EQ(machine.ProgramRuns().size(), 1u);
    EXPECT_EQ(machine.ProgramRuns()[0].Program, dir / "vargolex-read");
    EXPECT_EQ(std::filesystem::path(machine.ProgramRuns()[0].Argument), dir / "VARGOLEX.DOC");
    EXPECT_TRUE(machine.ProgramRuns()[0].Options.empty());
    EXPECT_EQ(CurrentVideoMode(), VideoMode::Ega640x480);
    // A viewer that ran and ended with 3 is no error for the game; only the -1 further down puts a
    // line on the console.
    EXPECT_TRUE(Lines().empty());

    // The game's window options go on to the viewer's window.
    SetViewerOptions({"--scale", "2", "--fullscreen"});
    ShowInstructions();
    // The options are global and TearDown does not reset them, so the test has to.
    SetViewerOptions({});
    ASSERT_EQ(machine.ProgramRuns().size(), 2u);
    EXPECT_EQ(machine.ProgramRuns()[1].Options,
              (std::vector<std::string>{"--scale", "2", "--fullscreen"}));

    machine.SetProgramResult(-1); // the viewer could not be started
    ShowInstructions();
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NE(Lines()[0].find("could not be run"), std::string::npos);
    EXPECT_EQ(CurrentVideoMode(), VideoMode::Ega640x480);
}

using StartUpDeathTest = StartUpTest;

// The suite is named DeathTest because gtest runs such suites before the others. EXPECT_EXIT runs
// its statement in a child process, so the exit does not end the test program.
TEST_F(StartUpDeathTest, InstructionsEndTheProgramWhenTheGameModeIsLost) {
    ASSERT_TRUE(InitGameGraphics());
    // The flag is set after the game mode has opened once, so what fails is the return to it from
    // the viewer.
    machine.FailGameMode = true;
    EXPECT_EXIT(ShowInstructions(), ::testing::ExitedWithCode(1), "");
}

TEST_F(StartUpDeathTest, ExitProgramEndsWithCodeZero) {
    EXPECT_EXIT(ExitProgram(), ::testing::ExitedWithCode(0), "");
}

} // namespace
