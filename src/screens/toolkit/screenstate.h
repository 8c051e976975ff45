// The screens' own state, all of it here: the button table and the copy a box
// keeps, the screen areas saved under a message box and under the options
// menu, the star streaks and the colour cycle, the game-key handler, and the
// palettes of the title sequence. Like the game records, each thread has its
// own. ResetScreenState puts everything back as a program starts it; screen
// tests call it before each test. (The images of VARGOLEX.BMG are data read
// once, not state: see screens/assets/assets.h.)
#pragma once

#include "rules/core/types.h"
#include "screens/assets/assets.h"

#include <cstdint>
#include <vector>

// ---- buttons ----
constexpr int MaxButtons = 100;

struct ButtonRecord {
    std::int16_t CentreX = 0;
    std::int16_t CentreY = 0;
    bool Active = false;
    bool Pressed = false;
    PString<12> Label;
    std::int16_t HalfWidth = 0;
    std::uint8_t Hotkey = 0; // the command key; 0: none
};

using ButtonTableRecord = OneBased<ButtonRecord, MaxButtons>;

// The screen's buttons, and the copy a box keeps while it borrows the table.
extern constinit thread_local ButtonTableRecord ButtonTable;
extern constinit thread_local ButtonTableRecord ButtonBackup;

// ---- saved screen areas ----
// The area under the open message box (a 250 x 150 image block); boxes do
// not nest.
extern thread_local std::vector<std::uint8_t> DialogBuffer;
// The area under the options menu. The menu keeps its own, since the game
// keys also work while a message box holds DialogBuffer, and the box must
// get back what it saved.
extern thread_local std::vector<std::uint8_t> OptionsPanelBuffer;

// ---- the input wait ----
struct StarStreakRecord {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    std::int16_t Step = 0;
    std::int16_t Colour = 0;
    bool Drawn = false;
};

constexpr int MaxStarStreaks = 50;
extern constinit thread_local OneBased<StarStreakRecord, MaxStarStreaks> StarStreaks;
// Counts 1..63 and round again; start-up sets it to 0.
extern constinit thread_local std::uint8_t CycleValue;

// Where the waits send F1, F2, F3 and Esc (see SetGameKeyHandler in
// screens/toolkit/input.h); nullptr: the game keys do nothing.
using GameKeyHandler = void (*)(std::uint8_t code);
extern constinit thread_local GameKeyHandler GameKeys;

// ---- the title sequence's palettes (256-colour mode) ----
// The palette last loaded or built (the source of fades), the copy restored
// at the end of a fade-in, and the scratch palette of a fade.
extern constinit thread_local PaletteRecord CurrentPalette;
extern constinit thread_local PaletteRecord TargetPalette;
extern constinit thread_local PaletteRecord FadePalette;

// Everything above back to its first value: empty tables and buffers (the
// buffers keep their reserved memory), no game-key handler, black palettes.
void ResetScreenState();
