/*
 * Plays the opening logo and title picture, and offers the palette and logo routines they are
 * built from. CurrentPalette holds the working colours, TargetPalette the colours a fade heads for
 * or starts from, and FadePalette the scaled copy shown during a fade. RunTitleSequence drives the
 * order: it loads colours and pixels while the registers are black, then reveals them. The loaders
 * tell a missing file from a damaged one by whether the fault text is empty, and only a fault
 * stops the sequence.
 */
#include "screens/startup/title.h"

#include "platform/graphics.h"
#include "platform/machine.h"
#include "rules/core/console.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// BGI's code for graphics hardware that cannot be had.
constexpr int GraphicsNotDetected = -2;

// Doubling both sides keeps the half in whole numbers: 63 at 50 of 100 gives (6300 + 100) / 200 =
// 32, from 31.5.
std::uint8_t RoundedScale(int value, int numerator, int denominator) {
    // Values and factors are never negative here: rounding half up is
    // rounding half away from zero.
    return static_cast<std::uint8_t>((2 * value * numerator + denominator) / (2 * denominator));
}

} // namespace

void SetColours(const PaletteRecord& palette, int first, int count) {
    // The last entry written is first + count - 2, as the game always had it.
    int last = std::min(first + count - 2, 255);
    for (int e = std::max(first, 0); e <= last; ++e) {
        const DacColour& c = palette[static_cast<std::size_t>(e)];
        SetDacEntry(e, c.R, c.G, c.B);
    }
}

void SetAllColours(const PaletteRecord& palette) {
    SetColours(palette, 0, 257);
}

void BlackPalette() {
    CurrentPalette.fill(DacColour{});
    SetAllColours(CurrentPalette);
}

// Scales from CurrentPalette into a separate record, so repeated steps of a fade don't build up
// rounding losses.
void ScaledPalette(int percent) {
    for (std::size_t i = 0; i < CurrentPalette.size(); ++i) {
        const DacColour& c = CurrentPalette[i];
        FadePalette[i] = {RoundedScale(c.R, percent, 100), RoundedScale(c.G, percent, 100),
                          RoundedScale(c.B, percent, 100)};
    }
    SetAllColours(FadePalette);
}

void FadeIn() {
    BlackPalette();
    // BlackPalette has just zeroed CurrentPalette, which ScaledPalette reads, so it must be
    // refilled before the first step. The registers stay black meanwhile.
    CurrentPalette = TargetPalette;
    for (int i = 0; i <= 25; ++i) {
        ScaledPalette(4 * i);
        WaitNextTick(true);
        if (KeyPressed()) {
            break;
        }
    }
    // After a key the registers still hold a partial step, so the full colours are written here.
    CurrentPalette = TargetPalette;
    SetAllColours(CurrentPalette);
}

void FadeOut() {
    CurrentPalette = TargetPalette;
    for (int n = 25; n >= 0; --n) {
        ScaledPalette(4 * n);
        WaitNextTick(true);
        if (KeyPressed()) {
            break;
        }
    }
    // Also finishes the fade when a key cut it short, and leaves CurrentPalette black, unlike the
    // steps above.
    BlackPalette();
}

void WaitTicks(int n) {
    // A key that cut the preceding fade short must not end this wait too.
    CurrentMachine().FlushKeys();
    for (int i = 0; i < n && !KeyPressed(); ++i) {
        WaitNextTick(true);
    }
}

// Changes CurrentPalette only; the caller must write the registers. Components must lie in 0..63,
// or 63 - r turns negative. With base 224 and (0, 63, 10), entry 232 becomes (0, 34, 5) and entry
// 242 becomes (8, 63, 17). Entries base + 15 and base + 16 both hold the plain colour.
void BuildRamps(int base, int r, int g, int b) {
    for (int i = 0; i <= 15; ++i) {
        int low = base + i;
        int high = base + 16 + i;
        if (low >= 0 && low <= 255) {
            CurrentPalette[static_cast<std::size_t>(low)] = {
                RoundedScale(r, i, 15), RoundedScale(g, i, 15), RoundedScale(b, i, 15)};
        }
        if (high >= 0 && high <= 255) {
            CurrentPalette[static_cast<std::size_t>(high)] = {
                static_cast<std::uint8_t>(RoundedScale(63 - r, i, 15) + r),
                static_cast<std::uint8_t>(RoundedScale(63 - g, i, 15) + g),
                static_cast<std::uint8_t>(RoundedScale(63 - b, i, 15) + b)};
        }
    }
}

bool LoadPaletteFile(std::string_view name, std::string& fault) {
    fault.clear();
    // Read into a local record, so a failed read leaves CurrentPalette and the registers as they
    // were.
    PaletteRecord palette{};
    bool missing = false;
    std::string error;
    if (!ReadPaletteFile(name, palette, missing, error)) {
        if (!missing) {
            fault = error;
        }
        return false;
    }
    CurrentPalette = palette;
    SetAllColours(CurrentPalette);
    return true;
}

bool LoadTitleScreen(std::string_view name, std::string& fault) {
    fault.clear();
    PaletteRecord palette{};
    std::vector<std::uint8_t> pixels;
    bool missing = false;
    std::string error;
    if (!ReadTitleFile(name, palette, pixels, missing, error)) {
        if (!missing) {
            fault = error;
        }
        return false;
    }
    // Black first, so the new pixels are never seen in the old colours. This clears
    // CurrentPalette, so the loaded palette is assigned after it.
    BlackPalette();
    CurrentPalette = palette;
    if (FrameWidth() == 320 && FrameHeight() == 200) {
        std::copy(pixels.begin(), pixels.end(), FrameBuffer());
        MarkFrameChanged();
    }
    SetAllColours(CurrentPalette);
    return true;
}

bool DrawLogoFile(int x, int y, std::string_view name, std::string& fault) {
    fault.clear();
    LogoRecord logo;
    bool missing = false;
    std::string error;
    if (!ReadLogoFile(name, logo, missing, error)) {
        // A missing file leaves fault empty, so RunTitleSequence carries on with this message in
        // the logo's place.
        if (missing) {
            SetColor(15);
            SetTextJustify(HorizJustify::Centre, VertJustify::Centre);
            OutTextXY(x, y, "Logo File Not Found!");
            SetTextJustify(HorizJustify::Left, VertJustify::Top);
        } else {
            fault = error;
        }
        return false;
    }
    DrawLogo(x, y, logo);
    return true;
}

void DrawLogo(int x, int y, const LogoRecord& logo) {
    // Straight into screen memory, clipped to it: a logo larger than the
    // screen must not write past its end.
    if (logo.Width < 1 || logo.Height < 1 ||
        logo.Pixels.size() < static_cast<std::size_t>(logo.Width) * logo.Height) {
        return;
    }
    // A logo 101 wide centred at 160 starts at 110 and covers columns 110 to 210.
    const int left = x - logo.Width / 2;
    const int top = y - logo.Height / 2;
    const int w = FrameWidth();
    const int h = FrameHeight();
    std::uint8_t* screen = FrameBuffer();
    for (int row = 0; row < logo.Height; ++row) {
        int sy = top + row;
        if (sy < 0 || sy >= h) {
            continue;
        }
        for (int col = 0; col < logo.Width; ++col) {
            int sx = left + col;
            std::uint8_t c = logo.Pixels[static_cast<std::size_t>(row * logo.Width + col)];
            if (c != 0 && sx >= 0 && sx < w) {
                screen[static_cast<std::size_t>(sy * w + sx)] = c;
            }
        }
    }
    MarkFrameChanged();
}

bool InitTitleGraphics() {
    if (SetGraphMode(VideoMode::Vga320x200)) {
        return true;
    }
    ConsoleLine("Graphics Error #" + std::to_string(GraphicsNotDetected) + ": " + VideoError());
    ConsoleLine("You must have a VGA to run this program");
    return false;
}

namespace {

// Leaves the title mode for the console and passes the fault on.
int TitleFault(const std::string& fault) {
    SetGraphMode(VideoMode::Text);
    ConsoleLine(fault);
    return 2;
}

// The shadow goes first, one pixel lower, so the bright text lies over it. Both colours come from
// the ramps built at 224, and x = 160 centres the line only under centre justification.
void ShadowedLine(int y, std::string_view text) {
    SetColor(232);
    OutTextXY(160, y + 1, text);
    SetColor(242);
    OutTextXY(160, y, text);
}

} // namespace

int RunTitleSequence() {
    if (!InitTitleGraphics()) {
        return 1;
    }
    std::string fault;
    if (!LoadPaletteFile(PaletteFileName, fault) && !fault.empty()) {
        return TitleFault(fault);
    }
    // Saved before BlackPalette wipes CurrentPalette, since both fades work from TargetPalette.
    TargetPalette = CurrentPalette;
    BlackPalette();

    if (!DrawLogoFile(160, 70, "Logo.dat", fault) && !fault.empty()) {
        return TitleFault(fault);
    }
    SetColor(3);
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    OutTextXY(160, 160, "A Kestrelwane Production");
    SetTextJustify(HorizJustify::Left, VertJustify::Top);

    FadeIn();
    WaitTicks(72);
    FadeOut();
    BlackPalette();

    if (!LoadTitleScreen(TitleFileName, fault) && !fault.empty()) {
        return TitleFault(fault);
    }
    // Must follow LoadTitleScreen, which replaces the whole palette. If the picture is missing,
    // the palette is still black, and these entries alone make the text visible.
    BuildRamps(224, 0, 63, 10);
    SetAllColours(CurrentPalette);

    SetTextSize(1);
    SetTextJustify(HorizJustify::Centre, VertJustify::Top);
    ShadowedLine(15, "Vargolex ]I[");
    ShadowedLine(30, ProductNoticeLine);
    ShadowedLine(40, TitleNoticeLine);
    SetTextJustify(HorizJustify::Left, VertJustify::Top);

    // Drops keys pressed during the logo, so the title waits for a fresh one.
    CurrentMachine().FlushKeys();
    // An extended key is read whole, so its scan code is not left behind
    // for the setup screen to take as a character.
    if (ReadKey() == 0) {
        ReadKey();
    }
    SetGraphMode(VideoMode::Text);
    return 0;
}
