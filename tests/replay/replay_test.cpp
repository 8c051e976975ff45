// The golden journal, a hot-seat session recorded in the window, replayed
// headless by the game itself: to its end, every key's check and the end
// frame as recorded, the same saved game in the slot it saved to and at the
// end. Changed, it stops at the place it parts, or is refused.
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const fs::path Golden = VARGOLEX_REPLAY_GOLDEN;

struct ReplayRun {
    int Code = -1;
    std::string Err;
};

std::string Quoted(const std::string& word) {
    return "'" + word + "'";
}

ReplayRun Replay(const ScratchDir& dir, const fs::path& journal, const std::string& more = "") {
    const fs::path err = dir / "stderr.txt";
    const std::string command = Quoted(VARGOLEX_BINARY) + " --replay " + Quoted(journal.string()) +
                                " --savedir " + Quoted(dir.Path().string()) + " " + more +
                                " >/dev/null 2>" + Quoted(err.string());
    const int status = std::system(command.c_str());
    ReplayRun run;
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::vector<unsigned char> bytes = ReadBytes(err);
    run.Err.assign(bytes.begin(), bytes.end());
    return run;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(GoldenJournalTest, TheHotSeatSessionReplaysToTheSameSavedGames) {
    ScratchDir dir;
    const ReplayRun run = Replay(dir, Golden / "hotseat.journal",
                                 "--save-at-end " + Quoted((dir / "end.sv").string()));
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Err.find("ran to its end at poll"), std::string::npos) << run.Err;
    EXPECT_EQ(ReadBytes(dir / "VARGOLEX.SV2"), ReadBytes(Golden / "VARGOLEX.SV2"))
        << "the game saved in the session";
    EXPECT_EQ(ReadBytes(dir / "end.sv"), ReadBytes(Golden / "hotseat-end.sv"))
        << "the game at the end";
}

TEST(GoldenJournalTest, AChangedJournalStopsWhereItPartsOrIsRefused) {
    const std::string text = ReadText(Golden / "hotseat.journal");
    ScratchDir dir;

    // A click moved: the game takes the place where the button is let go,
    // the last mouse move before the release. The click is the first order
    // on the map, after the first DnShip ('['); the clicks before it lift
    // the hand-over curtain, which the game never sees.
    std::string moved = text;
    const std::size_t release = moved.find("b 0\n", moved.find("b 1\n", moved.find("k 91 ")));
    ASSERT_NE(release, std::string::npos);
    const std::size_t move = moved.rfind("m ", release);
    ASSERT_NE(move, std::string::npos);
    moved.replace(move, moved.find('\n', move) - move, "m 1 1");
    WriteBytes(dir / "moved.journal", {moved.begin(), moved.end()});
    ReplayRun run = Replay(dir, dir / "moved.journal");
    EXPECT_EQ(run.Code, 1) << run.Err;
    EXPECT_EQ(run.Err.find("vargolex: replay: "), 0u) << run.Err;
    EXPECT_NE(run.Err.find(": expected "), std::string::npos) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;

    // Another version: refused, unless forced.
    std::string other = text;
    const std::size_t version = other.find("version ");
    other.replace(version, other.find('\n', version) - version, "version vargolex 0.0.1");
    WriteBytes(dir / "other.journal", {other.begin(), other.end()});
    ScratchDir refused;
    run = Replay(refused, dir / "other.journal");
    EXPECT_EQ(run.Code, 2);
    EXPECT_NE(run.Err.find("it was recorded by vargolex 0.0.1"), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("--force"), std::string::npos) << run.Err;
    EXPECT_FALSE(fs::exists(refused / "VARGOLEX.SV2")) << "a refused journal changes nothing";
    ScratchDir forced;
    run = Replay(forced, dir / "other.journal", "--force");
    EXPECT_EQ(run.Code, 0) << run.Err;
}

} // namespace
