// The state both backends share (screen memory, palette, keyboard buffer,
// mouse driver, tick clock) and the free functions over the current machine.
#include "platform/machine.h"

#include "platform/seats.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <utility>

// Gives a program that polls in the DOS manner a keyboard, mouse, clock and palette whose events
// and time come from a backend. A poll such as KeyPressed announces itself with BeginPoll, lets
// the backend Pump in events, serves the remote tap and answers from the shared state; a run of
// fruitless polls is turned into a sleep by EmptyPoll. Outside input enters through PushKey,
// SetMousePosition, SetMouseButtons, AddWheelSteps and WindowClosed, which pass it to Fed before
// it changes the state. The free functions forward to the calling thread's machine, so SetMachine
// must come first, save for the few that ask HasMachine.
extern char** environ;

namespace {

// One pointer per thread: a machine installed on one thread is not seen by another, which has to
// call SetMachine itself.
thread_local Machine* CurrentMachinePointer = nullptr;

// The BIOS keyboard buffer holds 15 keystrokes; more are dropped.
constexpr std::size_t KeyBufferSize = 15;

// A poll that finds nothing new this many times in a row means the game is
// waiting; the next one sleeps.
constexpr int FreeEmptyPolls = 8;

// A loop that reads the mouse is an input wait: it sleeps to the next tick
// (or the next event). Loops on the keyboard or the clock alone sleep at most
// a millisecond, since the movement step polls the keyboard once per ship and
// must not be slowed down.
constexpr std::int64_t ShortIdleMicros = 1000;
// How often the remote seats' tap looks at the screen and hands over input:
// well inside the 50 ms a key may take to show its result on a page.
constexpr std::int64_t TapIntervalMicros = 10'000;
// After the tap has handed over input it may be served again this soon, instead of a full
// TapIntervalMicros later.
constexpr std::int64_t TapAnswerMicros = 2'000;
// Sleep a loop on the keyboard alone must add up before Idle is told that the game is waiting.
constexpr std::int64_t KeyboardWaitMicros = 50'000;

// How often RunAndWait looks whether its program has ended (the game goes on
// that much later at most), and how long a program asked to end may take.
constexpr std::int64_t ProgramPollMicros = 20'000;
constexpr std::chrono::milliseconds ProgramGraceTime{2000};

// The timer chip counts 1193182 Hz and ticks every 65536 counts.
constexpr std::int64_t TimerHz = 1193182;
constexpr std::int64_t CountsPerTick = 65536;
constexpr std::int64_t MicrosPerSecond = 1'000'000;
// 65,536,000,000 microseconds, or 65536 seconds, in which the timer makes exactly 1193182 ticks.
// Splitting a time at multiples of this therefore loses no fraction of a tick.
constexpr std::int64_t MicrosTimesCounts = CountsPerTick * MicrosPerSecond;

} // namespace

// Both conversions divide in two steps, whole units first and the rest after,
// so that no product leaves 64 bits: a tick read from a replay may be anything
// below 2^32, and 2^32 * 65536 * 1000000 does not fit.
std::uint32_t TickOfMicros(std::int64_t micros) {
    // The rest is below 65,536,000,000, so its product with TimerHz stays under 8 * 10^16 and
    // fits. The division rounds down: 54925 microseconds are still tick 0, 54926 are tick 1.
    const std::int64_t whole = micros / MicrosTimesCounts;
    const std::int64_t rest = micros % MicrosTimesCounts;
    return static_cast<std::uint32_t>(whole * TimerHz + rest * TimerHz / MicrosTimesCounts);
}

// Rounds up, so that the result is the first microsecond TickOfMicros counts to this tick: tick 1
// begins at 54925.4, which gives 54926. Rounded down, a sleep until that time would end while the
// old tick still holds.
std::int64_t TickStartMicros(std::uint32_t tick) {
    const std::int64_t counts = std::int64_t{tick} * CountsPerTick;
    const std::int64_t seconds = counts / TimerHz;
    const std::int64_t rest = counts % TimerHz;
    return seconds * MicrosPerSecond + (rest * MicrosPerSecond + TimerHz - 1) / TimerHz;
}

// Colour 6 goes to entry 20 and not to 6: EgaColour(20) is red 42, green 21, blue 0, a brown,
// where 6 would give a dark yellow.
const std::array<std::uint8_t, 16> DefaultPaletteRegisters = {0,  1,  2,  3,  4,  5,  20, 7,
                                                              56, 57, 58, 59, 60, 61, 62, 63};

// The six bits hold two per channel: bits 2, 1 and 0 add 42 to red, green and blue, bits 5, 4 and
// 3 add 21. For example 63 gives 63 in each channel and 56 gives 21 in each, a dark grey.
DacColour EgaColour(int ega) {
    ega &= 63;
    auto channel = [ega](int primary, int secondary) {
        return static_cast<std::uint8_t>(((ega >> primary) & 1) * 42 +
                                         ((ega >> secondary) & 1) * 21);
    };
    return DacColour{channel(2, 5), channel(1, 4), channel(0, 3)};
}

Machine::Machine() {
    ResetPalette();
}

// Works by mode_, so SetVideoMode has to store the new mode before calling it.
void Machine::ResetPalette() {
    paletteRegister_ = DefaultPaletteRegisters;
    dac_.fill(DacColour{});
    if (mode_ == VideoMode::Vga320x200) {
        // The 256-colour mode starts with the 16 standard colours and a grey ramp.
        for (int i = 0; i < 16; ++i) {
            dac_[static_cast<std::size_t>(i)] = EgaColour(DefaultPaletteRegisters[i]);
        }
        static constexpr std::uint8_t Greys[16] = {0,  5,  8,  11, 14, 17, 20, 24,
                                                   28, 32, 36, 40, 45, 50, 56, 63};
        for (int i = 0; i < 16; ++i) {
            dac_[static_cast<std::size_t>(16 + i)] = DacColour{Greys[i], Greys[i], Greys[i]};
        }
    } else {
        // Entry i holds the colour of EGA value i, so that a palette register's value, 0 to 63,
        // serves directly as an index into the DAC.
        for (int i = 0; i < 64; ++i) {
            dac_[static_cast<std::size_t>(i)] = EgaColour(i);
        }
    }
}

// ---- video ----

bool Machine::SetVideoMode(VideoMode mode) {
    std::string error;
    // The backend is asked first: when it refuses, the old mode, frame and palette all stay in
    // force and only the error text changes.
    if (!OpenVideo(mode, error)) {
        videoError_ = error.empty() ? "The video mode cannot be set." : error;
        return false;
    }
    videoError_.clear();
    mode_ = mode;
    switch (mode) {
    case VideoMode::Text:
        width_ = height_ = 0;
        break;
    case VideoMode::Ega640x480:
        width_ = 640;
        height_ = 480;
        break;
    case VideoMode::Vga320x200:
        width_ = 320;
        height_ = 200;
        break;
    }
    // Every successful call clears the picture, even one that sets the same mode again. The pixels
    // may move in memory, so a pointer into the frame must not be kept across a mode change. In
    // text mode the frame is empty.
    frame_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    ResetPalette();
    frameChanged_ = true;
    return true;
}

void Machine::SetPaletteRegister(int index, int ega) {
    if (index < 0 || index > 15) {
        return;
    }
    paletteRegister_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(ega & 63);
    frameChanged_ = true;
}

int Machine::GetPaletteRegister(int index) const {
    return index >= 0 && index <= 15 ? paletteRegister_[static_cast<std::size_t>(index)] : 0;
}

void Machine::SetDacEntry(int index, int r, int g, int b) {
    if (index < 0 || index > 255) {
        return;
    }
    dac_[static_cast<std::size_t>(index)] =
        DacColour{static_cast<std::uint8_t>(r & 63), static_cast<std::uint8_t>(g & 63),
                  static_cast<std::uint8_t>(b & 63)};
    frameChanged_ = true;
}

DacColour Machine::GetDacEntry(int index) const {
    return index >= 0 && index <= 255 ? dac_[static_cast<std::size_t>(index)] : DacColour{};
}

// The 256-colour mode looks the index up in the DAC directly; the others go through a palette
// register first. The masks make any index valid: in a 16-colour mode 17 is shown as 1.
std::uint32_t Machine::IndexToRgb(int index) const {
    const int entry = mode_ == VideoMode::Vga320x200
                          ? (index & 255)
                          : paletteRegister_[static_cast<std::size_t>(index & 15)];
    const DacColour c = dac_[static_cast<std::size_t>(entry)];
    // Widens 6 bits to 8 by repeating the top two bits at the bottom, so that full brightness
    // stays full: 63 becomes 255, 42 becomes 170 and 0 stays 0.
    auto widen = [](std::uint8_t v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
    return widen(c.R) << 16 | widen(c.G) << 8 | widen(c.B);
}

// The pitch counts pixels, not bytes, and out needs room for height_ rows of it. Looking the 256
// colours up once spares the palette work for each pixel.
void Machine::RenderRgbInto(std::uint32_t* out, int pitch) const {
    std::array<std::uint32_t, 256> lookup{};
    for (int i = 0; i < 256; ++i) {
        lookup[static_cast<std::size_t>(i)] = IndexToRgb(i);
    }
    const std::uint8_t* in = frame_.data();
    for (int y = 0; y < height_; ++y, out += pitch, in += width_) {
        for (int x = 0; x < width_; ++x) {
            out[x] = lookup[in[x]];
        }
    }
}

std::vector<std::uint32_t> Machine::RenderRgb() const {
    std::vector<std::uint32_t> rgb(frame_.size());
    RenderRgbInto(rgb.data(), width_);
    return rgb;
}

// ---- keyboard ----

void Machine::PushKey(std::uint8_t ascii, std::uint8_t scan) {
    if (!WindowMayAct(ascii, scan)) {
        return;
    }
    // Told before the buffer is checked, so a key that a full buffer then drops is reported as
    // well; fed again by a replay, it meets the same check.
    Fed({MachineInputRecord::Type::Key, ascii, scan});
    if (keys_.size() >= KeyBufferSize) {
        return;
    }
    // Scan code in the high byte, character in the low one; ReadKey takes them apart again.
    keys_.push_back(static_cast<std::uint16_t>(scan << 8 | ascii));
    inputNews_ = true;
}

bool Machine::KeyPressed() {
    BeginPoll(PollCall::KeyPressed);
    Pump();
    ServeTap();
    // The scan code still owed after a zero counts as a waiting key, so a loop that reads while
    // KeyPressed holds takes both halves of an extended key.
    const bool waiting = pendingScan_ || !keys_.empty();
    NotePollResult(waiting);
    if (!waiting) {
        // The answer was fixed before this call, which may sleep: a key that arrives meanwhile is
        // found by the next poll.
        EmptyPoll(PollKind::Keyboard);
    }
    return waiting;
}

std::uint8_t Machine::ReadKey() {
    BeginPoll(PollCall::ReadKey);
    // The second half of an extended key is returned without pumping or waiting, and before
    // KeyReading, so the watcher checks once per keystroke and not once per byte.
    if (pendingScan_) {
        pendingScan_ = false;
        return scanAfterZero_;
    }
    if (watcher_ != nullptr) {
        watcher_->KeyReading(*this);
    }
    Pump();
    while (keys_.empty()) {
        // With a tap the wait is cut into slices of 10 ms, since ServeTap is not reached while
        // WaitForInput blocks.
        if (tap_ != nullptr) {
            Idle(NowMicros() + TapIntervalMicros, true);
        } else {
            WaitForInput();
        }
        Pump();
        ServeTap();
    }
    const std::uint16_t key = keys_.front();
    keys_.pop_front();
    NotePollResult(true);
    const auto ascii = static_cast<std::uint8_t>(key & 0xFF);
    // A key without a character takes two reads: one stored as 0x3B00 gives 0 now and 59 at the
    // next call.
    if (ascii == 0) {
        pendingScan_ = true;
        scanAfterZero_ = static_cast<std::uint8_t>(key >> 8);
    }
    return ascii;
}

// The owed scan code goes too; left behind, it would be returned by the next ReadKey as if it were
// a character.
void Machine::FlushKeys() {
    keys_.clear();
    pendingScan_ = false;
}

// ---- mouse driver ----

int Machine::TakeWheelSteps() {
    BeginPoll(PollCall::Wheel);
    Pump();
    // Steps add up between calls and each is handed out once; opposite turns cancel, so 3 and then
    // -1 are read as 2.
    const int steps = wheelSteps_;
    wheelSteps_ = 0;
    return steps;
}

void Machine::AddWheelSteps(int steps) {
    Fed({MachineInputRecord::Type::Wheel, steps, 0});
    wheelSteps_ += steps;
}

int Machine::MouseReset() {
    mouseMinX_ = 0;
    mouseMaxX_ = 639;
    mouseMinY_ = 0;
    mouseMaxY_ = 479;
    mouseX_ = 320;
    mouseY_ = 240;
    mouseCursorLevel_ = -1;
    cursorNews_ = true;
    CursorMovedByGame();
    CursorChanged();
    return 3;
}

// The level never rises above 0, while hides add up: after two hides from 0 it is -2, and two
// shows are needed to bring the cursor back.
void Machine::MouseShow() {
    if (mouseCursorLevel_ < 0) {
        ++mouseCursorLevel_;
    }
    cursorNews_ = true;
    CursorChanged();
}

void Machine::MouseHide() {
    --mouseCursorLevel_;
    cursorNews_ = true;
    CursorChanged();
}

void Machine::MouseStatus(int& x, int& y, int& buttons) {
    BeginPoll(PollCall::MouseStatus);
    Pump();
    ServeTap();
    x = mouseX_;
    y = mouseY_;
    buttons = mouseButtons_;
    // News is measured against the last answer given, not the last event: a mouse that moved and
    // came back between two calls counts as an empty poll.
    const bool news =
        x != mouseReportedX_ || y != mouseReportedY_ || buttons != mouseReportedButtons_;
    mouseReportedX_ = x;
    mouseReportedY_ = y;
    mouseReportedButtons_ = buttons;
    NotePollResult(news);
    if (!news) {
        EmptyPoll(PollKind::Pointer);
    }
}

// Needs each minimum to be no greater than its maximum, as std::clamp is undefined otherwise; the
// two range setters swap their arguments to keep this true.
void Machine::ClampMouse() {
    mouseX_ = std::clamp(mouseX_, mouseMinX_, mouseMaxX_);
    mouseY_ = std::clamp(mouseY_, mouseMinY_, mouseMaxY_);
}

// The game's own move, not input: it neither asks WindowMayAct nor calls Fed, unlike
// SetMousePosition.
void Machine::MouseMoveTo(int x, int y) {
    mouseX_ = x;
    mouseY_ = y;
    ClampMouse();
    cursorNews_ = true;
    CursorMovedByGame();
    CursorChanged();
}

void Machine::MouseRangeX(int low, int high) {
    if (low > high) {
        std::swap(low, high);
    }
    mouseMinX_ = low;
    mouseMaxX_ = high;
    ClampMouse();
    cursorNews_ = true;
    CursorChanged();
}

void Machine::MouseRangeY(int low, int high) {
    if (low > high) {
        std::swap(low, high);
    }
    mouseMinY_ = low;
    mouseMaxY_ = high;
    ClampMouse();
    cursorNews_ = true;
    CursorChanged();
}

void Machine::SetMousePosition(int x, int y) {
    if (!WindowMayAct(0xFF, 0xFF)) {
        return;
    }
    // The position is passed on as it came, before clamping. With the range MouseReset sets, x =
    // 700 is reported as 700 and then held at 639, and a replay feeding 700 is clamped in the same
    // way.
    Fed({MachineInputRecord::Type::MouseMove, x, y});
    const int oldX = mouseX_;
    const int oldY = mouseY_;
    mouseX_ = x;
    mouseY_ = y;
    ClampMouse();
    if (mouseX_ != oldX || mouseY_ != oldY) {
        cursorNews_ = true;
        inputNews_ = true;
    }
}

void Machine::SetMouseButtons(int buttons) {
    if (!WindowMayAct(0xFF, 0xFF)) {
        return;
    }
    Fed({MachineInputRecord::Type::MouseButtons, buttons, 0});
    buttons &= MouseLeftButton | MouseRightButton | MouseMiddleButton;
    if (buttons != mouseButtons_) {
        mouseButtons_ = buttons;
        inputNews_ = true;
    }
}

// ---- clock ----

std::uint32_t Machine::TickCount() {
    BeginPoll(PollCall::TickCount);
    Pump();
    ServeTap();
    auto tick = TickOfMicros(NowMicros());
    if (watcher_ != nullptr) {
        // The watcher may put another tick in place of the real one. Both the comparison below and
        // the caller must use its answer.
        tick = watcher_->ClockRead(*this, tick);
    }
    const bool news = tick != lastTickSeen_;
    lastTickSeen_ = tick;
    NotePollResult(news);
    if (!news) {
        EmptyPoll(PollKind::Clock);
    }
    return tick;
}

// A delay of zero or less still counts as a poll and takes in events, but does not sleep. Either
// way it ends a streak of empty polls.
void Machine::Delay(int ms) {
    BeginPoll(PollCall::Delay);
    PumpForDelay();
    if (ms > 0) {
        Sleep(std::int64_t{ms} * 1000);
    }
    NotePollResult(true);
    PumpForDelay();
    ServeTap();
}

void Machine::WaitNextTick(bool stopOnKey) {
    BeginPoll(PollCall::WaitNextTick);
    Pump();
    const std::uint32_t start = TickOfMicros(NowMicros());
    const std::int64_t until = TickStartMicros(start + 1);
    while (TickOfMicros(NowMicros()) == start) {
        // Only looks at the buffer: the key stays there for ReadKey, and one already waiting on
        // entry ends the wait at once.
        if (stopOnKey && (pendingScan_ || !keys_.empty())) {
            break;
        }
        Idle(tap_ != nullptr ? std::min(until, NowMicros() + TapIntervalMicros) : until, true);
        Pump();
        ServeTap();
    }
    NotePollResult(true);
}

// Only news is handled here; counting the empty polls is left to EmptyPoll, which callers run
// afterwards.
void Machine::NotePollResult(bool news) {
    if (news) {
        emptyPolls_ = 0;
        pointerInStreak_ = false;
        clockInStreak_ = false;
    }
}

void Machine::EmptyPoll(PollKind kind) {
    // Set before any sleep, because the caller has already settled its answer: input that comes in
    // during Idle belongs to the next poll in the journal.
    pollAnswered_ = true;
    if (!PollIsSpinning()) {
        // The game did real work since its last poll: not a wait loop.
        emptyPolls_ = 0;
        pointerInStreak_ = false;
        clockInStreak_ = false;
        return;
    }
    pointerInStreak_ = pointerInStreak_ || kind == PollKind::Pointer;
    clockInStreak_ = clockInStreak_ || kind == PollKind::Clock;
    // The first eight empty polls return at once and the ninth sleeps. The count then starts again
    // at zero, so there is one sleep for nine polls.
    if (++emptyPolls_ <= FreeEmptyPolls) {
        return;
    }
    const bool pointerLoop = pointerInStreak_;
    const bool clockLoop = clockInStreak_;
    emptyPolls_ = 0;
    pointerInStreak_ = false;
    clockInStreak_ = false;
    const std::int64_t now = NowMicros();
    // The latest end of the sleep is the next tick, at most about 55 ms away, so a loop that also
    // watches the clock does not miss it.
    std::int64_t until = TickStartMicros(TickOfMicros(now) + 1);
    if (!pointerLoop) {
        until = std::min(until, now + ShortIdleMicros);
    }
    // A loop on the keyboard alone counts as a wait once it has gone on for
    // a while; one that reads the mouse or the clock is a wait at once.
    bool waiting = true;
    if (pointerLoop || clockLoop) {
        keyboardSpinMicros_ = 0;
    } else {
        // Each sleep adds 1000 microseconds or less, so it takes at least 50 of them, about 450
        // empty polls, to reach KeyboardWaitMicros.
        keyboardSpinMicros_ += until - now;
        waiting = keyboardSpinMicros_ >= KeyboardWaitMicros;
    }
    if (tap_ != nullptr) {
        // The remote seats' input arrives without waking the backend.
        until = std::min(until, now + TapIntervalMicros);
    }
    Idle(until, waiting);
    if (waiting) {
        keyboardSpinMicros_ = 0;
    }
}

// ---- the session's journal ----

void Machine::BeginPoll(PollCall call) {
    // The number and the call are set before the watcher hears of the poll, since entries are
    // stamped with them.
    ++polls_;
    pollCall_ = call;
    pollAnswered_ = false;
    if (watcher_ != nullptr) {
        watcher_->PollBegins(*this);
    }
}

std::uint32_t Machine::ClockTicks() {
    return TickOfMicros(NowMicros());
}

// Recorded input takes the same way in as live input, so the full buffer, the mouse range and the
// button mask act on it alike.
void Machine::FeedInput(const MachineInputRecord& input) {
    switch (input.Kind) {
    case MachineInputRecord::Type::Key:
        PushKey(static_cast<std::uint8_t>(input.A), static_cast<std::uint8_t>(input.B));
        break;
    case MachineInputRecord::Type::MouseMove:
        SetMousePosition(input.A, input.B);
        break;
    case MachineInputRecord::Type::MouseButtons:
        SetMouseButtons(input.A);
        break;
    case MachineInputRecord::Type::Wheel:
        AddWheelSteps(input.A);
        break;
    case MachineInputRecord::Type::Close:
        WindowClosed();
        break;
    }
}

int Machine::RunProgram(const std::filesystem::path& program, const std::string& argument,
                        const std::vector<std::string>& options) {
    BeginPoll(PollCall::RunProgram);
    const int code = RunAndWait(program, argument, options);
    if (watcher_ != nullptr) {
        watcher_->ProgramRan(*this, code);
    }
    return code;
}

// ---- programs ----

int Machine::RunAndWait(const std::filesystem::path& program, const std::string& argument,
                        const std::vector<std::string>& options) {
    // An argument vector, never a shell: the argument stays one argument.
    std::string path = program.string();
    std::string arg = argument;
    // Our programs read a word beginning with "-" as an option: a relative
    // file name like that is given as the same file behind "./".
    if (arg.size() > 1 && arg[0] == '-') {
        // A lone "-" is passed on unchanged, since the test asks for at least two characters.
        arg = "./" + arg;
    }
    std::vector<std::string> words = options;
    // Holds bare pointers into path, words and arg, none of which may be changed or destroyed
    // before posix_spawn has run. The options come before the argument, and the list must end in a
    // null pointer.
    std::vector<char*> argv = {path.data()};
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        return -1;
    }
    // Polled, not waited for: the backend keeps its window answering, and a
    // signal meanwhile can end the program too (EndRunningProgram).
    runningProgram_ = pid;
    int status = 0;
    for (;;) {
        // With WNOHANG the result is 0 while the program still runs, the id once it has ended, and
        // -1 on an error.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            runningProgram_ = 0;
            return -1; // reaped elsewhere (EndRunningProgram)
        }
        WhileProgramRuns(ProgramPollMicros);
    }
    // Cleared as soon as the program is reaped, because the system may give its id to another
    // process that EndRunningProgram must not signal.
    runningProgram_ = 0;
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // The program was ended by a signal and has no exit code. The same -1 stands for one that
    // could not be started.
    return -1;
}

void Machine::WhileProgramRuns(std::int64_t micros) {
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
}

void Machine::EndRunningProgram() {
    const pid_t pid = runningProgram_;
    if (pid <= 0) {
        return;
    }
    // Cleared before the signal goes out, so a second call finds nothing to end.
    runningProgram_ = 0;
    ::kill(pid, SIGTERM);
    // Time to leave through its own exit path, then no more.
    const auto end = std::chrono::steady_clock::now() + ProgramGraceTime;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, nullptr, WNOHANG) != 0) {
            return; // ended, or not ours to wait for
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this wait is for the system only; it is repeated when a signal
    // interrupts it, so that no zombie is left.
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// ---- the current machine ----

void Machine::ShowNote(const std::string& text) {
    noteText_ = text;
    noteEnd_ = NowMicros() + NoteMicros;
    NoteShown(text);
}

const std::string& Machine::CurrentNote() {
    // A note ends only when someone asks: its text is dropped at the first call at or after
    // noteEnd_. The returned reference is to the member itself and changes with the next ShowNote.
    if (!noteText_.empty() && NowMicros() >= noteEnd_) {
        noteText_.clear();
    }
    return noteText_;
}

std::int64_t Machine::NoteEnd() const {
    const std::int64_t note = noteText_.empty() ? 0 : noteEnd_;
    // Zero means that nothing is due, so a plain minimum would be wrong: with no note and a bell
    // ending at 200000 it would give 0 instead of 200000.
    if (bellEnd_ == 0) {
        return note;
    }
    return note == 0 ? bellEnd_ : std::min(note, bellEnd_);
}

bool Machine::WindowClosed() {
    // False tells the caller that the close was not taken and that it has to deal with it itself.
    if (!closeAsEscape_ || mode_ == VideoMode::Text) {
        return false;
    }
    // One input of its own in a journal: the Esc and the request together.
    Fed({MachineInputRecord::Type::Close, 0, 0});
    // Put into the buffer directly, since PushKey would report a second input. When the buffer is
    // full the Esc is lost, but the close request below still stands.
    if (keys_.size() < KeyBufferSize) {
        keys_.push_back(static_cast<std::uint16_t>(1 << 8 | 27));
    }
    closeRequested_ = true;
    inputNews_ = true;
    return true;
}

void Machine::ShowCurtain(OverlayLines lines) {
    curtain_ = std::move(lines);
    ++overlayGeneration_;
    OverlayChanged(OverlayKind::Curtain);
}

void Machine::ShowInfoBox(OverlayLines lines, int left, int bottom) {
    infoBox_ = std::move(lines);
    infoBoxLeft_ = left;
    infoBoxBottom_ = bottom;
    ++overlayGeneration_;
    OverlayChanged(OverlayKind::InfoBox);
}

void Machine::VisualBell() {
    if (!visualBell_) {
        return;
    }
    // A ring while the bell is still lit moves its end further out.
    bellEnd_ = NowMicros() + BellMicros;
    ++overlayGeneration_;
    OverlayChanged(OverlayKind::Bell);
}

bool Machine::BellLit() {
    if (bellEnd_ != 0 && NowMicros() >= bellEnd_) {
        bellEnd_ = 0;
        // Going out changes the picture too, so the generation moves on here as it did at the
        // ring.
        ++overlayGeneration_;
    }
    return bellEnd_ != 0;
}

// Keeps only the pointer: the machine must outlive its use here, and a null pointer uninstalls it.
void SetMachine(Machine* machine) {
    CurrentMachinePointer = machine;
}

bool HasMachine() {
    return CurrentMachinePointer != nullptr;
}

Machine& CurrentMachine() {
    if (CurrentMachinePointer == nullptr) {
        std::fputs("vargolex: no machine installed (SetMachine was not called)\n", stderr);
        std::abort();
    }
    return *CurrentMachinePointer;
}

VideoMode CurrentVideoMode() {
    return CurrentMachine().CurrentVideoMode();
}
std::string VideoError() {
    return CurrentMachine().VideoError();
}
int FrameWidth() {
    return CurrentMachine().FrameWidth();
}
int FrameHeight() {
    return CurrentMachine().FrameHeight();
}
std::uint8_t* FrameBuffer() {
    return CurrentMachine().FrameBuffer();
}
void MarkFrameChanged() {
    CurrentMachine().MarkFrameChanged();
}
void SetPaletteRegister(int index, int ega) {
    CurrentMachine().SetPaletteRegister(index, ega);
}
int GetPaletteRegister(int index) {
    return CurrentMachine().GetPaletteRegister(index);
}
void SetDacEntry(int index, int r, int g, int b) {
    CurrentMachine().SetDacEntry(index, r, g, b);
}
DacColour GetDacEntry(int index) {
    return CurrentMachine().GetDacEntry(index);
}

bool KeyPressed() {
    return CurrentMachine().KeyPressed();
}
std::uint8_t ReadKey() {
    return CurrentMachine().ReadKey();
}

std::uint32_t TickCount() {
    return CurrentMachine().TickCount();
}
void Delay(int ms) {
    CurrentMachine().Delay(ms);
}
void WaitNextTick(bool stopOnKey) {
    CurrentMachine().WaitNextTick(stopOnKey);
}

void Tone(int hz) {
    // The tap hears of tones only through this function and NoTone; a direct call of the machine's
    // own Tone does not reach it.
    CurrentMachine().Tone(hz);
    if (MachineTap* tap = CurrentMachine().Tap()) {
        tap->ToneChanged(hz);
    }
}
void NoTone() {
    CurrentMachine().NoTone();
    if (MachineTap* tap = CurrentMachine().Tap()) {
        tap->ToneChanged(0);
    }
}

int RunAndWait(const std::filesystem::path& program, const std::string& argument,
               const std::vector<std::string>& options) {
    // Goes through RunProgram and not straight to the backend, so that the run counts as a poll
    // and the watcher learns the exit code.
    return CurrentMachine().RunProgram(program, argument, options);
}

void ShowNote(const std::string& text) {
    CurrentMachine().ShowNote(text);
}

void SetCloseAsEscape(bool on) {
    CurrentMachine().SetCloseAsEscape(on);
}

bool CloseRequested() {
    return CurrentMachine().CloseRequested();
}

void ClearCloseRequest() {
    CurrentMachine().ClearCloseRequest();
}

void ShowCurtain(OverlayLines lines) {
    CurrentMachine().ShowCurtain(std::move(lines));
}

void ShowInfoBox(OverlayLines lines, int left, int bottom) {
    CurrentMachine().ShowInfoBox(std::move(lines), left, bottom);
}

void VisualBell() {
    CurrentMachine().VisualBell();
}

std::string SpeakerProblem() {
    return CurrentMachine().SpeakerProblem();
}

// ---- the remote seats ----

bool Machine::WindowMayAct(std::uint8_t ascii, std::uint8_t scan) {
    // Input that ServeTap is handing over passes without asking; otherwise the tap decides whether
    // the local window's input counts.
    return tap_ == nullptr || injecting_ || tap_->WindowMayAct(ascii, scan);
}

void Machine::ServeTap() {
    if (tap_ == nullptr) {
        return;
    }
    // Real time even on a virtual clock: the seats are people.
    const std::int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    if (now - tapServed_ < TapIntervalMicros) {
        return;
    }
    tapServed_ = now;
    TapFrame frame;
    if (mode_ != VideoMode::Text) {
        frame.Width = width_;
        frame.Height = height_;
        // Points into the live frame and is no copy, so it holds only until the next mode change.
        frame.Pixels = frame_.data();
        frame.ColourCount = mode_ == VideoMode::Vga320x200 ? 256 : 16;
        for (int i = 0; i < frame.ColourCount; ++i) {
            frame.Colours[static_cast<std::size_t>(i)] = IndexToRgb(i);
        }
    }
    tapInput_.clear();
    tap_->Serve(frame, tapInput_);
    // Covers just the loop below, so that the seats' own keys and moves are not turned away by
    // WindowMayAct.
    injecting_ = true;
    for (const TapInput& input : tapInput_) {
        if (input.What == TapInput::Kind::Key) {
            PushKey(input.Ascii, input.Scan);
        } else {
            SetMousePosition(input.X, input.Y);
            SetMouseButtons(input.Buttons);
        }
    }
    injecting_ = false;
    // Dates the last service back by 8 ms: with an interval of 10 ms, the next one is due 2 ms
    // from now.
    if (!tapInput_.empty()) {
        // The game's answer to the input goes out at once, not a whole interval later.
        tapServed_ = now - TapIntervalMicros + TapAnswerMicros;
    }
    // The tap's notes wait for the game's own to end.
    const std::string& current = CurrentNote();
    // The tap may replace its own note but not one from the game. An unchanged text is not shown
    // again while it stands, so its end is not put off.
    if (current.empty() || current == tapNote_) {
        if (std::string note = tap_->HostNote(); !note.empty() && note != current) {
            ShowNote(note);
            tapNote_ = note;
        }
    }
}

void SetMachineTap(MachineTap* tap) {
    CurrentMachine().SetTap(tap);
}

bool PlaysAtRemoteSeat(int player) {
    if (HasMachine()) {
        if (MachineTap* tap = CurrentMachine().Tap()) {
            return tap->SeatTaken(player);
        }
    }
    return false;
}

void SetTurnHolder(int player, const std::string& curtain, int colourIndex) {
    if (HasMachine()) {
        if (MachineTap* tap = CurrentMachine().Tap()) {
            // The colour is worked out now, from the present palette; a later palette change does
            // not alter what the tap was given.
            tap->SetTurnHolder(player, curtain, CurrentMachine().IndexToRgb(colourIndex));
        }
    }
}

void BeginHostDialog() {
    if (HasMachine()) {
        if (MachineTap* tap = CurrentMachine().Tap()) {
            tap->SetHostDialog(true);
        }
    }
}

void EndHostDialog() {
    if (HasMachine()) {
        if (MachineTap* tap = CurrentMachine().Tap()) {
            tap->SetHostDialog(false);
        }
    }
}
