/*
 * Plays a batch of whole games without a screen, on one or more threads, and prints each result
 * and a summary. RunSimulator parses and checks the options, loads a saved game if asked, and has
 * workers draw game numbers from a shared counter. Runner::Play plays one game in Game and copies
 * what is reported into a GameResult, which is stored and printed under a lock. A game's seed
 * follows from the base seed and its number alone, not from the thread. Settings are set by
 * walking the field list of GameSettings, which also yields their help text.
 */
#include "tools/simulate.h"

#include "commandline/commandline.h"
#include "rules/core/fields.h"
#include "rules/core/random.h"
#include "rules/core/text.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "rules/galaxy/generation.h"
#include "rules/game/turncycle.h"
#include "rules/resolution/battleview.h"
#include "rules/ships/fleet.h"
#include "tools/json.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iomanip>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace {

// Real games end long before this; one that does not is a stalemate.
constexpr std::int64_t DefaultTurnLimit = 20000;

// The option table's help column, where --set's list of fields begins.
constexpr std::size_t HelpColumn = 21;
constexpr const char* SetHelpLead = "any setting: ";

// The fields --set can set, for its row of --help, from the list of fields;
// the table indents the lines after the first itself.
std::string SettingsFieldsHelp() {
    // The first line starts after the lead, at column 21 + 13 = 34, so it has less room than the
    // lines below it.
    std::string text = SetHelpLead + SettingsHelp(HelpColumn + std::string_view(SetHelpLead).size(),
                                                  HelpColumn, 80);
    const std::string indent = "\n" + std::string(HelpColumn, ' ');
    for (std::size_t at = text.find(indent); at != std::string::npos; at = text.find(indent, at)) {
        text.erase(at + 1, HelpColumn);
    }
    return text;
}

// More games than this would only exhaust the memory for their results.
constexpr int MaxGames = 1'000'000;

// The command line as parsed. An empty Seed means the clock, Jobs 0 means one per core, and Turns
// is optional because 0 is a valid value. Settings keeps the order given, and as they are applied
// in that order the last of two for one field wins.
struct Options {
    int Games = 0;
    std::optional<std::uint64_t> Seed;
    int Jobs = 0;
    std::vector<std::pair<std::string, std::string>> Settings;
    std::int64_t TurnLimit = DefaultTurnLimit;
    std::optional<std::int64_t> Turns;
    std::optional<std::string> From;
    std::optional<std::string> Save;
    bool Json = false;
};

bool ParseFlag(const std::string& field, const std::string& value, Flag& flag, std::string& error) {
    if (value != "0" && value != "1") {
        error = field + " takes 0 or 1, not \"" + value + "\"";
        return false;
    }
    flag = value == "1";
    return true;
}

// The characters the setup screen's pod entry accepts.
bool ParsePods(const std::string& field, const std::string& value, PodString& pods,
               std::string& error) {
    static constexpr std::string_view Allowed = "ABCEFIJKLMOPSTVWX+-";
    std::string upper;
    for (char c : value) {
        char u = UpperLetter(c);
        if (Allowed.find(u) == std::string_view::npos) {
            error = field + ": \"" + std::string(1, c) +
                    "\" is not a pod (use the letters ABCEFIJKLMOPSTVWX, + and -)";
            return false;
        }
        upper += u;
    }
    // The whole text is checked before pods is touched. An empty value passes and gives an empty
    // list.
    if (upper.size() > PodString::Capacity) {
        error = field + " holds at most 9 pods, not " + std::to_string(upper.size());
        return false;
    }
    pods = upper;
    return true;
}

OptionTable SimulatorOptions(Options& options) {
    OptionTable table("vargolex --simulate", "N [options]",
                      "Plays N games headless, every player played by the computer.");
    table.NumberOperand("N", "the number of games", 1, MaxGames, options.Games);
    table.Number("--seed", "S",
                 "game i uses a seed derived from S (game 1 uses S itself);\n"
                 "without it, S is taken from the clock and printed",
                 std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), options.Seed);
    table.Number("--jobs", "J", "games played side by side (default: all cores)", 1, 1024,
                 options.Jobs);
    // A setting like any other, so a later --set NumPlayers overrides it and
    // the other way round.
    table.Custom("--players", "P", "2..4 players (default 2)",
                 [&options](std::string_view value, std::string& error) {
                     int players = 0;
                     if (!ParseNumber("--players", value, 2, MaxPlayers, players, error)) {
                         return false;
                     }
                     options.Settings.emplace_back("NumPlayers", value);
                     return true;
                 });
    table.Custom("--set", "Field=Value", SettingsFieldsHelp(),
                 [&options](std::string_view value, std::string& error) {
                     // The first equals sign splits, so a value may hold more of them. Field and
                     // value are tested later, in CheckOptions.
                     std::size_t equals = value.find('=');
                     if (equals == std::string_view::npos) {
                         error = "--set takes Field=Value, not \"" + std::string(value) + "\"";
                         return false;
                     }
                     options.Settings.emplace_back(value.substr(0, equals),
                                                   value.substr(equals + 1));
                     return true;
                 });
    table.Number("--turn-limit", "T",
                 "a game still going after T player turns has no winner\n"
                 "(default 20000)",
                 std::int64_t{1}, std::int64_t{1} << 40, options.TurnLimit);
    table.Number("--turns", "T", "stop every game after T player turns (0: none)", std::int64_t{0},
                 std::int64_t{1} << 40, options.Turns);
    table.Text("--from", "FILE",
               "continue a saved game instead of a new galaxy (each of the\n"
               "N games from it, with its own seed); the computer plays every\n"
               "player, and the saved IsComputer flags are kept",
               options.From);
    table.Text("--save", "FILE", "write the final state as a saved game (one game only)",
               options.Save);
    table.Switch("--json", "one JSON object per game, then a summary object", options.Json);
    return table;
}

// What no single option can tell: options that do not go together, and the
// settings as a whole.
bool CheckOptions(const Options& options, std::string& error) {
    if (options.Save && options.Games != 1) {
        error = "--save writes one game: use --simulate 1";
        return false;
    }
    if (options.From && !options.Settings.empty()) {
        error = "--set and --players do not apply to a game continued with --from";
        return false;
    }
    // Applying the settings to a scratch record finds a bad name or value before a game starts,
    // which lets Runner::Play ignore errors later. With --from the list is empty here.
    GameSettings check;
    for (const auto& [field, value] : options.Settings) {
        if (!SetSettingsField(check, field, value, error)) {
            return false;
        }
    }
    // The setup screen refuses these too: placement could never finish.
    if (check.BaseDistribution != 0 && (check.NumPlayers != 2 || check.BasesPerPlayer > 4)) {
        error = "Random and Clustered base distribution need 2 players and at most 4 bases per "
                "player";
        return false;
    }
    return true;
}

// How a game ended: Victory has a win text, NoStarBases is over without one, and the other two
// were cut off, by --turn-limit or by --turns.
enum class Ending { Victory, NoStarBases, TurnLimit, Stopped };

const char* EndingName(Ending ending) {
    switch (ending) {
    case Ending::Victory:
        return "victory";
    case Ending::NoStarBases:
        return "no starbases";
    case Ending::TurnLimit:
        return "turn limit";
    case Ending::Stopped:
        return "stopped";
    }
    return "";
}

// What remains of a game once Game is used for the next one. Index counts from 0 and is printed
// from 1; Scores[0] belongs to player 1.
struct GameResult {
    int Index = 0;
    std::uint64_t Seed = 0;
    GameOutcome Outcome;
    Ending End = Ending::TurnLimit;
    std::int32_t TurnNumber = 0;
    std::vector<std::int32_t> Scores;
    std::string SaveError; // non-empty when --save failed
};

std::string ResultText(const GameResult& r) {
    return r.Outcome.WinText.empty() ? "no winner" : r.Outcome.WinText;
}

// The text form names the two cut-off endings only, so a game over without starbases reads just as
// no winner; the JSON form tells them apart through its end member.
void PrintGame(std::ostream& out, const GameResult& r, bool json) {
    if (json) {
        out << "{\"game\":" << r.Index + 1 << ",\"seed\":" << r.Seed
            << ",\"result\":" << JsonString(ResultText(r)) << ",\"winner\":" << r.Outcome.Winner
            << ",\"end\":\"" << EndingName(r.End) << "\",\"playerTurns\":" << r.Outcome.PlayerTurns
            << ",\"turnNumber\":" << r.TurnNumber << ",\"scores\":[";
        for (std::size_t p = 0; p < r.Scores.size(); ++p) {
            out << (p > 0 ? "," : "") << r.Scores[p];
        }
        out << "]}\n";
        return;
    }
    out << "Game " << r.Index + 1 << "  seed " << r.Seed << "  " << ResultText(r);
    if (r.End == Ending::TurnLimit) {
        out << " (turn limit)";
    } else if (r.End == Ending::Stopped) {
        out << " (stopped)";
    }
    out << "  " << r.Outcome.PlayerTurns << " player turns  scores";
    for (std::size_t p = 0; p < r.Scores.size(); ++p) {
        out << "  #" << p + 1 << " " << r.Scores[p];
    }
    out << "\n";
}

// One Runner serves all workers, so Opts and FromState are only read. Both belong to the caller
// and have to last until the workers are joined.
struct Runner {
    const Options& Opts;
    std::uint64_t BaseSeed = 0;
    const GameState* FromState = nullptr; // the loaded --from game, or none

    // Plays game number index from start to end. Workers call this at the same time, and it works
    // through the global Game, so it relies on each thread having a Game of its own.
    GameResult Play(int index) const {
        GameResult r;
        r.Index = index;
        r.Seed = SimulationSeed(BaseSeed, index);
        // Nothing is shown, whatever the calling thread has installed.
        ScopedTurnCycleScreen noScreen(nullptr);
        // Declared before noView, so it is destroyed after the object that is built on it.
        SilentBattleView silence;
        ScopedBattleView noView(silence);
        if (FromState != nullptr) {
            Game = *FromState;
            SeedRandom(r.Seed);
        } else {
            StartComputerGame(r.Seed, [this](GameSettings& settings) {
                std::string ignored; // checked when the options were read
                for (const auto& [field, value] : Opts.Settings) {
                    SetSettingsField(settings, field, value, ignored);
                }
            });
        }

        PlayOptions play;
        play.AllComputer = true;
        play.TurnLimit = Opts.TurnLimit;
        // The lower of the two limits counts. With --turns 50 the game stops after 50 turns; with
        // --turns 30000 the default 20000 stays in force and the ending is the turn limit.
        if (Opts.Turns && *Opts.Turns < play.TurnLimit) {
            play.TurnLimit = *Opts.Turns;
        }
        r.Outcome = PlayGame(play);
        // Asked first, so a game that is decided on its last allowed turn counts as over and not
        // as cut off.
        if (r.Outcome.Over) {
            r.End = r.Outcome.WinText.empty() ? Ending::NoStarBases : Ending::Victory;
        } else {
            bool stopped = Opts.Turns && *Opts.Turns < Opts.TurnLimit;
            r.End = stopped ? Ending::Stopped : Ending::TurnLimit;
        }
        r.TurnNumber = Game.TurnNumber;
        for (int p = 1; p <= Game.PlayersInGame; ++p) {
            r.Scores.push_back(PlayerScore(p));
        }
        // A non-empty SaveError is the only sign of failure RunSimulator looks for, so a failure
        // without a message gets one.
        if (Opts.Save && !SaveGame(*Opts.Save, r.SaveError) && r.SaveError.empty()) {
            r.SaveError = "the game could not be saved";
        }
        return r;
    }
};

// Takes a copy because it sorts. For 10, 40, 20, 30 the two middle values give (20 + 30) / 2 = 25;
// an empty list gives 0.
double Median(std::vector<std::int64_t> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 == 1
               ? static_cast<double>(values[n / 2])
               : (static_cast<double>(values[n / 2 - 1]) + static_cast<double>(values[n / 2])) /
                     2.0;
}

void PrintSummary(std::ostream& out, const Options& opts, std::uint64_t seed, int jobs,
                  const std::vector<GameResult>& results, double seconds) {
    std::map<std::string, int> wins;
    int players = 0;
    std::vector<std::int64_t> lengths;
    double total = 0;
    int noWinner = 0;
    for (const GameResult& r : results) {
        players = std::max(players, static_cast<int>(r.Scores.size()));
        lengths.push_back(r.Outcome.PlayerTurns);
        total += static_cast<double>(r.Outcome.PlayerTurns);
        if (r.Outcome.WinText.empty()) {
            ++noWinner;
        } else {
            ++wins[r.Outcome.WinText];
        }
    }
    // Every player is listed, winner or not; team wins follow.
    std::vector<std::pair<std::string, int>> table;
    for (int p = 1; p <= players; ++p) {
        std::string text = "Player #" + std::to_string(p) + " wins!";
        // Indexing the map adds a zero for a player without a win. Erasing the text leaves just
        // the other wins for the loop below.
        table.emplace_back("Player #" + std::to_string(p), wins[text]);
        wins.erase(text);
    }
    for (const auto& [text, count] : wins) {
        // This relies on the remaining texts ending in the same six characters, which are cut off.
        table.emplace_back(text.substr(0, text.size() - std::string(" wins!").size()), count);
    }
    double mean = results.empty() ? 0 : total / static_cast<double>(results.size());
    double median = Median(lengths);
    double rate = seconds > 0 ? static_cast<double>(results.size()) / seconds : 0;

    if (opts.Json) {
        out << "{\"summary\":{\"games\":" << results.size() << ",\"seed\":" << seed
            << ",\"jobs\":" << jobs << ",\"wins\":{";
        for (std::size_t k = 0; k < table.size(); ++k) {
            out << (k > 0 ? "," : "") << JsonString(table[k].first) << ":" << table[k].second;
        }
        out << "},\"noWinner\":" << noWinner << ",\"meanPlayerTurns\":" << mean
            << ",\"medianPlayerTurns\":" << median << ",\"seconds\":" << seconds
            << ",\"gamesPerSecond\":" << rate << "}}\n";
        return;
    }
    out << "Games: " << results.size() << "  seed " << seed << "  jobs " << jobs << "\n";
    out << "Wins:";
    for (const auto& [name, count] : table) {
        out << "  " << name << " " << count;
    }
    out << "  no winner " << noWinner << "\n";
    out << std::fixed << std::setprecision(1) << "Game length (player turns): mean " << mean
        << ", median " << median << "\n";
    out << std::setprecision(3) << "Time: " << seconds << " s, " << std::setprecision(1) << rate
        << " games per second\n";
}

} // namespace

namespace {

// The values a number field takes: its limits from the list of fields, else
// any its type holds.
template <typename T, typename... Limit> std::pair<long long, long long> Bounds(Limit... limit) {
    std::pair<long long, long long> bounds{std::numeric_limits<T>::min(),
                                           std::numeric_limits<T>::max()};
    ((bounds = {limit.Low, limit.High}), ...);
    return bounds;
}

// The names of a record's fields, in order.
struct FieldNames {
    std::vector<std::string> Names;
    template <typename T, typename... Limit> void Field(const char* name, const T&, Limit...) {
        Names.emplace_back(name);
    }
    template <typename T> void Spare(const char*, const T&) {}
};

template <typename R> std::vector<std::string> NamesOf() {
    FieldNames names;
    const R record{};
    VisitRecord(names, record);
    return names.Names;
}

// Sets the field a dotted name picks ("BaseSpeed", "StartShips.8.EngineType")
// from text. A number picks an entry of a table; a table of tables (a table
// per player) passes the entry to every player, as the setup screen does; a
// record named without a field sets its first field.
class SettingSetter {
  public:
    // Splits the name at its dots in lower case: StartShips.8.EngineType becomes startships, 8,
    // enginetype. There is always at least one part, if only an empty one, so the first lookup in
    // parts_ is valid. The arguments are kept by reference and have to outlive the setter.
    SettingSetter(const std::string& field, const std::string& value, std::string& error)
        : field_(field), value_(value), error_(error) {
        std::string lower = LowerText(field);
        for (std::size_t at = 0;;) {
            std::size_t dot = lower.find('.', at);
            parts_.push_back(lower.substr(at, dot - at));
            if (dot == std::string::npos) {
                break;
            }
            at = dot + 1;
        }
    }

    // Matched says a field of that name was found, Ok that its value was stored. Matched without
    // Ok means error_ already holds the reason.
    bool Matched = false;
    bool Ok = false;

    // The first match takes one part of the name and later fields are passed over. Matched has to
    // be tested first, because after a match next_ may lie past the last part.
    template <typename T, typename... Limit> void Field(const char* name, T& x, Limit... limit) {
        if (!Matched && LowerText(name) == parts_[next_]) {
            Matched = true;
            ++next_;
            Set(x, limit...);
        }
    }
    template <typename T> void Spare(const char*, T&) {}

  private:
    // Goes down one level by the kind of the field: into a table, into a record, or to the value.
    // Name parts left over at a plain value are refused.
    template <typename T, typename... Limit> void Set(T& x, Limit... limit) {
        if constexpr (SavedTable<T>) {
            SetEntry(x, limit...);
        } else if constexpr (SavedRecord<T>) {
            SetMember(x);
        } else if (next_ != parts_.size()) {
            error_ = "unknown setting \"" + field_ + "\"";
        } else {
            Ok = Parse(x, limit...);
        }
    }

    template <typename T, int N, typename... Limit>
    void SetEntry(OneBased<T, N>& table, Limit... limit) {
        if constexpr (SavedTable<T>) {
            // One table per player: every player's gets the same entry.
            const std::size_t at = next_;
            for (T& each : table) {
                // Going down moves next_, so it is set back for each player. The text is the same
                // for all, so a bad one fails at the first player and changes none.
                next_ = at;
                Set(each, limit...);
                if (!Ok) {
                    return;
                }
            }
        } else {
            int k = 0;
            // The bound is tested before the part is read, so a name that ends at the table gets
            // the same message as a number out of range.
            if (next_ >= parts_.size() || !ParseNumber(parts_[next_], k) || k < 1 || k > N) {
                error_ = field_ + ": the entry number runs from 1 to " + std::to_string(N);
                return;
            }
            ++next_;
            Set(table[k], limit...);
        }
    }

    // Sets one field of a record through a copy of this setter, which has its own position and
    // Matched but reports through the same error_.
    template <typename R> void SetMember(R& record) {
        const std::vector<std::string> names = NamesOf<R>();
        if (next_ == parts_.size()) {
            // The added name stays in parts_: for StartShips.8 the next player, back at part 8,
            // finds it there and sets the same field.
            parts_.push_back(LowerText(names.front()));
        }
        SettingSetter member(*this);
        // The copy comes with Matched already true from the outer field, which would make it skip
        // every member.
        member.Matched = false;
        VisitRecord(member, record);
        Ok = member.Ok;
        if (!member.Matched) {
            std::string list;
            for (const std::string& name : names) {
                list += (list.empty() ? "" : ", ") + name;
            }
            error_ = field_ + ": an entry has the fields " + list;
        }
    }

    // Stores the value only when it is valid, so a failure leaves the field as it was. Pods have a
    // branch ahead of the plain texts, as their letters are checked too.
    template <typename T, typename... Limit> bool Parse(T& x, Limit... limit) {
        if constexpr (std::is_same_v<T, Flag>) {
            return ParseFlag(field_, value_, x, error_);
        } else if constexpr (std::is_same_v<T, PodString>) {
            return ParsePods(field_, value_, x, error_);
        } else if constexpr (SavedText<T>) {
            if (value_.size() > T::Capacity) {
                error_ = field_ + " holds at most " + std::to_string(T::Capacity) + " characters";
                return false;
            }
            x = value_;
            return true;
        } else {
            static_assert(std::is_integral_v<T>, "a setting is a flag, a number or a text");
            auto [low, high] = Bounds<T>(limit...);
            long long n = 0;
            if (!ParseNumber(field_, value_, low, high, n, error_)) {
                return false;
            }
            x = static_cast<T>(n);
            return true;
        }
    }

    const std::string& field_;
    const std::string& value_;
    std::string& error_;
    std::vector<std::string> parts_;
    std::size_t next_ = 0;
};

// The settings as the usage text lists them, the yes/no fields in runs.
struct SettingHelp {
    // One entry per setting, in field order. Consecutive flags share one note: A, B and C come out
    // as A, B, C (0 or 1).
    std::vector<std::string> Items;
    bool InFlags = false;

    template <typename T, typename... Limit>
    void Field(const char* name, const T&, Limit... limit) {
        std::string item = name;
        if constexpr (std::is_same_v<T, Flag>) {
            InFlags = true;
            Items.push_back(item);
            return;
        }
        // The note belongs to the last flag, so it has to be added before this field becomes the
        // last item.
        EndFlags();
        if constexpr (SavedTable<T>) {
            // A table per player of entries, set for every player at once.
            using Entries = typename IsOneBased<T>::Item;
            std::string members;
            for (const std::string& member : NamesOf<typename IsOneBased<Entries>::Item>()) {
                // Members X and Y of a field F with 20 entries give F.K[.X|.Y] (K 1..20). The
                // first one opens the bracket, the others follow a bar.
                members += (members.empty() ? "[." : "|.") + member;
            }
            item += ".K" + members + "] (K 1.." + std::to_string(Entries::Count) + ")";
        } else if constexpr (std::is_integral_v<T> && sizeof...(Limit) > 0) {
            auto [low, high] = Bounds<T>(limit...);
            item += " (" + std::to_string(low) + ".." + std::to_string(high) + ")";
        }
        Items.push_back(item);
    }
    void EndFlags() {
        if (InFlags) {
            Items.back() += " (0 or 1)";
            InFlags = false;
        }
    }
    template <typename T> void Spare(const char*, const T&) {}
};

} // namespace

// Joins the settings into lines of at most width characters where the words allow it. column is
// where the first line begins, indent where the following ones do.
std::string SettingsHelp(std::size_t column, std::size_t indent, std::size_t width) {
    SettingHelp help;
    const GameSettings settings;
    VisitRecord(help, settings);
    help.EndFlags();
    // An item too long for a line of its own breaks before its note of values.
    std::vector<std::string> words;
    for (std::size_t i = 0; i < help.Items.size(); ++i) {
        std::string item = help.Items[i] + (i + 1 < help.Items.size() ? "," : "");
        std::size_t note = item.find(" (");
        if (indent + item.size() > width && note != std::string::npos) {
            words.push_back(item.substr(0, note));
            words.push_back(item.substr(note + 1));
        } else {
            words.push_back(item);
        }
    }
    std::string text;
    for (const std::string& word : words) {
        // The 1 is the blank before the word. At column 70 and width 80 a word of 9 still fits and
        // one of 10 goes to the next line.
        if (!text.empty() && column + 1 + word.size() > width) {
            text += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (!text.empty()) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
    }
    return text;
}

// Returns true once the value is stored; on false error says why and s is unchanged. A match
// deeper down has written its own message, so only a name no field has gets one here.
bool SetSettingsField(GameSettings& s, const std::string& field, const std::string& value,
                      std::string& error) {
    SettingSetter setter(field, value, error);
    VisitRecord(setter, s);
    if (!setter.Matched) {
        error = "unknown setting \"" + field + "\"";
    }
    return setter.Ok;
}

std::string SimulatorManualSection() {
    Options unused;
    return SimulatorOptions(unused).ManualOptions("SIMULATOR OPTIONS");
}

int RunSimulator(const std::vector<std::string>& args) {
    return RunSimulator(args, std::cout, std::cerr);
}

// Returns 0 when all went well, 1 when the final state could not be saved, 2 for options that do
// not fit together or a saved game that cannot be read, and otherwise the code of ParseOrExit.
int RunSimulator(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options opts;
    const OptionTable table = SimulatorOptions(opts);
    if (auto code = table.ParseOrExit(args, out, err)) {
        return *code;
    }
    std::string error;
    if (!CheckOptions(opts, error)) {
        err << table.ErrorLine(error) << "\n";
        return 2;
    }

    GameState fromState;
    if (opts.From) {
        std::string why;
        auto bytes = ReadWholeFile(*opts.From, SavedGameSize, &why);
        if (!bytes) {
            err << "vargolex: cannot read the saved game " << *opts.From << ": " << why << "\n";
            return 2;
        }
        fromState = GameState{};
        {
            // Decoding fills only the saved fields; the rest start as the
            // program starts them.
            GameState keep = Game;
            // ApplyDefaults takes no argument and its result is read from Game, so the caller's
            // Game is put aside and restored.
            Game = GameState{};
            ApplyDefaults();
            fromState = Game;
            Game = keep;
        }
        if (!DecodeGame(*bytes, fromState, error)) {
            err << "vargolex: " << *opts.From << " is not a saved game: " << error << "\n";
            return 2;
        }
        // Follows from the decoded CurrentPlayer, so it comes after DecodeGame; every game then
        // copies it with the state.
        fromState.JustLoaded = fromState.CurrentPlayer > 0;
    }

    std::uint64_t seed = opts.Seed ? *opts.Seed : ClockSeed();
    int jobs = opts.Jobs > 0 ? opts.Jobs : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, which becomes 1, and more workers than games would find
    // nothing to do: 8 cores and 3 games give 3. std::clamp requires Games to be at least 1.
    jobs = std::clamp(jobs, 1, opts.Games);

    Runner runner{opts, seed, opts.From ? &fromState : nullptr};
    std::vector<GameResult> results(static_cast<std::size_t>(opts.Games));
    // The elements of vector<bool> share storage, so workers may set theirs only under the lock.
    std::vector<bool> done(results.size(), false);
    std::mutex lock;
    std::size_t nextToPrint = 0;
    std::atomic<int> nextGame{0};

    // Lines come out in game order whatever finishes first, so the same
    // command prints the same lines at any --jobs.
    auto finish = [&](GameResult r) {
        std::lock_guard guard(lock);
        std::size_t index = static_cast<std::size_t>(r.Index);
        results[index] = std::move(r);
        done[index] = true;
        // If game 3 is done first it waits; game 1 then prints alone, and game 2 brings out 2 and
        // 3.
        while (nextToPrint < results.size() && done[nextToPrint]) {
            PrintGame(out, results[nextToPrint], opts.Json);
            ++nextToPrint;
        }
        out.flush();
    };
    auto work = [&] {
        // The counter is atomic, so no number is handed out twice. A worker stops at the first
        // number past the last game.
        for (int i = nextGame++; i < opts.Games; i = nextGame++) {
            finish(runner.Play(i));
        }
    };

    auto start = std::chrono::steady_clock::now();
    if (jobs == 1) {
        work();
    } else {
        std::vector<std::thread> threads;
        for (int j = 0; j < jobs; ++j) {
            threads.emplace_back(work);
        }
        // The workers use the locals above by reference, and results is complete only after the
        // last join.
        for (std::thread& t : threads) {
            t.join();
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PrintSummary(out, opts, seed, jobs, results, seconds);

    // Reported last, so the summary is printed even when saving failed. SaveError is set only when
    // --save was given, so opts.Save has a value here.
    for (const GameResult& r : results) {
        if (!r.SaveError.empty()) {
            err << "vargolex: cannot save " << *opts.Save << ": " << r.SaveError << "\n";
            return 1;
        }
    }
    return 0;
}
