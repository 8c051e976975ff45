/*
 * Keeps one table of a command's options and operands and derives from it the parser, the help
 * text and the manual page, so the three agree. The caller first describes the command through the
 * adding methods, then calls Parse or ParseOrExit. Each option stores a handler that writes
 * straight into the caller's variable, held by reference, so those variables must live as long as
 * the table is parsed with. ParseOrExit wraps Parse, printing what was asked for or the error and
 * giving the exit code.
 */
#include "commandline/commandline.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A word that stands for an option rather than a value: "--x" and "-x" (but
// not "-" alone nor a negative number, which an option may take as its value).
bool LooksLikeOption(std::string_view word) {
    return word.size() > 1 && word[0] == '-';
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// Text as roff takes it: backslashes and minus signs escaped, and a line
// that would begin with a request character protected.
std::string Roff(std::string_view text) {
    std::string out;
    // The very first character counts as a line start too: ".x" becomes "\&.x", where "\&" prints
    // nothing but keeps roff from seeing a request.
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && (c == '.' || c == '\'')) {
            out += "\\&";
        }
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
        lineStart = c == '\n';
    }
    return out;
}

// Changes ASCII letters only, whatever the locale.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

} // namespace

OptionTable::OptionTable(std::string command, std::string synopsis, std::string about)
    : command_(std::move(command)), synopsis_(std::move(synopsis)), about_(std::move(about)) {}

// The title waits for the next row added; a second call before that replaces it, and with no row
// after it the title is never shown.
void OptionTable::Section(std::string title) {
    pendingSection_ = std::move(title);
}

void OptionTable::Add(Row row) {
    row.Section = std::move(pendingSection_);
    // A moved-from string has no promised content, so it is cleared to keep the title off the
    // following rows.
    pendingSection_.clear();
    rows_.push_back(std::move(row));
}

// Giving the switch only ever sets the target to true; its default stays with the caller.
void OptionTable::Switch(std::string name, std::string help, bool& target) {
    Row row{std::move(name), "", std::move(help), Kind::Switch, nullptr, nullptr, ""};
    row.Take = [&target](std::string_view, std::string&) {
        target = true;
        return true;
    };
    Add(std::move(row));
}

void OptionTable::Text(std::string name, std::string valueName, std::string help,
                       std::string& target) {
    Custom(std::move(name), std::move(valueName), std::move(help),
           [&target](std::string_view value, std::string&) {
               target = value;
               return true;
           });
}

// The target stays empty unless the option is given, so the caller can tell a missing option from
// an empty value.
void OptionTable::Text(std::string name, std::string valueName, std::string help,
                       std::optional<std::string>& target) {
    Custom(std::move(name), std::move(valueName), std::move(help),
           [&target](std::string_view value, std::string&) {
               target = std::string(value);
               return true;
           });
}

// The handler gets the value as text; when it returns false, Parse stops and reports the error
// string it filled in.
void OptionTable::Custom(std::string name, std::string valueName, std::string help,
                         OptionHandler take) {
    Add({std::move(name), std::move(valueName), std::move(help), Kind::Value, std::move(take),
         nullptr, ""});
}

void OptionTable::Rest(std::string name, std::string valueName, std::string help,
                       std::optional<std::vector<std::string>>& target) {
    Row row{
        std::move(name), std::move(valueName), std::move(help), Kind::Rest, nullptr, nullptr, ""};
    row.TakeRest = [&target](std::vector<std::string> rest) { target = std::move(rest); };
    Add(std::move(row));
}

// Operands are filled strictly in the order they are added, so a required one placed after an
// optional one is reached only when both are given.
void OptionTable::Operand(std::string valueName, std::string description, OptionHandler take,
                          bool required) {
    words_.push_back({std::move(valueName), std::move(description), std::move(take), required});
}

void OptionTable::Version(std::string text) {
    version_ = std::move(text);
}

void OptionTable::Footer(std::string text) {
    footer_ = std::move(text);
}

// A non-empty section is also what makes Parse accept --help-man. The callback runs each time the
// page is written, not here.
void OptionTable::ManualPage(std::string section, std::string summary,
                             std::function<std::string()> more) {
    manSection_ = std::move(section);
    manSummary_ = std::move(summary);
    manMore_ = std::move(more);
}

std::string OptionTable::ManualOptions(std::string_view heading) const {
    std::ostringstream out;
    out << ".SH " << heading << "\n";
    out << ".B " << Roff(command_) << "\n";
    if (!synopsis_.empty()) {
        out << Roff(synopsis_) << "\n";
    }
    if (!about_.empty()) {
        out << ".PP\n" << Roff(about_) << "\n";
    }
    for (const Row& row : rows_) {
        if (!row.Section.empty()) {
            std::string title = row.Section;
            // Section titles are shared with Help, where they may end in a colon; "Files:" becomes
            // the subheading "Files".
            if (!title.empty() && title.back() == ':') {
                title.pop_back();
            }
            out << ".SS " << Roff(title) << "\n";
        }
        if (row.ValueName.empty()) {
            out << ".TP\n.B " << Roff(row.Name) << "\n";
        } else {
            // .BI sets its arguments in bold and italic by turns and joins them without a gap, so
            // the space inside the quotes is what separates the name from its value.
            out << ".TP\n.BI \"" << Roff(row.Name) << " \" " << Roff(row.ValueName) << "\n";
        }
        out << Roff(row.Help) << "\n";
    }
    // The built-in options are not in rows_, so they are written by hand here, and Help adds its
    // own copies.
    out << ".TP\n.B \\-\\-help\nshow the options\n";
    if (!version_.empty()) {
        out << ".TP\n.B \\-\\-version\nshow the version\n";
    }
    return out.str();
}

std::string OptionTable::Manual() const {
    // Only the first word names the page: "tool sub" gives "tool". Without a space, find returns
    // npos and the whole command is kept.
    const std::string program = command_.substr(0, command_.find(' '));
    std::ostringstream out;
    out << ".TH " << Roff(Upper(program)) << " " << manSection_ << " \"\" \""
        << Roff(version_.empty() ? program : version_) << "\"\n";
    out << ".SH NAME\n" << Roff(program) << " \\- " << Roff(manSummary_) << "\n";
    out << ".SH SYNOPSIS\n.B " << Roff(command_) << "\n";
    if (!synopsis_.empty()) {
        out << Roff(synopsis_) << "\n";
    }
    out << ".SH DESCRIPTION\n" << Roff(about_) << "\n";
    if (!footer_.empty()) {
        out << ".PP\n" << Roff(footer_) << "\n";
    }
    // The usage line stands in SYNOPSIS already: OPTIONS starts with the rows.
    const std::string options = ManualOptions("OPTIONS");
    // The earlier of the first subheading and the first row. A missing ".SS " gives npos, the
    // largest value, so ".TP" wins; the --help row guarantees that one is found.
    const std::size_t firstRow =
        options.find(".SS ") < options.find(".TP\n") ? options.find(".SS ") : options.find(".TP\n");
    out << ".SH OPTIONS\n" << options.substr(firstRow);
    if (manMore_) {
        out << manMore_();
    }
    return out.str();
}

// The pointer leads into rows_ and is good only until another row is added. Among rows of the same
// name the first wins.
const OptionTable::Row* OptionTable::Find(std::string_view name) const {
    auto it = std::find_if(rows_.begin(), rows_.end(),
                           [name](const Row& row) { return row.Name == name; });
    return it == rows_.end() ? nullptr : &*it;
}

std::string OptionTable::Help() const {
    // Works on a copy, so the built-in rows added below never enter the table itself.
    std::vector<Row> rows = rows_;
    // --help and --version close the last section.
    rows.push_back({"--help", "", "show this text", Kind::Switch, nullptr, nullptr, ""});
    if (!version_.empty()) {
        rows.push_back({"--version", "", "show the version", Kind::Switch, nullptr, nullptr, ""});
    }
    auto left = [](const Row& row) {
        return row.ValueName.empty() ? row.Name : row.Name + " " + row.ValueName;
    };
    std::size_t width = 0;
    for (const Row& row : rows) {
        width = std::max(width, left(row).size());
    }
    // Two spaces of indent, the widest left side and two of gap: "--output FILE" is 13 wide, which
    // puts the help text at column 17.
    const std::size_t column = 2 + width + 2;

    std::ostringstream out;
    out << "Usage: " << command_;
    if (!synopsis_.empty()) {
        out << " " << synopsis_;
    }
    out << "\n";
    if (!about_.empty()) {
        out << about_ << "\n";
    }
    // The list holds at least --help, so front() is valid. The general heading is needed only when
    // the first row brings no title.
    if (rows.front().Section.empty()) {
        out << "\nOptions:\n";
    }
    for (const Row& row : rows) {
        if (!row.Section.empty()) {
            out << "\n" << row.Section << "\n";
        }
        std::string line = "  " + left(row);
        std::istringstream help(row.Help);
        bool first = true;
        for (std::string text; std::getline(help, text);) {
            if (!first) {
                line.clear();
            }
            // Pads and never cuts, as the column lies beyond the widest left side. Further help
            // lines start out empty and so become pure indent.
            line.resize(column, ' ');
            out << line << text << "\n";
            first = false;
        }
        // An empty help text yields no line from getline, so the option's name is printed here
        // instead.
        if (first) {
            out << line << "\n";
        }
    }
    if (!footer_.empty()) {
        out << "\n" << footer_ << "\n";
    }
    return out.str();
}

// Handlers run as the arguments are read, so targets set before an error or a --help keep their
// new values.
ParseResult OptionTable::Parse(const std::vector<std::string>& args) const {
    auto fail = [](std::string message) { return ParseResult{ParseOutcome::Error, message}; };
    std::size_t nextWord = 0;
    auto takeWord = [&](std::string_view word, std::string& error) {
        if (nextWord >= words_.size()) {
            error = "unexpected argument " + Quoted(word);
            return false;
        }
        return words_[nextWord++].Take(word, error);
    };

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        if (optionsEnded || !LooksLikeOption(arg)) {
            if (!takeWord(arg, error)) {
                return fail(error);
            }
            continue;
        }
        if (arg == "--") {
            // From here on everything is an operand, even a second "--".
            optionsEnded = true;
            continue;
        }
        // "--name=value"; the value may hold further "=".
        const std::size_t equals = StartsWith(arg, "--") ? arg.find('=') : std::string::npos;
        // "--a=b=c" splits into "--a" and "b=c". A single-dash word is not split, so "-x=1" is
        // looked up whole.
        const std::string name = arg.substr(0, equals);
        // "--name=" attaches an empty value, which is not the same as none.
        const std::optional<std::string> attached =
            equals == std::string::npos ? std::nullopt
                                        : std::optional<std::string>(arg.substr(equals + 1));

        const bool isHelp = name == "--help" || name == "-h";
        // Without a version text the name is no built-in and falls through to the table;
        // --help-man depends on its section likewise.
        const bool isVersion = name == "--version" && !version_.empty();
        const bool isManual = name == "--help-man" && !manSection_.empty();
        const Row* row = Find(name);
        if (!isHelp && !isVersion && !isManual && row == nullptr) {
            return fail("unknown option " + Quoted(name));
        }
        // The order of the tests matters: row may be null for a built-in, and is known to be set
        // once the three flags are false.
        if (isHelp || isVersion || isManual || row->What == Kind::Switch) {
            if (attached) {
                return fail(name + " takes no value");
            }
            if (isHelp) {
                return {ParseOutcome::Help, ""};
            }
            if (isVersion) {
                return {ParseOutcome::Version, ""};
            }
            if (isManual) {
                return {ParseOutcome::Manual, ""};
            }
            row->Take("", error);
            continue;
        }
        // Takes everything that follows, options and "--" included, with an attached value first.
        // Parsing ends there, but required operands are still checked below.
        if (row->What == Kind::Rest) {
            std::vector<std::string> rest;
            if (attached) {
                rest.push_back(*attached);
            }
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            row->TakeRest(std::move(rest));
            break;
        }
        // The next argument serves as the value unless it starts with "--": "-5" is taken, while
        // "--x" must be written as "--name=--x".
        std::string value;
        if (attached) {
            value = *attached;
        } else if (i + 1 < args.size() && !StartsWith(args[i + 1], "--")) {
            // Steps past the value so that the loop does not read it again.
            value = args[++i];
        } else {
            return fail(name + " needs a value: " + name + " " + row->ValueName);
        }
        if (!row->Take(value, error)) {
            return fail(error);
        }
    }
    // Operands before nextWord were filled; the first required one after them is reported.
    for (std::size_t k = nextWord; k < words_.size(); ++k) {
        if (words_[k].Required) {
            return fail("missing " + words_[k].ValueName + ", " + words_[k].Description);
        }
    }
    return {};
}

// An empty result means the program should go on. Otherwise it is the exit code: 0 after text that
// was asked for, 2 after a bad command line.
std::optional<int> OptionTable::ParseOrExit(const std::vector<std::string>& args, std::ostream& out,
                                            std::ostream& err) const {
    const ParseResult result = Parse(args);
    switch (result.Outcome) {
    case ParseOutcome::Go:
        return std::nullopt;
    case ParseOutcome::Help:
        out << Help();
        return 0;
    case ParseOutcome::Version:
        out << version_ << "\n";
        return 0;
    case ParseOutcome::Manual:
        out << Manual();
        return 0;
    case ParseOutcome::Error:
        err << ErrorLine(result.Error) << "\n";
        return 2;
    }
    return 2;
}

// For the command "tool sub" the line starts with "tool: " but points to 'tool sub --help', the
// help that lists the options in question.
std::string OptionTable::ErrorLine(std::string_view message) const {
    const std::string program = command_.substr(0, command_.find(' '));
    return program + ": " + std::string(message) + "; see '" + command_ + " --help'";
}
