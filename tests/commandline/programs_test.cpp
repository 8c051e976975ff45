// The programs' command lines, run as the player runs them: every program
// answers --help and --version, takes "--opt value" and "--opt=value", and
// refuses a mistake with one line and exit code 2 before doing anything else.
// No display is offered, so a program that wrongly went on to open its window
// would fail with exit code 1.
#include "support/fixtures.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Runs the built programs as child processes and judges them by exit code, standard output and
// standard error. Tests go through ProgramsTest::Start, which runs a command line in the test's
// scratch folder, sends both outputs to files and returns them in a ProgramRun once the child has
// ended. Relative paths in the arguments therefore point into that folder, and a file saved by one
// run can be read by the next run of the same test. SetUp changes the environment of the test
// process itself, so a test that wants other settings makes them before it calls Start.
const std::string GameBinary = VARGOLEX_GAME_BINARY;
const std::string ViewerBinary = VARGOLEX_VIEWER_BINARY;
const std::string AssetsBinary = VARGOLEX_ASSETS_BINARY;

struct ProgramRun {
    // No program can end with -1, so a run that never started fails the checks for 0, 1 and 2
    // alike.
    int Code = -1;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    // If the file is missing or empty, nothing is inserted and only the stream's fail bit is set;
    // str() then still gives an empty string.
    text << in.rdbuf();
    return text.str();
}

class ProgramsTest : public ::testing::Test {
  protected:
    // GoogleTest calls this before each test of the fixture, so a driver chosen by one test is put
    // back for the next.
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        // A name that no SDL video driver has, so that SDL cannot fall back to one that works
        // without a display.
        setenv("SDL_VIDEODRIVER", "none-for-tests", 1);
    }

    ProgramRun Start(std::vector<std::string> args) {
        ChildSetup setup;
        setup.Folder = dir_.Path();
        setup.Stdout = dir_ / "out.txt";
        setup.Stderr = dir_ / "err.txt";
        ChildProcess child;
        ProgramRun run;
        if (!child.Start(std::move(args), setup)) {
            // ADD_FAILURE records the failure and goes on. The fatal macros return without a value
            // and cannot be used in a function that returns a ProgramRun.
            ADD_FAILURE() << "cannot start the program";
            return run;
        }
        // The wait comes before the reading, since the files are complete only once the child has
        // ended.
        run.Code = child.WaitForExit(std::chrono::seconds(60));
        // Each run uses the same two file names, so the text is copied into the result before
        // another Start can replace it.
        run.Out = ReadAll(dir_ / "out.txt");
        run.Err = ReadAll(dir_ / "err.txt");
        return run;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees files left by another.
    ScratchDir dir_;
};

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) {
        // The blank after the last word too lets callers append the program's output directly.
        text += a + " ";
    }
    return text;
}

TEST_F(ProgramsTest, HelpAndVersionEndWithExitCodeZero) {
    struct Case {
        std::vector<std::string> Args;
        std::string Starts; // what stdout begins with
        std::vector<std::string> Mentions;
    };
    // "--simulate --help" gives the simulator's own usage instead of a complaint about the missing
    // number, even with a game option in front of it.
    const std::vector<Case> cases = {
        {{GameBinary, "--help"},
         "Usage: vargolex [options]\n",
         {"--seed N", "--scale N", "--fullscreen", "--nosound", "--data DIR", "--savedir DIR",
          "--testcard", "--inspect FILE", "--simulate N", "--version"}},
        {{GameBinary, "-h"}, "Usage: vargolex [options]\n", {}},
        {{GameBinary, "--nosound", "--simulate", "--help"},
         "Usage: vargolex --simulate N [options]\n",
         {"--seed S", "--jobs J", "--players P", "--set Field=Value", "--turn-limit T", "--turns T",
          "--from FILE", "--save FILE", "--json"}},
        {{GameBinary, "--version"}, "vargolex " VARGOLEX_VERSION "\n", {}},
        {{ViewerBinary, "--help"}, "Usage: vargolex-read [options] FILE\n", {"--scale N"}},
        {{ViewerBinary, "--version"}, "vargolex-read " VARGOLEX_VERSION "\n", {}},
        {{AssetsBinary, "--help"}, "Usage: vargolex-assets [options] FOLDER\n", {"--preview DIR"}},
    };
    for (const Case& c : cases) {
        ProgramRun r = Start(c.Args);
        EXPECT_EQ(r.Code, 0) << Joined(c.Args) << r.Err;
        // rfind with position 0 can match only at the very start, so this reads "begins with" and
        // does not search the rest of the text.
        EXPECT_EQ(r.Out.rfind(c.Starts, 0), 0u) << Joined(c.Args) << r.Out;
        EXPECT_EQ(r.Err, "") << Joined(c.Args);
        for (const std::string& m : c.Mentions) {
            EXPECT_NE(r.Out.find(m), std::string::npos) << Joined(c.Args) << " lacks " << m;
        }
    }
}

// The options a program's --help lists ("  --name ..." at the start of a line).
std::vector<std::string> ListedOptions(const std::string& help) {
    std::vector<std::string> names;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // Exactly two blanks and two dashes: the further lines of a long description are indented
        // deeper and are passed over.
        if (line.rfind("  --", 0) == 0) {
            // For "  --seed N" the blank is found at 8, so 6 characters from position 2 give
            // "--seed". If no blank follows, the length becomes huge and substr stops at the end
            // of the line.
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return names;
}

// Every option of every program, in both spellings: the words before it
// (the program), a good value and a bad one (none for a switch). A --help after
// the option ends the program once the option was read, so nothing opens; a
// bad value is refused before --help is reached.
TEST_F(ProgramsTest, EveryOptionTakesBothSpellings) {
    struct Case {
        std::vector<std::string> Program;
        // Looked up together with Program, because the game and the simulator both have a --seed
        // and refuse different values for it.
        std::string Option;
        std::string Good; // empty: a switch
        std::string Bad;
    };
    const std::vector<std::string> game = {GameBinary};
    // The words after "--simulate 1" are read by the simulator's table, which is why they get rows
    // of their own.
    const std::vector<std::string> simulator = {GameBinary, "--simulate", "1"};
    const std::vector<std::string> viewer = {ViewerBinary};
    // An empty Bad beside a filled Good means that no wrong value is tried, as for names of files
    // and folders; the missing value is still tested.
    const std::vector<Case> cases = {
        {game, "--seed", "42", "x"},
        {game, "--scale", "2", "0"},
        {game, "--fullscreen", "", ""},
        {game, "--renderer", "software", "fast"},
        {game, "--verbose", "", ""},
        {game, "--nosound", "", ""},
        {game, "--data", "data", ""},
        {game, "--savedir", "saves", ""},
        {game, "--continue", "", ""},
        {game, "--no-autosave", "", ""},
        {game, "--no-handover", "", ""},
        {game, "--no-visual-bell", "", ""},
        {game, "--no-fight-summary", "", ""},
        {game, "--testcard", "", ""},
        {game, "--inspect", "game.sv1", ""},
        {game, "--compact", "", ""},
        {game, "--record", "session.journal", ""},
        {game, "--replay", "session.journal", ""},
        {game, "--watch", "", ""},
        {game, "--force", "", ""},
        {game, "--save-at-end", "end.sv", ""},
        {game, "--host", "", ""},
        {game, "--no-window", "", ""},
        {game, "--listen", "127.0.0.1:0", ""},
        {game, "--tls-cert", "cert.pem", ""},
        {game, "--tls-key", "key.pem", ""},
        {simulator, "--seed", "42", "-1"},
        {simulator, "--jobs", "2", "0"},
        {simulator, "--players", "3", "5"},
        {simulator, "--set", "BaseSpeed=3", "BaseSpeed"},
        {simulator, "--turn-limit", "100", "x"},
        {simulator, "--turns", "10", "x"},
        {simulator, "--from", "game.sv1", ""},
        {simulator, "--save", "out.sv1", ""},
        {simulator, "--json", "", ""},
        {viewer, "--scale", "3", "17"},
        {viewer, "--fullscreen", "", ""},
        {viewer, "--renderer", "accelerated", "gpu"},
        {viewer, "--verbose", "", ""},
    };
    // The words are taken by value, so the additions go into a copy and the row's Program stays as
    // it is.
    auto with = [](std::vector<std::string> words, const std::vector<std::string>& more) {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    for (const Case& c : cases) {
        // For the game's --scale with 2 and 0, good becomes "--scale 2 --help" and "--scale=2
        // --help"; bad becomes "--scale --help", "--scale 0 --help" and "--scale=0 --help".
        std::vector<std::vector<std::string>> good;
        std::vector<std::vector<std::string>> bad;
        if (c.Good.empty()) {
            good = {with(c.Program, {c.Option, "--help"})};
            // A switch has no wrong value of its own, so its mistake is being given one at all.
            bad = {with(c.Program, {c.Option + "=1", "--help"})};
        } else {
            good = {with(c.Program, {c.Option, c.Good, "--help"}),
                    with(c.Program, {c.Option + "=" + c.Good, "--help"})};
            bad = {with(c.Program, {c.Option, "--help"})}; // its value is missing
            if (!c.Bad.empty()) {
                bad.push_back(with(c.Program, {c.Option, c.Bad, "--help"}));
                bad.push_back(with(c.Program, {c.Option + "=" + c.Bad, "--help"}));
            }
        }
        for (const auto& args : good) {
            ProgramRun r = Start(args);
            EXPECT_EQ(r.Code, 0) << Joined(args) << r.Err;
            EXPECT_EQ(r.Out.rfind("Usage: ", 0), 0u) << Joined(args);
        }
        for (const auto& args : bad) {
            ProgramRun r = Start(args);
            EXPECT_EQ(r.Code, 2) << Joined(args);
            // An empty output shows that the mistake was reported before the --help behind it was
            // reached.
            EXPECT_EQ(r.Out, "") << Joined(args);
        }
    }

    // The table holds every option each program lists.
    for (const auto& program : {game, simulator, viewer}) {
        ProgramRun r = Start(with(program, {"--help"}));
        for (const std::string& name : ListedOptions(r.Out)) {
            // These three have no rows: --help and --version end the program themselves, and
            // --simulate is part of the simulator's Program words.
            if (name == "--help" || name == "--version" || name == "--simulate") {
                continue;
            }
            EXPECT_TRUE(std::any_of(
                cases.begin(), cases.end(),
                [&](const Case& c) { return c.Program == program && c.Option == name; }))
                << Joined(program) << "lists " << name << ", which this table lacks";
        }
    }
}

// A word as roff writes it: minus signs escaped.
std::string Roffed(const std::string& word) {
    std::string roff;
    for (char c : word) {
        // Both branches have to be std::string for the conditional to have one type. "--seed"
        // becomes "\-\-seed".
        roff += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    return roff;
}

// The manual pages the build installs say what --help says.
TEST_F(ProgramsTest, ManualPagesListEveryOption) {
    for (const std::string& program : {GameBinary, ViewerBinary}) {
        const ProgramRun page = Start({program, "--help-man"});
        const std::string name = std::filesystem::path(program).filename().string();
        EXPECT_EQ(page.Code, 0) << name << page.Err;
        EXPECT_EQ(page.Out.rfind(".TH ", 0), 0u) << name;
        // The name is escaped as well: "vargolex-read" stands in the page as "vargolex\-read".
        EXPECT_NE(page.Out.find(".SH NAME\n" + Roffed(name) + " \\- "), std::string::npos) << name;
        std::vector<std::string> options = ListedOptions(Start({program, "--help"}).Out);
        // The game has one page for both of its tables, so the simulator's options, which its
        // plain --help does not list, are looked for there too.
        if (program == GameBinary) {
            const auto simulator = ListedOptions(Start({program, "--simulate", "--help"}).Out);
            options.insert(options.end(), simulator.begin(), simulator.end());
        }
        for (const std::string& option : options) {
            EXPECT_NE(page.Out.find(Roffed(option)), std::string::npos)
                << name << " lacks " << option;
        }
    }
}

TEST_F(ProgramsTest, InspectWritesOneLineUnlessATerminalReadsIt) {
    // The runs below read this file, so the test stops here if it could not be written.
    ASSERT_EQ(Start({GameBinary, "--simulate", "1", "--turns", "2", "--save", "g.sv1"}).Code, 0);
    const ProgramRun plain = Start({GameBinary, "--inspect", "g.sv1"});
    const ProgramRun compact = Start({GameBinary, "--inspect=g.sv1", "--compact"});
    EXPECT_EQ(plain.Code, 0) << plain.Err;
    // Start sends the output to a file, so the program finds no terminal and writes everything on
    // one line.
    EXPECT_EQ(std::count(plain.Out.begin(), plain.Out.end(), '\n'), 1) << "not a terminal";
    EXPECT_EQ(plain.Out.rfind("{\"Settings\":{", 0), 0u);
    // With no terminal the short form is already the default, so --compact must change nothing.
    EXPECT_EQ(compact.Out, plain.Out);
}

TEST_F(ProgramsTest, MistakesAreOneLineAndExitCodeTwo) {
    // Some rows fail only as a whole: "--compact" by itself is refused, although "--compact
    // --help" is accepted in the test of both spellings. In "--seed x --simulate 1" the game's own
    // reading finds the mistake before the simulator gets its turn.
    const std::vector<std::vector<std::string>> cases = {
        {GameBinary, "--seed"},
        {GameBinary, "--seed", "five"},
        {GameBinary, "--seed=-1"},
        {GameBinary, "--scale", "0"},
        {GameBinary, "--scale=17"},
        {GameBinary, "--nosound=yes"},
        {GameBinary, "--bogus"},
        {GameBinary, "stray"},
        {GameBinary, "--savedir", "saves", "--inspect"},
        {GameBinary, "--data", "--nosound"},
        {GameBinary, "--simulate"},
        {GameBinary, "--compact"},
        {GameBinary, "--simulate", "1", "--turns=x"},
        {GameBinary, "--seed", "x", "--simulate", "1"},
        {ViewerBinary},
        {ViewerBinary, "a.txt", "b.txt"},
        {ViewerBinary, "--scale=x", "a.txt"},
        {ViewerBinary, "--nosound", "a.txt"},
        {AssetsBinary},
        {AssetsBinary, "out", "--preview"},
    };
    for (const auto& args : cases) {
        ProgramRun r = Start(args);
        // The message begins with the bare file name of the program, not with the path it was
        // started by.
        const std::string program = std::filesystem::path(args[0]).filename().string();
        EXPECT_EQ(r.Code, 2) << Joined(args) << r.Err;
        EXPECT_EQ(r.Out, "") << Joined(args);
        EXPECT_EQ(r.Err.rfind(program + ": ", 0), 0u) << Joined(args) << r.Err;
        EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << Joined(args) << r.Err;
    }
    // Nothing was done before the mistake was found.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "saves"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

// --continue with no autosave, or a damaged one, says so in one line and
// ends with exit code 2 before any window opens; a good one goes on to open
// the window (none here: code 1).
TEST_F(ProgramsTest, ContinueNeedsAnAutosaveAndSaysSoBeforeTheWindow) {
    struct Case {
        const char* Name;
        std::vector<unsigned char> Autosave; // empty: none
        int Code;
        std::string Says;
    };
    std::vector<unsigned char> good;
    // A real game made by the simulator serves as the good autosave, so no sample file has to be
    // kept in step with the format.
    ASSERT_EQ(Start({GameBinary, "--simulate", "1", "--turns", "1", "--save", "g.sv1"}).Code, 0);
    good = ReadBytes(dir_ / "g.sv1");
    const std::vector<Case> cases = {
        {"none", {}, 2, "vargolex: --continue: no autosaved game in saves"},
        {"damaged", std::vector<unsigned char>(100, 1), 2,
         "vargolex: --continue: Not a saved game"},
        {"good", good, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts without the folder, so an autosave written for one case cannot be found
        // by another.
        std::filesystem::remove_all(dir_ / "saves");
        if (!c.Autosave.empty()) {
            std::filesystem::create_directories(dir_ / "saves");
            WriteBytes(dir_ / "saves" / "VARGOLEX.AUT", c.Autosave);
        }
        ProgramRun r = Start({GameBinary, "--nosound", "--savedir", "saves", "--continue"});
        EXPECT_EQ(r.Code, c.Code) << r.Err;
        if (c.Code == 2) {
            EXPECT_EQ(r.Out, "");
            // Only the beginning is compared, which leaves the rest of the line free; the count
            // below still holds it to one line.
            EXPECT_EQ(r.Err.rfind(c.Says, 0), 0u) << r.Err;
            EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
        } else {
            // Reaching this text shows that the autosave was accepted and that the program failed
            // only at the display.
            EXPECT_NE(r.Out.find("You must have a VGA to run this program"), std::string::npos);
        }
    }
}

// With no display SDL would fall back to a driver that shows nothing and
// reads no keys; both programs say so and end instead of waiting for ever.
TEST_F(ProgramsTest, WithoutADisplayBothProgramsSaySoAndEndWithCodeOne) {
    // A document from the build's data folder, so that the viewer is not handed a name that leads
    // nowhere.
    const std::string manual = std::string(VARGOLEX_BUILD_DATA) + "/VARGOLEX.DOC";
    // The empty string stands for "not set". SDL's offscreen and dummy drivers start without any
    // display, so the programs have to refuse even when one is asked for by name.
    for (const char* driver : {"", "offscreen", "dummy"}) {
        if (*driver == '\0') {
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", driver, 1);
        }
        SCOPED_TRACE(*driver == '\0' ? "SDL's own choice" : driver);
        ProgramRun game = Start({GameBinary, "--nosound"});
        EXPECT_EQ(game.Code, 1) << game.Err;
        // The game reports this on standard output, the viewer on standard error, so each is
        // looked for in its own place.
        EXPECT_NE(game.Out.find("Graphics Error #-2: cannot start the display: no display is "
                                "available"),
                  std::string::npos)
            << game.Out;
        EXPECT_NE(game.Out.find("You must have a VGA to run this program"), std::string::npos);
        ProgramRun viewer = Start({ViewerBinary, manual});
        EXPECT_EQ(viewer.Code, 1) << viewer.Err;
        EXPECT_NE(viewer.Err.find("vargolex-read: cannot start the display: no display is "
                                  "available"),
                  std::string::npos)
            << viewer.Err;
    }
}

// Without a runtime folder no Wayland display can be found: SDL's try of one
// made libwayland complain on its own line ("XDG_RUNTIME_DIR is invalid")
// before ours. Now ours is the only line.
TEST_F(ProgramsTest, WithoutADisplayOrRuntimeFolderOursIsTheOnlyLine) {
    // Removes the name set by SetUp, so that SDL makes its own choice and may try Wayland.
    unsetenv("SDL_VIDEODRIVER");
    for (const char* runtime : {"", "relative/folder"}) {
        SCOPED_TRACE(*runtime == '\0' ? "unset" : runtime);
        if (*runtime == '\0') {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", runtime, 1);
        }
        // The test never creates notes.txt, yet the complaint expected is about the display, so
        // that has to be checked before the file.
        ProgramRun viewer = Start({ViewerBinary, "notes.txt"});
        ProgramRun game = Start({GameBinary, "--nosound"});
        // Cleared after both runs, because SetUp does not reset this variable for later tests.
        unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(viewer.Code, 1);
        EXPECT_EQ(viewer.Err.rfind("vargolex-read: cannot start the display: ", 0), 0u)
            << viewer.Err;
        EXPECT_EQ(std::count(viewer.Err.begin(), viewer.Err.end(), '\n'), 1) << viewer.Err;
        EXPECT_EQ(game.Code, 1);
        // The game's own message goes to standard output, so any text here would come from a
        // library.
        EXPECT_EQ(game.Err, "");
    }
}

// Devices, FIFOs and links to them where a saved game should be: refused at
// once with the usual line, never read for ever or waited on.
TEST_F(ProgramsTest, SavedGamesThatAreNoFilesAreRefusedAtOnce) {
    // Nobody writes to this FIFO, so an ordinary open for reading would block.
    ASSERT_EQ(::mkfifo((dir_ / "fifo.sv").c_str(), 0600), 0);
    // /dev/zero never reaches an end. Behind a link, the kind of the target has to be judged, not
    // that of the link.
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero.sv");
    struct Case {
        std::vector<std::string> Args;
        int Code;
        std::string Err;
    };
    // The same obstacle ends --inspect with code 1 and --from with code 2. The message repeats the
    // path as it was typed, so the link is named and not its target.
    const std::vector<Case> cases = {
        {{GameBinary, "--inspect", "/dev/zero"},
         1,
         "vargolex: cannot read /dev/zero: it is not a regular file\n"},
        {{GameBinary, "--inspect", "fifo.sv"},
         1,
         "vargolex: cannot read fifo.sv: it is not a regular file\n"},
        {{GameBinary, "--inspect", "zero.sv"},
         1,
         "vargolex: cannot read zero.sv: it is not a regular file\n"},
        {{GameBinary, "--simulate", "1", "--from", "/dev/zero"},
         2,
         "vargolex: cannot read the saved game /dev/zero: it is not a regular file\n"},
        {{GameBinary, "--simulate", "1", "--from", "fifo.sv"},
         2,
         "vargolex: cannot read the saved game fifo.sv: it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        ProgramRun r = Start(c.Args);
        EXPECT_EQ(r.Code, c.Code) << Joined(c.Args);
        EXPECT_EQ(r.Err, c.Err) << Joined(c.Args);
        EXPECT_EQ(r.Out, "") << Joined(c.Args);
    }
}

TEST_F(ProgramsTest, ADataFolderThatCannotServeIsNamedAndTheOthersAreSearched) {
    // Its content does not matter; it only has to exist without being a folder.
    WriteBytes(dir_ / "plain", {1});
    const std::pair<const char*, const char*> cases[] = {
        {"missing", "there is no such folder"},
        {"plain", "it is not a folder"},
    };
    for (const auto& [folder, why] : cases) {
        ProgramRun r = Start({GameBinary, "--data", folder, "--simulate", "1", "--turns", "0"});
        EXPECT_EQ(r.Code, 0) << folder << r.Err;
        // The whole of standard error is compared, so the warning must be the only line, though
        // the run goes on and ends with 0.
        EXPECT_EQ(r.Err, std::string("vargolex: --data ") + folder + ": " + why +
                             "; looking in the other data folders\n");
        // The game's line shows that the data was found elsewhere and the simulation really ran.
        EXPECT_EQ(r.Out.rfind("Game 1  seed ", 0), 0u) << r.Out;
    }
}

TEST_F(ProgramsTest, TheSimulatorsSeedInEitherSpellingAndBeforeSimulate) {
    struct Case {
        std::vector<std::string> Args;
        std::string Seed;
    };
    // "--turns 0" plays no turns, which is enough here because the seed stands in the first line
    // of output.
    const std::vector<Case> cases = {
        {{GameBinary, "--simulate", "1", "--seed", "5", "--turns", "0"}, "5"},
        {{GameBinary, "--simulate=1", "--seed=5", "--turns=0"}, "5"},
        {{GameBinary, "--seed", "6", "--simulate", "1", "--turns", "0"}, "6"},
        {{GameBinary, "--seed=6", "--simulate", "1", "--turns", "0"}, "6"},
        // The simulator's own --seed comes after the game's and wins.
        {{GameBinary, "--seed=6", "--simulate", "1", "--seed", "7", "--turns", "0"}, "7"},
    };
    for (const Case& c : cases) {
        ProgramRun r = Start(c.Args);
        EXPECT_EQ(r.Code, 0) << Joined(c.Args) << r.Err;
        // The two blanks after the seed close the number, so an expected 5 does not match a seed
        // such as 50.
        EXPECT_EQ(r.Out.rfind("Game 1  seed " + c.Seed + "  ", 0), 0u) << Joined(c.Args) << r.Out;
    }
}

} // namespace
