/*
 * Turns the game records into the fixed-size bytes of a saved game and back, and puts a name to
 * any byte of that layout. One shared walk over the records drives several visitors: one stores
 * values, one fetches them, one checks ranges and text lengths, and one counts widths until it
 * reaches a wanted offset. Loading goes from file to bytes to a scratch state, which is checked
 * before it is copied over the live `Game`; saving encodes `Game` in memory and then replaces the
 * file. Comparing two states encodes both and locates the first byte that differs.
 */
#include "rules/files/savegame.h"

#include "rules/core/fields.h"
#include "rules/core/text.h"
#include "rules/files/files.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// The codec walks the one list of fields (fields.h) for both directions, so
// writing and reading can never drift apart. Each value is one bounds test and
// straight stores: a file is read and written thousands of times a second by
// the tests, the simulator and the fuzzers.
class Writer {
  public:
    // The buffer has its final size from the start, so storing a value only moves `at_` and never
    // reallocates.
    Writer() : bytes_(SavedGameSize) {}

    // The raw byte is stored, not a 0 or 1 made from it, so an unusual flag value survives a load
    // and a save.
    VARGOLEX_UNTRACED void operator()(const Flag& v) { *Room(1) = v.Byte; }
    VARGOLEX_UNTRACED void operator()(const std::uint8_t& v) { *Room(1) = v; }
    VARGOLEX_UNTRACED void operator()(const std::int16_t& v) {
        // Going through the unsigned type keeps the bit pattern: -2 becomes 0xFFFE and is stored
        // low byte first, as FE FF.
        const auto u = static_cast<std::uint16_t>(v);
        std::uint8_t* out = Room(2);
        out[0] = static_cast<std::uint8_t>(u & 0xFF);
        out[1] = static_cast<std::uint8_t>(u >> 8);
    }
    VARGOLEX_UNTRACED void operator()(const std::int32_t& v) {
        const auto u = static_cast<std::uint32_t>(v);
        std::uint8_t* out = Room(4);
        out[0] = static_cast<std::uint8_t>(u & 0xFF);
        out[1] = static_cast<std::uint8_t>((u >> 8) & 0xFF);
        out[2] = static_cast<std::uint8_t>((u >> 16) & 0xFF);
        out[3] = static_cast<std::uint8_t>(u >> 24);
    }
    // The six bytes are copied as they stand; a detour through double could change them.
    VARGOLEX_UNTRACED void operator()(const Real48& v) { std::memcpy(Room(6), v.Bytes.data(), 6); }
    // A text takes 1 + N bytes whatever its length, so later fields keep their offsets. The
    // characters past the length are stored too, and two texts that read alike can still differ in
    // the file.
    template <std::size_t N> VARGOLEX_UNTRACED void operator()(const PString<N>& s) {
        std::uint8_t* out = Room(1 + N);
        out[0] = s.Length;
        std::memcpy(out + 1, s.Chars.data(), N);
    }

    // Hands the buffer over, so it is the last call on a Writer.
    std::vector<std::uint8_t> Take() {
        // The list of fields is the layout; a field too many or too few is a fault
        // of this program, never of a file.
        if (at_ != SavedGameSize) {
            std::abort();
        }
        return std::move(bytes_);
    }

  private:
    [[gnu::always_inline]] VARGOLEX_UNTRACED std::uint8_t* Room(std::size_t width) {
        // `at_` never passes SavedGameSize, so the subtraction cannot wrap around; the test comes
        // before the pointer is handed out, so no store lands outside the buffer.
        if (width > SavedGameSize - at_) {
            std::abort();
        }
        std::uint8_t* out = bytes_.data() + at_;
        at_ += width;
        return out;
    }
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The mirror of Writer: each overload must consume exactly the width its counterpart stores, or
// every later field would be read from the wrong place.
class Reader {
  public:
    // Only a view is kept, so the caller's bytes must outlive the Reader.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    VARGOLEX_UNTRACED void operator()(Flag& v) { v.Byte = *Next(1); }
    VARGOLEX_UNTRACED void operator()(std::uint8_t& v) { v = *Next(1); }
    VARGOLEX_UNTRACED void operator()(std::int16_t& v) {
        const std::uint8_t* in = Next(2);
        // The bytes FE FF give 0xFFFE, which becomes -2 again.
        v = static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | in[1] << 8));
    }
    VARGOLEX_UNTRACED void operator()(std::int32_t& v) {
        const std::uint8_t* in = Next(4);
        // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of
        // 0x80 or more would be shifted into the sign bit.
        v = static_cast<std::int32_t>(std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 |
                                      std::uint32_t{in[2]} << 16 | std::uint32_t{in[3]} << 24);
    }
    VARGOLEX_UNTRACED void operator()(Real48& v) { std::memcpy(v.Bytes.data(), Next(6), 6); }
    template <std::size_t N> VARGOLEX_UNTRACED void operator()(PString<N>& s) {
        const std::uint8_t* in = Next(1 + N);
        // The length is taken as found, even above N; CheckState refuses such a text once the
        // whole state has been read.
        s.Length = in[0];
        std::memcpy(s.Chars.data(), in + 1, N);
    }

  private:
    [[gnu::always_inline]] VARGOLEX_UNTRACED const std::uint8_t* Next(std::size_t width) {
        // The caller has checked the size; the list of fields never asks for more.
        if (width > bytes_.size() - at_) {
            std::abort();
        }
        const std::uint8_t* in = bytes_.data() + at_;
        at_ += width;
        return in;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The bytes a value takes in the file. These must agree with the widths Writer and Reader use,
// since Locator finds offsets by adding them up.
template <typename T> constexpr std::size_t SavedWidth(const T&) {
    if constexpr (std::is_same_v<T, Real48>) {
        return 6;
    } else if constexpr (std::is_same_v<T, Flag>) {
        return 1;
    } else if constexpr (std::is_integral_v<T>) {
        return sizeof(T);
    } else {
        return 1 + T::Capacity; // PString<N>
    }
}

// The way down to the field a walk stands on, spelt out only when asked:
// "Players[2].Ships[5].Name".
class FieldPath {
  public:
    // Keeps the pointer, not a copy, so the name must outlive its step. Each Push needs its Pop,
    // and the depth is not tested against the size of `steps_`.
    void Push(const char* name) { steps_[depth_++] = {name, 0}; }
    void Push(int index) { steps_[depth_++] = {nullptr, index}; }
    void Pop() { --depth_; }

    std::string Text() const {
        std::string text;
        for (std::size_t i = 0; i < depth_; ++i) {
            const Step& step = steps_[i];
            // A null name marks an index step.
            if (step.Name == nullptr) {
                text += '[';
                text += std::to_string(step.Index);
                text += ']';
            } else {
                // The dot goes only between steps, so a path never starts with one, and an index
                // follows its table's name directly.
                if (!text.empty()) {
                    text += '.';
                }
                text += step.Name;
            }
        }
        return text;
    }

  private:
    struct Step {
        const char* Name;
        int Index;
    };
    // The deepest field is Players[p].Ships[s].PodReload[i]: six steps.
    std::array<Step, 8> steps_{};
    std::size_t depth_ = 0;
};

// The checks a loaded state must pass before it replaces the game: the
// fields marked Checked, and every text's length within its capacity. Odd but
// harmless values (and the stale bytes of free slots) load as they are.
class Checker {
  public:
    // Holds the first fault met in the walk; later ones do not overwrite it.
    std::optional<std::string> Problem;

    template <typename T, typename... Limit>
    void Field(const char* name, const T& x, Limit... limit) {
        // Values with nothing to check cost nothing: the walk skips them whole.
        if constexpr (MayCheck<T, Limit...>()) {
            if (Problem) {
                return;
            }
            path_.Push(name);
            Enter(x, limit...);
            path_.Pop();
        }
    }
    // Spare bytes may hold anything, so they are passed over.
    template <typename T> void Spare(const char*, const T&) {}

  private:
    // Decided at compile time. A table is judged by its items, while records and texts are always
    // entered, since a length may need checking inside. A plain value counts only with a Checked
    // limit; with no limits at all the fold gives false.
    template <typename T, typename... Limit> static constexpr bool MayCheck() {
        if constexpr (SavedTable<T>) {
            return MayCheck<typename IsOneBased<T>::Item, Limit...>();
        } else {
            return SavedRecord<T> || SavedText<T> || (std::is_same_v<Limit, Checked> || ...);
        }
    }

    template <typename T, typename... Limit> void Enter(const T& x, Limit... limit) {
        if constexpr (SavedTable<T>) {
            // Indexes count from 1, so a message names the entry as the game's one-based tables
            // do.
            int index = 1;
            for (const auto& item : x) {
                path_.Push(index++);
                Enter(item, limit...);
                path_.Pop();
            }
        } else if constexpr (SavedRecord<T>) {
            if constexpr (std::is_same_v<T, ShipRecord>) {
                if (!x.InUse) {
                    return; // a free slot's bytes are stale and never read
                }
            }
            // The record's own fields come back through Field, with `path_` still holding the
            // steps that led here.
            VisitRecord(*this, x);
        } else if constexpr (SavedText<T>) {
            // A length equal to the capacity passes: with a capacity of 20, 20 is accepted and 21
            // refused.
            if (!Problem && x.Length > T::Capacity) {
                Problem = path_.Text() + " has length " + std::to_string(x.Length) +
                          ", above its capacity " + std::to_string(T::Capacity);
            }
        } else {
            (Range(static_cast<long>(x), limit), ...);
        }
    }

    // Both ends are allowed: with limits 0..8, the values 0 and 8 pass, and -1 and 9 are refused.
    void Range(long value, Checked limit) {
        if (!Problem && (value < limit.Low || value > limit.High)) {
            Problem = path_.Text() + " is " + std::to_string(value) + ", outside " +
                      std::to_string(limit.Low) + ".." + std::to_string(limit.High);
        }
    }
    // A value outside a Playable limit does not stop a load; the empty overload lets both kinds of
    // limit go through the same call.
    void Range(long, Playable) {}

    FieldPath path_;
};

// Finds the field that holds one byte of the saved game, and writes its value.
class Locator {
  public:
    explicit Locator(std::size_t offset) : target_(offset) {}

    bool Found = false;
    std::string Path;
    std::string Value;
    std::size_t Start = 0; // the field's first byte in the file

    template <typename T, typename... Limit> void Field(const char* name, const T& x, Limit...) {
        // Once the byte is found the rest of the walk does nothing, so the result stays that of
        // the first match.
        if (Found) {
            return;
        }
        path_.Push(name);
        Enter(x);
        path_.Pop();
    }
    // Unlike in Checker, spare bytes must be counted here: leaving them out would shift the offset
    // of every field after them.
    template <typename T> void Spare(const char* name, const T& x) { Field(name, x); }

  private:
    template <typename T> void Enter(const T& x) {
        if constexpr (SavedTable<T>) {
            int index = 1;
            for (const auto& item : x) {
                path_.Push(index++);
                Enter(item);
                path_.Pop();
                if (Found) {
                    return;
                }
            }
        } else if constexpr (SavedRecord<T>) {
            VisitRecord(*this, x);
        } else {
            const std::size_t width = SavedWidth(x);
            // The field covers `at_` up to but not including `at_ + width`: four bytes starting at
            // 10 hold offsets 10 to 13, and 14 belongs to the next field.
            if (target_ >= at_ && target_ < at_ + width) {
                Found = true;
                Path = path_.Text();
                Value = ValueText(x);
                Start = at_;
            }
            at_ += width;
        }
    }

    // Shows the byte itself, so 1 and 255 read as different values though both may count as true.
    static std::string ValueText(const Flag& v) { return std::to_string(v.Byte); }
    static std::string ValueText(const Real48& v) { return ShortestText(v.ToDouble()); }
    template <typename T>
    requires std::is_integral_v<T>
    static std::string ValueText(T v) { return std::to_string(v); }
    template <std::size_t N> static std::string ValueText(const PString<N>& s) {
        static constexpr char Hex[] = "0123456789abcdef";
        std::string text = "\"";
        for (char ch : s.View()) {
            auto c = static_cast<unsigned char>(ch);
            // Quotes and backslashes are escaped along with unprintable bytes, so the text reads
            // back only one way: a byte of 10 becomes \x0A.
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
                text += ch;
            } else {
                text += std::string("\\x") + Hex[c >> 4] + Hex[c & 0xF];
            }
        }
        text += "\"";
        // A length above the capacity is spelt out, because the quoted characters alone would not
        // reveal it.
        if (s.Length > N) {
            text += " (length " + std::to_string(s.Length) + ")";
        }
        return text;
    }

    std::size_t target_;
    std::size_t at_ = 0;
    FieldPath path_;
};

// Nullopt when every check passes, otherwise the message for the first fault in walk order.
std::optional<std::string> CheckState(const GameState& g) {
    Checker checker;
    VisitRecord(checker, g);
    return checker.Problem;
}

// `Found` stays false when the offset lies past the last field.
Locator Locate(const GameState& state, std::size_t offset) {
    Locator locator(offset);
    VisitRecord(locator, state);
    return locator;
}

} // namespace

std::vector<std::uint8_t> EncodeGame(const GameState& state) {
    Writer writer;
    ForEachValue(state, writer);
    return writer.Take();
}

bool DecodeGame(std::span<const std::uint8_t> bytes, GameState& into, std::string& error) {
    // The exact size must be settled first: Reader aborts the program when the bytes run out.
    if (bytes.size() != SavedGameSize) {
        error = "the file holds " + std::to_string(bytes.size()) + " bytes, not " +
                std::to_string(SavedGameSize);
        return false;
    }
    // Read into a copy so a refused file leaves the game exactly as it was.
    auto loaded = std::make_unique<GameState>(into);
    Reader reader(bytes);
    ForEachValue(*loaded, reader);
    if (std::optional<std::string> problem = CheckState(*loaded)) {
        error = *problem;
        return false;
    }
    // Reached only after the checks, so `into` changes all at once or not at all.
    into = *loaded;
    return true;
}

LoadResult LoadGame(const std::filesystem::path& name, std::string& message) {
    // Whatever cannot be opened for reading, a folder included, is reported as Missing; Refused is
    // for what goes wrong after that.
    if (!FileExists(name)) {
        message = "No saved game " + name.string();
        return LoadResult::Missing;
    }
    std::string why;
    // The limit turns away a longer file here, before its contents are read; a shorter one is read
    // and then refused by DecodeGame for its size.
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(name, SavedGameSize, &why);
    if (!bytes) {
        message = "Cannot read " + name.string() + ": " + why;
        return LoadResult::Refused;
    }
    std::string problem;
    if (!DecodeGame(*bytes, Game, problem)) {
        message = "Not a saved game " + name.string() + ": " + problem;
        return LoadResult::Refused;
    }
    // Otherwise `JustLoaded` is not touched here.
    if (Game.CurrentPlayer > 0) {
        Game.JustLoaded = true;
    }
    return LoadResult::Loaded;
}

bool SaveGame(const std::filesystem::path& name, std::string& error) {
    // The state is fully encoded in memory before the disk is touched.
    std::vector<std::uint8_t> bytes = EncodeGame(Game);
    return ReplaceFile(name, bytes, error);
}

std::string SavedFieldAt(std::size_t offset) {
    // Any state will do, since each field's width depends on its type and not on its value.
    auto state = std::make_unique<GameState>();
    Locator locator = Locate(*state, offset);
    return locator.Found ? locator.Path : "past the end of the file";
}

std::string FirstSavedDifference(const GameState& a, const GameState& b) {
    const std::vector<std::uint8_t> x = EncodeGame(a);
    const std::vector<std::uint8_t> y = EncodeGame(b);
    // Both encodings are SavedGameSize bytes long, so giving only the start of the second is
    // enough.
    const auto [at, ignored] = std::mismatch(x.begin(), x.end(), y.begin());
    if (at == x.end()) {
        return {};
    }
    const auto offset = static_cast<std::size_t>(at - x.begin());
    // The same offset leads to the same field in both states, so one path serves for both values.
    const Locator first = Locate(a, offset);
    const Locator second = Locate(b, offset);
    std::string text = first.Path + ": " + first.Value + " against " + second.Value;
    // Two texts may both show "AB" yet differ in their sixth character: that is byte 6 of the
    // field, byte 0 being the length.
    if (first.Value == second.Value) {
        // Bytes the game does not show, such as those past a text's length.
        text += " (byte " + std::to_string(offset - first.Start) +
                " of the field: " + std::to_string(x[offset]) + " against " +
                std::to_string(y[offset]) + ")";
    }
    return text;
}
