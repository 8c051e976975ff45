// The real program as a host with no window (vargolex --host --no-window),
// played from pages in C++ over loopback. Two remote seats take their turns
// (a corporation named, a ship designed, bought, selected and sent, the turn
// ended) while the other seat's input is ignored, a watcher sees the
// resolution, and a seat whose page drops comes back; the saved records at
// the next turn equal those of the same inputs given at one PC (the host's
// page alone).
#include "rules/core/state.h"
#include "rules/files/savegame.h"
#include "support/fixtures.h"
#include "support/page_client.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Host {
  public:
    bool Start(const fs::path& folder) {
        folder_ = folder;
        fs::create_directories(folder / "saves");
        if (!game_.Start({VARGOLEX_BINARY, "--host", "--no-window", "--listen", "127.0.0.1:0",
                          "--seed", "5", "--savedir", (folder / "saves").string()},
                         {.Folder = folder,
                          .Stdout = folder / "stdout.txt",
                          .Stderr = folder / "stderr.txt"})) {
            return false;
        }
        for (int i = 0; i < 100 && links_.size() < 6; ++i) {
            std::this_thread::sleep_for(50ms);
            std::ifstream out(folder / "stdout.txt");
            std::string line;
            while (std::getline(out, line)) {
                const auto colon = line.find(": http://");
                if (colon != std::string::npos) {
                    links_[line.substr(0, colon)] = line.substr(colon + 2);
                }
            }
        }
        return links_.size() == 6;
    }
    std::uint16_t Port() const {
        const std::string& url = links_.at("host");
        return static_cast<std::uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
    }
    std::string Key(const std::string& name) const {
        const std::string& url = links_.at(name);
        return url.substr(url.find("k=") + 2);
    }
    std::unique_ptr<PageClient> Join(const std::string& name) const {
        auto page = std::make_unique<PageClient>();
        std::string error;
        EXPECT_TRUE(page->Open({Port(), Key(name), false, "", "/ws"}, error)) << name << error;
        return page;
    }
    // The autosave, written at the start of every human turn.
    std::vector<unsigned char> Autosave() const {
        const fs::path file = folder_ / "saves" / "VARGOLEX.AUT";
        return fs::exists(file) ? ReadBytes(file) : std::vector<unsigned char>{};
    }
    // Waits for the next human turn: the autosave changes.
    bool NextTurn(std::vector<unsigned char>& seen, std::chrono::seconds limit = 40s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            std::vector<unsigned char> now = Autosave();
            if (!now.empty() && now != seen) {
                std::this_thread::sleep_for(300ms); // the turn's first screen
                seen = std::move(now);
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    bool Running() { return game_.Running(); }
    int WaitForExit(std::chrono::milliseconds limit) { return game_.WaitForExit(limit); }

  private:
    fs::path folder_;
    ChildProcess game_;
    std::map<std::string, std::string> links_;
};

bool IsSetupPage(PageClient& p) {
    return p.Pixel(5, 20) == 1 && p.Pixel(261, 460) == 7 && p.Pixel(5, 100) == 0;
}

// Past the title to the setup page, player 2 made human, "Start Game".
void StartTwoHumanGame(PageClient& host) {
    bool setup = false;
    for (int i = 0; i < 40 && !setup; ++i) {
        host.Key(' ');
        setup = host.WaitUntil(IsSetupPage, 500ms);
    }
    ASSERT_TRUE(setup) << "the setup page did not come";
    host.Click(30, 160);
    std::this_thread::sleep_for(300ms);
    host.Key('g');
}

// One player's first turn: the corporation, a ship designed and bought,
// selected, sent to the map point, the turn ended.
void PlayFirstTurn(PageClient& seat, const std::string& name, int mapX, int mapY) {
    seat.Keys(name + "\r");
    std::this_thread::sleep_for(400ms);
    seat.Keys("LLM-\r");
    std::this_thread::sleep_for(400ms);
    seat.Key('Y');
    std::this_thread::sleep_for(400ms);
    seat.Key('[');
    std::this_thread::sleep_for(300ms);
    seat.Click(mapX, mapY);
    std::this_thread::sleep_for(300ms);
    seat.Click(600, 405); // "EndTurn"
}

struct Outcome {
    std::vector<unsigned char> AtTheStart;
    std::vector<unsigned char> AfterBothTurns;
    bool Ok = false;
};

Outcome PlayAtOnePc(const fs::path& folder) {
    Outcome outcome;
    Host host;
    EXPECT_TRUE(host.Start(folder));
    auto page = host.Join("host");
    StartTwoHumanGame(*page);
    std::vector<unsigned char> seen;
    EXPECT_TRUE(host.NextTurn(seen)) << "the first human turn";
    outcome.AtTheStart = seen;
    PlayFirstTurn(*page, "Kestrel", 200, 150);
    EXPECT_TRUE(host.NextTurn(seen)) << "the second human turn";
    PlayFirstTurn(*page, "Otter", 250, 200);
    EXPECT_TRUE(host.NextTurn(seen)) << "the first player's second turn";
    outcome.AfterBothTurns = seen;
    outcome.Ok = !seen.empty();
    return outcome;
}

TEST(RemoteHostTest, TwoSeatsTakeTheirTurnsAsAtOnePcWithAWatcherAndADrop) {
    ScratchDir dir;
    const Outcome onePc = PlayAtOnePc(dir.Path() / "one-pc");
    ASSERT_TRUE(onePc.Ok);
    // The inputs did what a player meant: both corporations named, a ship
    // bought by each.
    GameState start;
    GameState after;
    std::string error;
    ASSERT_TRUE(DecodeGame(onePc.AtTheStart, start, error)) << error;
    ASSERT_TRUE(DecodeGame(onePc.AfterBothTurns, after, error)) << error;
    const int firstPlayer = start.CurrentPlayer;
    EXPECT_EQ(after.Players[firstPlayer].CorpName.View(), "Kestrel");
    EXPECT_EQ(after.Players[3 - firstPlayer].CorpName.View(), "Otter");
    for (int p = 1; p <= 2; ++p) {
        EXPECT_LT(after.Players[p].Money, start.Players[p].Money) << "player " << p << "'s ship";
    }

    Host host;
    ASSERT_TRUE(host.Start(dir.Path() / "remote"));
    auto page = host.Join("host");
    std::unique_ptr<PageClient> seats[2] = {host.Join("player 1"), host.Join("player 2")};
    auto watcher = host.Join("watch");
    StartTwoHumanGame(*page);
    std::vector<unsigned char> seen;
    ASSERT_TRUE(host.NextTurn(seen)) << "the first human turn";
    // The first to move is drawn with the galaxy: the other seat gets the curtain.
    ASSERT_TRUE(seats[0]->WaitUntil(
        [&](PageClient&) { return seats[0]->Curtained() || seats[1]->Curtained(); }));
    const int first = seats[0]->Curtained() ? 1 : 0;
    const int second = 1 - first;
    PageClient& mover = *seats[first];
    EXPECT_EQ(seats[second]->CurtainText(),
              "Player #" + std::to_string(first + 1) + " is taking a turn");
    ASSERT_TRUE(watcher->WaitUntil([](PageClient& p) { return p.Curtained(); }));
    // The other seat, the watcher and the host's page press and click at
    // the wrong time: none of it reaches the game.
    seats[second]->Keys("Zz\r");
    seats[second]->Click(600, 405);
    page->Keys("Q");
    watcher->Keys("Q");
    const int watcherFrames = watcher->Frames();
    PlayFirstTurn(mover, "Kestrel", 200, 150);
    // The resolution: the watcher sees the screen again.
    EXPECT_TRUE(watcher->WaitUntil([&](PageClient& p) { return p.Frames() > watcherFrames; }))
        << "the watcher saw the resolution";

    // A page that sends nonsense is cut off, and the game goes on.
    auto bad = host.Join("watch");
    bad->SendRaw(std::string(200, '\x02'), true);
    EXPECT_TRUE(bad->WaitUntil([](PageClient& p) { return p.Closed(); }));

    ASSERT_TRUE(host.NextTurn(seen)) << "the second player's turn";
    ASSERT_TRUE(mover.WaitUntil([](PageClient& p) { return p.Curtained(); }));
    // The second player's page drops after the name and comes back for the rest.
    seats[second]->Keys("Otter\r");
    std::this_thread::sleep_for(400ms);
    seats[second].reset();
    std::this_thread::sleep_for(500ms);
    page->Keys("LLM"); // the host's page may not take a joined seat's turn
    seats[second] = host.Join(second == 0 ? "player 1" : "player 2");
    PageClient& back = *seats[second];
    ASSERT_TRUE(back.WaitUntil([](PageClient& p) { return p.Pixel(600, 405) >= 0; }))
        << "the screen came back";
    EXPECT_FALSE(back.Curtained());
    back.Keys("LLM-\r");
    std::this_thread::sleep_for(400ms);
    back.Key('Y');
    std::this_thread::sleep_for(400ms);
    back.Key('[');
    std::this_thread::sleep_for(300ms);
    back.Click(250, 200);
    std::this_thread::sleep_for(300ms);
    back.Click(600, 405);
    ASSERT_TRUE(host.NextTurn(seen)) << "the first player's second turn";
    EXPECT_TRUE(seen == onePc.AfterBothTurns) << "the records differ from the game at one PC";
    EXPECT_TRUE(host.Running());
}

// Quitting is the host's: a seat's Esc does nothing, the host page's asks
// the game's question and ends the program.
TEST(RemoteHostTest, OnlyTheHostPageQuits) {
    ScratchDir dir;
    Host host;
    ASSERT_TRUE(host.Start(dir.Path()));
    auto page = host.Join("host");
    auto seat = host.Join("player 1");
    bool setup = false;
    for (int i = 0; i < 40 && !setup; ++i) {
        page->Key(' ');
        setup = page->WaitUntil(IsSetupPage, 500ms);
    }
    ASSERT_TRUE(setup);
    seat->Key(27);
    std::this_thread::sleep_for(300ms);
    seat->Key('y');
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(host.Running()) << "a seat quit the game";
    EXPECT_TRUE(IsSetupPage(*page));
    page->Key(27);
    std::this_thread::sleep_for(300ms);
    page->Key('y');
    EXPECT_EQ(host.WaitForExit(10s), 0);
}

// A host that cannot serve as asked says so in one line and starts nothing.
TEST(RemoteHostTest, BadHostOptionsAreRefused) {
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        const char* Says;
    };
    const Case cases[] = {
        {"NoWindowAlone", {"--no-window"}, "go with --host"},
        {"ListenAlone", {"--listen", "127.0.0.1:0"}, "go with --host"},
        {"NoPort", {"--host", "--listen", "127.0.0.1"}, "ADDRESS:PORT"},
        {"PortTooLarge", {"--host", "--listen", "127.0.0.1:70000"}, "ADDRESS:PORT"},
        {"NoAddress", {"--host", "--listen", "localhost:8123"}, "no IP address"},
        {"CertWithoutKey",
         {"--host", "--listen", "127.0.0.1:0", "--tls-cert", "c.pem"},
         "go together"},
        {"MissingCert",
         {"--host", "--listen", "127.0.0.1:0", "--tls-cert", "c.pem", "--tls-key", "k.pem"},
         "--tls-cert c.pem"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        std::vector<std::string> args = {VARGOLEX_BINARY, "--savedir", dir.Path().string()};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        ChildProcess game;
        ASSERT_TRUE(game.Start(args, {.Folder = dir.Path(),
                                      .Stdout = dir.Path() / "out.txt",
                                      .Stderr = dir.Path() / "err.txt"}));
        EXPECT_EQ(game.WaitForExit(10s), 2) << c.Name;
        const std::vector<unsigned char> err = ReadBytes(dir.Path() / "err.txt");
        const std::string text(err.begin(), err.end());
        EXPECT_NE(text.find(c.Says), std::string::npos) << c.Name << ": " << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.Name << ": " << text;
        EXPECT_TRUE(ReadBytes(dir.Path() / "out.txt").empty()) << c.Name;
    }
}

} // namespace
