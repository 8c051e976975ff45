// The machine's side of the remote seats: a tap sees the screen and the
// speaker, its input reaches the game, the window's own input passes only
// where the tap lets it, and the tap's notes wait for the game's.
#include "platform/headless.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/seats.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Attaches a recording tap to a headless machine and checks what passes between them. Input queued
// in Pending goes to the machine when it calls Serve, and the tests then read it back through the
// game's own keyboard and mouse calls. In the other direction the tap stores the frame, tones,
// turn holder and dialogs it is told of. Poll has to run between queuing something and checking
// it, because the exchange happens while the game is polling.
class FakeTap : public MachineTap {
  public:
    void Serve(const TapFrame& frame, std::vector<TapInput>& input) override {
        ++Served;
        Width = frame.Width;
        // -1 is no colour index, so a frame without pixels can't be mistaken for one whose first
        // pixel is colour 0.
        FirstPixel = frame.Pixels != nullptr ? frame.Pixels[0] : -1;
        Colour15 = frame.Colours[15];
        input.insert(input.end(), Pending.begin(), Pending.end());
        // Each input is handed over once; left in Pending, the same 'q' would be typed again at
        // the next Serve.
        Pending.clear();
    }
    void ToneChanged(int hz) override { Tones.push_back(hz); }
    void SetTurnHolder(int player, const std::string& curtain, std::uint32_t rgb) override {
        Holder = player;
        Curtain = curtain;
        Rgb = rgb;
    }
    // A running balance: 1 while a dialog is open, 0 once it is closed, and -1 if an end came
    // without a begin.
    void SetHostDialog(bool on) override { Dialogs += on ? 1 : -1; }
    bool WindowMayAct(std::uint8_t ascii, std::uint8_t) override {
        // Esc (27) passes even when WindowActs is false, which lets one test see both a refused
        // and an accepted key.
        return WindowActs || ascii == 27;
    }
    std::string HostNote() override { return Note; }
    bool SeatTaken(int) override { return false; }

    int Served = 0;
    int Width = 0;
    int FirstPixel = -1;
    std::uint32_t Colour15 = 0;
    std::vector<TapInput> Pending;
    std::vector<int> Tones;
    int Holder = -1;
    std::string Curtain;
    std::uint32_t Rgb = 0;
    int Dialogs = 0;
    bool WindowActs = true;
    std::string Note;
};

class MachineTapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetMachine(&machine);
        machine.SetVideoMode(VideoMode::Ega640x480);
        machine.SetTap(&tap);
    }
    // The fixture's machine dies after this, so the global pointer must let go of it first.
    void TearDown() override { SetMachine(nullptr); }
    // Polls as a waiting game does, for a real while (the tap runs on the
    // real clock).
    void Poll(int ms = 30) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            int x = 0;
            int y = 0;
            int b = 0;
            // The values are thrown away; the call itself gives the machine its chance to serve
            // the tap.
            machine.MouseStatus(x, y, b);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    HeadlessMachine machine;
    FakeTap tap;
};

TEST_F(MachineTapTest, TheTapSeesTheScreenAndTheSpeakerAndItsInputArrives) {
    machine.SetIdleLimit(0);
    machine.FrameBuffer()[0] = 9;
    TapInput key;
    key.Ascii = 'q';
    TapInput mouse;
    mouse.What = TapInput::Kind::Mouse;
    mouse.X = 100;
    mouse.Y = 200;
    mouse.Buttons = MouseLeftButton;
    tap.Pending = {key, mouse};
    Poll();
    EXPECT_GT(tap.Served, 0);
    EXPECT_EQ(tap.Width, 640);
    EXPECT_EQ(tap.FirstPixel, 9);
    EXPECT_EQ(tap.Colour15, 0xFFFFFFu);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'q');
    EXPECT_EQ(machine.MouseX(), 100);
    EXPECT_EQ(machine.MouseY(), 200);
    EXPECT_EQ(machine.MouseButtons(), MouseLeftButton);
    Tone(440);
    NoTone();
    // Silence reaches the tap as a tone of 0 Hz.
    EXPECT_EQ(tap.Tones, (std::vector<int>{440, 0}));

    SetTurnHolder(2, "Player #2 is taking a turn", 12);
    EXPECT_EQ(tap.Holder, 2);
    EXPECT_EQ(tap.Curtain, "Player #2 is taking a turn");
    EXPECT_EQ(tap.Rgb, 0xFF5555u) << "colour 12 as the screen shows it";
    BeginHostDialog();
    EXPECT_EQ(tap.Dialogs, 1);
    EndHostDialog();
    EXPECT_EQ(tap.Dialogs, 0);
}

TEST_F(MachineTapTest, TheWindowsInputPassesOnlyWhereTheTapLetsIt) {
    machine.SetIdleLimit(0);
    tap.WindowActs = false;
    machine.Key('a').Key(27).MouseMove(10, 10);
    Poll(100);
    ASSERT_TRUE(KeyPressed());
    // 'a' was scripted first, so reading 27 here shows the refused key was dropped and not kept
    // waiting.
    EXPECT_EQ(ReadKey(), 27) << "Esc, which the tap lets the window give";
    EXPECT_FALSE(KeyPressed());
    EXPECT_NE(machine.MouseX(), 10);
    tap.WindowActs = true;
    machine.Key('b');
    Poll(100);
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'b');
}

TEST_F(MachineTapTest, TheTapsNotesWaitForTheGamesOwn) {
    machine.SetIdleLimit(0);
    ShowNote("Sound off");
    tap.Note = "Player #1's page has closed";
    Poll();
    ASSERT_FALSE(machine.Notes().empty());
    EXPECT_EQ(machine.Notes().back(), "Sound off");
    // NoteMicros is in microseconds and Delay takes milliseconds; the extra 10 carries the clock
    // past the note's end.
    machine.Delay(static_cast<int>(Machine::NoteMicros / 1000) + 10); // the game's note ends
    Poll();
    EXPECT_EQ(machine.Notes().back(), "Player #1's page has closed");
    // HostNote returns the same text at every call, yet the list holds just the game's note and
    // one copy of the tap's.
    EXPECT_EQ(machine.Notes().size(), 2u) << "shown once while it lasts";
}

} // namespace
