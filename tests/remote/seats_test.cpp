// The remote seats' service on loopback, driven as the machine drives it
// (Serve, the turn holder, the host's dialogs) with pages in C++: who may
// act, the curtain, refused keys and origins, bad clients cut off, a dropped
// seat that comes back, TLS.
#include "remote/service.h"
#include "support/fixtures.h"
#include "support/page_client.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs a real service on a free port for each test and talks to it through page clients that join
// with the keys in its links. A test changes the turn holder or the pixels, then polls the
// service; input is collected and frames go out during those polls, so a wait for a pixel must
// keep polling. A seat that nobody joined is played by the host, so who has joined matters as much
// as whose turn it is. The TLS test stands outside the fixture and starts its own service with
// certificate files.
class RemoteSeatsTest : public ::testing::Test {
  protected:
    void SetUp() override { StartService({}); }

    // A fatal failure here returns from this helper alone; when that happens within SetUp,
    // GoogleTest skips the test body, so no test runs with a null service_.
    void StartService(RemoteOptions options) {
        options.Port = 0;
        std::string error;
        service_ = RemoteService::Start(options, error);
        ASSERT_TRUE(service_) << error;
        screen_.assign(640 * 480, 1);
        frame_ = TapFrame{640, 480, screen_.data(), {}, 16};
        for (int i = 0; i < 16; ++i) {
            frame_.Colours[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 0x111111);
        }
    }

    // Takes what follows "k=" to the end of the URL, so the key must be its last part. An unknown
    // name gives an empty key.
    std::string KeyOf(const std::string& name) const {
        for (const RemoteLink& link : service_->Links()) {
            if (link.Name == name) {
                return link.Url.substr(link.Url.find("k=") + 2);
            }
        }
        return {};
    }

    std::unique_ptr<PageClient> Join(const std::string& name, bool tls = false) {
        auto page = std::make_unique<PageClient>();
        std::string error;
        EXPECT_TRUE(page->Open({service_->Port(), KeyOf(name), tls, "", "/ws"}, error))
            << name << error;
        // Waits for the first message, so callers know the service has taken the page. The checks
        // are EXPECT because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(page->WaitUntil([](PageClient& p) { return !p.News().empty(); }))
            << name << " had no hello";
        return page;
    }

    // The machine's polls for a while: what reached the game.
    std::vector<TapInput> Serve(std::chrono::milliseconds time = 150ms) {
        std::vector<TapInput> input;
        const auto end = std::chrono::steady_clock::now() + time;
        // Polls for the full time even after a key has come in, so a duplicate is counted too. The
        // service appends to the vector, which lets it gather input over all the polls.
        while (std::chrono::steady_clock::now() < end) {
            service_->Serve(frame_, input);
            std::this_thread::sleep_for(5ms);
        }
        return input;
    }

    // Serves until the page's screen shows colour at (x, y).
    bool Shows(PageClient& page, int x, int y, int colour) {
        return page.WaitUntil(
            [&](PageClient& p) {
                // Frames go out during this call, so waiting without it would time out. Keys that
                // arrive meanwhile land in sink_ and are lost to a later Serve().
                service_->Serve(frame_, sink_);
                return p.Pixel(x, y) == colour;
            },
            3s);
    }

    std::unique_ptr<RemoteService> service_;
    std::vector<std::uint8_t> screen_;
    // Holds a pointer into screen_: change pixels in place, since resizing screen_ could leave it
    // dangling.
    TapFrame frame_;
    std::vector<TapInput> sink_;
};

TEST_F(RemoteSeatsTest, OnlyTheSeatWhoseTurnItIsActsAndTheHostKeepsItsDialogs) {
    auto host = Join("host");
    auto one = Join("player 1");
    auto two = Join("player 2");
    auto watcher = Join("watch");
    struct Case {
        const char* Name;
        int Holder;
        bool Dialog;
        PageClient* From;
        std::uint8_t Ascii;
        std::uint8_t Scan;
        bool Arrives;
    };
    // Holder 0 means everyone watches. The host page's 'x' is refused on joined seat 1's turn but
    // taken on seat 3's, which nobody joined. Esc (27) and F1 (scan 59) pass from the host page
    // even on a joined seat's turn, and are refused from the seat itself.
    const Case cases[] = {
        {"TheSeatOnItsTurn", 1, false, one.get(), 'x', 0, true},
        {"AnotherSeat", 1, false, two.get(), 'x', 0, false},
        {"TheWatcher", 1, false, watcher.get(), 'x', 0, false},
        {"TheHostPageOnAJoinedSeatsTurn", 1, false, host.get(), 'x', 0, false},
        {"TheHostPageEscOnASeatsTurn", 1, false, host.get(), 27, 0, true},
        {"TheHostPageF1OnASeatsTurn", 1, false, host.get(), 0, 59, true},
        {"ASeatsEsc", 1, false, one.get(), 27, 0, false},
        {"ASeatsF1", 1, false, one.get(), 0, 59, false},
        {"ASeatsF2", 1, false, one.get(), 0, 60, false},
        {"TheSeatDuringTheHostsDialog", 1, true, one.get(), 'y', 0, false},
        {"TheHostPageDuringItsDialog", 1, true, host.get(), 'y', 0, true},
        {"ASeatWhileEveryoneWatches", 0, false, one.get(), 'x', 0, false},
        {"TheHostPageWhileEveryoneWatches", 0, false, host.get(), 'x', 0, true},
        {"TheHostPageOnAnUnjoinedSeatsTurn", 3, false, host.get(), 'x', 0, true},
    };
    for (const Case& c : cases) {
        service_->SetTurnHolder(c.Holder, "curtain", 0);
        if (c.Dialog) {
            service_->SetHostDialog(true);
        }
        c.From->Key(c.Ascii, c.Scan);
        const std::vector<TapInput> input = Serve();
        // Cleared before the assertions, so the next case begins with no dialog open.
        if (c.Dialog) {
            service_->SetHostDialog(false);
        }
        ASSERT_EQ(input.size(), c.Arrives ? 1u : 0u) << c.Name;
        if (c.Arrives) {
            EXPECT_EQ(input[0].Ascii, c.Ascii) << c.Name;
            EXPECT_EQ(input[0].Scan, c.Scan) << c.Name;
        }
    }
    // The host's own window: the same rules through the machine's gate.
    service_->SetTurnHolder(1, "curtain", 0);
    // 0xFF in both arguments stands for the mouse here, not for a key.
    EXPECT_FALSE(service_->WindowMayAct(0xFF, 0xFF)) << "its mouse on a joined seat's turn";
    EXPECT_FALSE(service_->WindowMayAct('x', 0));
    EXPECT_TRUE(service_->WindowMayAct(27, 0));
    EXPECT_TRUE(service_->WindowMayAct(0, 59));
    service_->SetTurnHolder(4, "curtain", 0);
    EXPECT_TRUE(service_->WindowMayAct(0xFF, 0xFF)) << "nobody joined seat 4: the host plays it";
}

TEST_F(RemoteSeatsTest, OthersSeeTheCurtainAndNoFramesUntilEveryoneWatchesAgain) {
    auto host = Join("host");
    auto one = Join("player 1");
    auto two = Join("player 2");
    auto watcher = Join("watch");
    screen_[0] = 5;
    // All four pages must hold colour 5 first; the later check that player 1 still shows 5 means
    // nothing without it.
    for (PageClient* page : {host.get(), one.get(), two.get(), watcher.get()}) {
        ASSERT_TRUE(Shows(*page, 0, 0, 5));
    }
    service_->SetTurnHolder(2, "Player #2 is taking a turn", 0xAA00AA);
    ASSERT_TRUE(one->WaitUntil([](PageClient& p) { return p.Curtained(); }));
    ASSERT_TRUE(watcher->WaitUntil([](PageClient& p) { return p.Curtained(); }));
    EXPECT_EQ(one->CurtainText(), "Player #2 is taking a turn");
    EXPECT_NE(one->News().back().find("#aa00aa"), std::string::npos) << "the player's colour";
    // Counted after the curtain has arrived, so frames sent before it are already included and an
    // increase is a leak.
    const int oneFrames = one->Frames();
    const int watcherFrames = watcher->Frames();
    screen_[0] = 6; // the private turn's screen
    ASSERT_TRUE(Shows(*two, 0, 0, 6));
    ASSERT_TRUE(Shows(*host, 0, 0, 6));
    EXPECT_FALSE(two->Curtained());
    // More polls after the allowed pages have the new pixel, so a frame wrongly sent to the others
    // has time to go out.
    Serve(100ms);
    EXPECT_EQ(one->Frames(), oneFrames) << "no frame at all behind the curtain";
    EXPECT_EQ(watcher->Frames(), watcherFrames);
    EXPECT_EQ(one->Pixel(0, 0), 5);
    // Nor the private turn's sounds.
    service_->ToneChanged(523);
    // No Serve in this wait: a tone must reach the pages without a poll.
    ASSERT_TRUE(two->WaitUntil(
        [](PageClient& p) { return p.News().back().find("523") != std::string::npos; }));
    ASSERT_TRUE(host->WaitUntil(
        [](PageClient& p) { return p.News().back().find("523") != std::string::npos; }));
    for (const std::string& news : one->News()) {
        EXPECT_EQ(news.find("tone"), std::string::npos) << news;
    }

    // The resolution: everyone watches the fights again.
    service_->SetTurnHolder(0, "", 0);
    screen_[1] = 7;
    ASSERT_TRUE(Shows(*one, 1, 0, 7));
    ASSERT_TRUE(Shows(*watcher, 1, 0, 7));
    EXPECT_FALSE(one->Curtained());
    // Pixel 0 became 6 behind the curtain and only pixel 1 has changed since: lifting the curtain
    // must bring a page up to date with what it missed.
    EXPECT_EQ(watcher->Pixel(0, 0), 6);
}

TEST_F(RemoteSeatsTest, WrongMissingOrForeignLinksAreRefused) {
    std::string body;
    EXPECT_EQ(HttpGet(service_->Port(), "/?k=" + KeyOf("player 1"), false, body), 200);
    EXPECT_NE(body.find("<canvas"), std::string::npos);
    std::string wrong = KeyOf("player 1");
    wrong[5] = wrong[5] == 'a' ? 'b' : 'a';
    struct Case {
        const char* Name;
        std::string Target;
        int Status;
    };
    // The wrong paths carry a valid key, so their 404 is about the path; a missing or wrong key
    // gives 403.
    const Case pages[] = {{"NoKey", "/", 403},
                          {"WrongKey", "/?k=" + wrong, 403},
                          {"AFile", "/../../etc/passwd?k=" + KeyOf("host"), 404},
                          {"AnotherPath", "/index.html?k=" + KeyOf("host"), 404}};
    for (const Case& c : pages) {
        EXPECT_EQ(HttpGet(service_->Port(), c.Target, false, body), c.Status) << c.Name;
    }
    struct SocketCase {
        const char* Name;
        PageConnect Connect;
    };
    const std::uint16_t port = service_->Port();
    // Both origin cases carry a valid key, so only the origin can get them refused; the service's
    // own address with another port counts as foreign too.
    const SocketCase sockets[] = {
        {"NoKey", {port, "", false, "", "/ws"}},
        {"WrongKey", {port, wrong, false, "", "/ws"}},
        {"ForeignOrigin", {port, KeyOf("player 1"), false, "http://evil.example", "/ws"}},
        {"OtherPort", {port, KeyOf("player 1"), false, "http://127.0.0.1:1", "/ws"}},
        {"NotTheSocketPath", {port, KeyOf("player 1"), false, "", "/"}},
    };
    for (const SocketCase& c : sockets) {
        PageClient page;
        std::string error;
        EXPECT_FALSE(page.Open(c.Connect, error)) << c.Name;
    }
}

TEST_F(RemoteSeatsTest, MalformedOversizedOrFloodingPagesAreCutOffAlone) {
    service_->SetTurnHolder(1, "curtain", 0);
    auto good = Join("player 1");
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Binary;
        int Times;
    };
    // The explicit length 3 keeps the zero bytes, where a plain literal would end at the first one
    // and send a shorter message. The flood's messages are each well formed, so it is their
    // number, 2000, that gets the page cut off.
    const Case cases[] = {
        {"Text", "hello", false, 1},
        {"UnknownKind", std::string("\x09\x00\x00", 3), true, 1},
        {"Oversized", std::string(64, '\x01'), true, 1},
        {"Huge", std::string(1 << 20, '\x01'), true, 1},
        {"Flood", std::string("\x01q\x00", 3), true, 2000},
    };
    for (const Case& c : cases) {
        // A new page each round, on the seat the last round's page was cut off from: that must not
        // lock the seat.
        auto bad = Join("player 2");
        service_->SetTurnHolder(2, "curtain", 0); // the bad seat's own turn
        for (int i = 0; i < c.Times; ++i) {
            bad->SendRaw(c.Bytes, c.Binary);
        }
        EXPECT_TRUE(bad->WaitUntil([this](PageClient& p) {
            service_->Serve(frame_, sink_);
            return p.Closed();
        })) << c.Name;
        sink_.clear();
        // The flood's first keys may have gone in as a fast typist's would;
        // the others gave the game nothing.
        service_->SetTurnHolder(1, "curtain", 0);
        good->Key('k');
        const std::vector<TapInput> input = Serve();
        ASSERT_EQ(input.size(), 1u) << c.Name << ": the good seat plays on";
        EXPECT_EQ(input[0].Ascii, 'k');
        EXPECT_FALSE(good->Closed()) << c.Name;
    }
}

TEST_F(RemoteSeatsTest, ADroppedSeatKeepsItsTurnAndComesBackToTheScreen) {
    auto one = Join("player 1");
    service_->SetTurnHolder(1, "curtain", 0);
    screen_[10] = 9;
    ASSERT_TRUE(Shows(*one, 10, 0, 9));
    EXPECT_EQ(service_->HostNote().find("Player #1"), std::string::npos);
    one->Close();
    one.reset();
    // This PageClient is never opened; it lends its WaitUntil as a timed loop. A find result of 0
    // means the note begins with the player's name.
    EXPECT_TRUE(PageClient().WaitUntil(
        [this](PageClient&) { return service_->HostNote().find("Player #1") == 0; }, 3s))
        << service_->HostNote();
    EXPECT_FALSE(service_->WindowMayAct(0xFF, 0xFF)) << "the seat is kept, not given away";
    screen_[20] = 4; // the screen moves on while the page is away

    auto again = Join("player 1");
    // The new client starts without a picture, so pixel 10, painted before the drop, can be there
    // only if the service sends more than the latest change.
    ASSERT_TRUE(Shows(*again, 20, 0, 4)) << "the whole screen again";
    EXPECT_EQ(again->Pixel(10, 0), 9);
    EXPECT_EQ(service_->HostNote().find("Player #1"), std::string::npos);
    again->Key('e');
    const std::vector<TapInput> input = Serve();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0].Ascii, 'e');
}

TEST(RemoteSeatsTlsTest, PageAndSocketOverTlsWithAThrowawayCertificate) {
    if (!OnPath("openssl")) {
        GTEST_SKIP() << "openssl is not installed";
    }
    ScratchDir dir;
    const std::string cert = (dir.Path() / "cert.pem").string();
    const std::string key = (dir.Path() / "key.pem").string();
    ASSERT_TRUE(RunCommand({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                            key, "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1"},
                           30s));
    RemoteOptions options;
    options.Port = 0;
    options.CertFile = cert;
    options.KeyFile = key;
    std::string error;
    auto service = RemoteService::Start(options, error);
    ASSERT_TRUE(service) << error;
    const std::string url = service->Links().at(1).Url;
    EXPECT_EQ(url.rfind("https://127.0.0.1:", 0), 0u) << url;
    const std::string seatKey = url.substr(url.find("k=") + 2);
    std::string body;
    EXPECT_EQ(HttpGet(service->Port(), "/?k=" + seatKey, true, body), 200);
    // Status 0 means no HTTP answer came back from the TLS port.
    EXPECT_EQ(HttpGet(service->Port(), "/?k=" + seatKey, false, body), 0) << "no plain HTTP";
    PageClient page;
    ASSERT_TRUE(page.Open({service->Port(), seatKey, true, "", "/ws"}, error)) << error;
    std::vector<std::uint8_t> screen(640 * 480, 3);
    const TapFrame frame{640, 480, screen.data(), {}, 16};
    std::vector<TapInput> input;
    EXPECT_TRUE(page.WaitUntil([&](PageClient& p) {
        service->Serve(frame, input);
        return p.Pixel(639, 479) == 3;
    }));

    // The certificate is still the one that worked above, so the error must name the key option.
    options.KeyFile = (dir.Path() / "missing.pem").string();
    EXPECT_FALSE(RemoteService::Start(options, error));
    EXPECT_NE(error.find("--tls-key"), std::string::npos) << error;
}

} // namespace
