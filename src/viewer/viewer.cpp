/*
 * Reads a text file, lays it out as lines of at most 80 characters and shows 28 of them at a time
 * between a title bar and a status bar. RunViewer drives it all: it lays the text out once, then
 * turns each wheel movement or key into a change of ViewerState and redraws only when the top line
 * has moved. LineCount must be set before input is handled, because scrolling is clamped against
 * it. Drawing writes palette indexes straight into the frame buffer, so the graphics mode has to
 * be set first.
 */
#include "viewer/viewer.h"

#include "platform/graphics.h"
#include "platform/machine.h"
#include "rules/files/files.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int Blue = 1, Cyan = 3, LightGrey = 7, Black = 0, Yellow = 14, White = 15;

// A heading: a line in capitals with at least three letters, or an
// underline of '=' or '-' characters.
bool IsHeading(const std::string& line) {
    // One lowercase letter rules a line out, while digits and punctuation don't matter: "2. SHIPS"
    // counts five letters and is a heading, "A-1" has one and is not. An empty line starts with
    // rule false and stays plain.
    int letters = 0;
    bool rule = !line.empty();
    for (char c : line) {
        if (c >= 'a' && c <= 'z') {
            return false;
        }
        letters += c >= 'A' && c <= 'Z';
        rule = rule && (c == '=' || c == '-');
    }
    return letters >= 3 || (rule && line.size() >= 3);
}

void DrawCell(int column, int row, char ch, int ink, int paper) {
    const std::uint8_t* glyph = FontGlyph(static_cast<unsigned char>(ch));
    std::uint8_t* screen = FrameBuffer();
    const int width = FrameWidth();
    for (int y = 0; y < 16; ++y) {
        // Each row of the 8x8 font twice: the 8x16 look of the text mode.
        const std::uint8_t bits = glyph[y / 2];
        // A cell is 8 pixels wide and 16 high, one byte per pixel. Row 29, the last, covers pixel
        // rows 464 to 479.
        std::uint8_t* out = screen + static_cast<std::size_t>((row * 16 + y) * width + column * 8);
        for (int x = 0; x < 8; ++x) {
            // The highest bit of a font byte is the leftmost pixel.
            out[x] = static_cast<std::uint8_t>((bits & (0x80 >> x)) ? ink : paper);
        }
    }
}

// Paints all 80 columns, with blanks past the end of the text, so nothing of the row's former
// content remains.
void DrawRow(int row, const std::string& text, int ink, int paper) {
    for (int column = 0; column < ViewerColumns; ++column) {
        char ch =
            column < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(column)] : ' ';
        DrawCell(column, row, ch, ink, paper);
    }
}

} // namespace

std::vector<std::string> LayOutText(std::string_view text) {
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        while (line.size() > static_cast<std::size_t>(ViewerColumns)) {
            // The search starts at index 80, one past the last column, since a blank there still
            // leaves a full line of 80 characters. That blank is dropped by the wrap. A blank at
            // index 0 is no use as a cut, as it would give an empty line, so such a line is cut
            // hard at 80 and loses no character.
            std::size_t cut = line.rfind(' ', ViewerColumns);
            std::size_t next = cut;
            if (cut == std::string::npos || cut == 0) {
                cut = ViewerColumns;
                next = ViewerColumns;
            } else {
                next = cut + 1;
            }
            lines.push_back(line.substr(0, cut));
            line.erase(0, next);
        }
        // The remainder is pushed even when empty, which keeps the blank lines of the text.
        lines.push_back(line);
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n') {
            flush();
        } else if (c == '\r') {
            continue;
        } else if (c == '\t') {
            // Tab stops are counted in the line before wrapping: after 3 characters a tab adds 5
            // blanks, after 8 it adds 8.
            line.append(8 - line.size() % 8, ' ');
        } else if (c < 32 || c > 126) {
            line += '?';
        } else {
            line += c;
        }
    }
    // Only a last line without a newline is still pending here, so "a\n" gives one line, not two.
    if (!line.empty()) {
        flush();
    }
    return lines;
}

int LastTop(const ViewerState& state) {
    return std::max(0, state.LineCount - ViewerPage);
}

void ViewerKey(ViewerState& state, int ascii, int scan) {
    if (ascii == 27 || ascii == 'q' || ascii == 'Q') {
        state.Done = true;
        return;
    }
    int top = state.Top;
    if (ascii == ' ') {
        top += ViewerPage;
    } else if (ascii == 0) {
        // The scan code counts only when ascii is 0; other characters leave the position as it is.
        switch (scan) {
        case ScanCode::Up:
            top -= 1;
            break;
        case ScanCode::Down:
            top += 1;
            break;
        case ScanCode::PageUp:
            top -= ViewerPage;
            break;
        case ScanCode::PageDown:
            top += ViewerPage;
            break;
        case ScanCode::Home:
            top = 0;
            break;
        case ScanCode::End:
            top = LastTop(state);
            break;
        default:
            break;
        }
    }
    // The moves above may overshoot and are cut back here: with 100 lines, PageDown from 60 asks
    // for 88 and gets 72.
    state.Top = std::clamp(top, 0, LastTop(state));
}

void ViewerWheel(ViewerState& state, int steps) {
    state.Top = std::clamp(state.Top - 3 * steps, 0, LastTop(state));
}

void DrawViewer(const std::string& title, const std::vector<std::string>& lines,
                const ViewerState& state) {
    const int last = std::min(state.Top + ViewerPage, static_cast<int>(lines.size()));
    std::string where = "Lines " + std::to_string(lines.empty() ? 0 : state.Top + 1) + "-" +
                        std::to_string(last) + " of " + std::to_string(lines.size()) + " ";
    std::string head = " " + title;
    // Pads or cuts the title so that the line counter always ends at the right edge.
    head.resize(static_cast<std::size_t>(ViewerColumns) - where.size(), ' ');
    DrawRow(0, head + where, Black, Cyan);
    for (int row = 0; row < ViewerPage; ++row) {
        int n = state.Top + row;
        if (n < static_cast<int>(lines.size())) {
            const std::string& line = lines[static_cast<std::size_t>(n)];
            DrawRow(row + 1, line, IsHeading(line) ? Yellow : LightGrey, Blue);
        } else {
            DrawRow(row + 1, "", LightGrey, Blue);
        }
    }
    DrawRow(ViewerRows - 1,
            " Esc or Q: leave    Up, Down, PgUp, PgDn, Home, End, mouse wheel: scroll", Black,
            Cyan);
    // The bar's key names stand out, as on the old help screens.
    for (int column : {1, 2, 3, 8}) {
        DrawCell(column, ViewerRows - 1, " Esc or Q"[static_cast<std::size_t>(column)], White,
                 Cyan);
    }
    MarkFrameChanged();
}

int RunViewer(const std::filesystem::path& file) {
    // The manual is a few dozen kilobytes; a bound keeps a device or a runaway
    // file from being read for ever.
    constexpr std::size_t MaxManualSize = std::size_t{16} << 20;
    std::string why;
    std::optional<std::vector<std::uint8_t>> bytes =
        ReadWholeFile(ResolveName(file), MaxManualSize, &why);
    std::string text;
    int result = 0;
    if (bytes) {
        text.assign(bytes->begin(), bytes->end());
    } else {
        // The message takes the file's place and goes through the same layout and scrolling;
        // result keeps the failure for the exit code.
        text = "The file " + file.string() + " cannot be read: " + why + ".\n\nPress Esc to leave.";
        std::fprintf(stderr, "vargolex-read: cannot read %s: %s\n", file.string().c_str(),
                     why.c_str());
        result = 1;
    }
    std::vector<std::string> lines = LayOutText(text);
    if (!SetGraphMode(VideoMode::Ega640x480)) {
        std::fprintf(stderr, "vargolex-read: %s\n", VideoError().c_str());
        return 1;
    }
    ViewerState state;
    state.LineCount = static_cast<int>(lines.size());
    const std::string title = file.filename().string();
    DrawViewer(title, lines, state);
    while (!state.Done) {
        const int before = state.Top;
        int steps = CurrentMachine().TakeWheelSteps();
        // One event is handled per pass, wheel before keys, and the loop waits for a tick only
        // when there is neither.
        if (steps != 0) {
            ViewerWheel(state, steps);
        } else if (KeyPressed()) {
            int ascii = ReadKey();
            // A key without a character arrives as two reads, first 0 and then its scan code; both
            // must be taken, or the second would pass for a key of its own.
            int scan = ascii == 0 ? ReadKey() : 0;
            ViewerKey(state, ascii, scan);
        } else {
            WaitNextTick(true);
        }
        if (state.Top != before) {
            DrawViewer(title, lines, state);
        }
    }
    SetGraphMode(VideoMode::Text);
    return result;
}
