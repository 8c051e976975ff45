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

const std::string GameBinary = VARGOLEX_GAME_BINARY;
const std::string ViewerBinary = VARGOLEX_VIEWER_BINARY;
const std::string AssetsBinary = VARGOLEX_ASSETS_BINARY;

struct ProgramRun {
    int Code = -1;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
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
            ADD_FAILURE() << "cannot start the program";
            return run;
        }
        run.Code = child.WaitForExit(std::chrono::seconds(60));
        run.Out = ReadAll(dir_ / "out.txt");
        run.Err = ReadAll(dir_ / "err.txt");
        return run;
    }

    ScratchDir dir_;
};

std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) {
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
        EXPECT_EQ(r.Out.rfind(c.Starts, 0), 0u) << Joined(c.Args) << r.Out;
        EXPECT_EQ(r.Err, "") << Joined(c.Args);
        for (const std::string& m : c.Mentions) {
            EXPECT_NE(r.Out.find(m), std::string::npos) << Joined(c.Args) << " lacks " << m;
        }
    }
}

TEST_F(ProgramsTest, MistakesAreOneLineAndExitCodeTwo) {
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

// With no display SDL would fall back to a driver that shows nothing and
// reads no keys; both programs say so and end instead of waiting for ever.
TEST_F(ProgramsTest, WithoutADisplayBothProgramsSaySoAndEndWithCodeOne) {
    const std::string manual = std::string(VARGOLEX_BUILD_DATA) + "/VARGOLEX.DOC";
    for (const char* driver : {"", "offscreen", "dummy"}) {
        if (*driver == '\0') {
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", driver, 1);
        }
        SCOPED_TRACE(*driver == '\0' ? "SDL's own choice" : driver);
        ProgramRun game = Start({GameBinary, "--nosound"});
        EXPECT_EQ(game.Code, 1) << game.Err;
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

// Devices, FIFOs and links to them where a saved game should be: refused at
// once with the usual line, never read for ever or waited on.
TEST_F(ProgramsTest, SavedGamesThatAreNoFilesAreRefusedAtOnce) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo.sv").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir_ / "zero.sv");
    struct Case {
        std::vector<std::string> Args;
        int Code;
        std::string Err;
    };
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
    WriteBytes(dir_ / "plain", {1});
    const std::pair<const char*, const char*> cases[] = {
        {"missing", "there is no such folder"},
        {"plain", "it is not a folder"},
    };
    for (const auto& [folder, why] : cases) {
        ProgramRun r = Start({GameBinary, "--data", folder, "--simulate", "1", "--turns", "0"});
        EXPECT_EQ(r.Code, 0) << folder << r.Err;
        EXPECT_EQ(r.Err, std::string("vargolex: --data ") + folder + ": " + why +
                             "; looking in the other data folders\n");
        EXPECT_EQ(r.Out.rfind("Game 1  seed ", 0), 0u) << r.Out;
    }
}

TEST_F(ProgramsTest, TheSimulatorsSeedInEitherSpellingAndBeforeSimulate) {
    struct Case {
        std::vector<std::string> Args;
        std::string Seed;
    };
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
        EXPECT_EQ(r.Out.rfind("Game 1  seed " + c.Seed + "  ", 0), 0u) << Joined(c.Args) << r.Out;
    }
}

} // namespace
