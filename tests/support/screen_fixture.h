// Screens driven by scripted input on the headless machine: a clean game,
// the 640x480 mode on a fresh machine, the screen state reset, the options
// menu on the game keys, a turn screen whose exit throws instead of ending
// the test program, and a save folder of the test's own (a human turn on the
// game's screen writes its autosave there, never into the user's folder).
#pragma once

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/mouse.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
#include "rules/game/turncycle.h"
#include "screens/setup/options.h"
#include "screens/toolkit/buttons.h"
#include "screens/toolkit/input.h"
#include "screens/toolkit/screenstate.h"
#include "support/fixtures.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

// Thrown where the program would end.
struct ProgramExited : std::runtime_error {
    ProgramExited() : std::runtime_error("the program was ended") {}
};

class ExitThrowingScreen : public TurnCycleScreen {
  public:
    void QuitProgram() override { throw ProgramExited(); }
};

class ScreenTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        SetMachine(&machine);
        ASSERT_TRUE(SetGraphMode(VideoMode::Ega640x480));
        ResetScreenState();
        ResetMouse();
        MouseRangeY(479, 0);
        SetTurnCycleScreen(&exitScreen);
        InstallGameKeys();
        SetSaveDirectoryOption(saveFolder.Path());
    }
    void TearDown() override {
        SetSaveDirectoryOption({});
        ResetScreenState();
        SetTurnCycleScreen(nullptr);
        SetMachine(nullptr);
    }

    std::vector<std::uint8_t> Frame() const {
        const std::uint8_t* f = FrameBuffer();
        return {f, f + 640 * 480};
    }
    int Pixel(int x, int y) const { return machine.Pixel(x, y); }
    // How many pixels of the rectangle (both corners included) have the colour.
    int CountColour(int x1, int y1, int x2, int y2, int colour) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                n += machine.Pixel(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }
    // A busy picture to draw boxes over.
    static void DrawPattern() {
        for (int y = 0; y < 480; y += 3) {
            SetColor(y % 16);
            Line(0, y, 639, 479 - y);
        }
    }

    ScratchDir saveFolder;
    HeadlessMachine machine;
    ExitThrowingScreen exitScreen;
};

// Two button tables are the same, entry by entry.
inline bool SameButtons(const ButtonTableRecord& a, const ButtonTableRecord& b) {
    for (int i = 1; i <= MaxButtons; ++i) {
        const ButtonRecord& x = a[i];
        const ButtonRecord& y = b[i];
        if (x.CentreX != y.CentreX || x.CentreY != y.CentreY || x.Active != y.Active ||
            x.Pressed != y.Pressed || x.Label.View() != y.Label.View() ||
            x.HalfWidth != y.HalfWidth || x.Hotkey != y.Hotkey) {
            return false;
        }
    }
    return true;
}
