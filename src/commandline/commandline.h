// The command line of our programs: one table of options per program that
// reads both "--name value" and "--name=value", writes --help from the same
// rows and says in one line what is wrong with a mistake. Standard library
// only, so every program and the SDL backend can describe their options in it.
#pragma once

#include <charconv>
#include <concepts>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

template <typename T>
concept WholeNumber = std::integral<T> && !std::same_as<T, bool>;

// A whole decimal number and nothing else (no sign for unsigned types, no
// blanks, no "+"), within low..high. False, with value untouched, otherwise.
template <WholeNumber T> bool ParseNumber(std::string_view text, T low, T high, T& value) {
    if (text.empty()) {
        return false;
    }
    T parsed{};
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(text.data(), last, parsed);
    if (ec != std::errc() || end != last || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

template <WholeNumber T> bool ParseNumber(std::string_view text, T& value) {
    return ParseNumber(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value);
}

// ParseNumber for the value of an option or a word: on failure the error says
// what was wanted, as in "--scale takes a whole number from 1 to 16, not "x"".
template <WholeNumber T>
bool ParseNumber(std::string_view what, std::string_view text, T low, T high, T& value,
                 std::string& error) {
    if (ParseNumber(text, low, high, value)) {
        return true;
    }
    error = std::string(what) + " takes a whole number from " + std::to_string(low) + " to " +
            std::to_string(high) + ", not \"" + std::string(text) + "\"";
    return false;
}

// Takes the value of an option (or a word of the command line); false, with
// the reason in error, refuses it.
using OptionHandler = std::function<bool(std::string_view value, std::string& error)>;

enum class ParseOutcome {
    Go,      // everything was taken: the program goes on
    Help,    // --help was given
    Version, // --version was given
    Manual,  // --help-man was given
    Error,   // a mistake, said in Error
};

struct ParseResult {
    ParseOutcome Outcome = ParseOutcome::Go;
    std::string Error;
};

class OptionTable {
  public:
    // command: how the program is called ("vargolex", "vargolex --simulate");
    // its first word begins every error line. synopsis follows it on the usage
    // line ("[options] FILE"); about: the lines under the usage line.
    OptionTable(std::string command, std::string synopsis, std::string about);

    // A heading for the rows that follow it in --help.
    void Section(std::string title);

    // Rows. valueName names the value in --help ("N", "DIR"); a help text may
    // run over several lines ("\n"). Handlers only store what they are given:
    // the program acts once the whole command line has been read.
    void Switch(std::string name, std::string help, bool& target);
    void Text(std::string name, std::string valueName, std::string help, std::string& target);
    void Text(std::string name, std::string valueName, std::string help,
              std::optional<std::string>& target);
    template <WholeNumber T>
    void Number(std::string name, std::string valueName, std::string help, T low, T high,
                T& target);
    template <WholeNumber T>
    void Number(std::string name, std::string valueName, std::string help, T low, T high,
                std::optional<T>& target);
    void Custom(std::string name, std::string valueName, std::string help, OptionHandler take);
    // Everything after this option is given to another program's table (the
    // simulator's), its value first when written "--name=value".
    void Rest(std::string name, std::string valueName, std::string help,
              std::optional<std::vector<std::string>>& target);

    // A word that is no option (the viewer's FILE, the simulator's N), taken in
    // the order declared; description says what it is ("the file to show").
    void Operand(std::string valueName, std::string description, OptionHandler take,
                 bool required = true);
    template <WholeNumber T>
    void NumberOperand(std::string valueName, std::string description, T low, T high, T& target);

    // Adds --version, which prints this line.
    void Version(std::string text);
    // Lines at the end of --help.
    void Footer(std::string text);
    // Adds --help-man (left out of --help), which prints the manual page in
    // roff: section ("6"), the one-line summary of its NAME, and what more
    // gives (further sections in roff, as ManualOptions writes them).
    void ManualPage(std::string section, std::string summary,
                    std::function<std::string()> more = {});

    std::string Help() const;
    std::string Manual() const;
    // The rows alone as a roff section under heading, the usage line first:
    // the options of a program reached through another (the simulator's).
    std::string ManualOptions(std::string_view heading) const;
    ParseResult Parse(const std::vector<std::string>& args) const;
    // Parses and answers what ends the program at once: --help and --version
    // (on out, exit code 0) and a mistake (one line on err, exit code 2).
    // Nothing when the program goes on.
    std::optional<int> ParseOrExit(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err) const;
    // The line for a mistake found after the parse, in the same form:
    // "vargolex: <message>; see 'vargolex --help'".
    std::string ErrorLine(std::string_view message) const;

  private:
    enum class Kind { Switch, Value, Rest };
    struct Row {
        std::string Name;
        std::string ValueName;
        std::string Help;
        Kind What = Kind::Value;
        OptionHandler Take;
        std::function<void(std::vector<std::string>)> TakeRest; // Kind::Rest
        std::string Section; // non-empty on the first row of a section
    };
    struct Word {
        std::string ValueName;
        std::string Description;
        OptionHandler Take;
        bool Required = true;
    };
    void Add(Row row);
    const Row* Find(std::string_view name) const;

    std::string command_;
    std::string synopsis_;
    std::string about_;
    std::string version_;
    std::string footer_;
    std::string manSection_;
    std::string manSummary_;
    std::function<std::string()> manMore_;
    std::string pendingSection_;
    std::vector<Row> rows_;
    std::vector<Word> words_;
};

template <WholeNumber T>
void OptionTable::Number(std::string name, std::string valueName, std::string help, T low, T high,
                         T& target) {
    std::string what = name;
    Custom(std::move(name), std::move(valueName), std::move(help),
           [what, low, high, &target](std::string_view value, std::string& error) {
               return ParseNumber(what, value, low, high, target, error);
           });
}

template <WholeNumber T>
void OptionTable::Number(std::string name, std::string valueName, std::string help, T low, T high,
                         std::optional<T>& target) {
    std::string what = name;
    Custom(std::move(name), std::move(valueName), std::move(help),
           [what, low, high, &target](std::string_view value, std::string& error) {
               T number{};
               if (!ParseNumber(what, value, low, high, number, error)) {
                   return false;
               }
               target = number;
               return true;
           });
}

template <WholeNumber T>
void OptionTable::NumberOperand(std::string valueName, std::string description, T low, T high,
                                T& target) {
    std::string what = description;
    Operand(std::move(valueName), std::move(description),
            [what, low, high, &target](std::string_view value, std::string& error) {
                return ParseNumber(what, value, low, high, target, error);
            });
}
