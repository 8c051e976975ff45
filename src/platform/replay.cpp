// The replay machine: the journal's inputs and clock at their polls, the
// checks where the game parts from it, and the window that shows it.
#include "platform/replay.h"

#include <algorithm>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// Between two looks at the window while a replay is shown.
constexpr auto ShowInterval = std::chrono::milliseconds(15);

} // namespace

ReplayDivergence::ReplayDivergence(std::uint64_t poll, const std::string& what)
    : std::runtime_error("poll " + std::to_string(poll) + ": " + what), poll_(poll) {}

// The machine is its own watcher: PollBegins, ClockRead and KeyReading are the callbacks through
// which the journal steers the game.
ReplayMachine::ReplayMachine(JournalRecord journal) : journal_(std::move(journal)) {
    SetWatcher(this);
}

void ReplayMachine::Diverge(const std::string& expected, const std::string& came) {
    NoTone();
    throw ReplayDivergence(PollCount(), "expected " + expected + ", came " + came);
}

std::string ReplayMachine::NextInJournal() const {
    if (next_ >= journal_.Entries.size()) {
        return "nothing, the journal stops there";
    }
    const JournalEntryRecord& e = journal_.Entries[next_];
    return DescribeEntry(e) + " in " + DescribeCall(e.Call) + " at poll " + std::to_string(e.Poll);
}

std::string ReplayMachine::CutOff() const {
    const std::uint64_t last = journal_.Entries.empty() ? 0 : journal_.Entries.back().Poll;
    return "more of the journal (it stops at poll " + std::to_string(last) +
           ", cut off without its end line)";
}

// Takes the journal entries due at this poll, in their order, before the game goes on. Checkpoint
// and program entries are only remembered here; KeyReading and RunAndWait use them up within the
// same poll.
void ReplayMachine::PollBegins(Machine&) {
    const std::uint64_t poll = PollCount();
    const PollCall call = CurrentPollCall();
    if (checkpoint_ != nullptr) {
        // The poll before was a ReadKey that took no key from the buffer.
        Diverge("a key read at poll " + std::to_string(checkpoint_->Poll),
                "the second half of an extended key");
    }
    const std::vector<JournalEntryRecord>& entries = journal_.Entries;
    // With the entries used up, a poll beyond the last one's number has nothing left to be checked
    // against.
    if (next_ >= entries.size()) {
        if (poll > (entries.empty() ? 0 : entries.back().Poll)) {
            Diverge(CutOff(), DescribeCall(call));
        }
        return;
    }
    bool terminate = false;
    while (next_ < entries.size() && entries[next_].Poll <= poll) {
        const JournalEntryRecord& e = entries[next_];
        // An exit recorded at poll 50 means the game should have ended by then, so its poll 51 is
        // a divergence.
        if (e.Kind == JournalEntryRecord::Type::Exit && e.Poll < poll) {
            Diverge(DescribeEntry(e) + " after poll " + std::to_string(e.Poll), DescribeCall(call));
        }
        if (e.Poll == poll && e.Call != call) {
            Diverge(DescribeCall(e.Call) + " (" + DescribeEntry(e) + " in it)", DescribeCall(call));
        }
        // next_ stays on the exit entry, which is where Finish looks for it.
        if (e.Kind == JournalEntryRecord::Type::Exit) {
            break; // Finish takes it
        }
        ++next_;
        switch (e.Kind) {
        case JournalEntryRecord::Type::Input:
            FeedInput(e.Input);
            break;
        case JournalEntryRecord::Type::Clock:
            tick_ = e.Tick;
            // Sleep may already have moved the pace past this tick's start; the maximum keeps it
            // from running backwards.
            paceMicros_ = std::max(paceMicros_, TickStartMicros(e.Tick));
            break;
        case JournalEntryRecord::Type::Checkpoint:
            // Points into journal_.Entries, so the entries must stay in place while it is held.
            checkpoint_ = &e;
            break;
        case JournalEntryRecord::Type::Program:
            program_ = &e;
            break;
        case JournalEntryRecord::Type::Terminate:
            // Acted on only after the loop, when the entries of this poll are taken and the
            // picture has been paced.
            terminate = true;
            break;
        case JournalEntryRecord::Type::Exit:
            break;
        }
    }
    if (display_ != nullptr) {
        Pace();
    }
    if (terminate) {
        // The window was closed or a signal came: the program's exit path.
        if (onTerminate_) {
            // The entry is already counted in next_, so the exit path may call Finish. If the
            // callback returns, the exception below ends the replay.
            onTerminate_();
        }
        throw ReplayStopped("the session was ended from outside");
    }
}

// The tick passed in is ignored: the game reads the last recorded one, or 0 before the first clock
// entry.
std::uint32_t ReplayMachine::ClockRead(Machine&, std::uint32_t) {
    return tick_;
}

// A key read must fall on the poll of its checkpoint, with the same frame and the same state.
// Clearing checkpoint_ tells the next PollBegins that the read took place.
void ReplayMachine::KeyReading(Machine&) {
    if (checkpoint_ == nullptr || checkpoint_->Poll != PollCount()) {
        Diverge("no key read here (next in the journal: " + NextInJournal() + ")",
                "a key read (ReadKey)");
    }
    const std::uint64_t hash = FrameHash(*this);
    if (hash != checkpoint_->Hash) {
        Diverge("the frame recorded before this key read (" + HashText(checkpoint_->Hash) + ")",
                "another frame (" + HashText(hash) + ")");
    }
    CheckState(*checkpoint_, "before this key read");
    checkpoint_ = nullptr;
    ++checkpoints_;
}

// Recorded input is fed only as a poll begins, so nothing could arrive during a wait. Coming here
// is itself a divergence, and the call never returns.
void ReplayMachine::WaitForInput() {
    if (next_ >= journal_.Entries.size() && !journal_.Ended()) {
        Diverge(CutOff(), "a ReadKey with none waiting");
    }
    Diverge("a key waiting for the ReadKey (next in the journal: " + NextInJournal() + ")",
            "a ReadKey with none waiting");
}

int ReplayMachine::RunAndWait(const std::filesystem::path& program, const std::string&,
                              const std::vector<std::string>&) {
    if (program_ == nullptr || program_->Poll != PollCount()) {
        Diverge("no program here (next in the journal: " + NextInJournal() + ")",
                "a run of " + program.filename().string());
    }
    // Cleared once used, so a second run in the same poll diverges.
    const int code = program_->Code;
    program_ = nullptr;
    return code;
}

void ReplayMachine::Finish(int code) {
    const std::vector<JournalEntryRecord>& entries = journal_.Entries;
    const std::string came = "the program's end (exit code " + std::to_string(code) + ")";
    if (!journal_.Ended()) {
        Diverge(CutOff(), came);
    }
    const JournalEntryRecord& end = entries.back();
    // PollBegins steps over a terminate entry but stops on an exit. With 10 entries, next_ must be
    // 10 after a terminate and 9 before an exit.
    const std::size_t expectedNext =
        end.Kind == JournalEntryRecord::Type::Terminate ? entries.size() : entries.size() - 1;
    if (next_ != expectedNext || end.Poll != PollCount()) {
        Diverge(NextInJournal(), came);
    }
    if (end.Code != code) {
        Diverge(DescribeEntry(end), came);
    }
    if (const std::uint64_t hash = FrameHash(*this); hash != end.Hash) {
        Diverge("the last frame recorded (" + HashText(end.Hash) + ")",
                "another frame (" + HashText(hash) + ")");
    }
    CheckState(end, "at the end");
    NoTone();
}

void ReplayMachine::CheckState(const JournalEntryRecord& entry, const std::string& where) {
    // Without a state function the state counts as 0, which matches only entries that recorded 0.
    const std::uint64_t state = stateHash_ ? stateHash_() : 0;
    if (state != entry.State) {
        Diverge("the game's records as recorded " + where + " (" + HashText(entry.State) + ")",
                "other records (" + HashText(state) + ")");
    }
}

// Moves the machine's time forward without waiting. The pace is left alone, since recorded ticks
// and Sleep drive it.
void ReplayMachine::Idle(std::int64_t untilMicros, bool) {
    now_ = std::max(now_, untilMicros);
}

void ReplayMachine::Sleep(std::int64_t micros) {
    micros = std::max<std::int64_t>(micros, 0);
    now_ += micros;
    paceMicros_ += micros;
    if (display_ != nullptr) {
        Pace();
    }
}

bool ReplayMachine::OpenVideo(VideoMode, std::string&) {
    return true;
}

void ReplayMachine::Tone(int hz) {
    // Tones start only at 1x, while NoTone goes through at any speed.
    if (display_ != nullptr && speed_ == 1) {
        display_->Tone(hz);
    }
}

void ReplayMachine::NoTone() {
    if (display_ != nullptr) {
        display_->NoTone();
    }
}

// ---- watching ----

void ReplayMachine::Watch(Machine* display) {
    display_ = display;
    wallBase_ = Clock::now();
    paceBase_ = paceMicros_;
    // One interval back, so the first Pace shows the picture at once.
    lastShown_ = wallBase_ - ShowInterval;
}

// Holds the game until the wall clock catches up with the recorded pace; needs a display.
void ReplayMachine::Pace() {
    for (;;) {
        const auto now = Clock::now();
        if (now - lastShown_ >= ShowInterval) {
            Show();
            TakeViewerKeys();
        }
        if (speed_ == 0) {
            return;
        }
        // At 4x, a pace 400,000 microseconds past its base is due 100 ms after wallBase_.
        const auto target =
            wallBase_ + std::chrono::microseconds((paceMicros_ - paceBase_) / speed_);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(target - now);
        if (wait.count() <= 0) {
            return;
        }
        // Short waits of at most 15 ms keep the picture and the viewer's keys served during a long
        // pause.
        display_->Delay(static_cast<int>(std::min<std::int64_t>(wait.count(), 15)));
    }
}

// Brings the display in line with the replay's own screen, sending only what differs. The mode
// goes first, because the frame is copied only between equal sizes.
void ReplayMachine::Show() {
    Machine& d = *display_;
    lastShown_ = Clock::now();
    if (d.CurrentVideoMode() != CurrentVideoMode() && !d.SetVideoMode(CurrentVideoMode())) {
        return;
    }
    const std::size_t size =
        static_cast<std::size_t>(FrameWidth()) * static_cast<std::size_t>(FrameHeight());
    if (size > 0 && d.FrameWidth() == FrameWidth() && d.FrameHeight() == FrameHeight() &&
        std::memcmp(d.FrameBuffer(), FrameBuffer(), size) != 0) {
        std::memcpy(d.FrameBuffer(), FrameBuffer(), size);
        d.MarkFrameChanged();
    }
    for (int i = 0; i < 16; ++i) {
        if (d.GetPaletteRegister(i) != GetPaletteRegister(i)) {
            d.SetPaletteRegister(i, GetPaletteRegister(i));
        }
    }
    for (int i = 0; i < 256; ++i) {
        const DacColour c = GetDacEntry(i);
        if (!(d.GetDacEntry(i) == c)) {
            d.SetDacEntry(i, c.R, c.G, c.B);
        }
    }
    if (MouseCursorVisible() != d.MouseCursorVisible()) {
        if (MouseCursorVisible()) {
            d.MouseShow();
        } else {
            d.MouseHide();
        }
    }
    // Compared with the position last sent, not with the display's own, so the pointer is moved
    // only when the recorded one moves.
    if (MouseX() != shownX_ || MouseY() != shownY_) {
        shownX_ = MouseX();
        shownY_ = MouseY();
        d.MouseMoveTo(shownX_, shownY_);
    }
}

// These keys are read from the display, so they steer the replay and never reach the game.
void ReplayMachine::TakeViewerKeys() {
    Machine& d = *display_;
    while (d.KeyPressed()) {
        const std::uint8_t key = d.ReadKey();
        if (key == 0) {
            // The second half has to be read away too, or the next round would take it for a key
            // of its own.
            d.ReadKey(); // an extended key: not ours
            continue;
        }
        if (key == 27) {
            d.NoTone();
            throw ReplayStopped("stopped at poll " + std::to_string(PollCount()));
        }
        if (key == ' ' || key == 13) {
            // Goes from 1 to 4 to 0 and back to 1. Both bases restart here so that the new speed
            // counts only from now: after 40 seconds at 1x, the old bases would put the 4x target
            // at 10 seconds, long past, and the replay would rush ahead.
            speed_ = speed_ == 1 ? 4 : speed_ == 4 ? 0 : 1;
            wallBase_ = Clock::now();
            paceBase_ = paceMicros_;
            // A tone still sounding is cut here, as Tone passes on no new ones at this speed.
            if (speed_ != 1) {
                d.NoTone();
            }
            d.ShowNote(speed_ == 0 ? "Replay: as fast as it goes"
                                   : "Replay " + std::to_string(speed_) + "x");
        }
    }
}
