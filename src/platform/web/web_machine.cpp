#include "platform/web/web_machine.h"

#include "platform/present.h"
#include "platform/web/web_keys.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// The page's side (web/pre.js); every call goes through Module.vgx.
// clang-format off
EM_JS(void, VgxStart, (const char* keyNames), { Module.vgx.start(UTF8ToString(keyNames)); });
EM_JS(int, VgxTakeEvent, (int* out), { return Module.vgx.takeEvent(out); });
EM_JS(void, VgxSetMode, (int w, int h), { Module.vgx.setMode(w, h); });
EM_JS(void, VgxPut, (const std::uint32_t* rgb, int w, int h, int x, int y, int rw, int rh),
      { Module.vgx.put(rgb, w, h, x, y, rw, rh); });
EM_JS(void, VgxWait, (double ms), {
    return Asyncify.handleSleep(function(wakeUp) { Module.vgx.wait(ms, wakeUp); });
});
EM_JS(void, VgxTone, (int hz), { Module.vgx.tone(hz); });
EM_JS(void, VgxNote, (const char* text), { Module.vgx.note(UTF8ToString(text)); });
// clang-format on

namespace {

// The page is drawn at most this often; the browser shows it at its next
// paint, which comes only while the game waits.
constexpr std::int64_t PresentIntervalMicros = 16'667;
// A game that computes without waiting still gives the page a turn this
// often, so that it paints and takes input.
constexpr std::int64_t YieldIntervalMicros = 25'000;
constexpr std::int64_t TimerMinimumMicros = 4'000;
// How long a mouse button change stays visible before the next is taken.
constexpr std::int64_t ButtonHoldMicros = 30'000;

enum EventKind {
    NamedKeyEvent = 1,
    TextEvent = 2,
    MoveEvent = 3,
    ButtonsEvent = 4,
    WheelEvent = 5
};

class WebMachine : public Machine {
  public:
    explicit WebMachine(const WebOptions& options) : options_(options) {
        start_ = emscripten_get_now();
        VgxStart(WebKeyNames().c_str());
    }

    void Tone(int hz) override {
        if (!options_.NoSound) {
            VgxTone(hz > 0 ? std::clamp(hz, 19, 20000) : 0);
        }
    }

    void NoTone() override { Tone(0); }

    int RunAndWait(const std::filesystem::path&, const std::string& argument,
                   const std::vector<std::string>&) override {
        if (!options_.RunProgram) {
            return -1;
        }
        const int code = options_.RunProgram(argument);
        changes_.Invalidate();
        return code;
    }

    bool RunsProgramsItself() const override { return true; }

  protected:
    std::int64_t NowMicros() override {
        return static_cast<std::int64_t>((emscripten_get_now() - start_) * 1000.0);
    }

    void Pump() override {
        TakeEvents();
        const std::int64_t now = NowMicros();
        if (NeedsPresent() && now >= lastPresent_ + PresentIntervalMicros) {
            Present();
        }
        if (now - lastYield_ >= YieldIntervalMicros) {
            Yield();
        }
    }

    void Idle(std::int64_t untilMicros, bool waiting) override {
        std::int64_t target = untilMicros;
        if (waiting && NeedsPresent()) {
            if (NowMicros() >= lastPresent_ + PresentIntervalMicros) {
                Present();
            } else {
                target = std::min(target, lastPresent_ + PresentIntervalMicros);
            }
        }
        if (const std::int64_t noteEnd = NoteEnd(); noteEnd > 0) {
            target = std::min(target, noteEnd);
        }
        Wait(target - NowMicros());
        lastPoll_ = NowMicros(); // the wait is not the game's work
    }

    void WaitForInput() override {
        if (NeedsPresent()) {
            Present();
        }
        Wait(100'000);
    }

    void Sleep(std::int64_t micros) override {
        const std::int64_t deadline = NowMicros() + micros;
        for (;;) {
            TakeEvents();
            if (NeedsPresent() && NowMicros() >= lastPresent_ + PresentIntervalMicros) {
                Present();
            }
            const std::int64_t left = deadline - NowMicros();
            if (left <= 0) {
                return;
            }
            // The browser's timers wait at least 4 ms once nested: the end
            // of a sleep is given in turns of the page, each back at once.
            if (left >= TimerMinimumMicros) {
                Wait(left - TimerMinimumMicros / 2);
            } else {
                Yield();
            }
        }
    }

    bool OpenVideo(VideoMode mode, std::string&) override {
        if (mode != VideoMode::Text) {
            VgxSetMode(mode == VideoMode::Ega640x480 ? 640 : 320,
                       mode == VideoMode::Ega640x480 ? 480 : 200);
        }
        changes_.Invalidate();
        cursorShown_ = PixelRect{};
        MarkFrameChanged();
        return true;
    }

    void NoteShown(const std::string& text) override { VgxNote(text.c_str()); }

    // Polls closer together than this are a wait loop; farther apart, the
    // game worked in between (the movement step polls once per ship).
    bool PollIsSpinning() override {
        const std::int64_t now = NowMicros();
        const bool spinning = now - lastPoll_ < 100;
        lastPoll_ = now;
        return spinning;
    }

  private:
    // Gives the page its turn for at most micros (0: at once back), or until
    // input comes.
    // Gives the page its turn for about micros (at least a millisecond), or
    // until input comes.
    void Wait(std::int64_t micros) {
        if (eventPending_) {
            micros = std::min(micros, buttonHeldUntil_ - NowMicros());
        }
        VgxWait(std::max(1.0, static_cast<double>(micros) / 1000.0));
        AfterWait();
    }

    // Gives the page its turn and comes back at once.
    void Yield() {
        VgxWait(0.0);
        AfterWait();
    }

    void AfterWait() {
        lastYield_ = NowMicros();
        if (!CurrentNote().empty() || noteUp_) {
            // The note ends on the game's clock: the page is told when.
            noteUp_ = !CurrentNote().empty();
            if (!noteUp_) {
                VgxNote("");
            }
        }
    }

    // The page's input in order. A change of the mouse buttons stays in view
    // for ButtonHoldMicros before the next is taken, so that a quick click
    // is seen pressed by the game's next poll.
    void TakeEvents() {
        for (;;) {
            if (!eventPending_) {
                if (VgxTakeEvent(pending_.data()) == 0) {
                    return;
                }
                eventPending_ = true;
            }
            if (pending_[0] == ButtonsEvent && ButtonChangeHeld()) {
                return;
            }
            eventPending_ = false;
            const std::array<int, 3>& event = pending_;
            switch (event[0]) {
            case NamedKeyEvent:
                if (event[1] >= 0 && event[1] < WebKeyCount()) {
                    const WebKey& key = WebKeys()[event[1]];
                    PushKey(key.Ascii, key.Scan);
                }
                break;
            case TextEvent:
                PushKey(static_cast<std::uint8_t>(event[1]), 0);
                break;
            case MoveEvent:
                if (CurrentVideoMode() != VideoMode::Text) {
                    SetMousePosition(event[1], event[2]);
                }
                break;
            case ButtonsEvent:
                SetMouseButtons(event[1]);
                buttonHeldUntil_ = NowMicros() + ButtonHoldMicros;
                break;
            case WheelEvent:
                AddWheelSteps(event[1]);
                break;
            default:
                break;
            }
        }
    }

    bool ButtonChangeHeld() { return NowMicros() < buttonHeldUntil_; }

    bool NeedsPresent() const {
        return CurrentVideoMode() != VideoMode::Text && (FrameChanged() || CursorNews());
    }

    // The cursor's rectangle on the screen (empty when it is hidden); the
    // driver's positions are 640x480 in either mode.
    PixelRect CursorRect() const {
        const int w = FrameWidth();
        const int h = FrameHeight();
        if (!MouseCursorVisible() || w <= 0) {
            return PixelRect{};
        }
        const int cx = MouseX() * w / 640;
        const int cy = MouseY() * h / 480;
        const int cw = std::min(MouseCursorWidth, w - cx);
        const int ch = std::min(MouseCursorHeight, h - cy);
        return cw > 0 && ch > 0 ? PixelRect{cx, cy, cw, ch} : PixelRect{};
    }

    void DrawCursorIn(const PixelRect& r) {
        const PixelRect c = CursorRect();
        const int w = FrameWidth();
        for (int y = std::max(c.Y, r.Y); y < std::min(c.Y + c.H, r.Y + r.H); ++y) {
            for (int x = std::max(c.X, r.X); x < std::min(c.X + c.W, r.X + r.W); ++x) {
                const char p = MouseCursorArt[static_cast<std::size_t>(y - c.Y)][x - c.X];
                if (p != '.') {
                    rgb_[static_cast<std::size_t>(y * w + x)] =
                        p == 'W' ? 0xFFFFFFFFu : 0xFF000000u;
                }
            }
        }
    }

    // What changed since the last present, the cursor's old and new place
    // included, converted to the canvas's bytes (red first) and put.
    void Present() {
        ClearFrameChanged();
        ClearCursorNews();
        lastPresent_ = NowMicros();
        const int w = FrameWidth();
        const int h = FrameHeight();
        rgb_.resize(static_cast<std::size_t>(w * h));
        rects_.clear();
        changes_.Collect(*this, rects_);
        const PixelRect cursor = CursorRect();
        if (cursor != cursorShown_) {
            for (const PixelRect& r : {cursorShown_, cursor}) {
                if (r.W > 0) {
                    rects_.push_back(r);
                }
            }
            cursorShown_ = cursor;
        }
        const auto& colours = changes_.Colours();
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const std::uint32_t c = colours[i];
            canvasColours_[i] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
        }
        for (const PixelRect& r : rects_) {
            ConvertRect(FrameBuffer(), w, canvasColours_.data(), r, rgb_.data());
            DrawCursorIn(r);
            VgxPut(rgb_.data(), w, h, r.X, r.Y, r.W, r.H);
        }
    }

    WebOptions options_;
    double start_ = 0;
    std::int64_t lastPresent_ = -PresentIntervalMicros;
    std::int64_t lastYield_ = 0;
    std::int64_t lastPoll_ = 0;
    std::int64_t buttonHeldUntil_ = 0;
    std::array<int, 3> pending_{};
    bool eventPending_ = false;
    bool noteUp_ = false;
    FrameChanges changes_;
    std::vector<PixelRect> rects_;
    std::vector<std::uint32_t> rgb_;
    std::array<std::uint32_t, 256> canvasColours_{};
    PixelRect cursorShown_;
};

} // namespace

std::unique_ptr<Machine> CreateWebMachine(const WebOptions& options) {
    return std::make_unique<WebMachine>(options);
}
