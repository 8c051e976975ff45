/*
 * Draws boxes over the screen and puts the covered picture back afterwards. OpenDialog saves the
 * area in DialogBuffer before painting the panel, and CloseDialog must get the same corner to
 * restore it. MessagePopup runs the whole cycle itself, with the same buffer and the same button
 * backup, so it must not be called while another box is open. InputText edits a line on the blue
 * panel and hands the result over when the field ends.
 */
#include "screens/toolkit/dialogs.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "rules/core/state.h"
#include "screens/toolkit/buttons.h"
#include "screens/toolkit/input.h"
#include "screens/toolkit/paint.h"

namespace {

constexpr int DialogWidth = 250;
constexpr int DialogHeight = 150;
// The middle of both kinds of box: 60 + 125 for a dialog opened at x = 60, and 35 + 150 for the
// popup.
constexpr int TextCentreX = 185;

// The popup of the resolution.
constexpr int PopupX = 35;
constexpr int PopupY = 135;

constexpr std::uint8_t KeyCtrlN = 14;
constexpr std::uint8_t KeyCtrlX = 24;

// A blue panel framed by raised rails whose corners come out joined.
void DrawFramedPanel(int x1, int y1, int x2, int y2) {
    FillRect(x1, y1, x2, y2, 1);
    BevelBarH(x1, y1 + 2, x2, y1 + 2, 1);
    BevelBarH(x1, y2 - 2, x2, y2 - 2, 1);
    BevelBarV(x1 + 2, y1 + 1, x1 + 2, y2 - 2, 1);
    BevelBarV(x2 - 2, y1 + 1, x2 - 2, y2 - 2, 1);
    // The upright rails have just cut their edge lines through the level ones at x1 + 4 and x2 -
    // 4. Drawing the level rails again between those columns closes the cuts.
    BevelBarH(x1 + 4, y1 + 2, x2 - 4, y1 + 2, 1);
    BevelBarH(x1 + 4, y2 - 2, x2 - 4, y2 - 2, 1);
}

} // namespace

void ReserveDialogBuffer() {
    // The popup's 300 x 100 area has fewer pixels than this block, 30000 against 37500.
    DialogBuffer.reserve(ImageSize(0, 0, DialogWidth - 1, DialogHeight - 1));
}

void OpenDialog(int x, int y, int height) {
    // The full 150 rows are saved whatever the panel's height, so CloseDialog needs no height.
    GetImage(x, y, x + DialogWidth - 1, y + DialogHeight - 1, DialogBuffer);
    DrawFramedPanel(x, y, x + DialogWidth - 1, y + height - 1);
}

void DialogText(std::string_view line1, std::string_view line2, std::string_view line3, int colour,
                int bottom) {
    // Clearing first lets a box that is already open change its text. The band starts inside the
    // left rail of a box at x = 60, which covers 60 to 64.
    FillRect(66, 130, 300, bottom, 1);
    SetColor(colour);
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    OutTextXY(TextCentreX, 130, line1);
    OutTextXY(TextCentreX, 140, line2);
    OutTextXY(TextCentreX, 150, line3);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
}

void CloseDialog(int x, int y) {
    if (!DialogBuffer.empty()) {
        PutImage(x, y, DialogBuffer.data(), PutMode::Copy);
    }
}

void MessagePopup(std::string_view text, int player) {
    if (Game.Players[player].IsComputer) {
        return;
    }
    // With the table emptied, a click on the popup cannot return the command of a button beneath
    // it.
    SaveButtons();
    HideMouse();
    SetWriteMode(WriteMode::Copy);
    GetImage(PopupX, PopupY, PopupX + 299, PopupY + 99, DialogBuffer);
    DrawFramedPanel(PopupX, PopupY, PopupX + 299, PopupY + 39);
    SetColor(PlayerColour(player));
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    OutTextXY(TextCentreX, 150, text);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    ShowMouse();
    FlushKeyboard();

    std::int16_t x = 0;
    std::int16_t y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    // The results are not looked at: whatever ends the wait closes the popup.
    GetInput(x, y, clicked, key);

    HideMouse();
    RestoreButtons();
    PutImage(PopupX, PopupY, DialogBuffer.data(), PutMode::Copy);
    ShowMouse();
}

void InputText(std::string& text, int x, int y, int maxLength, int colour, bool upperCase) {
    SetColor(colour);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    OutTextXY(x, y, ">");
    std::string typed;
    const auto eraseLast = [&] {
        typed.pop_back();
        // The ">" takes the first cell, so the character just removed stood one cell further
        // right: with x = 100, erasing B from "AB" leaves size 1 and clears 116 to 123.
        const int cell = x + 8 * (static_cast<int>(typed.size()) + 1);
        FillRect(cell, y, cell + 7, y + 7, 1);
    };

    std::uint8_t c = 0;
    do {
        // An extended key comes back as 0 and is ignored whole.
        c = ReadMenuKey(upperCase);
        if (c >= 32 && c <= 126) {
            // A full field ignores further characters but still takes the erasing and ending keys.
            if (static_cast<int>(typed.size()) < maxLength) {
                typed.push_back(static_cast<char>(c));
                SetColor(colour);
                OutTextXY(x + 8 * static_cast<int>(typed.size()), y,
                          std::string_view(&typed.back(), 1));
            }
        } else if (c == KeyBackspace) {
            if (!typed.empty()) {
                eraseLast();
            }
        } else if (c == KeyCtrlX) {
            while (!typed.empty()) {
                eraseLast();
            }
        } else if (c == KeyEscape && CloseRequested()) {
            // Closing the window ends the field as Enter does; the wait after
            // it asks the quit question.
            break;
        }
    } while (c != KeyEnter && c != KeyCtrlN);
    // The caller's text changes only here, and a field ended by closing the window also hands over
    // what was typed.
    text = typed;
}
