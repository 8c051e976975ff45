// The session journal: a little session recorded on the headless machine
// plays back to its end; each fault of a table stops the replay at the poll
// where the game parts from the journal, with what was expected and what came.
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/journal.h"
#include "platform/replay.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A session in the game's manner: a picture drawn from the seed, a wait of
// three ticks, a click waited for and marked, then two keys, each shown.
void LittleSession(std::uint64_t seed) {
    // The session reaches its machine through CurrentMachine, so the same calls run once on the
    // recording HeadlessMachine and again on a ReplayMachine. The order and number of polling
    // calls here is what a journal is matched against; adding or removing one shifts the polls
    // after it.
    Machine& m = CurrentMachine();
    SetGraphMode(VideoMode::Ega640x480);
    // The background colour is the seed modulo 16, so seed 7 fills with 7 and seed 8 with 8. That
    // makes a changed seed visible in the frame, though no call of the session depends on it.
    std::memset(m.FrameBuffer(), static_cast<int>(seed % 16), 640 * 480);
    const std::uint32_t start = TickCount();
    while (TickCount() < start + 3) {
    }
    int x = 0;
    int y = 0;
    int buttons = 0;
    do {
        m.MouseStatus(x, y, buttons);
    } while (buttons == 0);
    // One byte per pixel, 640 to a row: the click at (100, 120) lights index 120 * 640 + 100 =
    // 76900. The picture thus depends on where the click came, which the moved-click fault relies
    // on.
    m.FrameBuffer()[y * 640 + x] = 15;
    do {
        // Waits for the button's release too, so the click is over before the keyboard is polled.
        m.MouseStatus(x, y, buttons);
    } while (buttons != 0);
    while (!KeyPressed()) {
    }
    // The key code is the pixel's index: 'a' is 97, in the top row. ReadKey runs before the pixel
    // is stored, so the frame checked in that call does not yet show this key.
    m.FrameBuffer()[ReadKey()] = 14;
    // There is no KeyPressed loop before this read, so 'b' has to arrive within ReadKey itself,
    // unlike 'a', which KeyPressed reports first.
    m.FrameBuffer()[ReadKey()] = 13;
}

JournalHeaderRecord TestHeader() {
    JournalHeaderRecord header;
    header.Version = "vargolex test";
    header.Seed = 7;
    header.DataFiles = {{"VARGOLEX.PAL", 0x1234}};
    return header;
}

std::string RecordLittleSession() {
    HeadlessMachine machine;
    // The waits are in milliseconds of the virtual clock. They leave the session's tick loop and
    // its polls running before each input comes.
    machine.Wait(300).Click(100, 120).Wait(100).Key('a').Wait(100).Key('b');
    JournalRecorder recorder;
    std::string text;
    recorder.StartInText(TestHeader(), text);
    // The watcher is attached before the session starts, so the recorder sees it from its first
    // poll.
    machine.SetWatcher(&recorder);
    SetMachine(&machine);
    LittleSession(TestHeader().Seed);
    // End writes the closing line, with exit code 0, and must come before text is returned.
    // Without that line the journal counts as cut off.
    recorder.End(&machine, 0, false);
    // The machine is local to this function, so the global pointer is cleared before it goes out
    // of scope.
    SetMachine(nullptr);
    return text;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

JournalRecord Parsed(const std::string& text) {
    JournalRecord journal;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. After a failure the caller gets whatever was parsed.
    EXPECT_TRUE(ParseJournal(text, journal, error)) << error;
    return journal;
}

// The replay's divergence, or nullopt when it ran to its end.
std::optional<ReplayDivergence> Replay(const std::string& text, std::uint64_t seedChange = 0) {
    JournalRecord journal = Parsed(text);
    // The seed is read before the journal is moved into the replay. A non-zero seedChange plays a
    // game that differs from the recorded one while the journal stays the same.
    const std::uint64_t seed = journal.Header.Seed + seedChange;
    ReplayMachine replay(std::move(journal));
    SetMachine(&replay);
    std::optional<ReplayDivergence> divergence;
    try {
        LittleSession(seed);
        replay.Finish(0);
        // One checkpoint for each of the session's two ReadKey calls. A divergence leaves the try
        // block earlier, so this count is tested only for a replay that reaches its end.
        EXPECT_EQ(replay.CheckpointsPassed(), 2);
    } catch (const ReplayDivergence& d) {
        divergence = d;
    }
    // Reached with or without a divergence, since the catch above ends normally; the global
    // pointer must not outlive the local replay.
    SetMachine(nullptr);
    return divergence;
}

// The index of the first entry line the test holds.
std::size_t LineOf(const std::vector<std::string>& lines,
                   const std::function<bool(const std::string&)>& test) {
    bool entries = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (entries && test(lines[i])) {
            return i;
        }
        // The flag is set after the test, so neither the header nor the "begin" line itself can
        // match.
        entries = entries || lines[i] == "begin";
    }
    ADD_FAILURE() << "no such line";
    return 0;
}

bool Has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

// The delta of polls at the start of an entry line, changed by step.
void ShiftPoll(std::string& line, int step) {
    const std::size_t space = line.find(' ');
    // For example, "5 Kk 97 0" with step 1 becomes "6 Kk 97 0". Since the number is a delta, every
    // later entry moves along unless the next line is shifted back.
    line = std::to_string(std::stoll(line.substr(0, space)) + step) + line.substr(space);
}

const JournalEntryRecord& EntryAt(const JournalRecord& journal,
                                  const std::function<bool(const JournalEntryRecord&)>& test,
                                  int skip = 0) {
    for (const JournalEntryRecord& e : journal.Entries) {
        // skip goes down only on a match, as && stops at a failed test: skip 0 gives the first
        // match, 1 the second. The result refers into the journal, which must outlive it.
        if (test(e) && skip-- == 0) {
            return e;
        }
    }
    ADD_FAILURE() << "no such entry";
    return journal.Entries.front();
}

bool IsCheckpoint(const JournalEntryRecord& e) {
    return e.Kind == JournalEntryRecord::Type::Checkpoint;
}
bool IsClock(const JournalEntryRecord& e) {
    return e.Kind == JournalEntryRecord::Type::Clock;
}
bool IsKey(const JournalEntryRecord& e, int ascii) {
    return e.Kind == JournalEntryRecord::Type::Input &&
           e.Input.Kind == MachineInputRecord::Type::Key && e.Input.A == ascii;
}

TEST(JournalTest, ARecordedSessionReadsBackAndReplaysToItsEnd) {
    const std::string text = RecordLittleSession();
    const JournalRecord journal = Parsed(text);
    EXPECT_EQ(journal.Header.Version, "vargolex test");
    EXPECT_EQ(journal.Header.Seed, 7u);
    EXPECT_EQ(journal.Header.DataFiles, TestHeader().DataFiles);
    ASSERT_TRUE(journal.Ended());
    EXPECT_EQ(journal.Entries.back().Kind, JournalEntryRecord::Type::Exit);

    // Written again, entry by entry, it is the same text.
    std::string again = FormatJournalHeader(journal.Header);
    // Lines hold poll deltas while entries hold absolute polls, so one place is carried through
    // all entries in order. A fresh one for each entry would give other numbers.
    JournalPlaceRecord place;
    for (const JournalEntryRecord& e : journal.Entries) {
        again += FormatJournalEntry(e, place);
    }
    EXPECT_EQ(again, text);

    // The key arrives in the KeyPressed that reports it, and ReadKey's check
    // comes in the poll after.
    const JournalEntryRecord& key = EntryAt(journal, [](auto& e) { return IsKey(e, 'a'); });
    EXPECT_EQ(key.Call, PollCall::KeyPressed);
    EXPECT_EQ(EntryAt(journal, IsCheckpoint).Poll, key.Poll + 1);

    const std::optional<ReplayDivergence> divergence = Replay(text);
    // The message is built only when the expectation fails, so an empty divergence is never
    // dereferenced here.
    EXPECT_FALSE(divergence) << divergence->what();
}

TEST(JournalTest, EachFaultStopsTheReplayAtItsPollWithWhatWasExpectedAndWhatCame) {
    const std::string text = RecordLittleSession();
    const JournalRecord journal = Parsed(text);
    // These polls come from the unchanged journal and serve as the expected places of the faults
    // below.
    const JournalEntryRecord& keyA = EntryAt(journal, [](auto& e) { return IsKey(e, 'a'); });
    const JournalEntryRecord& keyB = EntryAt(journal, [](auto& e) { return IsKey(e, 'b'); });
    const JournalEntryRecord& firstCheck = EntryAt(journal, IsCheckpoint);
    // The clock is written as a delta too. Appending "1" turns the first "t 1" into "t 11", so the
    // clock jumps to 11 and the three-tick loop ends at once. The session goes on to MouseStatus
    // while the journal still expects the TickCount that brings 11 + 1 = 12.
    const JournalEntryRecord& secondClock = EntryAt(journal, IsClock, 1);

    struct Fault {
        const char* Name;
        std::function<void(std::vector<std::string>&)> Change;
        std::uint64_t SeedChange;
        std::uint64_t Poll;
        std::string Message;
    };
    auto nothing = [](std::vector<std::string>&) {};
    const std::vector<Fault> faults = {
        {"another seed", nothing, 1, firstCheck.Poll,
         "expected the frame recorded before this key read"},
        {"a moved click",
         [](auto& lines) {
             // The mark moves from index 76900 to 77100. The calls stay the same, so the
             // difference shows only at the first frame check.
             std::string& line = lines[LineOf(lines, [](auto& l) { return Has(l, "m 100 120"); })];
             line.replace(line.find("m 100 120"), 9, "m 300 120");
         },
         0, firstCheck.Poll, "expected the frame recorded before this key read"},
        {"a key a poll late",
         [](auto& lines) {
             // The key comes one poll later and the next entry's delta shrinks by one, so that
             // entry keeps its poll. KeyPressed then finds nothing at the old poll and is called
             // again where the journal has the ReadKey.
             const std::size_t i = LineOf(lines, [](auto& l) { return Has(l, "k 97 0"); });
             ShiftPoll(lines[i], 1);
             ShiftPoll(lines[i + 1], -1);
         },
         0, keyA.Poll + 1, "expected a ReadKey call (a key read in it), came a KeyPressed call"},
        {"a clock value changed",
         [](auto& lines) { lines[LineOf(lines, [](auto& l) { return Has(l, "t 1"); })] += "1"; }, 0,
         secondClock.Poll, "expected a TickCount call (the clock at 12 in it), came a MouseStatus"},
        {"a key read with none waiting",
         [](auto& lines) {
             // Without this line nothing is waiting when the session makes its second ReadKey, at
             // the poll where 'b' had arrived.
             const std::size_t i = LineOf(lines, [](auto& l) { return Has(l, "k 98 0"); });
             lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
         },
         0, keyB.Poll, "came a ReadKey with none waiting"},
        {"a cut journal",
         [](auto& lines) { lines.resize(LineOf(lines, [](auto& l) { return Has(l, "k 98 0"); })); },
         0, keyB.Poll, "cut off without its end line"},
    };
    for (const Fault& fault : faults) {
        // Each fault starts from a fresh split of the recorded text, so the changes do not add up.
        std::vector<std::string> lines = SplitLines(text);
        fault.Change(lines);
        const std::optional<ReplayDivergence> divergence = Replay(Joined(lines), fault.SeedChange);
        // Fatal, because the lines below dereference the divergence.
        ASSERT_TRUE(divergence) << fault.Name;
        EXPECT_EQ(divergence->Poll(), fault.Poll) << fault.Name << ": " << divergence->what();
        EXPECT_TRUE(Has(divergence->what(), fault.Message))
            << fault.Name << ": " << divergence->what();
        EXPECT_TRUE(Has(divergence->what(), "poll " + std::to_string(fault.Poll) + ": expected"))
            << fault.Name << ": " << divergence->what();
    }
}

TEST(JournalTest, AJournalOfAnotherBuildIsRefusedWithItsReason) {
    const JournalHeaderRecord here = TestHeader();
    struct Case {
        const char* Name;
        std::function<void(JournalHeaderRecord&)> Change;
        std::string Reason; // empty: it may be replayed
    };
    const std::vector<Case> cases = {
        {"the same", [](auto&) {}, ""},
        {"another seed and command line",
         [](auto& h) {
             // A replay takes its seed from the journal, as the Replay helper does, so a different
             // one here is no reason to refuse.
             h.Seed = 99;
             h.CommandLine = "--scale 2";
         },
         ""},
        {"another version", [](auto& h) { h.Version = "vargolex 9.9.9"; },
         "it was recorded by vargolex 9.9.9, and this is vargolex test"},
        {"another palette", [](auto& h) { h.DataFiles[0].Hash = 1; },
         "it was recorded with another VARGOLEX.PAL than the one found here"},
        {"saved games at the start",
         [](auto& h) {
             // The header of this build lists no saved games, so a single one in the recorded
             // header is enough for a mismatch.
             h.SaveFiles = {{"VARGOLEX.SV3", 5}};
         },
         "it began with the saved games VARGOLEX.SV3, and the save folder here does not hold "
         "the same files"},
    };
    for (const Case& c : cases) {
        JournalHeaderRecord recorded = here;
        c.Change(recorded);
        // The recorded header goes first and the present one second; the reasons name them in
        // those roles.
        EXPECT_EQ(JournalMismatch(recorded, here), c.Reason) << c.Name;
    }
}

TEST(JournalTest, ADamagedJournalIsRefusedNamingItsLine) {
    const std::string header = FormatJournalHeader(TestHeader());
    struct Case {
        std::string Text;
        std::string Error;
    };
    const std::vector<Case> cases = {
        {"", "the journal is empty"},
        {"hello\n", "line 1: this is no journal of a session"},
        {"vargolex-journal 1\nseed 1\nbegin\n", "line 3: the header has no version or no seed"},
        {"vargolex-journal 1\nversion v\nseed x\n", "line 3: the seed is not a number"},
        {header + "1 Mm 3\n", "line 7: 'Mm' takes 2 values"},
        {header + "1 Zm 3 4\n", "line 7: an unknown call 'Z'"},
        {header + "-1 Mm 3 4\n", "line 7: not an entry"},
        {header + "1 Kk 300 0\n", "line 7: the value \"300\" is not a number from 0 to 255"},
        {header + "1 Rc 12 0000000000000000\n", "line 7: the hash \"12\" is not 16 hex digits"},
        {header + "1 Kx 0 0000000000000000 0000000000000000\n2 Kk 1 0\n",
         "line 8: an entry after the end line"},
        {"vargolex-journal 1\nversion v\nseed 1\n", "the journal's header has no end"},
    };
    for (const Case& c : cases) {
        JournalRecord journal;
        std::string error;
        EXPECT_FALSE(ParseJournal(c.Text, journal, error)) << c.Text;
        // Only the start of the message is compared, so an error may carry further detail after
        // the expected text.
        EXPECT_EQ(error.substr(0, c.Error.size()), c.Error) << c.Text;
    }
    // A last line cut in mid-write is left out: the journal ends before it.
    JournalRecord journal;
    std::string error;
    // The second entry lacks a value and its newline. The same shortage in a finished line, "1 Mm
    // 3" above, is an error; here the entry is dropped and the parse succeeds.
    ASSERT_TRUE(ParseJournal(header + "1 Mm 3 4\n2 Mm 5", journal, error)) << error;
    ASSERT_EQ(journal.Entries.size(), 1u);
    EXPECT_FALSE(journal.Ended());
}

} // namespace

namespace {

// The close button, where it is the game's Esc, is one input of the journal:
// the replay gives the Esc and the close request together, at the same poll.
TEST(JournalCloseTest, AWindowCloseReplaysAsTheEscAndTheRequestItWas) {
    auto session = [] {
        // Set within the session because the recording and the replay each run on a machine of
        // their own.
        CurrentMachine().SetCloseAsEscape(true);
        SetGraphMode(VideoMode::Ega640x480);
        while (!KeyPressed()) {
        }
        // Braces evaluate from left to right, so the Esc is read before the close request is asked
        // for, in the recording and the replay alike.
        return std::pair{ReadKey(), CloseRequested()};
    };
    HeadlessMachine machine;
    machine.Wait(200).CloseWindow();
    JournalRecorder recorder;
    std::string text;
    recorder.StartInText(TestHeader(), text);
    machine.SetWatcher(&recorder);
    SetMachine(&machine);
    EXPECT_EQ(session(), std::pair(std::uint8_t{27}, true));
    recorder.End(&machine, 0, false);
    SetMachine(nullptr);
    // As many newlines as lines means that the last line is finished as well.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              static_cast<long>(SplitLines(text).size()));
    ASSERT_NE(text.find("e\n"), std::string::npos) << text;

    ReplayMachine replay(Parsed(text));
    SetMachine(&replay);
    EXPECT_EQ(session(), std::pair(std::uint8_t{27}, true));
    // The exit code 0 is the one given to the recorder's End.
    EXPECT_NO_THROW(replay.Finish(0));
    SetMachine(nullptr);
}

} // namespace
