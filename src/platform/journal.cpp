// The session journal: its text, its hashes, and the recorder.
#include "platform/journal.h"

#include <zlib.h>

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// FormatJournalHeader writes this as the first line and ParseJournal wants it back exactly, so
// changing the text or its number makes journals already written unreadable.
constexpr std::string_view Magic = "vargolex-journal 1";

// One row serves both directions: FormatJournalEntry writes the letter, ParseEntry turns it back
// into the call, and DescribeCall gives the words for messages.
struct CallName {
    PollCall Call;
    char Letter;
    const char* Words;
};
// The letters must differ from each other, because ParseEntry finds the call by its letter alone.
// They are part of the file format: a changed letter gives lines already written another meaning.
// A new PollCall needs a row here and a larger array size.
constexpr std::array<CallName, 9> CallNames = {{
    {PollCall::None, '-', "no call (before the first poll)"},
    {PollCall::KeyPressed, 'K', "a KeyPressed call"},
    {PollCall::ReadKey, 'R', "a ReadKey call"},
    {PollCall::MouseStatus, 'M', "a MouseStatus call"},
    {PollCall::TickCount, 'T', "a TickCount call"},
    {PollCall::Delay, 'D', "a Delay call"},
    {PollCall::WaitNextTick, 'W', "a WaitNextTick call"},
    {PollCall::Wheel, 'H', "a mouse wheel read"},
    {PollCall::RunProgram, 'P', "a program run"},
}};

char CallLetter(PollCall call) {
    for (const CallName& c : CallNames) {
        if (c.Call == call) {
            return c.Letter;
        }
    }
    // No row carries this letter, so ParseEntry refuses a line written with it.
    return '?';
}

} // namespace

// Fills the text from the right, four bits at a time, over a row of zeros. Leading zeros stay, so
// 255 gives 00000000000000ff; the parser counts on this and refuses a hash of another length.
std::string HashText(std::uint64_t value) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = Digits[value & 15];
        value >>= 4;
    }
    return text;
}

namespace {

// The words of one line, split at spaces.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the line and hold good as long as the text behind it does. What
    // must outlive the parse is copied into a std::string, as ParseFile does with the name.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ') {
            ++i;
        }
        // After trailing spaces the start is the end of the line, and no empty word is added.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// True when the whole word is one number that fits T: "12x", an empty word, a value too large and
// a minus sign for an unsigned T all give false. The value may have been set even then: "12x"
// leaves 12 in it.
template <typename T> bool Number(std::string_view word, T& value, int base = 10) {
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value, base);
    return ec == std::errc{} && ptr == end;
}

// The value of a header line "key value..." (the rest of the line).
std::string_view Rest(std::string_view line, std::string_view key) {
    // Skips the key and the one space after it, keeping further spaces as part of the value. A
    // line that is just the key, such as "command", gives an empty value instead of cutting past
    // the end.
    return line.size() > key.size() ? line.substr(key.size() + 1) : std::string_view{};
}

bool ParseFile(std::string_view line, std::string_view key, JournalFileRecord& file) {
    const std::vector<std::string_view> words = Words(line);
    // The length is checked apart from the number, since a shorter run of hex digits would also
    // parse as one.
    if (words.size() != 3 || words[0] != key || words[2].size() != 16) {
        return false;
    }
    file.Name = std::string(words[1]);
    return Number(words[2], file.Hash, 16);
}

// Reads one entry line and moves place past it, the reverse of FormatJournalEntry. Polls, clock
// steps and short mouse steps are relative, so lines must be given in file order with the same
// place. On failure place may already have moved; ParseJournal gives up at the first fault, so it
// is not used again.
bool ParseEntry(std::string_view line, JournalPlaceRecord& place, JournalEntryRecord& entry,
                std::string& fault) {
    std::uint64_t& poll = place.Poll;
    std::uint32_t& tick = place.Tick;
    const std::vector<std::string_view> w = Words(line);
    std::uint64_t delta = 0;
    if (w.size() < 2 || !Number(w[0], delta) || w[1].size() != 2) {
        fault = "not an entry (polls, call and kind, values)";
        return false;
    }
    // Tested before adding, because the unsigned sum would wrap round unnoticed: with 5 left below
    // the maximum, a step of 6 is refused.
    if (delta > std::numeric_limits<std::uint64_t>::max() - poll) {
        fault = "the poll count overflows";
        return false;
    }
    poll += delta;
    // Clears what the caller's entry held. The kind is Input from here on, which is why the input
    // cases below set just the kind of the input and the others set entry.Kind.
    entry = JournalEntryRecord{};
    entry.Poll = poll;
    bool known = false;
    for (const CallName& c : CallNames) {
        if (c.Letter == w[1][0]) {
            entry.Call = c.Call;
            known = true;
        }
    }
    if (!known) {
        fault = "an unknown call '" + std::string(1, w[1][0]) + "'";
        return false;
    }
    // The first two words are the poll step and the letter pair, so n values make n + 2 words.
    // Each case calls this before number or hash, which index the words without a check of their
    // own; the order in the && chains matters.
    auto count = [&](std::size_t n) {
        if (w.size() != n + 2) {
            fault = "'" + std::string(w[1]) + "' takes " + std::to_string(n) + " value" +
                    (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    auto number = [&](std::size_t i, int& value, int low, int high) {
        if (!Number(w[i], value) || value < low || value > high) {
            fault = "the value \"" + std::string(w[i]) + "\" is not a number from " +
                    std::to_string(low) + " to " + std::to_string(high);
            return false;
        }
        return true;
    };
    auto hash = [&](std::size_t i, std::uint64_t& value) {
        if (w[i].size() != 16 || !Number(w[i], value, 16)) {
            fault = "the hash \"" + std::string(w[i]) + "\" is not 16 hex digits";
            return false;
        }
        return true;
    };
    using Input = MachineInputRecord::Type;
    // The second letter of the pair tells what the entry is, the first having named the call. In
    // "5 Mr 3 -2", M is the MouseStatus call and r a relative mouse move.
    switch (w[1][1]) {
    case 'k':
        entry.Input.Kind = Input::Key;
        return count(2) && number(2, entry.Input.A, 0, 255) && number(3, entry.Input.B, 0, 255);
    case 'm':
    case 'r': {
        entry.Input.Kind = Input::MouseMove;
        if (!count(2) || !number(2, entry.Input.A, -100000, 100000) ||
            !number(3, entry.Input.B, -100000, 100000)) {
            return false;
        }
        // With the mouse last at 300,200, the values -5 and 3 give 295,203. The entry ends up with
        // the absolute place, as for m, so what reads the entries need not know which form was in
        // the file.
        if (w[1][1] == 'r') {
            entry.Input.A += place.MouseX;
            entry.Input.B += place.MouseY;
        }
        // Kept after both forms, since a later r line counts from the last move however that was
        // written.
        place.MouseX = entry.Input.A;
        place.MouseY = entry.Input.B;
        return true;
    }
    case 'b':
        entry.Input.Kind = Input::MouseButtons;
        return count(1) && number(2, entry.Input.A, 0, 7);
    case 'w':
        entry.Input.Kind = Input::Wheel;
        return count(1) && number(2, entry.Input.A, -10000, 10000);
    case 'e':
        entry.Input.Kind = Input::Close;
        return count(0);
    case 't': {
        entry.Kind = JournalEntryRecord::Type::Clock;
        int step = 0;
        if (!count(1) || !number(2, step, -1'000'000'000, 1'000'000'000)) {
            return false;
        }
        // Unsigned addition wraps, so a step of -2 takes 50 back to 48, and a clock running past
        // its 32 bits is followed too: 4294967290 and a step of 10 give 4.
        tick = static_cast<std::uint32_t>(tick + static_cast<std::uint32_t>(step));
        entry.Tick = tick;
        return true;
    }
    case 'c':
        entry.Kind = JournalEntryRecord::Type::Checkpoint;
        return count(2) && hash(2, entry.Hash) && hash(3, entry.State);
    case 'p':
        entry.Kind = JournalEntryRecord::Type::Program;
        return count(1) && number(2, entry.Code, -1, 255);
    case 'x':
    case 'q':
        entry.Kind =
            w[1][1] == 'x' ? JournalEntryRecord::Type::Exit : JournalEntryRecord::Type::Terminate;
        // Exit code, frame hash, state hash: the order in which FormatJournalEntry writes them,
        // the same for both ends.
        return count(3) && number(2, entry.Code, 0, 255) && hash(3, entry.Hash) &&
               hash(4, entry.State);
    default:
        fault = "an unknown entry '" + std::string(1, w[1][1]) + "'";
        return false;
    }
}

} // namespace

bool JournalRecord::Ended() const {
    // The test for an empty list must come first, as back() on an empty vector is undefined.
    return !Entries.empty() && (Entries.back().Kind == JournalEntryRecord::Type::Exit ||
                                Entries.back().Kind == JournalEntryRecord::Type::Terminate);
}

// The product wraps at 64 bits, as FNV-1a intends. Passing an earlier result as hash gives the
// same value as hashing both pieces in one run, and an empty span gives hash back unchanged.
std::uint64_t HashBytes(std::span<const std::uint8_t> bytes, std::uint64_t hash) {
    for (const std::uint8_t b : bytes) {
        hash = (hash ^ b) * 0x100000001b3ULL;
    }
    return hash;
}

std::uint64_t HashFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // An empty file is told apart from this: it hashes to the starting value of HashBytes,
        // which is not 0.
        return 0;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    return HashBytes(bytes);
}

std::uint64_t FrameHash(const Machine& machine) {
    const int w = machine.FrameWidth();
    const int h = machine.FrameHeight();
    // The mode, 16 palette registers and 256 colours of three bytes make 785 bytes ahead of the
    // pixels. Colours count even where no pixel uses them, so a palette change alone alters the
    // hash. Another order or content here would make the hashes in existing journals disagree with
    // new ones.
    std::vector<std::uint8_t> head = {static_cast<std::uint8_t>(machine.CurrentVideoMode())};
    for (int i = 0; i < 16; ++i) {
        head.push_back(static_cast<std::uint8_t>(machine.GetPaletteRegister(i)));
    }
    for (int i = 0; i < 256; ++i) {
        const DacColour c = machine.GetDacEntry(i);
        head.insert(head.end(), {c.R, c.G, c.B});
    }
    const std::uint64_t hash = HashBytes(head);
    // Goes on from the head's hash, so the pixels need not be copied behind it. The frame buffer
    // is read as one byte a pixel, rows without gaps. Each side is widened before the product.
    return HashBytes(
        {machine.FrameBuffer(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h)}, hash);
}

std::string DescribeCall(PollCall call) {
    for (const CallName& c : CallNames) {
        if (c.Call == call) {
            return c.Words;
        }
    }
    return "an unknown call";
}

std::string DescribeEntry(const JournalEntryRecord& entry) {
    using Input = MachineInputRecord::Type;
    const MachineInputRecord& in = entry.Input;
    switch (entry.Kind) {
    case JournalEntryRecord::Type::Input:
        switch (in.Kind) {
        case Input::Key:
            // A key with A at 0 is named by B, its scan code. Otherwise the character is added
            // where it can be seen, from 33 to 126: 65 gives "the key 65 'A'", while 13 and the
            // space at 32 give the number alone.
            return in.A == 0 ? "the extended key " + std::to_string(in.B)
                             : "the key " + std::to_string(in.A) +
                                   (in.A > 32 && in.A < 127
                                        ? " '" + std::string(1, static_cast<char>(in.A)) + "'"
                                        : std::string{});
        case Input::MouseMove:
            return "a mouse move to " + std::to_string(in.A) + "," + std::to_string(in.B);
        case Input::MouseButtons:
            return "the mouse buttons " + std::to_string(in.A);
        case Input::Wheel:
            return "the wheel turned " + std::to_string(in.A);
        case Input::Close:
            return "the window's close button";
        }
        break;
    case JournalEntryRecord::Type::Clock:
        return "the clock at " + std::to_string(entry.Tick);
    case JournalEntryRecord::Type::Checkpoint:
        return "a key read";
    case JournalEntryRecord::Type::Program:
        return "a program's result " + std::to_string(entry.Code);
    case JournalEntryRecord::Type::Exit:
        return "the program's end (exit code " + std::to_string(entry.Code) + ")";
    case JournalEntryRecord::Type::Terminate:
        return "the program ended from outside";
    }
    return "an entry";
}

std::string FormatJournalHeader(const JournalHeaderRecord& header) {
    std::string text = std::string(Magic) + "\n";
    text += "version " + header.Version + "\n";
    text += "seed " + std::to_string(header.Seed) + "\n";
    for (const JournalFileRecord& f : header.DataFiles) {
        text += "data " + f.Name + " " + HashText(f.Hash) + "\n";
    }
    for (const JournalFileRecord& f : header.SaveFiles) {
        text += "save " + f.Name + " " + HashText(f.Hash) + "\n";
    }
    std::string command = header.CommandLine;
    // A line break in the command line would begin a header line of its own, which ParseJournal
    // would refuse or take for something else. Each becomes a space, so the text read back can
    // differ from what was given.
    for (char& c : command) {
        c = c == '\n' || c == '\r' ? ' ' : c;
    }
    text += "command " + command + "\n";
    text += "begin\n";
    return text;
}

// Entries must come in the order of their polls: the difference is unsigned, and an earlier poll
// would come out as a huge step. With place at poll 120, a mouse move 3,-2 further at poll 125 in
// a MouseStatus call gives "5 Mr 3 -2".
std::string FormatJournalEntry(const JournalEntryRecord& entry, JournalPlaceRecord& place) {
    std::string line = std::to_string(entry.Poll - place.Poll) + " " + CallLetter(entry.Call);
    place.Poll = entry.Poll;
    const std::uint32_t previousTick = place.Tick;
    using Input = MachineInputRecord::Type;
    const MachineInputRecord& in = entry.Input;
    switch (entry.Kind) {
    case JournalEntryRecord::Type::Input:
        switch (in.Kind) {
        case Input::Key:
            return line + "k " + std::to_string(in.A) + " " + std::to_string(in.B) + "\n";
        case Input::MouseMove: {
            // A step from the last place where it is short, which most are.
            const int dx = in.A - place.MouseX;
            const int dy = in.B - place.MouseY;
            place.MouseX = in.A;
            place.MouseY = in.B;
            // From 100,100 a move to 150,90 is written "r 50 -10", but one to 300,90 is written "m
            // 300 90", since both steps must be within 99. The place has been moved on already,
            // for either form.
            if (dx >= -99 && dx <= 99 && dy >= -99 && dy <= 99) {
                return line + "r " + std::to_string(dx) + " " + std::to_string(dy) + "\n";
            }
            return line + "m " + std::to_string(in.A) + " " + std::to_string(in.B) + "\n";
        }
        case Input::MouseButtons:
            return line + "b " + std::to_string(in.A) + "\n";
        case Input::Wheel:
            return line + "w " + std::to_string(in.A) + "\n";
        case Input::Close:
            return line + "e\n";
        }
        break;
    case JournalEntryRecord::Type::Clock:
        place.Tick = entry.Tick;
        // The cast makes a clock that went back a small negative step: from 50 to 48 it writes -2
        // and not 4294967294.
        return line + "t " + std::to_string(static_cast<std::int32_t>(entry.Tick - previousTick)) +
               "\n";
    case JournalEntryRecord::Type::Checkpoint:
        return line + "c " + HashText(entry.Hash) + " " + HashText(entry.State) + "\n";
    case JournalEntryRecord::Type::Program:
        return line + "p " + std::to_string(entry.Code) + "\n";
    case JournalEntryRecord::Type::Exit:
    case JournalEntryRecord::Type::Terminate:
        return line + (entry.Kind == JournalEntryRecord::Type::Exit ? "x " : "q ") +
               std::to_string(entry.Code) + " " + HashText(entry.Hash) + " " +
               HashText(entry.State) + "\n";
    }
    return line + "\n";
}

bool ParseJournal(std::string_view text, JournalRecord& journal, std::string& error) {
    // Filled apart from the caller's journal, which stays as it was unless the whole text parses.
    JournalRecord parsed;
    // A last line without its line break was being written when the journal
    // was cut: it is not taken.
    if (const std::size_t last = text.rfind('\n'); last == std::string_view::npos) {
        // Not one whole line: the loop below has nothing to do, and the journal is reported as
        // empty.
        text = {};
    } else {
        text = text.substr(0, last + 1);
    }
    std::size_t lineNumber = 0;
    bool inHeader = true;
    bool seenSeed = false;
    bool seenVersion = false;
    JournalPlaceRecord place;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The text was cut to end in a line break, so find succeeds for each line and end + 1
        // stays within the text.
        text.remove_prefix(end + 1);
        ++lineNumber;
        // Returns false so that each fault can be reported and the parse left in one statement.
        auto fail = [&](const std::string& fault) {
            error = "line " + std::to_string(lineNumber) + ": " + fault;
            return false;
        };
        if (lineNumber == 1) {
            if (line != Magic) {
                return fail("this is no journal of a session (it does not begin with \"" +
                            std::string(Magic) + "\")");
            }
            continue;
        }
        if (inHeader) {
            JournalFileRecord file;
            if (line == "begin") {
                // Just these two are required. The data, save and command lines may be missing,
                // and the header lines may stand in any order between the first line and "begin".
                if (!seenVersion || !seenSeed) {
                    return fail("the header has no version or no seed");
                }
                inHeader = false;
            } else if (line.starts_with("version ")) {
                parsed.Header.Version = std::string(Rest(line, "version"));
                seenVersion = true;
            } else if (line.starts_with("seed ")) {
                if (!Number(Rest(line, "seed"), parsed.Header.Seed)) {
                    return fail("the seed is not a number");
                }
                seenSeed = true;
            } else if (line.starts_with("data ")) {
                if (!ParseFile(line, "data", file)) {
                    return fail("a data line names a file and its 16-digit hash");
                }
                parsed.Header.DataFiles.push_back(file);
            } else if (line.starts_with("save ")) {
                if (!ParseFile(line, "save", file)) {
                    return fail("a save line names a file and its 16-digit hash");
                }
                parsed.Header.SaveFiles.push_back(file);
            } else if (line.starts_with("command")) {
                parsed.Header.CommandLine = std::string(Rest(line, "command"));
            } else {
                return fail("an unknown header line");
            }
            continue;
        }
        // Checked before each entry and not after the loop, so the error names the first line that
        // follows the end line.
        if (parsed.Ended()) {
            return fail("an entry after the end line");
        }
        JournalEntryRecord entry;
        std::string fault;
        if (!ParseEntry(line, place, entry, fault)) {
            return fail(fault);
        }
        parsed.Entries.push_back(entry);
    }
    // Cut off before "begin", a journal cannot be used. One cut off later is accepted with the
    // entries it has, and its Ended() tells that the end line is missing.
    if (inHeader) {
        error = lineNumber == 0 ? "the journal is empty" : "the journal's header has no end";
        return false;
    }
    journal = std::move(parsed);
    return true;
}

bool ReadJournal(const std::filesystem::path& file, JournalRecord& journal, std::string& error) {
    // zlib reads a plain file as it is; a compressed one cut short by a crash
    // gives what it holds up to the cut.
    gzFile in = gzopen(file.c_str(), "rb");
    if (in == nullptr) {
        error = "it cannot be read";
        return false;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const int n = gzread(in, buffer, sizeof buffer);
        // The end of the data and a read error both stop the loop here without an error of their
        // own; what was read before goes to ParseJournal, which drops an unfinished last line.
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    gzclose(in);
    return ParseJournal(text, journal, error);
}

// Gives the first difference found, in the order version, data files, saved games. The command
// line and the seed are not compared.
std::string JournalMismatch(const JournalHeaderRecord& recorded, const JournalHeaderRecord& here) {
    if (recorded.Version != here.Version) {
        return "it was recorded by " + recorded.Version + ", and this is " + here.Version;
    }
    for (const JournalFileRecord& f : recorded.DataFiles) {
        bool same = false;
        for (const JournalFileRecord& g : here.DataFiles) {
            // Name and hash must both be equal. The order of the data files does not matter, and
            // files found here that the recording does not name are passed over.
            same = same || g == f;
        }
        if (!same) {
            return "it was recorded with another " + f.Name + " than the one found here";
        }
    }
    // Stricter than for the data files: the two lists are compared as they stand, so an extra file
    // or another order counts as a difference. Both sides must list the saved games in the same
    // order.
    if (recorded.SaveFiles != here.SaveFiles) {
        std::string names;
        for (const JournalFileRecord& f : recorded.SaveFiles) {
            names += (names.empty() ? "" : ", ") + f.Name;
        }
        return recorded.SaveFiles.empty()
                   ? "it began with no saved games, and the save folder here has some"
                   : "it began with the saved games " + names +
                         ", and the save folder here does not hold the same files";
    }
    return {};
}

// ---- the recorder ----

JournalRecorder::~JournalRecorder() {
    // A recorder destroyed without End leaves a journal with no end line, which reads back as one
    // cut off.
    Close();
}

// May be called again at no harm, as the pointers are cleared: End closes the file and the
// destructor comes here once more.
void JournalRecorder::Close() {
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (gz_ != nullptr) {
        gzclose(static_cast<gzFile>(gz_));
        gz_ = nullptr;
    }
}

bool JournalRecorder::Put(const std::string& text, bool flush) {
    if (gz_ != nullptr) {
        const auto gz = static_cast<gzFile>(gz_);
        const bool written = gzwrite(gz, text.data(), static_cast<unsigned>(text.size())) ==
                             static_cast<int>(text.size());
        // A sync flush brings out what zlib still holds, so the file can be unpacked up to this
        // point. Flushing often makes compression poorer, which is why Write is told when to ask
        // for it.
        return written && (!flush || gzflush(gz, Z_SYNC_FLUSH) == Z_OK);
    }
    if (file_ != nullptr) {
        const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
        return written && (!flush || std::fflush(file_) == 0);
    }
    // Neither file is open when recording into text, where Write has appended the line itself.
    return true;
}

bool JournalRecorder::Start(const std::filesystem::path& file, const JournalHeaderRecord& header,
                            std::string& error) {
    if (file.extension() == ".gz") {
        gz_ = gzopen(file.c_str(), "wb6");
    } else {
        file_ = std::fopen(file.c_str(), "wb");
    }
    // The header is flushed at once, so a session that crashes before its first key still leaves a
    // journal that can be read.
    if ((file_ == nullptr && gz_ == nullptr) || !Put(FormatJournalHeader(header), true)) {
        error = "it cannot be written";
        Close();
        return false;
    }
    return true;
}

void JournalRecorder::StartInText(const JournalHeaderRecord& header, std::string& text) {
    // Kept as a pointer and appended to by each Write, so the string must live as long as the
    // recorder is writing. What it held before is replaced by the header.
    text_ = &text;
    text = FormatJournalHeader(header);
}

void JournalRecorder::Write(const JournalEntryRecord& entry, bool flush) {
    if (ended_) {
        return;
    }
    // Formatted once for both targets, because formatting moves place_ on: a second call for the
    // same entry would write steps of 0.
    const std::string line = FormatJournalEntry(entry, place_);
    if (text_ != nullptr) {
        *text_ += line;
    }
    Put(line, flush);
}

void JournalRecorder::NoteClock(Machine& machine, std::uint32_t tick) {
    // The clock last written is in place_, moved on by FormatJournalEntry, so repeated reads of
    // the same tick add no lines.
    if (tick != place_.Tick) {
        JournalEntryRecord entry;
        entry.Poll = machine.PollCount();
        entry.Call = machine.CurrentPollCall();
        entry.Kind = JournalEntryRecord::Type::Clock;
        entry.Tick = tick;
        Write(entry, false);
    }
}

void JournalRecorder::PollBegins(Machine& machine) {
    // Written in the order they came, with the poll count and call as they are now, not as they
    // were when the input was fed.
    for (const MachineInputRecord& input : early_) {
        WriteInput(machine, input);
    }
    early_.clear();
}

void JournalRecorder::InputFed(Machine& machine, const MachineInputRecord& input) {
    // This poll's answer can no longer depend on the input, so stamping it with this poll would
    // place it too early. PollBegins writes it later.
    if (machine.PollAnswered()) {
        early_.push_back(input);
        return;
    }
    WriteInput(machine, input);
}

void JournalRecorder::WriteInput(Machine& machine, const MachineInputRecord& input) {
    // The clock as the input came, so that a replay shown at the recorded
    // pace gives the player's pauses too; a tick or two later does not matter.
    if (const std::uint32_t tick = machine.ClockTicks(); tick - place_.Tick >= 3) {
        // With 100 written last, a tick of 102 adds no line and 103 does. The difference is
        // unsigned, so a clock that went back looks like a large step and is written too. The
        // clock line comes before the input's.
        NoteClock(machine, tick);
    }
    JournalEntryRecord entry;
    entry.Poll = machine.PollCount();
    entry.Call = machine.CurrentPollCall();
    entry.Input = input;
    // Moves, buttons and the wheel come in numbers and may wait in the buffer; the next flushed
    // entry takes them out with it.
    Write(entry, input.Kind == MachineInputRecord::Type::Key ||
                     input.Kind == MachineInputRecord::Type::Close);
}

std::uint32_t JournalRecorder::ClockRead(Machine& machine, std::uint32_t tick) {
    // Unlike in WriteInput, a change of a single tick is written here, as the program gets this
    // value and may act on it. The tick is handed back unaltered.
    NoteClock(machine, tick);
    return tick;
}

void JournalRecorder::KeyReading(Machine& machine) {
    JournalEntryRecord entry;
    entry.Poll = machine.PollCount();
    entry.Call = machine.CurrentPollCall();
    entry.Kind = JournalEntryRecord::Type::Checkpoint;
    entry.Hash = FrameHash(machine);
    entry.State = stateHash_ ? stateHash_() : 0;
    // The flush comes before the key is handled, so a crash caused by that key still leaves this
    // check in the file.
    Write(entry, true);
}

void JournalRecorder::ProgramRan(Machine& machine, int code) {
    JournalEntryRecord entry;
    entry.Poll = machine.PollCount();
    entry.Call = machine.CurrentPollCall();
    entry.Kind = JournalEntryRecord::Type::Program;
    entry.Code = code;
    Write(entry, true);
}

void JournalRecorder::End(Machine* machine, int code, bool terminated) {
    // The first end counts: a later call, with another code or cause, changes nothing.
    if (ended_) {
        return;
    }
    JournalEntryRecord entry;
    if (machine != nullptr) {
        entry.Poll = machine->PollCount();
        entry.Call = machine->CurrentPollCall();
        entry.Hash = FrameHash(*machine);
    } else {
        // Without a machine the end line takes the poll of the last entry, a step of 0, with no
        // call and a frame hash of 0.
        entry.Poll = place_.Poll;
    }
    entry.State = stateHash_ ? stateHash_() : 0;
    entry.Kind = terminated ? JournalEntryRecord::Type::Terminate : JournalEntryRecord::Type::Exit;
    entry.Code = code;
    Write(entry, true);
    // Set after the end line is written, because Write drops whatever comes once it is true.
    ended_ = true;
    Close();
}
