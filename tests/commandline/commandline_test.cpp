// The option table every program reads its command line with: both spellings
// of a value, the mistakes and their one-line messages, --help from the rows.
#include "commandline/commandline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

namespace {

// Puts one small option table through parsing, storing, help text and manual page, then checks
// ParseNumber by itself. TestTable ties each row to a field of a Taken, so Parse writes straight
// into the struct the test reads afterwards, and the Taken has to outlive the table. Parse only
// reports an outcome and a message, while ParseOrExit also writes the text and gives the exit
// code. The expected texts are compared whole, so a change in wording, spacing or row order shows
// up here.
struct Taken {
    // The 3 survives a parse that never reads --count, as the test of Rest checks at its end.
    int Count = 3;
    std::optional<std::string> Name;
    bool Flag = false;
    // Stays without a value until --then is met, so "not given" differs from "given with no words
    // after it".
    std::optional<std::vector<std::string>> Rest;
    std::string File;
};

OptionTable TestTable(Taken& taken) {
    OptionTable table("prog sub", "[options] [FILE]", "Does things.");
    table.Number("--count", "N", "how many (0..10)", 0, 10, taken.Count);
    // The line break is kept in both outputs: Help() indents the second line to the text column,
    // Manual() starts it at the margin.
    table.Text("--name", "TEXT", "a name\nover two lines", taken.Name);
    table.Switch("--flag", "a switch", taken.Flag);
    // Order matters: rows added before this stand under "Options:", later ones under this heading.
    // The manual page drops the colon and writes ".SS Others".
    table.Section("Others:");
    table.Rest("--then", "WORDS", "the rest for another table", taken.Rest);
    // The callback captures the Taken and not the local table, so it stays valid when the table is
    // returned. The closing false makes the word optional: an empty command line is still Go.
    table.Operand(
        "FILE", "the file",
        [&taken](std::string_view value, std::string&) {
            taken.File = value;
            return true;
        },
        false);
    // Used twice: --version prints this line, and the manual page puts it in its .TH heading.
    table.Version("prog 1.2");
    return table;
}

// A row without an Error also demands that the parse left no message, since the empty default is
// compared too.
struct SyntaxCase {
    std::vector<std::string> Args;
    ParseOutcome Outcome;
    std::string Error = ""; // for an error, the whole message
};

TEST(OptionTable, ReadsEachSpellingAndNamesEachMistake) {
    // What follows an option decides how it fails: "--count --flag" lacks a value because a word
    // with two dashes is not taken as one, while "--count -1" takes -1 and fails on the range.
    // Reading stops at --help, so the --bogus after it is never reported.
    const std::vector<SyntaxCase> cases = {
        {{}, ParseOutcome::Go},
        {{"--count", "5"}, ParseOutcome::Go},
        {{"--count=5"}, ParseOutcome::Go},
        {{"--count", "-0"}, ParseOutcome::Go},
        {{"--name=a=b"}, ParseOutcome::Go},
        {{"--name="}, ParseOutcome::Go},
        {{"--name", "-"}, ParseOutcome::Go},
        {{"--flag", "file.txt"}, ParseOutcome::Go},
        {{"--", "--flag"}, ParseOutcome::Go},
        {{"--help"}, ParseOutcome::Help},
        {{"-h"}, ParseOutcome::Help},
        {{"--count", "5", "--help", "--bogus"}, ParseOutcome::Help},
        {{"--version"}, ParseOutcome::Version},
        {{"--count"}, ParseOutcome::Error, "--count needs a value: --count N"},
        {{"--count", "--flag"}, ParseOutcome::Error, "--count needs a value: --count N"},
        {{"--count", "x"},
         ParseOutcome::Error,
         "--count takes a whole number from 0 to 10, not \"x\""},
        {{"--count=11"},
         ParseOutcome::Error,
         "--count takes a whole number from 0 to 10, not \"11\""},
        {{"--count", "-1"},
         ParseOutcome::Error,
         "--count takes a whole number from 0 to 10, not \"-1\""},
        {{"--count", "5x"},
         ParseOutcome::Error,
         "--count takes a whole number from 0 to 10, not \"5x\""},
        {{"--count", " 5"},
         ParseOutcome::Error,
         "--count takes a whole number from 0 to 10, not \" 5\""},
        {{"--count="}, ParseOutcome::Error, "--count takes a whole number from 0 to 10, not \"\""},
        {{"--bogus"}, ParseOutcome::Error, "unknown option \"--bogus\""},
        {{"--bogus=1"}, ParseOutcome::Error, "unknown option \"--bogus\""},
        {{"-x"}, ParseOutcome::Error, "unknown option \"-x\""},
        {{"--coun", "5"}, ParseOutcome::Error, "unknown option \"--coun\""},
        {{"--flag=1"}, ParseOutcome::Error, "--flag takes no value"},
        {{"--help=1"}, ParseOutcome::Error, "--help takes no value"},
        {{"a", "b"}, ParseOutcome::Error, "unexpected argument \"b\""},
        // In order: a mistake before --help is the answer.
        {{"--count", "x", "--help"},
         ParseOutcome::Error,
         "--count takes a whole number from 0 to 10, not \"x\""},
    };
    for (const SyntaxCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.Args) {
            // The brackets make empty words and blanks visible in a failure: " 5" shows as "[ 5]".
            joined += "[" + a + "]";
        }
        // A fresh Taken and table for each row, so nothing read by an earlier row can affect this
        // one.
        Taken taken;
        const ParseResult result = TestTable(taken).Parse(c.Args);
        EXPECT_EQ(result.Outcome, c.Outcome) << joined << " " << result.Error;
        EXPECT_EQ(result.Error, c.Error) << joined;
    }
}

TEST(OptionTable, StoresWhatItReads) {
    Taken taken;
    // One table serves both parses. Each Parse counts its operands anew: "a b" in one command line
    // is a mistake, yet FILE is filled again by the second call.
    OptionTable table = TestTable(taken);
    ASSERT_EQ(table.Parse({"--count=7", "--name", "x=y", "--flag", "notes.txt"}).Outcome,
              ParseOutcome::Go);
    EXPECT_EQ(taken.Count, 7);
    // An = inside a separate value does not split it; the text is stored whole.
    EXPECT_EQ(taken.Name, "x=y");
    EXPECT_TRUE(taken.Flag);
    EXPECT_EQ(taken.File, "notes.txt");
    EXPECT_FALSE(taken.Rest);

    // The last of two wins; "--" makes the next word a file.
    ASSERT_EQ(table.Parse({"--count", "1", "--count", "2", "--", "--flag"}).Outcome,
              ParseOutcome::Go);
    EXPECT_EQ(taken.Count, 2);
    EXPECT_EQ(taken.File, "--flag");
}

TEST(OptionTable, RestTakesEverythingAfterItUnread) {
    Taken taken;
    OptionTable table = TestTable(taken);
    ASSERT_EQ(table.Parse({"--flag", "--then", "3", "--help", "--bogus"}).Outcome,
              ParseOutcome::Go);
    EXPECT_TRUE(taken.Flag);
    // The --help among these words does not end the parse with Help, because the words after
    // --then are not looked at.
    EXPECT_EQ(taken.Rest, (std::vector<std::string>{"3", "--help", "--bogus"}));

    // With the = spelling, the part after = becomes the first word. The new list replaces the
    // three words of the first parse instead of being added to them.
    ASSERT_EQ(table.Parse({"--then=3", "--count"}).Outcome, ParseOutcome::Go);
    EXPECT_EQ(taken.Rest, (std::vector<std::string>{"3", "--count"}));
    EXPECT_EQ(taken.Count, 3);
}

TEST(OptionTable, ARequiredWordMustBeThere) {
    int games = 0;
    OptionTable table("prog", "N [options]", "");
    table.NumberOperand("N", "the number of games", 1, 100, games);
    // A missing word is named by its short name and its description; a value out of range is named
    // by the description alone.
    EXPECT_EQ(table.Parse({}).Error, "missing N, the number of games");
    EXPECT_EQ(table.Parse({"0"}).Error,
              "the number of games takes a whole number from 1 to 100, not \"0\"");
    // In the place of an operand, a leading minus makes the word an option, unlike after --count,
    // where "-1" is read as a value.
    EXPECT_EQ(table.Parse({"-4"}).Error, "unknown option \"-4\"");
    EXPECT_EQ(table.Parse({"12"}).Outcome, ParseOutcome::Go);
    EXPECT_EQ(games, 12);
    // Help is given although N is absent, so the missing word must not be reported ahead of it.
    EXPECT_EQ(table.Parse({"--help"}).Outcome, ParseOutcome::Help);
}

TEST(OptionTable, HelpIsWrittenFromTheRows) {
    Taken taken;
    const std::string help = TestTable(taken).Help();
    // The text column follows the widest row: two blanks, the 12 characters of "--then WORDS" and
    // two more blanks make 16, which is also the indent of "over two lines".
    EXPECT_EQ(help, "Usage: prog sub [options] [FILE]\n"
                    "Does things.\n"
                    "\n"
                    "Options:\n"
                    "  --count N     how many (0..10)\n"
                    "  --name TEXT   a name\n"
                    "                over two lines\n"
                    "  --flag        a switch\n"
                    "\n"
                    "Others:\n"
                    "  --then WORDS  the rest for another table\n"
                    "  --help        show this text\n"
                    "  --version     show the version\n");
}

TEST(OptionTable, HelpVersionAndMistakesEndTheProgram) {
    struct Case {
        std::vector<std::string> Args;
        // No value means the program carries on; otherwise this is its exit code.
        std::optional<int> Code;
        std::string Out;
        std::string Err;
    };
    Taken taken;
    const OptionTable table = TestTable(taken);
    // The message starts with the first word of "prog sub" only, while the hint at its end keeps
    // both words, so that it can be typed as it stands.
    const std::vector<Case> cases = {
        {{"--flag"}, std::nullopt, "", ""},
        {{"--help"}, 0, table.Help(), ""},
        {{"--version"}, 0, "prog 1.2\n", ""},
        {{"--bogus"}, 2, "", "prog: unknown option \"--bogus\"; see 'prog sub --help'\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(table.ParseOrExit(c.Args, out, err), c.Code) << c.Args[0];
        EXPECT_EQ(out.str(), c.Out) << c.Args[0];
        EXPECT_EQ(err.str(), c.Err) << c.Args[0];
    }
    // Without a version line there is no --version.
    OptionTable plain("prog", "", "");
    EXPECT_EQ(plain.Parse({"--version"}).Error, "unknown option \"--version\"");
    EXPECT_EQ(plain.Help().find("--version"), std::string::npos);
}

TEST(OptionTable, ManualPageIsWrittenFromTheRows) {
    Taken taken;
    OptionTable table = TestTable(taken);
    // Both parts of this text mean something to roff: a dot at the start of a line begins a
    // request, and a backslash begins an escape. They must come out as \&. and \e.
    table.Footer(".dot at the start, a \\ backslash");
    EXPECT_EQ(table.Parse({"--help-man"}).Error, "unknown option \"--help-man\"")
        << "only a table with a manual page has it";
    // The function supplies finished roff, which is appended at the end unescaped.
    table.ManualPage("6", "does-things", [] { return std::string(".SH SEE ALSO\nother\n"); });
    EXPECT_EQ(table.Manual(), ".TH PROG 6 \"\" \"prog 1.2\"\n"
                              ".SH NAME\n"
                              "prog \\- does\\-things\n"
                              ".SH SYNOPSIS\n"
                              ".B prog sub\n"
                              "[options] [FILE]\n"
                              ".SH DESCRIPTION\n"
                              "Does things.\n"
                              ".PP\n"
                              "\\&.dot at the start, a \\e backslash\n"
                              ".SH OPTIONS\n"
                              ".TP\n"
                              ".BI \"\\-\\-count \" N\n"
                              "how many (0..10)\n"
                              ".TP\n"
                              ".BI \"\\-\\-name \" TEXT\n"
                              "a name\n"
                              "over two lines\n"
                              ".TP\n"
                              ".B \\-\\-flag\n"
                              "a switch\n"
                              ".SS Others\n"
                              ".TP\n"
                              ".BI \"\\-\\-then \" WORDS\n"
                              "the rest for another table\n"
                              ".TP\n"
                              ".B \\-\\-help\n"
                              "show the options\n"
                              ".TP\n"
                              ".B \\-\\-version\n"
                              "show the version\n"
                              ".SH SEE ALSO\n"
                              "other\n");
    EXPECT_EQ(table.Help().find("--help-man"), std::string::npos) << "not for players";
    std::ostringstream out;
    std::ostringstream err;
    // Options before --help-man are read first, and the page then ends the program with code 0
    // like --help.
    EXPECT_EQ(table.ParseOrExit({"--flag", "--help-man"}, out, err), 0);
    EXPECT_EQ(out.str(), table.Manual());
    EXPECT_EQ(table.Parse({"--help-man=x"}).Error, "--help-man takes no value");
}

TEST(ParseNumber, WholeNumbersWithinTheirRange) {
    std::uint64_t big = 0;
    EXPECT_TRUE(ParseNumber("18446744073709551615", big));
    EXPECT_EQ(big, std::numeric_limits<std::uint64_t>::max());
    // One above the largest 64-bit value: it must be refused, not wrapped round to 0.
    EXPECT_FALSE(ParseNumber("18446744073709551616", big));
    EXPECT_FALSE(ParseNumber("-1", big));
    EXPECT_EQ(big, std::numeric_limits<std::uint64_t>::max()); // untouched on failure

    std::int64_t wide = 0;
    // The lowest value has no positive counterpart in 64 bits, so reading the digits first and
    // negating afterwards would overflow.
    EXPECT_TRUE(ParseNumber("-9223372036854775808", wide));
    EXPECT_EQ(wide, std::numeric_limits<std::int64_t>::min());
    for (const char* bad : {"", "+1", "1 ", "0x10", "1e3", "1.0", "--1"}) {
        EXPECT_FALSE(ParseNumber(bad, wide)) << bad;
    }
    int small = 0;
    EXPECT_TRUE(ParseNumber("16", 1, 16, small));
    // Both bounds belong to the range: 16 is taken, while 17 and 0 are refused and leave the 16 in
    // place.
    EXPECT_FALSE(ParseNumber("17", 1, 16, small));
    EXPECT_FALSE(ParseNumber("0", 1, 16, small));
    EXPECT_EQ(small, 16);
}

} // namespace
