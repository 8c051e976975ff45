// The SDL2 machine: the clock and the wait loops, the event pump, and the
// window, the presenter, the input translation and the speaker glued to the
// machine's shared state.
#include "platform/sdl/sdl_machine.h"

#include "platform/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_present.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/x11_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// SIGTERM and SIGINT only note the request; the next pump ends the program
// through its own exit path, outside the signal handler.
volatile std::sig_atomic_t TerminateRequested = 0;

extern "C" void NoteTerminate(int) {
    TerminateRequested = 1;
}

void CatchTerminate() {
    struct sigaction action {};
    action.sa_handler = NoteTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

class SdlMachine : public Machine {
  public:
    explicit SdlMachine(const SdlOptions& options) : options_(options) {}

    ~SdlMachine() override { Shutdown(); }

    bool Start(std::string& error) {
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        // The window surface is our own pixels, shown as they are: SDL must
        // not put a renderer of its own behind it.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SkipUnreachableWayland();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start the display: ") + SDL_GetError();
            return false;
        }
        started_ = true;
        // Without a display SDL falls back to drivers that show nothing and
        // take no input: a game there would wait for ever for a key.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
            std::strcmp(driver, "dummy") == 0) {
            error = std::string("cannot start the display: no display is available (SDL video "
                                "driver \"") +
                    (driver != nullptr ? driver : "none") + "\")";
            Shutdown();
            return false;
        }
        CatchTerminate();
        start_ = SdlClockMicros();
        if (!options_.NoSound) {
            if (!options_.Verbose) {
                QuietenAlsa();
            }
            std::string audioError;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !speaker_.Open(audioError)) {
                PortNote("vargolex: no sound (" +
                         (audioError.empty() ? std::string(SDL_GetError()) : audioError) + ")");
            }
        }
        return true;
    }

    // The window goes first, so that the program leaves the screen at once:
    // closing the audio device waits for SDL's audio thread, which a sound
    // server can keep for a while.
    void Shutdown() {
        presenter_.Destroy();
        window_.Destroy();
        speaker_.Close();
        if (started_) {
            SDL_Quit();
            started_ = false;
        }
    }

    void Tone(int hz) override {
        if (hz <= 0) {
            NoTone();
            return;
        }
        // The speaker's divisor limits it to 19 Hz .. about 20 kHz.
        speaker_.Set(SdlClockMicros(), std::clamp(hz, 19, 20000));
    }

    void NoTone() override { speaker_.Set(SdlClockMicros(), 0); }

  protected:
    std::int64_t NowMicros() override { return SdlClockMicros() - start_; }

    void Pump() override {
        if (TerminateRequested != 0) {
            Terminate();
        }
        // Asking the display for news is a system call or more; a loop that
        // polls the keyboard on every step (the movement step) asks at most
        // every few milliseconds, far below what anyone could see or feel.
        // Waits ask anyway: SDL_WaitEventTimeout takes the news in itself.
        const std::int64_t now = NowMicros();
        if (now - lastPump_ >= PumpIntervalMicros || now < lastPump_) {
            lastPump_ = now;
            pumpTick_ = TickOfMicros(now);
            SDL_PumpEvents();
        }
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            // The game reads the buttons' state, not their events: a press and
            // its release that arrive together (a quick tap) would never be
            // seen down. Each button change is therefore held until the game
            // has read it (or for a moment, when it reads no mouse) before the
            // next one is taken; later events wait behind it. Only the input
            // waits: presents go on.
            const bool button =
                event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
            if (button && ButtonChangeHeld()) {
                break;
            }
            // Exactly the event looked at: SDL_PollEvent would pump first
            // and could hand over another (its poll sentinel), leaving the
            // button change queued behind a hold it set for nothing.
            SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            Handle(event);
            if (button || event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT) {
                NoteInput();
            }
            if (button) {
                buttonHeldUntil_ = NowMicros() + ButtonHoldMicros;
            }
        }
        if (NeedsPresent() && NowMicros() >= NextPresentMicros()) {
            Present();
        }
    }

    void Idle(std::int64_t untilMicros, bool) override {
        std::int64_t now = NowMicros();
        if (NeedsPresent() && (now >= NextPresentMicros() || now < answerUntil_)) {
            Present();
        }
        std::int64_t target = untilMicros;
        if (NeedsPresent()) {
            target = std::min(target, NextPresentMicros());
        }
        if (const std::int64_t noteEnd = NoteEnd(); noteEnd > now) {
            target = std::min(target, noteEnd); // the note's end is shown when it comes
        }
        now = NowMicros();
        if (target > now) {
            WaitEvent(target - now);
        }
        lastPoll_ = NowMicros(); // the sleep is not the game's work
    }

    void WaitForInput() override {
        if (NeedsPresent()) {
            const std::int64_t wait = NextPresentMicros() - NowMicros();
            if (wait > 0 && NowMicros() >= answerUntil_) {
                WaitEvent(wait);
            }
            Present();
        }
        WaitEvent(100'000);
    }

    void Sleep(std::int64_t micros) override {
        const std::int64_t deadline = NowMicros() + micros;
        if (micros <= 2000) {
            // A short delay (the sounds' pacing): Delay has looked at the input.
            std::this_thread::sleep_for(std::chrono::microseconds(micros));
            return;
        }
        for (;;) {
            Pump();
            const std::int64_t left = deadline - NowMicros();
            if (left <= 0) {
                return;
            }
            if (left > 2000) {
                // Wake for events (and presents) on the way, to stay responsive.
                std::int64_t slice = left - 1000;
                if (NeedsPresent()) {
                    slice = std::min(slice,
                                     std::max<std::int64_t>(NextPresentMicros() - NowMicros(), 0));
                }
                WaitEvent(slice);
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(left));
            }
        }
    }

    void PumpForDelay() override {
        // Input once per clock tick, or once per refresh while the cursor
        // shows (it follows the mouse at the display's pace); in between only
        // a due present.
        const std::int64_t now = NowMicros();
        if (TickOfMicros(now) != pumpTick_ ||
            (MouseCursorVisible() && now >= lastPump_ + window_.RefreshMicros())) {
            Pump();
        } else if (NeedsPresent() && now >= NextPresentMicros()) {
            Present();
        }
    }

    bool OpenVideo(VideoMode mode, std::string& error) override {
        if (mode == VideoMode::Text) {
            window_.Hide();
            return true;
        }
        if (!window_.IsOpen() && !window_.Create(options_, error)) {
            return false;
        }
        if (!presenter_.SetMode(mode, error)) {
            return false;
        }
        Relayout();
        window_.Show();
        hidden_ = false;
        return true;
    }

    void CursorMovedByGame() override {
        if (!window_.IsOpen() || !focused_ || CurrentVideoMode() == VideoMode::Text) {
            return;
        }
        // Take the host's pointer along so the next motion does not jump back.
        int windowX = 0;
        int windowY = 0;
        if (window_.ScreenToWindow(MouseX(), MouseY(), presenter_.ShownMode(), windowX, windowY)) {
            SDL_WarpMouseInWindow(window_.Handle(), windowX, windowY);
        }
    }

    bool PollIsSpinning() override {
        // A wait loop polls every few microseconds; more than this between
        // two polls means the game is computing (the movement step, say).
        const std::int64_t now = NowMicros();
        const bool spinning = now - lastPoll_ < 100;
        lastPoll_ = now;
        return spinning;
    }

    void NoteShown(const std::string&) override { presenter_.NoteCame(); }

    std::string SpeakerProblem() const override {
        if (options_.NoSound) {
            return "--nosound";
        }
        return speaker_.IsOpen() ? std::string() : std::string("no sound device");
    }

    // While the manual's viewer runs the game is frozen, but its window still
    // answers the desktop: its events are taken (a ping answered, the picture
    // drawn again after an expose) and its input is dropped. A signal, or a
    // close of this window, ends the viewer too and then the program through
    // its exit path.
    void WhileProgramRuns(std::int64_t micros) override {
        SDL_PumpEvents();
        SDL_Event event;
        while (TerminateRequested == 0 && SDL_PollEvent(&event) == 1) {
            if (event.type == SDL_QUIT) {
                TerminateRequested = 1;
            } else if (event.type == SDL_WINDOWEVENT) {
                HandleWindowEvent(event.window);
            }
        }
        if (TerminateRequested != 0) {
            EndRunningProgram();
            Terminate();
        }
        if (NeedsPresent()) {
            Present();
        }
        WaitEvent(micros);
    }

  private:
    // When the display takes the next frame.
    std::int64_t NextPresentMicros() const { return lastPresent_ + window_.RefreshMicros(); }

    // A key or a button came: for AnswerMicros each wait shows what the game
    // drew at once, even when a picture on the way (the pressed look, a part
    // of the answer) was shown less than a refresh ago.
    void NoteInput() { answerUntil_ = NowMicros() + AnswerMicros; }

    bool NeedsPresent() {
        return window_.IsOpen() && !hidden_ && CurrentVideoMode() != VideoMode::Text &&
               (FrameChanged() || CursorNews() || presenter_.NoteNews(*this));
    }

    void WaitEvent(std::int64_t micros) {
        if (ButtonChangeHeld()) {
            // Events may be queued behind a held button change, so waiting for
            // one would return at once: sleep out the hold instead.
            micros = std::min(micros, buttonHeldUntil_ - NowMicros());
            SDL_Delay(
                static_cast<Uint32>(std::clamp<std::int64_t>((micros + 999) / 1000, 1, 1000)));
            return;
        }
        const int ms = static_cast<int>(std::clamp<std::int64_t>((micros + 999) / 1000, 1, 1000));
        // On X the wait is ours: SDL's wakes itself with a message to the
        // window over a second connection, which can reach the server after a
        // close destroyed the window and end the program in an X error.
        if (window_.IsOpen()) {
            SDL_PumpEvents();
            if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
                return;
            }
            if (WaitForX11Events(window_.Handle(), ms)) {
                SDL_PumpEvents(); // as SDL's wait takes the news in itself
                return;
            }
        }
        SDL_WaitEventTimeout(nullptr, ms);
    }

    // The next present draws everything again (a new size, a new mode, the
    // window shown again).
    void Relayout() {
        presenter_.Relayout();
        MarkFrameChanged();
    }

    void Present() {
        const bool frameNews = FrameChanged();
        ClearFrameChanged();
        ClearCursorNews();
        lastPresent_ = NowMicros();
        presenter_.Present(*this, frameNews);
    }

    void MouseToScreen(int windowX, int windowY) {
        if (!window_.IsOpen() || CurrentVideoMode() == VideoMode::Text) {
            return;
        }
        int x = 0;
        int y = 0;
        if (window_.WindowToScreen(windowX, windowY, presenter_.ShownMode(), x, y)) {
            SetMousePosition(x, y);
        }
    }

    // Every input of the window enters the machine here, through the
    // machine's PushKey, SetMousePosition, SetMouseButtons and AddWheelSteps;
    // the port's own keys and the window's state stay in the backend.
    void Handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            // The close button or Alt+F4 (SDL sends this after the last
            // window's close event).
            CloseRequested();
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            if (const PortKey port = PortKeyOf(key); port != PortKey::None) {
                if (event.key.repeat == 0 && port == PortKey::Fullscreen) {
                    ToggleFullscreen();
                } else if (event.key.repeat == 0) {
                    TakeScreenshot();
                }
                break;
            }
            BiosKey bios{};
            if (TranslateKey(key, bios)) {
                PushKey(bios.Ascii, bios.Scan);
            }
            break;
        }
        case SDL_TEXTINPUT:
            TranslateText(event.text.text, SDL_GetModState(),
                          [this](BiosKey bios) { PushKey(bios.Ascii, bios.Scan); });
            break;
        case SDL_MOUSEMOTION:
            MouseToScreen(event.motion.x, event.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            MouseToScreen(event.button.x, event.button.y);
            SetMouseButtons(MouseButtons() | ButtonBit(event.button.button));
            break;
        case SDL_MOUSEBUTTONUP:
            MouseToScreen(event.button.x, event.button.y);
            SetMouseButtons(MouseButtons() & ~ButtonBit(event.button.button));
            break;
        case SDL_MOUSEWHEEL:
            AddWheelSteps(WheelSteps(event.wheel));
            break;
        default:
            break;
        }
    }

    void HandleWindowEvent(const SDL_WindowEvent& window) {
        switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys released while we were away never reach us.
            SDL_SetModState(KMOD_NONE);
            SetMouseButtons(0);
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SDL_SetModState(KMOD_NONE);
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            hidden_ = false;
            Relayout();
            break;
        default:
            break;
        }
    }

    void ToggleFullscreen() {
        window_.ToggleFullscreen();
        Relayout();
    }

    // F12: the screen as a PNG, said on the console and in a note.
    void TakeScreenshot() {
        std::string error;
        const auto file = SaveScreenshot(*this, options_.ScreenshotFolder, error);
        if (file.empty()) {
            PortNote("vargolex: no screenshot: " + error);
            ShowNote("No screenshot: " + error);
            return;
        }
        PortNote("vargolex: screenshot " + file.string());
        // The whole path where it fits the line, else the file's name.
        std::string shown = "Screenshot saved: " + file.string();
        if (static_cast<int>(shown.size()) > (FrameWidth() - 8) / 8) {
            shown = "Screenshot saved: " + file.filename().string();
        }
        ShowNote(shown);
    }

    // Closing the window: during play it is the game's Esc, so its own quit
    // question comes; elsewhere the program ends through its exit path.
    void CloseRequested() {
        if (!WindowClosed()) {
            Terminate();
        }
    }

    // The end without the program's own exit path: saved games are written
    // only when the player asks, so nothing is lost.
    [[noreturn]] void Quit() {
        NoTone();
        Shutdown();
        std::exit(0);
    }

    // A SIGTERM or SIGINT: the program's own exit, else as a closed window.
    [[noreturn]] void Terminate() {
        TerminateRequested = 0;
        NoTone();
        if (options_.OnTerminate) {
            options_.OnTerminate();
        }
        Quit();
    }

    bool ButtonChangeHeld() {
        if (buttonHeldUntil_ != 0 && (MouseButtonsReported() || NowMicros() >= buttonHeldUntil_)) {
            buttonHeldUntil_ = 0;
        }
        return buttonHeldUntil_ != 0;
    }

    SdlOptions options_;
    bool started_ = false;
    std::int64_t start_ = 0;
    SdlSpeaker speaker_;
    SdlWindow window_;
    SdlPresenter presenter_{window_};
    std::int64_t lastPresent_ = -1'000'000;
    std::int64_t lastPoll_ = 0;
    static constexpr std::int64_t PumpIntervalMicros = 4000;
    std::int64_t lastPump_ = -PumpIntervalMicros;
    std::uint32_t pumpTick_ = 0xFFFFFFFFu;
    // How long a mouse button change stays at most before the next is taken,
    // when the game does not read it.
    static constexpr std::int64_t ButtonHoldMicros = 30'000;
    std::int64_t buttonHeldUntil_ = 0;
    static constexpr std::int64_t AnswerMicros = 50'000;
    std::int64_t answerUntil_ = 0;
    bool focused_ = true;
    bool hidden_ = true;
};

} // namespace

std::unique_ptr<Machine> CreateSdlMachine(const SdlOptions& options, std::string& error) {
    auto machine = std::make_unique<SdlMachine>(options);
    if (!machine->Start(error)) {
        return nullptr;
    }
    return machine;
}
