/*
 * Holds the storage the toolkit's screens share, one set per thread, and resets it in one place. A
 * variable added here needs its line in ResetScreenState, or its value would carry over into the
 * next test.
 */
#include "screens/toolkit/screenstate.h"

constinit thread_local ButtonTableRecord ButtonTable;
constinit thread_local ButtonTableRecord ButtonBackup;
thread_local std::vector<std::uint8_t> DialogBuffer;
thread_local std::vector<std::uint8_t> OptionsPanelBuffer;
constinit thread_local OneBased<StarStreakRecord, MaxStarStreaks> StarStreaks;
constinit thread_local std::uint8_t CycleValue = 0;
constinit thread_local GameKeyHandler GameKeys = nullptr;
constinit thread_local PaletteRecord CurrentPalette{};
constinit thread_local PaletteRecord TargetPalette{};
constinit thread_local PaletteRecord FadePalette{};

void ResetScreenState() {
    ButtonTable = {};
    ButtonBackup = {};
    DialogBuffer.clear();
    OptionsPanelBuffer.clear();
    StarStreaks = {};
    CycleValue = 0;
    // HandleGameKey then does nothing until a handler is installed again.
    GameKeys = nullptr;
    CurrentPalette = {};
    TargetPalette = {};
    FadePalette = {};
}
