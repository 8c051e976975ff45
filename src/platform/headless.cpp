// The headless machine: virtual clock, scripted input, tone and program logs.
#include "platform/headless.h"

#include <algorithm>
#include <string>

// Runs a program with no window or real time: input comes from a queued script and the clock moves
// only when the program waits or sleeps. The script methods append events, each with a gap counted
// from the delivery before it. Idle and WaitForInput advance now_ to an event's due time and pass
// it on through DeliverNext. Tones, overlays and program starts are only recorded for later
// inspection.
HeadlessMachine::HeadlessMachine() = default;

// ---- script ----

HeadlessMachine& HeadlessMachine::Add(ScriptEvent event) {
    // The waits collected since the last event go to this one alone, so the gap is cleared at
    // once.
    event.GapMicros = pendingGap_;
    pendingGap_ = 0;
    if (script_.empty()) {
        // The gap counts from now when the script was idle.
        lastDelivery_ = std::max(lastDelivery_, now_);
    }
    script_.push_back(event);
    return *this;
}

HeadlessMachine& HeadlessMachine::Wait(int ms) {
    // Waits add up until the next event is queued, and a negative one counts as 0.
    // Wait(100).Wait(50).Key(65) delays the key by 150 ms.
    pendingGap_ += std::int64_t{std::max(ms, 0)} * 1000;
    return *this;
}

HeadlessMachine& HeadlessMachine::Key(std::uint8_t ascii) {
    return Add({EventKind::Key, ascii, 0});
}

HeadlessMachine& HeadlessMachine::Keys(std::string_view text) {
    for (const char ch : text) {
        // Only the first character takes a preceding Wait; the others follow with no gap.
        Key(static_cast<std::uint8_t>(ch));
    }
    return *this;
}

HeadlessMachine& HeadlessMachine::ExtendedKey(std::uint8_t scan) {
    return Add({EventKind::Key, 0, scan});
}

HeadlessMachine& HeadlessMachine::MouseMove(int x, int y) {
    return Add({EventKind::MouseMove, x, y});
}

HeadlessMachine& HeadlessMachine::MousePress(int buttons) {
    return Add({EventKind::MousePress, buttons, 0});
}

HeadlessMachine& HeadlessMachine::MouseRelease(int buttons) {
    return Add({EventKind::MouseRelease, buttons, 0});
}

HeadlessMachine& HeadlessMachine::Click(int x, int y, int buttons) {
    return MouseMove(x, y).MousePress(buttons).MouseRelease(buttons);
}

HeadlessMachine& HeadlessMachine::CloseWindow() {
    return Add({EventKind::Close, 0, 0});
}

void HeadlessMachine::OverlayChanged(OverlayKind kind) {
    switch (kind) {
    case OverlayKind::Curtain:
        // Taking an overlay away leaves its text empty, and only shown texts are logged.
        if (!Curtain().empty()) {
            curtains_.push_back(Curtain());
        }
        break;
    case OverlayKind::InfoBox:
        if (!InfoBox().empty()) {
            infoBoxes_.push_back(InfoBox());
        }
        break;
    case OverlayKind::Bell:
        ++bells_;
        break;
    }
}

void HeadlessMachine::DeliverNext() {
    const ScriptEvent event = script_.front();
    // Removed before it is acted on, so a close event that throws is not left in the queue.
    // Callers make sure the script is not empty.
    script_.pop_front();
    // The next gap counts from the actual delivery, so callers must move now_ first.
    lastDelivery_ = now_;
    idleWithoutScript_ = 0;
    switch (event.Kind) {
    case EventKind::Key:
        PushKey(static_cast<std::uint8_t>(event.A), static_cast<std::uint8_t>(event.B));
        break;
    case EventKind::MouseMove:
        SetMousePosition(event.A, event.B);
        break;
    case EventKind::MousePress:
        // Buttons are bits: with 1 held, pressing 2 gives 3, and releasing 1 then leaves 2.
        SetMouseButtons(MouseButtons() | event.A);
        break;
    case EventKind::MouseRelease:
        SetMouseButtons(MouseButtons() & ~event.A);
        break;
    case EventKind::Close:
        if (!WindowClosed()) {
            throw WindowClosedEnd("the window was closed where that ends the program");
        }
        break;
    }
}

// ---- waiting ----

void HeadlessMachine::Idle(std::int64_t untilMicros, bool waiting) {
    if (!script_.empty()) {
        // When the program is not waiting for input, time passes but even an event already due
        // stays queued.
        if (!waiting) {
            now_ = std::max(now_, untilMicros);
            return;
        }
        const std::int64_t due = lastDelivery_ + script_.front().GapMicros;
        // With a gap of 30 ms and a limit 50 ms away, the clock stops at 30 ms and one event is
        // delivered; the caller gets control back before the limit.
        if (due <= untilMicros) {
            // An event can be overdue after a Sleep; the max keeps the clock from running
            // backwards.
            now_ = std::max(now_, due);
            DeliverNext();
            return;
        }
        now_ = std::max(now_, untilMicros);
        return;
    }
    if (untilMicros > now_) {
        idleWithoutScript_ += untilMicros - now_;
        now_ = untilMicros;
    }
    // Stops a program that would otherwise wait forever. A limit of 0 or less turns this off, and
    // each delivery restarts the count.
    if (idleLimitMicros_ > 0 && idleWithoutScript_ > idleLimitMicros_) {
        throw ScriptExhausted("the game is waiting for input, but the input script is empty (" +
                              std::to_string(idleWithoutScript_ / 1000) +
                              " ms of virtual time waited)");
    }
}

void HeadlessMachine::WaitForInput() {
    if (script_.empty()) {
        throw ScriptExhausted("the game waits for a key (ReadKey), but the input script is empty");
    }
    // There is no time limit here, so the clock jumps straight to the next event. That may be a
    // mouse event, so one call need not bring a key.
    now_ = std::max(now_, lastDelivery_ + script_.front().GapMicros);
    DeliverNext();
}

void HeadlessMachine::Sleep(std::int64_t micros) {
    // Delivers no input and does not count towards the idle limit.
    now_ += std::max<std::int64_t>(micros, 0);
}

bool HeadlessMachine::OpenVideo(VideoMode, std::string&) {
    return true;
}

// ---- speaker and programs ----

void HeadlessMachine::Tone(int hz) {
    if (hz <= 0) {
        // Logged as silence, so a frequency of 0 in the log always means the speaker is off.
        NoTone();
        return;
    }
    currentTone_ = hz;
    tones_.push_back({now_, hz});
}

void HeadlessMachine::NoTone() {
    currentTone_ = 0;
    tones_.push_back({now_, 0});
}

int HeadlessMachine::RunAndWait(const std::filesystem::path& program, const std::string& argument,
                                const std::vector<std::string>& options) {
    // Nothing is started and no virtual time passes; the caller gets the preset result.
    runs_.push_back({program, argument, options});
    return programResult_;
}

// ---- the screen ----

int HeadlessMachine::Pixel(int x, int y) const {
    // With no graphics mode the width is 0, so this returns before the frame buffer is touched.
    if (x < 0 || y < 0 || x >= FrameWidth() || y >= FrameHeight()) {
        return 0;
    }
    return FrameBuffer()[static_cast<std::size_t>(y) * static_cast<std::size_t>(FrameWidth()) +
                         static_cast<std::size_t>(x)];
}

bool HeadlessMachine::SaveScreenPng(const std::filesystem::path& file, std::string& error) const {
    if (FrameWidth() == 0) {
        error = "no graphics mode is set";
        return false;
    }
    return WritePng(file, FrameWidth(), FrameHeight(), RenderRgb(), error);
}
