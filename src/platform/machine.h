// The machine layer: everything the old PC gave the game (video memory and
// palette, BIOS keyboard, mouse driver, clock, speaker, running a program),
// behind one interface with two backends (SDL2 window, headless for tests).
// Game code calls the free functions below; they forward to the machine that
// SetMachine installed for this thread.
#pragma once

#include "platform/seats.h"

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

enum class VideoMode { Text, Ega640x480, Vga320x200 };

// One DAC entry: 6-bit red, green, blue (0..63).
struct DacColour {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    bool operator==(const DacColour&) const = default;
};

// Mouse buttons in the driver's status word.
constexpr int MouseLeftButton = 1;
constexpr int MouseRightButton = 2;
constexpr int MouseMiddleButton = 4;

// BIOS scan codes of the extended keys the game knows (read as 0, then these).
namespace ScanCode {
constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66,
                       F9 = 67, F10 = 68;
constexpr std::uint8_t Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                       PageDown = 81, Insert = 82, Delete = 83;
} // namespace ScanCode

// Each call of the game that looks at the world outside (the keyboard, the
// mouse, the clock, a delay, a program run) is a poll. Every backend pump
// happens inside one, so an input always arrives between two polls, and a
// journal of the session stamps it with the count of polls so far.
enum class PollCall : std::uint8_t {
    None,
    KeyPressed,
    ReadKey,
    MouseStatus,
    TickCount,
    Delay,
    WaitNextTick,
    Wheel,
    RunProgram
};

// One input as the backend fed it to the machine.
struct MachineInputRecord {
    // Close: the window's close button where it is the game's Esc.
    enum class Type : std::uint8_t { Key, MouseMove, MouseButtons, Wheel, Close };
    Type Kind = Type::Key;
    int A = 0; // ascii, x, the buttons held, wheel steps
    int B = 0; // scan code, y
    bool operator==(const MachineInputRecord&) const = default;
};

class Machine;

// Watches a machine for a journal of the session (platform/journal.h): told
// of each poll, each input fed, the clock as the game reads it, each key read
// and each program run. A replay answers from its journal instead.
class MachineWatcher {
  public:
    virtual ~MachineWatcher() = default;
    virtual void PollBegins(Machine& machine) = 0;
    virtual void InputFed(Machine& machine, const MachineInputRecord& input) = 0;
    // TickCount's value as the game gets it.
    virtual std::uint32_t ClockRead(Machine& machine, std::uint32_t tick) = 0;
    // ReadKey is about to take a key: the frame is what the player saw.
    virtual void KeyReading(Machine& machine) = 0;
    virtual void ProgramRan(Machine& machine, int code) = 0;
};

// A line of the port's overlays, in its own colour (0xRRGGBB), in the 8x8
// font with each pixel Size times as wide and high.
struct OverlayLineRecord {
    std::string Text;
    std::uint32_t Rgb = 0xFFFFFF;
    int Size = 1;
    bool operator==(const OverlayLineRecord&) const = default;
};
using OverlayLines = std::vector<OverlayLineRecord>;

// The state both backends share: screen memory and palette, the keyboard
// buffer, the mouse driver. A backend fills the keyboard buffer and the mouse
// state from its input, and shows the screen when asked.
class Machine {
  public:
    Machine();
    virtual ~Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // ---- video ----
    bool SetVideoMode(VideoMode mode);
    VideoMode CurrentVideoMode() const { return mode_; }
    const std::string& VideoError() const { return videoError_; }
    int FrameWidth() const { return width_; }
    int FrameHeight() const { return height_; }
    std::uint8_t* FrameBuffer() { return frame_.data(); }
    const std::uint8_t* FrameBuffer() const { return frame_.data(); }
    void MarkFrameChanged() { frameChanged_ = true; }
    void SetPaletteRegister(int index, int ega);
    int GetPaletteRegister(int index) const;
    void SetDacEntry(int index, int r, int g, int b);
    DacColour GetDacEntry(int index) const;
    // The screen as 0xRRGGBB per pixel, as the monitor would show it (no cursor).
    std::vector<std::uint32_t> RenderRgb() const;
    // The same into rows of pitch pixels (a backend's texture memory).
    void RenderRgbInto(std::uint32_t* out, int pitch) const;
    // The colour index i of the current mode as 0xRRGGBB.
    std::uint32_t IndexToRgb(int index) const;

    // ---- keyboard (BIOS) ----
    bool KeyPressed();
    std::uint8_t ReadKey();
    void FlushKeys();

    // ---- mouse driver (the game reaches it through platform/mouse.h) ----
    int MouseReset(); // number of buttons
    void MouseShow();
    void MouseHide();
    void MouseStatus(int& x, int& y, int& buttons);
    void MouseMoveTo(int x, int y);
    void MouseRangeX(int low, int high);
    void MouseRangeY(int low, int high);
    bool MouseCursorVisible() const { return mouseCursorLevel_ == 0; }
    int MouseX() const { return mouseX_; }
    int MouseY() const { return mouseY_; }
    int MouseButtons() const { return mouseButtons_; }
    // Mouse wheel steps since the last call (positive: turned away from the
    // user). The game's mouse driver knows no wheel; our own tools ask.
    int TakeWheelSteps();
    // The mouse unit's own flag (platform/mouse.h): HideMouse hid the cursor
    // and ShowMouse has not shown it since. Unlike the driver's counter it
    // never nests; it starts clear with each machine.
    bool MouseHidden() const { return mouseHidden_; }
    void SetMouseHidden(bool hidden) { mouseHidden_ = hidden; }

    // ---- clock ----
    std::uint32_t TickCount();
    void Delay(int ms);
    // Waits until the tick count changes; with stopOnKey also returns as soon
    // as a key is waiting.
    void WaitNextTick(bool stopOnKey);

    // ---- speaker ----
    virtual void Tone(int hz) = 0;
    virtual void NoTone() = 0;

    // ---- programs ----
    // Runs the program and waits for it, calling WhileProgramRuns meanwhile.
    virtual int RunAndWait(const std::filesystem::path& program, const std::string& argument,
                           const std::vector<std::string>& options);
    // True when this machine runs our programs itself (inside a web page)
    // rather than starting them as processes: there is no program file.
    virtual bool RunsProgramsItself() const { return false; }

    // ---- the session's journal ----
    void SetWatcher(MachineWatcher* watcher) { watcher_ = watcher; }
    std::uint64_t PollCount() const { return polls_; }
    PollCall CurrentPollCall() const { return pollCall_; }
    // The current poll has given the game its answer: an input fed now comes
    // between this poll and the next.
    bool PollAnswered() const { return pollAnswered_; }
    // The tick count now, as TickCount would give it, without being a poll.
    std::uint32_t ClockTicks();
    // Runs the program as a poll of the session (the free RunAndWait).
    int RunProgram(const std::filesystem::path& program, const std::string& argument,
                   const std::vector<std::string>& options);

    // ---- the port's own signs, which the original never gave ----
    // A short note shown over the picture for NoteMicros ("Sound off", a
    // screenshot written). It is drawn where the cursor is, over the shown
    // picture and never into the frame buffer, so screenshots and the game's
    // own reading of its screen are unchanged.
    static constexpr std::int64_t NoteMicros = 2'000'000;
    void ShowNote(const std::string& text);
    // The note to show now (empty: none).
    const std::string& CurrentNote();
    // While set, closing the window arrives as Esc, so that the game's own
    // quit question appears; otherwise it ends the program. The close is
    // also kept as a request until the game takes it (ClearCloseRequest), so
    // a wait that drops Esc or a box that takes it for its own still leads
    // to the question.
    void SetCloseAsEscape(bool on) { closeAsEscape_ = on; }
    bool CloseAsEscape() const { return closeAsEscape_; }
    bool CloseRequested() const { return closeRequested_; }
    void ClearCloseRequest() { closeRequested_ = false; }

    // A curtain over the whole picture until it is taken down: its lines
    // centred on black (the hand-over between two players). Empty: none.
    void ShowCurtain(OverlayLines lines);
    const OverlayLines& Curtain() const { return curtain_; }
    // A box of lines over the picture, its lower left corner at (left,
    // bottom) of the screen (a fight's summary). Empty: none.
    void ShowInfoBox(OverlayLines lines, int left, int bottom);
    const OverlayLines& InfoBox() const { return infoBox_; }
    int InfoBoxLeft() const { return infoBoxLeft_; }
    int InfoBoxBottom() const { return infoBoxBottom_; }
    // The visual bell: the picture's border flashes for BellMicros, unless
    // switched off.
    static constexpr std::int64_t BellMicros = 250'000;
    void VisualBell();
    void SetVisualBell(bool on) { visualBell_ = on; }
    bool BellLit();
    // Counts every change of the curtain, the box and the bell, so that a
    // backend sees when to draw them again.
    std::uint32_t OverlayGeneration() const { return overlayGeneration_; }
    // Why the speaker stays silent whatever the game plays (no sound device,
    // or sound switched off for the program); empty when it can sound.
    virtual std::string SpeakerProblem() const { return {}; }

    // ---- the remote seats (platform/seats.h) ----
    void SetTap(MachineTap* tap) { tap_ = tap; }
    MachineTap* Tap() const { return tap_; }

  protected:
    // Microseconds on this machine's clock (real or virtual).
    virtual std::int64_t NowMicros() = 0;
    // Takes in pending input and shows the screen when it changed.
    virtual void Pump() = 0;
    // Called when a poll found nothing new and the game is evidently waiting:
    // sleep until the next input or until the given clock time. waiting is
    // false for a loop on the keyboard alone that may be a computation
    // checking for a key (the movement step, universe generation): it idles
    // briefly, and the headless machine keeps its script back.
    virtual void Idle(std::int64_t untilMicros, bool waiting) = 0;
    // Blocks until some input may have arrived (ReadKey with an empty buffer).
    virtual void WaitForInput() = 0;
    // Sleeps for the given time (a real or a virtual sleep).
    virtual void Sleep(std::int64_t micros) = 0;
    // Delay's look at the input, before and after its sleep. A backend whose
    // polls cost something takes the input at most once per clock tick here,
    // so that a loop of 1 ms delays costs no more than the tick it waits for.
    virtual void PumpForDelay() { Pump(); }
    // The backend's part of a mode change: open or resize the window, etc.
    virtual bool OpenVideo(VideoMode mode, std::string& error) = 0;
    // The cursor was shown, hidden or moved by the game.
    virtual void CursorChanged() {}
    // The game moved the cursor (the backend may move the host's pointer).
    virtual void CursorMovedByGame() {}
    // False when the game evidently worked between its last poll and this
    // one (the SDL machine measures the time); such polls never idle.
    virtual bool PollIsSpinning() { return true; }
    // Called over and over while RunAndWait's program runs: the game is
    // frozen, but the backend may keep its window answering the desktop (its
    // events taken, its picture drawn again, input dropped) for up to micros
    // before it returns. The default only sleeps.
    virtual void WhileProgramRuns(std::int64_t micros);
    // Ends RunAndWait's program, if one runs: asked to end, killed when it
    // has not after a grace time, and reaped. For a backend that must leave
    // while it runs (a signal); RunAndWait then returns -1.
    void EndRunningProgram();
    // ShowNote was called (the backend shows it, or records it).
    virtual void NoteShown(const std::string&) {}
    // The curtain or the box was shown or taken down, or the bell rang.
    enum class OverlayKind { Curtain, InfoBox, Bell };
    virtual void OverlayChanged(OverlayKind) {}
    // When the current note or the bell's flash ends on this machine's clock
    // (0: neither shows).
    std::int64_t NoteEnd() const;
    // The window's close button: true when it became the game's Esc (and a
    // close request), false when the program should end.
    bool WindowClosed();

    // Backends feed input through these.
    void PushKey(std::uint8_t ascii, std::uint8_t scan);
    void SetMousePosition(int x, int y); // clamped to the ranges
    void SetMouseButtons(int buttons);
    void AddWheelSteps(int steps);
    void FeedInput(const MachineInputRecord& input);
    bool FrameChanged() const { return frameChanged_; }
    void ClearFrameChanged() { frameChanged_ = false; }
    bool CursorNews() const { return cursorNews_; }
    void ClearCursorNews() { cursorNews_ = false; }
    // The game has read the mouse buttons as they are now.
    bool MouseButtonsReported() const { return mouseReportedButtons_ == mouseButtons_; }

    // A poll that found nothing new; after a few in a row the game is
    // evidently waiting, and the next one idles (a pointer poll until the
    // next tick, others for at most a millisecond).
    enum class PollKind { Keyboard, Pointer, Clock };
    void EmptyPoll(PollKind kind);
    void NotePollResult(bool news);

  private:
    void ResetPalette();
    void ServeTap();
    bool WindowMayAct(std::uint8_t ascii, std::uint8_t scan);
    void ClampMouse();
    void BeginPoll(PollCall call);
    void Fed(const MachineInputRecord& input) {
        if (watcher_ != nullptr) {
            watcher_->InputFed(*this, input);
        }
    }

    VideoMode mode_ = VideoMode::Text;
    std::string videoError_;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> frame_;
    bool frameChanged_ = false;
    std::array<std::uint8_t, 16> paletteRegister_{};
    std::array<DacColour, 256> dac_{};

    std::deque<std::uint16_t> keys_; // scan << 8 | ascii
    bool pendingScan_ = false;
    std::uint8_t scanAfterZero_ = 0;

    int mouseX_ = 320;
    int mouseY_ = 240;
    int mouseButtons_ = 0;
    int mouseReportedX_ = -1;
    int mouseReportedY_ = -1;
    int mouseReportedButtons_ = -1;
    int mouseMinX_ = 0, mouseMaxX_ = 639, mouseMinY_ = 0, mouseMaxY_ = 479;
    int mouseCursorLevel_ = -1; // the driver's counter: visible at 0
    bool mouseHidden_ = false;
    bool cursorNews_ = false;
    int wheelSteps_ = 0;

    std::string noteText_;
    std::int64_t noteEnd_ = 0;
    bool closeAsEscape_ = false;
    bool closeRequested_ = false;
    OverlayLines curtain_;
    OverlayLines infoBox_;
    int infoBoxLeft_ = 0;
    int infoBoxBottom_ = 0;
    bool visualBell_ = true;
    std::int64_t bellEnd_ = 0;
    std::uint32_t overlayGeneration_ = 0;

    MachineTap* tap_ = nullptr;
    std::int64_t tapServed_ = 0;
    bool injecting_ = false;
    std::vector<TapInput> tapInput_;
    std::string tapNote_;

    int runningProgram_ = 0; // RunAndWait's child, while it runs

    bool inputNews_ = false;
    std::uint32_t lastTickSeen_ = 0;
    int emptyPolls_ = 0;
    bool pointerInStreak_ = false;
    bool clockInStreak_ = false;
    std::int64_t keyboardSpinMicros_ = 0;

    MachineWatcher* watcher_ = nullptr;
    std::uint64_t polls_ = 0;
    PollCall pollCall_ = PollCall::None;
    bool pollAnswered_ = false;
};

// Installs the machine for this thread (not owned; nullptr removes it).
void SetMachine(Machine* machine);
// The installed machine; a missing one is a programming error (aborts).
Machine& CurrentMachine();
bool HasMachine();

// Free functions over the current machine, as the game calls them. The game
// sets a video mode through the graphics library (SetGraphMode), which puts
// its own drawing state back with it.
VideoMode CurrentVideoMode();
std::string VideoError();
int FrameWidth();
int FrameHeight();
std::uint8_t* FrameBuffer();
void MarkFrameChanged();
void SetPaletteRegister(int index, int ega);
int GetPaletteRegister(int index);
void SetDacEntry(int index, int r, int g, int b);
DacColour GetDacEntry(int index);

bool KeyPressed();
std::uint8_t ReadKey();

// BIOS ticks: 1193182 / 65536 per second, about 18.2.
constexpr double TicksPerSecond = 1193182.0 / 65536.0;
// The tick count at a time on a machine's clock, and the first time of a tick.
std::uint32_t TickOfMicros(std::int64_t micros);
std::int64_t TickStartMicros(std::uint32_t tick);
std::uint32_t TickCount();
void Delay(int ms);
void WaitNextTick(bool stopOnKey = false);

void Tone(int hz);
void NoTone();

// Runs a program of ours with its options and then one argument (never
// through a shell) and waits for it. The game switches to VideoMode::Text
// before and back after. Returns the program's exit code, or -1 when it could
// not be run.
int RunAndWait(const std::filesystem::path& program, const std::string& argument,
               const std::vector<std::string>& options = {});

// A short note of the port over the picture (see Machine::ShowNote).
void ShowNote(const std::string& text);
// Closing the window as Esc from now on (see Machine::SetCloseAsEscape).
void SetCloseAsEscape(bool on);
// A close of the window not yet taken by the quit question, and taking it.
bool CloseRequested();
void ClearCloseRequest();
// The port's overlays (see Machine::ShowCurtain, ShowInfoBox, VisualBell);
// empty lines take them down.
void ShowCurtain(OverlayLines lines);
void ShowInfoBox(OverlayLines lines, int left, int bottom);
void VisualBell();
// Empty when the speaker can sound (see Machine::SpeakerProblem).
std::string SpeakerProblem();

// The standard 64 EGA colours (bits rgbRGB) as 6-bit DAC values.
DacColour EgaColour(int ega);
// The default palette registers of the 16-colour mode.
extern const std::array<std::uint8_t, 16> DefaultPaletteRegisters;
