// The title sequence in the 320x200, 256-colour mode: the logo screen with
// its fades, then the title picture with its green ramps, until a key. Also
// the palette operations of that mode and the product's own text lines.
#pragma once

#include "screens/assets/assets.h"
#include "screens/toolkit/screenstate.h" // CurrentPalette, TargetPalette, FadePalette

#include <string>
#include <string_view>

// The product banner and notice lines: on the console at start and exit, on
// the setup screen, and on the title picture.
constexpr const char* ProductBannerLine = "Vargolex III, Quellbrand. v1.03";
constexpr const char* ProductNoticeLine = "Copyright (C) Kestrelwane Productions";
constexpr const char* TitleNoticeLine = "Free to copy and share. Press a key.";

// Writes entries first .. first + count - 2 to the colour registers (entries
// outside 0..255 are skipped). SetAllColours passes count 257 for all 256.
void SetColours(const PaletteRecord& palette, int first, int count);
void SetAllColours(const PaletteRecord& palette);
// CurrentPalette := all black, then SetAllColours.
void BlackPalette();
// FadePalette := CurrentPalette x percent / 100, rounded; SetAllColours of it.
void ScaledPalette(int percent);
// 26 steps of 4 % from black up to TargetPalette, one per clock tick; a
// waiting key ends the fade at once with the full palette.
void FadeIn();
// From TargetPalette down to black, one step per tick; a key ends it at once.
void FadeOut();
// Empties the keyboard buffer, then waits for n clock ticks or a key.
void WaitTicks(int n);
// Entries base..base+15: black up to (r, g, b); base+16..base+31: from
// (r, g, b) up to white. Rounded to nearest, halves away from zero.
void BuildRamps(int base, int r, int g, int b);

// The data files of the sequence. A missing file returns false with fault
// empty and changes nothing: the sequence goes on with the palette and the
// screen it has. A damaged one returns false with the console line in fault,
// and nothing is changed either.
bool LoadPaletteFile(std::string_view name, std::string& fault);
bool LoadTitleScreen(std::string_view name, std::string& fault);
// The logo centred at (x, y), colour 0 transparent; "Logo File Not Found!"
// when the file is missing.
bool DrawLogoFile(int x, int y, std::string_view name, std::string& fault);
// The logo's pixels written straight into screen memory, centred at (x, y)
// and clipped to the screen.
void DrawLogo(int x, int y, const LogoRecord& logo);

// Enters the 320x200 mode. On failure writes "Graphics Error #" + number +
// ": " + the reason and "You must have a VGA to run this program" on the
// console and returns false (the program then ends with exit code 1).
bool InitTitleGraphics();

// The whole sequence, ending in text mode. Returns 0, or the exit code the
// program ends with after a failure (its console lines already written):
// 1 when the graphics mode cannot be set, 2 for a damaged data file.
int RunTitleSequence();
