// The SDL2 machine: window, scaling, keyboard and mouse translation, the
// speaker as a square wave, screenshots.
#include "platform/sdl/sdl_machine.h"

#include "platform/sdl/x11_window.h"

#include "platform/graphics.h" // FontGlyph
#include "platform/present.h"
#include "platform/screenshot.h"
#include "platform/speaker.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

// The backend's own notes (no sound, a screenshot written) go to standard
// error, like every other port message.
void PortNote(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

// ---- ALSA's own messages ----
// Where no sound device works, ALSA's library writes its reasons (several
// "ALSA lib ..." lines) to standard error while SDL tries it; our own one
// line says the same. ALSA's error handler is set through the library SDL
// itself loads at run time, so the game needs no ALSA to build or run.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
#ifdef __linux__
    // Kept loaded: SDL's own dlopen then finds the same library, handler set.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
        return; // no ALSA, no noise
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&QuietAlsa);
    }
#endif
}

// ---- the mouse cursor: the driver's arrow, B black, W white ----
constexpr int CursorWidth = 12;
constexpr int CursorHeight = 19;
constexpr std::array<const char*, CursorHeight> CursorArt = {
    "B...........", "BB..........", "BWB.........", "BWWB........", "BWWWB.......",
    "BWWWWB......", "BWWWWWB.....", "BWWWWWWB....", "BWWWWWWWB...", "BWWWWWWWWB..",
    "BWWWWWBBBBB.", "BWWBWWB.....", "BWB.BWWB....", "BB..BWWB....", "B....BWWB...",
    ".....BWWB...", "......BWWB..", "......BWWB..", ".......BB...",
};

// ---- the speaker ----

// The audio device, fed by the square-wave synthesiser.
class Speaker {
  public:
    bool Open(std::string& error) {
        SDL_AudioSpec want{};
        want.freq = 48000;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &Speaker::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        synth_ = std::make_unique<SquareWaveSynth>(have.freq, have.samples);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() {
        if (device_ != 0) {
            // Paused, the device is closed without another buffer to play.
            SDL_PauseAudioDevice(device_, 1);
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
    }

    ~Speaker() { Close(); }

    void Set(std::int64_t micros, int hz) {
        if (device_ != 0) {
            synth_->Change(micros, hz);
        }
    }

    static std::int64_t Now() {
        static const Uint64 frequency = SDL_GetPerformanceFrequency();
        const Uint64 count = SDL_GetPerformanceCounter();
        return static_cast<std::int64_t>(count / frequency * 1'000'000 +
                                         (count % frequency) * 1'000'000 / frequency);
    }

  private:
    static void Callback(void* userdata, Uint8* stream, int length) {
        static_cast<Speaker*>(userdata)->synth_->Render(
            reinterpret_cast<float*>(stream), length / static_cast<int>(sizeof(float)), Now());
    }

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<SquareWaveSynth> synth_;
};

// ---- the keyboard: SDL keys to BIOS codes ----

struct BiosKey {
    std::uint8_t Ascii;
    std::uint8_t Scan;
};

// Keys that are not text: control keys and the extended keys (ascii 0).
bool TranslateKey(const SDL_Keysym& key, BiosKey& out) {
    const SDL_Keycode sym = key.sym;
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        out = {13, 28};
        return true;
    case SDLK_ESCAPE:
        out = {27, 1};
        return true;
    case SDLK_BACKSPACE:
        out = {8, 14};
        return true;
    case SDLK_TAB:
        out = {9, 15};
        return true;
    default:
        break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        out = {0, static_cast<std::uint8_t>(ScanCode::F1 + (sym - SDLK_F1))};
        return true;
    }
    struct Extended {
        SDL_Keycode Sym;
        SDL_Keycode Keypad;
        std::uint8_t Scan;
    };
    static constexpr Extended Keys[] = {
        {SDLK_HOME, SDLK_KP_7, ScanCode::Home},     {SDLK_UP, SDLK_KP_8, ScanCode::Up},
        {SDLK_PAGEUP, SDLK_KP_9, ScanCode::PageUp}, {SDLK_LEFT, SDLK_KP_4, ScanCode::Left},
        {SDLK_RIGHT, SDLK_KP_6, ScanCode::Right},   {SDLK_END, SDLK_KP_1, ScanCode::End},
        {SDLK_DOWN, SDLK_KP_2, ScanCode::Down},     {SDLK_PAGEDOWN, SDLK_KP_3, ScanCode::PageDown},
        {SDLK_INSERT, SDLK_KP_0, ScanCode::Insert}, {SDLK_DELETE, SDLK_KP_PERIOD, ScanCode::Delete},
    };
    for (const Extended& e : Keys) {
        if (sym == e.Sym || (sym == e.Keypad && !numLock)) {
            out = {0, e.Scan};
            return true;
        }
    }
    // Ctrl with a letter: codes 1..26 (Ctrl-N 14, Ctrl-X 24).
    if ((key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0 && sym >= SDLK_a && sym <= SDLK_z) {
        out = {static_cast<std::uint8_t>(sym - SDLK_a + 1), 0};
        return true;
    }
    return false;
}

// ---- the machine ----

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
        start_ = Speaker::Now();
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
        if (stretch_ != nullptr) {
            SDL_DestroyTexture(stretch_);
            stretch_ = nullptr;
        }
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
        }
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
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
        speaker_.Set(Speaker::Now(), std::clamp(hz, 19, 20000));
    }

    void NoTone() override { speaker_.Set(Speaker::Now(), 0); }

  protected:
    std::int64_t NowMicros() override { return Speaker::Now() - start_; }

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
            pumpTick_ = TickOf(now);
            SDL_PumpEvents();
        }
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            // The game reads the buttons' state, not their events: a press and
            // its release that arrive together (a quick tap) would never be
            // seen down. Each button change is therefore held for a moment
            // before the next one is taken; later events wait behind it.
            const bool button =
                event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
            if (button && ButtonChangeHeld()) {
                break;
            }
            SDL_PollEvent(&event);
            Handle(event);
            if (button) {
                buttonHeldUntil_ = NowMicros() + ButtonHoldMicros;
            }
        }
        if (NeedsPresent() && NowMicros() >= lastPresent_ + refreshMicros_) {
            Present();
        }
    }

    void Idle(std::int64_t untilMicros, bool) override {
        std::int64_t now = NowMicros();
        if (NeedsPresent() && now >= lastPresent_ + refreshMicros_) {
            Present();
        }
        std::int64_t target = untilMicros;
        if (NeedsPresent()) {
            target = std::min(target, lastPresent_ + refreshMicros_);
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
            const std::int64_t wait = lastPresent_ + refreshMicros_ - NowMicros();
            if (wait > 0) {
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
                    slice = std::min(slice, std::max<std::int64_t>(
                                                lastPresent_ + refreshMicros_ - NowMicros(), 0));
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
        if (TickOf(now) != pumpTick_ ||
            (MouseCursorVisible() && now >= lastPump_ + refreshMicros_)) {
            Pump();
        } else if (NeedsPresent() && now >= lastPresent_ + refreshMicros_) {
            Present();
        }
    }

    bool OpenVideo(VideoMode mode, std::string& error) override {
        if (mode == VideoMode::Text) {
            if (window_ != nullptr) {
                SDL_HideWindow(window_);
                SDL_StopTextInput();
            }
            return true;
        }
        if (window_ == nullptr && !CreateWindow(error)) {
            return false;
        }
        const int w = mode == VideoMode::Ega640x480 ? 640 : 320;
        const int h = mode == VideoMode::Ega640x480 ? 480 : 200;
        if (renderer_ != nullptr) {
            if (texture_ != nullptr) {
                SDL_DestroyTexture(texture_);
            }
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, w, h);
            if (texture_ == nullptr) {
                error = std::string("cannot set the video mode: ") + SDL_GetError();
                return false;
            }
            SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
            if (stretch_ != nullptr) {
                SDL_DestroyTexture(stretch_);
                stretch_ = nullptr;
            }
        }
        textureMode_ = mode;
        rgb_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        Relayout();
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        SDL_StartTextInput();
        SDL_ShowCursor(SDL_DISABLE);
        hidden_ = false;
        return true;
    }

    void CursorMovedByGame() override {
        if (window_ == nullptr || !focused_ || CurrentVideoMode() == VideoMode::Text) {
            return;
        }
        // Take the host's pointer along so the next motion does not jump back.
        const SDL_Rect dst = Destination();
        int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
        SDL_GetWindowSize(window_, &windowW, &windowH);
        OutputSize(outputW, outputH);
        if (outputW <= 0 || outputH <= 0 || dst.w <= 0 || dst.h <= 0) {
            return;
        }
        const double px = dst.x + (MouseX() + 0.5) * dst.w / 640.0;
        const double py = dst.y + (MouseY() + 0.5) * dst.h / 480.0;
        SDL_WarpMouseInWindow(window_, static_cast<int>(px * windowW / outputW),
                              static_cast<int>(py * windowH / outputH));
    }

    bool PollIsSpinning() override {
        // A wait loop polls every few microseconds; more than this between
        // two polls means the game is computing (the movement step, say).
        const std::int64_t now = NowMicros();
        const bool spinning = now - lastPoll_ < 100;
        lastPoll_ = now;
        return spinning;
    }

  private:
    bool NeedsPresent() {
        return window_ != nullptr && !hidden_ && CurrentVideoMode() != VideoMode::Text &&
               (FrameChanged() || CursorNews() || NoteNews());
    }

    // A note came, or the one shown has run out.
    bool NoteNews() { return noteNews_ || (noteShown_.W > 0 && CurrentNote().empty()); }

    void NoteShown(const std::string&) override { noteNews_ = true; }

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
        SDL_WaitEventTimeout(nullptr, ms);
    }

    bool CreateWindow(std::string& error) {
        int scale = options_.Scale;
        SDL_Rect usable{0, 0, 1280, 960};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            usable = SDL_Rect{0, 0, 1280, 960};
        }
        if (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) {
            // A window larger than the screen would be cut off: the largest that fits.
            const int fits = std::max(1, std::min(usable.w / 640, usable.h / 480));
            PortNote("vargolex: --scale " + std::to_string(scale) + " does not fit the screen (" +
                     std::to_string(usable.w) + "x" + std::to_string(usable.h) + "); using " +
                     std::to_string(fits));
            scale = fits;
        }
        if (scale <= 0) {
            // The largest whole multiple that fits the desktop with room to spare.
            scale = std::max(1, std::min((usable.w * 9 / 10) / 640, (usable.h * 9 / 10) / 480));
        }
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
        window_ = SDL_CreateWindow("Vargolex III", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   640 * scale, 480 * scale, flags);
        if (window_ == nullptr) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        // Smaller, the picture's pixels could no longer all be shown.
        SDL_SetWindowMinimumSize(window_, 640, 480);
        SetIcon();
        if (options_.Fullscreen) {
            ToggleFullscreen();
        }
        std::string how;
        if (!ChooseAccelerated(how)) {
            // The window surface: our own scaling, and only what changed is
            // sent. Where it is not 32 bits a pixel, SDL's software renderer.
            SDL_Surface* surface = SDL_GetWindowSurface(window_);
            if (surface == nullptr || surface->format->BytesPerPixel != 4) {
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
                how = "SDL's software renderer";
            }
        }
        if (renderer_ == nullptr && SDL_GetWindowSurface(window_) == nullptr) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            return false;
        }
        if (options_.Verbose) {
            PortNote("vargolex: drawing the window through " + how);
        }
        SDL_DisplayMode display{};
        if (SDL_GetWindowDisplayMode(window_, &display) == 0 && display.refresh_rate > 0) {
            refreshMicros_ = 1'000'000 / display.refresh_rate;
        }
        return true;
    }

    void SetIcon() {
        if (options_.IconFile.empty()) {
            return;
        }
        int w = 0;
        int h = 0;
        std::vector<std::uint32_t> rgba;
        std::string error;
        if (!ReadPngRgba(options_.IconFile, w, h, rgba, error)) {
            PortNote("vargolex: no window icon: " + options_.IconFile.string() + ": " + error);
            return;
        }
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, 4 * w,
                                                               SDL_PIXELFORMAT_RGBA8888);
        if (icon != nullptr) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }

    // The accelerated renderer where it is asked for, or where auto finds
    // one that is not software: a software OpenGL (Mesa's llvmpipe) costs far
    // more than the window surface and loads a hundred megabytes of code.
    // How the window is drawn, in words, goes to how.
    bool ChooseAccelerated(std::string& how) {
        const std::string surface = "the window surface";
        if (options_.Renderer == RendererChoice::Software) {
            how = surface + " (as asked)";
            return false;
        }
        if (options_.Renderer == RendererChoice::Auto && !GraphicsDeviceFound()) {
            how = surface + " (no graphics device for an accelerated renderer)";
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (renderer_ == nullptr) {
            how = surface + " (no accelerated renderer: " + SDL_GetError() + ")";
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        std::string name = info.name != nullptr ? info.name : "?";
        if (std::strncmp(name.c_str(), "opengl", 6) == 0) {
            using GetString = const unsigned char* (*)(unsigned int);
            constexpr unsigned int GlRenderer = 0x1F01;
            const auto getString =
                reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* gl = getString != nullptr ? getString(GlRenderer) : nullptr;
            if (gl != nullptr) {
                name += " on " + std::string(reinterpret_cast<const char*>(gl));
            }
        }
        const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || IsSoftwareGl(name);
        if (software && options_.Renderer == RendererChoice::Auto) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            how = surface + " (the accelerated renderer is " + name + ", a software one)";
            return false;
        }
        how = "the accelerated renderer " + name;
        return true;
    }

    static bool IsSoftwareGl(const std::string& name) {
        for (const char* soft :
             {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader", "lavapipe"}) {
            if (name.find(soft) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    // Whether this computer has a device an accelerated renderer could use:
    // without one, OpenGL would be a software one, not worth loading to find out.
    static bool GraphicsDeviceFound() {
#ifdef __linux__
        if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
            forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) {
            return false;
        }
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
            if (entry.path().filename().string().rfind("renderD", 0) == 0) {
                return true;
            }
        }
        return std::filesystem::exists("/dev/nvidia0", ec);
#else
        return true;
#endif
    }

    void OutputSize(int& w, int& h) const {
        w = h = 0;
        if (renderer_ != nullptr) {
            SDL_GetRendererOutputSize(renderer_, &w, &h);
        } else if (window_ != nullptr) {
            SDL_GetWindowSizeInPixels(window_, &w, &h);
        }
    }

    // The next present draws everything again (a new size, a new mode, the
    // window shown again).
    void Relayout() {
        relayout_ = true;
        changes_.Invalidate();
        cursorShown_ = PixelRect{};
        noteNews_ = true;
        MarkFrameChanged();
    }

    static std::uint32_t TickOf(std::int64_t micros) {
        return static_cast<std::uint32_t>(micros * 1193182 / (std::int64_t{65536} * 1'000'000));
    }

    // Where the picture goes in the renderer's output: the largest whole
    // multiple that fits, centred with black borders; 320x200 shown at 4:3.
    SDL_Rect Destination() const {
        int outW = 0, outH = 0;
        OutputSize(outW, outH);
        const bool vga = textureMode_ == VideoMode::Vga320x200;
        const int baseW = vga ? 320 : 640;
        const int baseH = vga ? 240 : 480;
        int w = 0, h = 0;
        const int scale = std::min(outW / baseW, outH / baseH);
        if (scale >= 1) {
            w = baseW * scale;
            h = baseH * scale;
        } else {
            // A window smaller than the picture: fit it, keeping the shape.
            if (outW * baseH <= outH * baseW) {
                w = outW;
                h = outW * baseH / baseW;
            } else {
                h = outH;
                w = outH * baseW / baseH;
            }
        }
        return SDL_Rect{(outW - w) / 2, (outH - h) / 2, w, h};
    }

    // The cursor's rectangle on the screen (empty when it is hidden).
    PixelRect CursorRect() const {
        const int w = FrameWidth();
        const int h = FrameHeight();
        if (!MouseCursorVisible() || w <= 0) {
            return PixelRect{};
        }
        // The driver's positions are 640x480 in either mode.
        const int cx = MouseX() * w / 640;
        const int cy = MouseY() * h / 480;
        const int cw = std::min(CursorWidth, w - cx);
        const int ch = std::min(CursorHeight, h - cy);
        return cw > 0 && ch > 0 ? PixelRect{cx, cy, cw, ch} : PixelRect{};
    }

    // The cursor over the converted picture, inside r only.
    void DrawCursorIn(const PixelRect& r, std::uint32_t white, std::uint32_t black) {
        const PixelRect c = CursorRect();
        const int x0 = std::max(c.X, r.X);
        const int y0 = std::max(c.Y, r.Y);
        const int x1 = std::min(c.X + c.W, r.X + r.W);
        const int y1 = std::min(c.Y + c.H, r.Y + r.H);
        const int w = FrameWidth();
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const char p = CursorArt[static_cast<std::size_t>(y - c.Y)][x - c.X];
                if (p != '.') {
                    rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                         static_cast<std::size_t>(x)] = p == 'W' ? white : black;
                }
            }
        }
    }

    // The note's box: one line of text, white on black, centred near the
    // picture's foot (empty when there is no note).
    PixelRect NoteRect() {
        const std::string& text = CurrentNote();
        const int w = FrameWidth();
        const int h = FrameHeight();
        if (text.empty() || w <= 0) {
            return PixelRect{};
        }
        const int chars = std::min(static_cast<int>(text.size()), (w - 8) / 8);
        const int bw = 8 * chars + 8;
        const int bh = 8 + 6;
        return PixelRect{(w - bw) / 2, h - bh - 8, bw, bh};
    }

    // The note over the converted picture, inside r only.
    void DrawNoteIn(const PixelRect& r, std::uint32_t white, std::uint32_t black) {
        const PixelRect box = noteShown_;
        const int x0 = std::max(box.X, r.X);
        const int y0 = std::max(box.Y, r.Y);
        const int x1 = std::min(box.X + box.W, r.X + r.W);
        const int y1 = std::min(box.Y + box.H, r.Y + r.H);
        if (x0 >= x1 || y0 >= y1) {
            return;
        }
        const std::string& text = CurrentNote();
        const int w = FrameWidth();
        const int chars = (box.W - 8) / 8;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const int gx = x - box.X - 4;
                const int gy = y - box.Y - 3;
                bool lit = false;
                if (gx >= 0 && gy >= 0 && gy < 8 && gx < 8 * chars &&
                    static_cast<std::size_t>(gx / 8) < text.size()) {
                    const std::uint8_t* glyph = FontGlyph(
                        static_cast<unsigned char>(text[static_cast<std::size_t>(gx / 8)]));
                    lit = (glyph[gy] & (0x80 >> (gx % 8))) != 0;
                }
                rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)] = lit ? white : black;
            }
        }
    }

    // Shows what changed since the last present: the screen's changed tiles
    // and the cursor's old and new places are converted, sent and (in the
    // window surface) scaled; nothing else is touched.
    void Present() {
        const bool frameNews = FrameChanged();
        ClearFrameChanged();
        ClearCursorNews();
        lastPresent_ = NowMicros();
        const int w = FrameWidth();
        const int h = FrameHeight();
        if (window_ == nullptr || w <= 0 ||
            rgb_.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
            return;
        }
        SDL_Surface* surface = nullptr;
        if (renderer_ == nullptr) {
            surface = SDL_GetWindowSurface(window_);
            if (surface == nullptr) {
                return;
            }
            if (surface != surface_ || surface->w != surfaceW_ || surface->h != surfaceH_) {
                surface_ = surface;
                surfaceW_ = surface->w;
                surfaceH_ = surface->h;
                Relayout();
            }
        } else if (texture_ == nullptr) {
            return;
        }
        rects_.clear();
        if (frameNews || FrameChanged()) {
            ClearFrameChanged();
            changes_.Collect(*this, rects_);
        }
        const PixelRect note = NoteRect();
        if (note != noteShown_ || noteNews_) {
            for (const PixelRect& r : {noteShown_, note}) {
                if (r.W > 0) {
                    rects_.push_back(r);
                }
            }
            noteShown_ = note;
            noteNews_ = false;
        }
        const PixelRect cursor = CursorRect();
        if (cursor != cursorShown_) {
            for (const PixelRect& r : {cursorShown_, cursor}) {
                if (r.W > 0) {
                    rects_.push_back(r);
                }
            }
            cursorShown_ = cursor;
        }
        if (rects_.empty() && !relayout_) {
            return;
        }

        // The colours in the output's own format.
        const std::array<std::uint32_t, 256>& rgbColours = changes_.Colours();
        const std::uint32_t* colours = rgbColours.data();
        std::uint32_t white = 0xFFFFFFu;
        std::uint32_t black = 0;
        if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_RGB888 &&
            surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            for (std::size_t i = 0; i < 256; ++i) {
                const std::uint32_t c = rgbColours[i];
                mapped_[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(c >> 16),
                                        static_cast<Uint8>(c >> 8), static_cast<Uint8>(c));
            }
            colours = mapped_.data();
            white = SDL_MapRGB(surface->format, 255, 255, 255);
            black = SDL_MapRGB(surface->format, 0, 0, 0);
        }
        for (const PixelRect& r : rects_) {
            ConvertRect(FrameBuffer(), w, colours, r, rgb_.data());
            DrawNoteIn(r, white, black);
            DrawCursorIn(r, white, black);
        }
        if (surface != nullptr) {
            PresentToSurface(surface);
        } else {
            PresentToTexture();
        }
        relayout_ = false;
    }

    void PresentToSurface(SDL_Surface* surface) {
        const int w = FrameWidth();
        const int h = FrameHeight();
        if (relayout_) {
            dst_ = Destination();
            columns_ = NearestAxis(w, dst_.w);
            rows_ = textureMode_ == VideoMode::Vga320x200 ? StretchedAxis(h, dst_.h)
                                                          : NearestAxis(h, dst_.h);
            SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
            return;
        }
        const int pitch = surface->pitch / 4;
        std::uint32_t* origin = static_cast<std::uint32_t*>(surface->pixels) +
                                static_cast<std::ptrdiff_t>(dst_.y) * pitch + dst_.x;
        sdlRects_.clear();
        for (const PixelRect& r : rects_) {
            const PixelRect out = ScaleRect(rgb_.data(), w, r, columns_, rows_, origin, pitch);
            if (out.W > 0) {
                sdlRects_.push_back(SDL_Rect{out.X + dst_.x, out.Y + dst_.y, out.W, out.H});
            }
        }
        if (SDL_MUSTLOCK(surface)) {
            SDL_UnlockSurface(surface);
        }
        if (relayout_) {
            SDL_UpdateWindowSurface(window_);
        } else if (!sdlRects_.empty()) {
            SDL_UpdateWindowSurfaceRects(window_, sdlRects_.data(),
                                         static_cast<int>(sdlRects_.size()));
        }
    }

    void PresentToTexture() {
        const int w = FrameWidth();
        for (const PixelRect& r : rects_) {
            const SDL_Rect area{r.X, r.Y, r.W, r.H};
            SDL_UpdateTexture(texture_, &area,
                              rgb_.data() + static_cast<std::ptrdiff_t>(r.Y) * w + r.X,
                              w * static_cast<int>(sizeof(std::uint32_t)));
        }
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        const SDL_Rect dst = Destination();
        if (textureMode_ == VideoMode::Vga320x200) {
            PresentStretched(dst);
        } else {
            SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        }
        SDL_RenderPresent(renderer_);
    }

    // 320x200 at 4:3: each row 1.2 times as high as a column is wide. Scale up
    // by whole multiples first (crisp), then squeeze the small rest smoothly,
    // so every row comes out equally high.
    void PresentStretched(const SDL_Rect& dst) {
        const int kx = std::max(1, dst.w / 320);
        const int ky = std::max(1, (dst.h + 199) / 200);
        if (stretch_ == nullptr || stretchW_ != 320 * kx || stretchH_ != 200 * ky) {
            if (stretch_ != nullptr) {
                SDL_DestroyTexture(stretch_);
            }
            stretchW_ = 320 * kx;
            stretchH_ = 200 * ky;
            stretch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, stretchW_, stretchH_);
            if (stretch_ != nullptr) {
                SDL_SetTextureScaleMode(stretch_, SDL_ScaleModeLinear);
            }
        }
        if (stretch_ == nullptr || SDL_SetRenderTarget(renderer_, stretch_) != 0) {
            SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
            return;
        }
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, stretch_, nullptr, &dst);
    }

    void ToggleFullscreen() {
        if (coverMode_ || (!IsFullscreen() && NoWindowManager(window_))) {
            ToggleCover();
        } else {
            SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        Relayout();
    }

    bool IsFullscreen() const {
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }

    // Fullscreen where no window manager runs: the window itself is moved
    // and sized to cover its display (nothing else would make it so), and
    // put back where it was.
    void ToggleCover() {
        if (coverMode_) {
            SDL_SetWindowSize(window_, coverSaved_.w, coverSaved_.h);
            SDL_SetWindowPosition(window_, coverSaved_.x, coverSaved_.y);
            coverMode_ = false;
            return;
        }
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
            return;
        }
        SDL_GetWindowPosition(window_, &coverSaved_.x, &coverSaved_.y);
        SDL_GetWindowSize(window_, &coverSaved_.w, &coverSaved_.h);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        coverMode_ = true;
    }

    void MouseToScreen(int windowX, int windowY) {
        if (window_ == nullptr || CurrentVideoMode() == VideoMode::Text) {
            return;
        }
        int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
        SDL_GetWindowSize(window_, &windowW, &windowH);
        OutputSize(outputW, outputH);
        const SDL_Rect dst = Destination();
        if (windowW <= 0 || windowH <= 0 || dst.w <= 0 || dst.h <= 0) {
            return;
        }
        const double px = static_cast<double>(windowX) * outputW / windowW;
        const double py = static_cast<double>(windowY) * outputH / windowH;
        const int x = static_cast<int>(std::floor((px - dst.x) * 640.0 / dst.w));
        const int y = static_cast<int>(std::floor((py - dst.y) * 480.0 / dst.h));
        SetMousePosition(x, y);
    }

    static int ButtonBit(Uint8 button) {
        switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseLeftButton;
        case SDL_BUTTON_RIGHT:
            return MouseRightButton;
        case SDL_BUTTON_MIDDLE:
            return MouseMiddleButton;
        default:
            return 0;
        }
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
        case SDL_QUIT:
            // The close button or Alt+F4 (SDL sends this after the last
            // window's close event).
            CloseRequested();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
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
            break;
        case SDL_KEYDOWN: {
            const SDL_Keysym& key = event.key.keysym;
            if ((key.sym == SDLK_RETURN && (key.mod & KMOD_ALT) != 0) || key.sym == SDLK_F11) {
                if (event.key.repeat == 0) {
                    ToggleFullscreen();
                }
                break;
            }
            if (key.sym == SDLK_F12) {
                if (event.key.repeat == 0) {
                    std::string error;
                    const auto file = SaveScreenshot(*this, options_.ScreenshotFolder, error);
                    if (file.empty()) {
                        PortNote("vargolex: no screenshot: " + error);
                        ShowNote("No screenshot: " + error);
                    } else {
                        PortNote("vargolex: screenshot " + file.string());
                        // The whole path where it fits the line, else the file's name.
                        std::string shown = "Screenshot saved: " + file.string();
                        if (static_cast<int>(shown.size()) > (FrameWidth() - 8) / 8) {
                            shown = "Screenshot saved: " + file.filename().string();
                        }
                        ShowNote(shown);
                    }
                }
                break;
            }
            BiosKey bios{};
            if (TranslateKey(key, bios)) {
                PushKey(bios.Ascii, bios.Scan);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            if ((SDL_GetModState() & (KMOD_LALT | KMOD_CTRL)) != 0) {
                break; // Alt and Ctrl combinations are not text
            }
            for (const char* p = event.text.text; *p != '\0'; ++p) {
                const auto c = static_cast<unsigned char>(*p);
                if (c >= 32 && c <= 126) {
                    PushKey(c, 0);
                }
            }
            break;
        }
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
            AddWheelSteps(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                          : event.wheel.y);
            break;
        default:
            break;
        }
    }

    // Closing the window: during play it is the game's Esc, so its own quit
    // question comes; elsewhere the program ends through its exit path.
    void CloseRequested() {
        if (CloseAsEscape() && CurrentVideoMode() != VideoMode::Text) {
            PushKey(27, 1);
            return;
        }
        Terminate();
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

    SdlOptions options_;
    bool coverMode_ = false; // fullscreen by covering the display (no window manager)
    SDL_Rect coverSaved_{};  // the window's place before it
    PixelRect noteShown_;
    bool noteNews_ = false;
    bool started_ = false;
    std::int64_t start_ = 0;
    Speaker speaker_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* stretch_ = nullptr;
    int stretchW_ = 0;
    int stretchH_ = 0;
    VideoMode textureMode_ = VideoMode::Ega640x480;
    std::int64_t lastPresent_ = -1'000'000;
    std::int64_t refreshMicros_ = 16'667;
    std::int64_t lastPoll_ = 0;
    static constexpr std::int64_t PumpIntervalMicros = 4000;
    std::int64_t lastPump_ = -PumpIntervalMicros;
    std::uint32_t pumpTick_ = 0xFFFFFFFFu;
    // What was shown, and the parts of this present.
    FrameChanges changes_;
    std::vector<PixelRect> rects_;
    std::vector<std::uint32_t> rgb_; // the screen converted, cursor included
    std::array<std::uint32_t, 256> mapped_{};
    PixelRect cursorShown_;
    bool relayout_ = true;
    // The window surface path: the surface, where the picture goes in it and
    // how screen pixels map to its pixels.
    SDL_Surface* surface_ = nullptr;
    int surfaceW_ = 0;
    int surfaceH_ = 0;
    SDL_Rect dst_{};
    AxisMap columns_;
    AxisMap rows_;
    std::vector<SDL_Rect> sdlRects_;
    // How long a mouse button change stays visible before the next is taken.
    static constexpr std::int64_t ButtonHoldMicros = 30'000;
    std::int64_t buttonHeldUntil_ = 0;
    bool ButtonChangeHeld() {
        return NowMicros() < buttonHeldUntil_;
    }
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

void AddSdlWindowOptions(OptionTable& table, SdlOptions& options) {
    table.Number("--scale", "N",
                 "window size as a multiple of 640x480\n"
                 "(default: the largest that fits the screen)",
                 1, 16, options.Scale);
    table.Switch("--fullscreen", "start in desktop fullscreen (Alt+Enter or F11 switch it)",
                 options.Fullscreen);
    table.Custom("--renderer", "KIND",
                 "how the window is drawn: auto (the default), software (our own\n"
                 "scaling into the window) or accelerated (the graphics card)",
                 [&options](std::string_view value, std::string& error) {
                     if (value == "auto") {
                         options.Renderer = RendererChoice::Auto;
                     } else if (value == "software") {
                         options.Renderer = RendererChoice::Software;
                     } else if (value == "accelerated") {
                         options.Renderer = RendererChoice::Accelerated;
                     } else {
                         error = "--renderer takes auto, software or accelerated, not \"" +
                                 std::string(value) + "\"";
                         return false;
                     }
                     return true;
                 });
    table.Switch("--verbose", "say how the window is drawn, and let ALSA's own messages through",
                 options.Verbose);
}

void AddSdlSoundOptions(OptionTable& table, SdlOptions& options) {
    table.Switch("--nosound", "no speaker sound", options.NoSound);
}
