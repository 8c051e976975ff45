// The headless machine for tests and tools: a virtual clock (delays and waits
// cost no real time), scripted input, a log of speaker tones and of programs
// run, and the screen readable as pixels or a PNG file.
//
// Scripted input arrives while the game waits: when the game polls and finds
// nothing new several times in a row, the next scripted event is delivered
// (after its gap on the virtual clock). A loop that reads the mouse or the
// clock waits at once; one on the keyboard alone (a computation checking for
// a key) only after 50 ms of virtual time. A wait that can never end because the
// script is empty throws ScriptExhausted, which fails the test with its
// message instead of hanging.
#pragma once

#include "platform/machine.h"
#include "platform/screenshot.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ScriptExhausted : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A scripted close where the program would end at once.
class WindowClosedEnd : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ToneRecord {
    std::int64_t Micros; // virtual time of the change
    int Hz;              // 0: silence
};

struct ProgramRunRecord {
    std::filesystem::path Program;
    std::string Argument;
    std::vector<std::string> Options;
};

class HeadlessMachine : public Machine {
  public:
    HeadlessMachine();

    // ---- the input script (each call appends; they chain) ----
    // A gap of virtual time before the next event.
    HeadlessMachine& Wait(int ms);
    HeadlessMachine& Key(std::uint8_t ascii);
    // Each character of the text as a key.
    HeadlessMachine& Keys(std::string_view text);
    HeadlessMachine& ExtendedKey(std::uint8_t scan);
    HeadlessMachine& MouseMove(int x, int y);
    HeadlessMachine& MousePress(int buttons = MouseLeftButton);
    HeadlessMachine& MouseRelease(int buttons = MouseLeftButton);
    // Move there, press, release.
    HeadlessMachine& Click(int x, int y, int buttons = MouseLeftButton);
    // The window's close button, as the SDL machine takes it: the game's Esc
    // (and a close request) while SetCloseAsEscape holds, else a
    // WindowClosedEnd thrown from the wait.
    HeadlessMachine& CloseWindow();
    std::size_t ScriptLeft() const { return script_.size(); }
    // Virtual time the game may spend waiting with an empty script before
    // ScriptExhausted is thrown (default two minutes; 0: never).
    void SetIdleLimit(int ms) { idleLimitMicros_ = std::int64_t{ms} * 1000; }

    // ---- what the game did ----
    std::int64_t VirtualMicros() const { return now_; }
    const std::vector<ToneRecord>& ToneLog() const { return tones_; }
    void ClearToneLog() { tones_.clear(); }
    int CurrentTone() const { return currentTone_; }
    const std::vector<ProgramRunRecord>& ProgramRuns() const { return runs_; }
    // Every note the game showed (ShowNote), in order.
    const std::vector<std::string>& Notes() const { return notes_; }
    void SetProgramResult(int code) { programResult_ = code; }
    // Every curtain and info box shown (not their taking down), in order,
    // and the number of times the bell rang.
    const std::vector<OverlayLines>& Curtains() const { return curtains_; }
    const std::vector<OverlayLines>& InfoBoxes() const { return infoBoxes_; }
    int Bells() const { return bells_; }
    // A speaker that cannot sound, and why (empty: it can).
    void SetSpeakerProblem(std::string problem) { speakerProblem_ = std::move(problem); }
    std::string SpeakerProblem() const override { return speakerProblem_; }
    // Pixel index at (x, y) of the screen (0 outside it).
    int Pixel(int x, int y) const;
    bool SaveScreenPng(const std::filesystem::path& file, std::string& error) const;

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
    void NoteShown(const std::string& text) override { notes_.push_back(text); }
    void OverlayChanged(OverlayKind kind) override;

  private:
    enum class EventKind { Key, MouseMove, MousePress, MouseRelease, Close };
    struct ScriptEvent {
        EventKind Kind;
        int A = 0; // ascii, x or buttons
        int B = 0; // scan code or y
        std::int64_t GapMicros = 0;
    };
    HeadlessMachine& Add(ScriptEvent event);
    void DeliverNext();

    std::deque<ScriptEvent> script_;
    std::int64_t pendingGap_ = 0;
    std::int64_t now_ = 0;
    std::int64_t lastDelivery_ = 0;
    std::int64_t idleWithoutScript_ = 0;
    std::int64_t idleLimitMicros_ = 120'000'000;
    std::vector<ToneRecord> tones_;
    int currentTone_ = 0;
    std::vector<ProgramRunRecord> runs_;
    int programResult_ = 0;
    std::vector<std::string> notes_;
    std::vector<OverlayLines> curtains_;
    std::vector<OverlayLines> infoBoxes_;
    int bells_ = 0;
    std::string speakerProblem_;
};
