// The instructions viewer: a text file in the look of the PC's text mode
// (80 columns of the 8x16 font, grey on blue), scrolled with the arrows,
// PgUp/PgDn, Home/End, the mouse wheel; Esc or Q leaves.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

constexpr int ViewerColumns = 80;
constexpr int ViewerRows = 30;             // 480 / 16
constexpr int ViewerPage = ViewerRows - 2; // between the title and status bars

// The file's text as screen lines: tabs expanded, other control characters
// and bytes outside printable ASCII shown as '?', long lines wrapped at the
// last blank that fits (or cut at 80 columns when there is none).
std::vector<std::string> LayOutText(std::string_view text);

struct ViewerState {
    int Top = 0; // first line shown
    int LineCount = 0;
    bool Done = false;
};
// The largest first line that still fills the page.
int LastTop(const ViewerState& state);
// One key of the BIOS keyboard (ascii, or 0 and the scan code).
void ViewerKey(ViewerState& state, int ascii, int scan);
// Wheel steps: positive away from the user (scrolls up).
void ViewerWheel(ViewerState& state, int steps);

// Draws the page into the current 640x480 screen.
void DrawViewer(const std::string& title, const std::vector<std::string>& lines,
                const ViewerState& state);
// Shows the file on the current machine until Esc or Q; 0, or 1 when the
// file cannot be read (then its text says so, and it is shown all the same).
int RunViewer(const std::filesystem::path& file);
