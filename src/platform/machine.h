// The machine layer: everything the old PC gave the game (video memory and
// palette, BIOS keyboard, mouse driver, clock, speaker, running a program),
// behind one interface with two backends (SDL2 window, headless for tests).
// Game code calls the free functions below; they forward to the machine that
// SetMachine installed for this thread.
#pragma once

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
    virtual int RunAndWait(const std::filesystem::path& program, const std::string& argument,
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
    // quit question appears; otherwise it ends the program.
    void SetCloseAsEscape(bool on) { closeAsEscape_ = on; }
    bool CloseAsEscape() const { return closeAsEscape_; }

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
    // ShowNote was called (the backend shows it, or records it).
    virtual void NoteShown(const std::string&) {}
    // When the current note ends on this machine's clock (0: none).
    std::int64_t NoteEnd() const { return noteText_.empty() ? 0 : noteEnd_; }

    // Backends feed input through these.
    void PushKey(std::uint8_t ascii, std::uint8_t scan);
    void SetMousePosition(int x, int y); // clamped to the ranges
    void SetMouseButtons(int buttons);
    void AddWheelSteps(int steps);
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
    void ClampMouse();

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

    bool inputNews_ = false;
    std::uint32_t lastTickSeen_ = 0;
    int emptyPolls_ = 0;
    bool pointerInStreak_ = false;
    bool clockInStreak_ = false;
    std::int64_t keyboardSpinMicros_ = 0;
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

// The standard 64 EGA colours (bits rgbRGB) as 6-bit DAC values.
DacColour EgaColour(int ega);
// The default palette registers of the 16-colour mode.
extern const std::array<std::uint8_t, 16> DefaultPaletteRegisters;
