// The golden journal, a hot-seat session recorded in the window, replayed
// headless by the game itself: to its end, every key's check and the end
// frame as recorded, the same saved games in the slots it saved to and at the
// end. Changed, it stops at the place it parts, or is refused.
#include "replay/session_facts.h"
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

// The session's saves made again, byte for byte, and what they must show: the
// ships bought and sent, the self-destruction and FixBase, every service paid
// for at its price, the jump's landing among the computer's ships, fights.
TEST(GoldenJournalTest, TheHotSeatSessionReplaysToTheSameSavedGames) {
    ScratchDir dir;
    const ReplayRun run = Replay(dir, Golden / "hotseat.journal",
                                 "--save-at-end " + Quoted((dir / "end.sv").string()));
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Err.find("ran to its end at poll"), std::string::npos) << run.Err;
    for (const char* slot : {"VARGOLEX.SV1", "VARGOLEX.SV2"}) {
        EXPECT_EQ(ReadBytes(dir / slot), ReadBytes(Golden / slot)) << "the game saved in " << slot;
    }
    EXPECT_EQ(ReadBytes(dir / "end.sv"), ReadBytes(Golden / "hotseat-end.sv"))
        << "the game at the end";

    std::string error;
    const auto before = ReadSavedGame(dir / "VARGOLEX.SV1", error);
    ASSERT_TRUE(before) << error;
    const auto after = ReadSavedGame(dir / "VARGOLEX.SV2", error);
    ASSERT_TRUE(after) << error;
    const auto end = ReadSavedGame(dir / "end.sv", error);
    ASSERT_TRUE(end) << error;
    EXPECT_EQ(CheckHotSeatSession(*before, *after, *end), "");
}

// The facts are told apart: slot 1 taken for slot 2 has no service bought
// and no jump, and the end taken for slot 2 no fight after it.
TEST(GoldenJournalTest, ASessionWithoutTheServicesOrTheJumpFailsItsFacts) {
    std::string error;
    const auto before = ReadSavedGame(Golden / "VARGOLEX.SV1", error);
    ASSERT_TRUE(before) << error;
    const auto after = ReadSavedGame(Golden / "VARGOLEX.SV2", error);
    ASSERT_TRUE(after) << error;
    const std::string unserviced = CheckHotSeatSession(*before, *before, *after);
    EXPECT_NE(unserviced.find("the services cost 0 credits"), std::string::npos) << unserviced;
    EXPECT_NE(unserviced.find("is not repaired, reloaded and jumped once"), std::string::npos)
        << unserviced;
    EXPECT_NE(unserviced.find("the jump did not land"), std::string::npos) << unserviced;
    const std::string unfought = CheckHotSeatSession(*before, *after, *after);
    EXPECT_EQ(unfought, "no ship of the computer was hit between slot 2 and the end: no fight\n");
    // The bomb ship kept: the self-destruction did not take.
    GameState kept = *before;
    const int first = OtherHuman(kept, kept.CurrentPlayer);
    const int bomb = ShipWithPod(after->Players[kept.CurrentPlayer], 'B');
    ASSERT_NE(bomb, 0);
    kept.Players[first].Ships[MaxShips] = after->Players[kept.CurrentPlayer].Ships[bomb];
    EXPECT_NE(CheckHotSeatSession(kept, *after, *before).find("the self-destruction did not take"),
              std::string::npos);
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
