// Message boxes: a blue panel with a bevelled frame over a saved screen
// area, three centred text lines, the one-line popup of the resolution, and
// the one-line text field.
//
// A question or notice goes: OpenDialog(60, 110, 80); SaveButtons();
// HideMouse(); DialogText(...); MakeButton "Yes"/"No" or "OK"; ShowMouse();
// GetInput until one of the box's keys; HideMouse(); RestoreButtons();
// CloseDialog(60, 110).
#pragma once

#include "screens/toolkit/screenstate.h" // DialogBuffer

#include <cstdint>
#include <string>
#include <string_view>

// Reserves DialogBuffer once, so that opening a box never allocates.
void ReserveDialogBuffer();

// Saves (x, y)-(x+249, y+149) and draws an h pixels high box panel there.
void OpenDialog(int x, int y, int height);
// The box's three lines, centred on x = 185 at y = 130, 140 and 150, over a
// cleared band (66, 130)-(300, bottom).
void DialogText(std::string_view line1, std::string_view line2, std::string_view line3, int colour,
                int bottom);
// Puts the saved area back at (x, y).
void CloseDialog(int x, int y);

// A one-line notice in player p's colour that waits for a click or key (the
// game keys work); a computer player gets nothing and nothing waits.
void MessagePopup(std::string_view text, int player);

// A text field at (x, y) behind a ">": at most maxLength printable
// characters, backspace and Ctrl-X erase, Enter or Ctrl-N end it. Always
// starts empty.
void InputText(std::string& text, int x, int y, int maxLength, int colour, bool upperCase);
