// The replay machine: plays a session's journal back to the game. The inputs
// come at the polls they were recorded at, the clock reads what it read then,
// delays and waits return at once, and programs are not run (their recorded
// results are given). The first place where the game parts from the journal
// stops the replay with ReplayDivergence: the poll, what the journal expected
// and what came. Headless by default; Watch shows it in a window.
#pragma once

#include "platform/journal.h"
#include "platform/machine.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

class ReplayDivergence : public std::runtime_error {
  public:
    ReplayDivergence(std::uint64_t poll, const std::string& what);
    std::uint64_t Poll() const { return poll_; }

  private:
    std::uint64_t poll_;
};

// A watched replay stopped by its viewer (Esc, the window closed).
class ReplayStopped : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ReplayMachine : public Machine, private MachineWatcher {
  public:
    explicit ReplayMachine(JournalRecord journal);

    // Shows the replay on the display (a window) at the recorded pace: Space
    // or Enter goes from 1x to 4x to as fast as it goes and back, Esc stops
    // it (ReplayStopped). The display is not owned.
    void Watch(Machine* display);
    // Where the journal ends from outside (the window closed, a signal): the
    // program's own exit path, as the backend would take it.
    void SetOnTerminate(std::function<void()> terminate) { onTerminate_ = std::move(terminate); }
    // The program ends with the code: throws ReplayDivergence unless this is
    // the journal's end, at its poll, with its code and its frame.
    void Finish(int code);
    int CheckpointsPassed() const { return checkpoints_; }
    // Checks the program's state at each key read too (see JournalRecorder).
    void SetStateHash(StateHashFunction hash) { stateHash_ = std::move(hash); }

    void Tone(int hz) override;
    void NoTone() override;
    int RunAndWait(const std::filesystem::path& program, const std::string& argument,
                   const std::vector<std::string>& options) override;

  protected:
    std::int64_t NowMicros() override { return now_; }
    void Pump() override {}
    void Idle(std::int64_t untilMicros, bool waiting) override;
    void WaitForInput() override;
    void Sleep(std::int64_t micros) override;
    bool OpenVideo(VideoMode mode, std::string& error) override;

  private:
    void PollBegins(Machine& machine) override;
    void InputFed(Machine&, const MachineInputRecord&) override {}
    std::uint32_t ClockRead(Machine& machine, std::uint32_t tick) override;
    void KeyReading(Machine& machine) override;
    void ProgramRan(Machine&, int) override {}

    [[noreturn]] void Diverge(const std::string& expected, const std::string& came);
    // What the journal holds next, in words.
    std::string NextInJournal() const;
    std::string CutOff() const;
    void Pace();
    void Show();
    void TakeViewerKeys();
    void CheckState(const JournalEntryRecord& entry, const std::string& where);

    JournalRecord journal_;
    std::size_t next_ = 0;
    std::uint32_t tick_ = 0;
    std::int64_t now_ = 0;
    const JournalEntryRecord* checkpoint_ = nullptr;
    const JournalEntryRecord* program_ = nullptr;
    int checkpoints_ = 0;
    std::function<void()> onTerminate_;
    StateHashFunction stateHash_;

    // Watching: the display, the speed, the pace.
    Machine* display_ = nullptr;
    int speed_ = 1; // 1, 4, or 0: as fast as it goes
    std::int64_t paceMicros_ = 0;
    std::int64_t paceBase_ = 0;
    std::chrono::steady_clock::time_point wallBase_;
    std::chrono::steady_clock::time_point lastShown_;
    int shownX_ = -1;
    int shownY_ = -1;
};
