// The remote seats' side of the machine: a tap that sees the frames, the
// palette and the speaker, and lends the game the input of whoever may act.
// The machine knows nothing of networks; the remote seats' service (remote/)
// implements the tap, and the screens say whose turn it is through the free
// functions below, as they show the port's notes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Machine;

// One input event a tap hands to the game.
struct TapInput {
    enum class Kind : std::uint8_t { Key, Mouse };
    Kind What = Kind::Key;
    std::uint8_t Ascii = 0;
    std::uint8_t Scan = 0;
    int X = 0;
    int Y = 0;
    int Buttons = 0;
};

// The screen as a tap sees it: indexes, and each index's colour as 0xRRGGBB.
struct TapFrame {
    int Width = 0;
    int Height = 0;
    const std::uint8_t* Pixels = nullptr;
    std::array<std::uint32_t, 256> Colours{};
    int ColourCount = 0;
};

class MachineTap {
  public:
    virtual ~MachineTap() = default;
    // From the game's polls, at most every few milliseconds: the screen as it
    // stands, and the input the tap lets in, appended to input.
    virtual void Serve(const TapFrame& frame, std::vector<TapInput>& input) = 0;
    virtual void ToneChanged(int hz) = 0;
    // Whose turn it is: a player 1..4 takes a human turn, 0 everyone watches.
    // The others see the curtain's text in its colour.
    virtual void SetTurnHolder(int player, const std::string& curtain, std::uint32_t rgb) = 0;
    // While set, only the host's window may act (the quit question, the
    // options menu).
    virtual void SetHostDialog(bool on) = 0;
    // Whether the host's own window may give this key, or the mouse (scan
    // and ascii 0xFF).
    virtual bool WindowMayAct(std::uint8_t ascii, std::uint8_t scan) = 0;
    // A note for the host's window now (empty: none), such as a seat that
    // dropped while the game waits for it.
    virtual std::string HostNote() = 0;
    // Whether a page has taken the player's seat: that player plays there,
    // not at the host's window.
    virtual bool SeatTaken(int player) = 0;
};

// Installs the tap of the current machine (not owned; nullptr removes it).
void SetMachineTap(MachineTap* tap);
// Whether the player (1..4) plays at a remote seat rather than at this PC.
bool PlaysAtRemoteSeat(int player);
// A human turn of player (1..4) begins, or everyone watches again (0).
void SetTurnHolder(int player, const std::string& curtain, int colourIndex);
// The host's own dialogs: while one is open, nobody else may act. Nests.
void BeginHostDialog();
void EndHostDialog();
