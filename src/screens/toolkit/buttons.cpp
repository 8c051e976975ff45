/*
 * Paints the push buttons and keeps the table by which the input wait finds them. MakeButton draws
 * a face and then registers it in ButtonTable; while waiting, WaitInput passes each mouse position
 * to ShowButtonPress, which asks ButtonHit and repaints the faces that change. A box calls
 * SaveButtons before it makes its own buttons and RestoreButtons when it ends. There is one
 * backup, so a second save before the restore would overwrite the first.
 */
#include "screens/toolkit/buttons.h"

#include "platform/graphics.h"
#include "platform/mouse.h"
#include "rules/core/text.h"
#include "screens/toolkit/paint.h"

#include <cstdlib>

namespace {

// Both edges count, so a face is 11 pixels high. Drawing and hit test share the value and must
// stay in step.
constexpr int ButtonHalfHeight = 5;

// Draws a button's face raised, or pressed in with the label one pixel right
// and down, as the input wait shows a held mouse button.
void DrawButtonState(const ButtonRecord& b, bool pressed) {
    const int x = b.CentreX;
    const int y = b.CentreY;
    const int w = b.HalfWidth;
    const int f = pressed ? 1 : 0;
    // The fill covers the old label too, which is needed because the label moves by a pixel
    // between the two states.
    FillRect(x - w, y - ButtonHalfHeight, x + w, y + ButtonHalfHeight, 7);
    if (pressed) {
        ColourLine(x - w, y - ButtonHalfHeight, x - w, y + ButtonHalfHeight, 8);
        ColourLine(x - w, y - ButtonHalfHeight, x + w, y - ButtonHalfHeight, 8);
    } else {
        ColourLine(x + w, y - ButtonHalfHeight, x + w, y + ButtonHalfHeight, 8);
        ColourLine(x - w, y + ButtonHalfHeight, x + w, y + ButtonHalfHeight, 8);
    }
    // Pressed, the white lines move one pixel inwards to lie beside the dark ones; raised, f is 0
    // and they form the outer edge.
    ColourLine(x - w + f, y - ButtonHalfHeight + f, x - w + f, y + ButtonHalfHeight, 15);
    ColourLine(x - w + f, y - ButtonHalfHeight + f, x + w, y - ButtonHalfHeight + f, 15);
    DrawButtonLabel(x + f, y + f, b.Hotkey, b.Label.View());
}

} // namespace

// e is the half thickness of the grey part, and the edge lines lie outside it: with y = 112 and e
// = 1 grey fills 111 to 113, white is at 110 and dark grey at 114.
void BevelBarH(int x1, int y1, int x2, int y2, int e) {
    FillRect(x1, y1 - e, x2, y2 + e, 7);
    ColourLine(x1, y1 + e + 1, x2, y2 + e + 1, 8);
    ColourLine(x1, y1 - e - 1, x2, y2 - e - 1, 15);
}

void BevelBarV(int x1, int y1, int x2, int y2, int e) {
    FillRect(x1 - e, y1, x2 + e, y2, 7);
    ColourLine(x1 + e + 1, y1, x2 + e + 1, y2, 8);
    ColourLine(x1 - e - 1, y1, x2 - e - 1, y2, 15);
}

void ClearButtons() {
    // Pressed states stay: AddButton overwrites them.
    for (ButtonRecord& b : ButtonTable) {
        b.Active = false;
        b.Hotkey = 0;
    }
}

void AddButton(int x, int y, int halfWidth, std::uint8_t hotkey, std::string_view label) {
    for (ButtonRecord& b : ButtonTable) {
        if (b.Active) {
            continue;
        }
        b.CentreX = static_cast<std::int16_t>(x);
        b.CentreY = static_cast<std::int16_t>(y);
        b.HalfWidth = static_cast<std::int16_t>(halfWidth);
        b.Label = label;
        // ClearButtons leaves this flag alone, and a stale true would make ShowButtonPress take
        // the new raised face for a pressed one.
        b.Pressed = false;
        b.Active = true;
        b.Hotkey = hotkey;
        return;
    }
}

void DrawButton(int x, int y, int halfWidth, std::uint8_t hotkey, std::string_view label) {
    SetWriteMode(WriteMode::Copy);
    FillRect(x - halfWidth, y - ButtonHalfHeight, x + halfWidth, y + ButtonHalfHeight, 7);
    ColourLine(x + halfWidth, y - ButtonHalfHeight, x + halfWidth, y + ButtonHalfHeight, 8);
    ColourLine(x - halfWidth, y + ButtonHalfHeight, x + halfWidth, y + ButtonHalfHeight, 8);
    ColourLine(x - halfWidth, y - ButtonHalfHeight, x - halfWidth, y + ButtonHalfHeight, 15);
    ColourLine(x - halfWidth, y - ButtonHalfHeight, x + halfWidth, y - ButtonHalfHeight, 15);
    DrawButtonLabel(x, y, hotkey, label);
}

void DrawButtonLabel(int x, int y, std::uint8_t hotkey, std::string_view label) {
    // Characters are 8 pixels wide, so half a label is 4 per character: "Yes" centred on 100
    // starts at 88.
    const int left = x - 4 * static_cast<int>(label.size());
    SetTextJustify(HorizJustify::Left, VertJustify::Top);
    SetColor(0);
    OutTextXY(left, y - 3, label);

    // A capital wins over an earlier small letter: in "Load All" the hotkey A marks position 5,
    // not 2. If neither case occurs, the label stays all black.
    std::size_t at = label.find(UpperLetter(static_cast<char>(hotkey)));
    if (at == std::string_view::npos) {
        at = label.find(LowerLetter(static_cast<char>(hotkey)));
    }
    if (at == std::string_view::npos) {
        return;
    }
    SetColor(4);
    OutTextXY(left + 8 * static_cast<int>(at), y - 3, label.substr(at, 1));
}

void MakeButton(int x, int y, int halfWidth, std::uint8_t hotkey, std::string_view label) {
    DrawButton(x, y, halfWidth, hotkey, label);
    AddButton(x, y, halfWidth, hotkey, label);
}

void RelabelButton(std::string_view oldLabel, std::string_view newLabel, std::uint8_t hotkey) {
    // Both sides are upper-cased for the comparison; this copy also stays valid while the labels
    // in the table change.
    const std::string wanted = UpperText(oldLabel);
    for (ButtonRecord& b : ButtonTable) {
        if (!b.Active || UpperText(b.Label.View()) != wanted) {
            continue;
        }
        b.Label = newLabel;
        if (hotkey != 0) {
            b.Hotkey = hotkey;
        }
        DrawButton(b.CentreX, b.CentreY, b.HalfWidth, b.Hotkey, b.Label.View());
    }
}

// Entries count from 1. The edges belong to the button: centre (100, 50) with half width 20 takes
// x 80 to 120 and y 45 to 55.
bool ButtonHit(int x, int y, int i) {
    const ButtonRecord& b = ButtonTable[i];
    return std::abs(x - b.CentreX) <= b.HalfWidth && std::abs(y - b.CentreY) <= ButtonHalfHeight;
}

void ShowButtonPress(int x, int y, bool pressed) {
    for (int i = 1; i <= MaxButtons; ++i) {
        ButtonRecord& b = ButtonTable[i];
        if (!b.Active) {
            continue;
        }
        const bool now = pressed && ButtonHit(x, y, i);
        // The wait loops call this on every pass, so unchanged buttons are skipped to avoid
        // constant repainting and hiding of the mouse.
        if (now == b.Pressed) {
            continue;
        }
        HideMouse();
        b.Pressed = now;
        DrawButtonState(b, now);
        ShowMouse();
    }
}

void SaveButtons() {
    // The copy must come before the clearing, or the screen's buttons would be lost.
    ButtonBackup = ButtonTable;
    ClearButtons();
}

void RestoreButtons() {
    ButtonTable = ButtonBackup;
}
