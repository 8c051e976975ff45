// The journal of a session: what the machine was told from outside (inputs,
// the clock, programs' results), stamped with the poll at which each came, and
// a hash of the frame before each key read, so that a replay can tell where it
// parts from the recording. It knows polls and frames, nothing of the game.
//
// The file is text, a line each: a header ("vargolex-journal 1", the
// program's version, the seed, the data files' and saved games' hashes, the
// command line), "begin", then entries "<polls since the last entry>
// <call><what> <values>", the last one an end line.
#pragma once

#include "platform/machine.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct JournalFileRecord {
    std::string Name;
    std::uint64_t Hash = 0;
    bool operator==(const JournalFileRecord&) const = default;
};

struct JournalHeaderRecord {
    std::string Version;
    std::uint64_t Seed = 0;
    std::vector<JournalFileRecord> DataFiles;
    // The saved games in the save folder when the session began.
    std::vector<JournalFileRecord> SaveFiles;
    std::string CommandLine; // for the reader; a replay does not use it
};

struct JournalEntryRecord {
    enum class Type : std::uint8_t { Input, Clock, Checkpoint, Program, Exit, Terminate };
    std::uint64_t Poll = 0;
    PollCall Call = PollCall::None;
    Type Kind = Type::Input;
    MachineInputRecord Input; // Input
    std::uint32_t Tick = 0;   // Clock
    int Code = 0;             // Program, Exit: the exit code
    std::uint64_t Hash = 0;   // Checkpoint, Exit, Terminate: the frame's hash
    std::uint64_t State = 0;  // the same: the program's state (see SetStateHash)
    bool operator==(const JournalEntryRecord&) const = default;
};

struct JournalRecord {
    JournalHeaderRecord Header;
    std::vector<JournalEntryRecord> Entries;
    // The last entry is an end (Exit or Terminate); false for a journal cut off.
    bool Ended() const;
};

// 64-bit FNV-1a, continued from hash.
std::uint64_t HashBytes(std::span<const std::uint8_t> bytes,
                        std::uint64_t hash = 0xcbf29ce484222325ULL);
// A hash as the journal writes it: 16 hex digits.
std::string HashText(std::uint64_t hash);
// The file's hash; 0 when it cannot be read.
std::uint64_t HashFile(const std::filesystem::path& file);
// The frame as the player sees it: the mode, every pixel, the palette.
std::uint64_t FrameHash(const Machine& machine);

// What the call or entry is, in words ("a MouseStatus call", "a mouse move to
// 100,200"), for the replay's messages.
std::string DescribeCall(PollCall call);
std::string DescribeEntry(const JournalEntryRecord& entry);

// The journal as text, and back. Parse gives false with the line and the
// fault in error; a last line without its line break (a journal cut off in
// mid-write) is left out.
// Each entry line is written relative to where the ones before left off:
// the poll, the clock, the mouse.
struct JournalPlaceRecord {
    std::uint64_t Poll = 0;
    std::uint32_t Tick = 0;
    int MouseX = 0;
    int MouseY = 0;
};
std::string FormatJournalHeader(const JournalHeaderRecord& header);
// The entry's line; place moves on past it.
std::string FormatJournalEntry(const JournalEntryRecord& entry, JournalPlaceRecord& place);
bool ParseJournal(std::string_view text, JournalRecord& journal, std::string& error);
bool ReadJournal(const std::filesystem::path& file, JournalRecord& journal, std::string& error);

// Why a replay of the journal here would not follow it: another version,
// other data files, other saved games at the start (empty: none).
std::string JournalMismatch(const JournalHeaderRecord& recorded, const JournalHeaderRecord& here);

// The hash of what the program keeps beyond the screen (the game's records),
// taken with the frame's at each check: a change no frame shows is caught at
// the next key read too. Without one, 0.
using StateHashFunction = std::function<std::uint64_t()>;

// Writes the journal of a machine's session as it goes, flushed at each key,
// so that a crash leaves a journal up to the crash; gzip-compressed when the
// file's name ends in ".gz" (ReadJournal reads either). Install it with
// Machine::SetWatcher.
class JournalRecorder : public MachineWatcher {
  public:
    JournalRecorder() = default;
    JournalRecorder(const JournalRecorder&) = delete;
    JournalRecorder& operator=(const JournalRecorder&) = delete;
    ~JournalRecorder() override;

    // Writes the header into a new file (or into text, for tests).
    bool Start(const std::filesystem::path& file, const JournalHeaderRecord& header,
               std::string& error);
    void StartInText(const JournalHeaderRecord& header, std::string& text);
    // The end line: the program ended with code (terminated: from outside, a
    // signal or the window closed) at the machine's last poll. Closes the file.
    void End(Machine* machine, int code, bool terminated);
    bool Ended() const { return ended_; }
    void SetStateHash(StateHashFunction hash) { stateHash_ = std::move(hash); }

    void PollBegins(Machine& machine) override;
    void InputFed(Machine& machine, const MachineInputRecord& input) override;
    std::uint32_t ClockRead(Machine& machine, std::uint32_t tick) override;
    void KeyReading(Machine& machine) override;
    void ProgramRan(Machine& machine, int code) override;

  private:
    void Write(const JournalEntryRecord& entry, bool flush);
    bool Put(const std::string& text, bool flush);
    void Close();
    void NoteClock(Machine& machine, std::uint32_t tick);
    void WriteInput(Machine& machine, const MachineInputRecord& input);

    std::FILE* file_ = nullptr;
    void* gz_ = nullptr;
    std::string* text_ = nullptr;
    JournalPlaceRecord place_;
    bool ended_ = false;
    // Inputs fed after their poll's answer: they count from the next poll.
    std::vector<MachineInputRecord> early_;
    StateHashFunction stateHash_;
};
