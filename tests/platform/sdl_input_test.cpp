// What the window's keys and mouse mean to the game: BIOS codes, the port's
// own keys, the text typed, the buttons and the wheel; the window's scale
// when none is asked for. No display needed.
#include "platform/machine.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

SDL_Keysym Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Keysym key{};
    key.sym = sym;
    key.mod = mod;
    return key;
}

TEST(SdlInput, KeysThatAreNoTextBecomeBiosCodes) {
    struct Case {
        SDL_Keycode Sym;
        Uint16 Mod;
        bool Translated;
        int Ascii, Scan;
    };
    const Case cases[] = {
        {SDLK_RETURN, KMOD_NONE, true, 13, 28},
        {SDLK_KP_ENTER, KMOD_NONE, true, 13, 28},
        {SDLK_ESCAPE, KMOD_NONE, true, 27, 1},
        {SDLK_BACKSPACE, KMOD_NONE, true, 8, 14},
        {SDLK_TAB, KMOD_NONE, true, 9, 15},
        {SDLK_F1, KMOD_NONE, true, 0, ScanCode::F1},
        {SDLK_F10, KMOD_NONE, true, 0, ScanCode::F10},
        {SDLK_F11, KMOD_NONE, false, 0, 0}, // the port's own
        {SDLK_UP, KMOD_NUM, true, 0, ScanCode::Up},
        // The keypad moves without Num Lock; with it, its digits arrive as text.
        {SDLK_KP_8, KMOD_NONE, true, 0, ScanCode::Up},
        {SDLK_KP_8, KMOD_NUM, false, 0, 0},
        {SDLK_KP_PERIOD, KMOD_NONE, true, 0, ScanCode::Delete},
        {SDLK_PAGEDOWN, KMOD_NONE, true, 0, ScanCode::PageDown},
        {SDLK_n, KMOD_LCTRL, true, 14, 0},
        {SDLK_x, KMOD_RCTRL, true, 24, 0},
        {SDLK_n, KMOD_LCTRL | KMOD_LALT, false, 0, 0},
        {SDLK_n, KMOD_NONE, false, 0, 0}, // text
    };
    for (const Case& c : cases) {
        BiosKey bios{0xEE, 0xEE};
        const bool translated = TranslateKey(Key(c.Sym, c.Mod), bios);
        EXPECT_EQ(translated, c.Translated) << SDL_GetKeyName(c.Sym) << " mod " << c.Mod;
        if (translated && c.Translated) {
            EXPECT_EQ(bios.Ascii, c.Ascii) << SDL_GetKeyName(c.Sym);
            EXPECT_EQ(bios.Scan, c.Scan) << SDL_GetKeyName(c.Sym);
        }
    }
}

TEST(SdlInput, FullscreenAndScreenshotAreThePortsKeys) {
    EXPECT_EQ(PortKeyOf(Key(SDLK_F11)), PortKey::Fullscreen);
    EXPECT_EQ(PortKeyOf(Key(SDLK_RETURN, KMOD_LALT)), PortKey::Fullscreen);
    EXPECT_EQ(PortKeyOf(Key(SDLK_RETURN)), PortKey::None);
    EXPECT_EQ(PortKeyOf(Key(SDLK_F12)), PortKey::Screenshot);
    EXPECT_EQ(PortKeyOf(Key(SDLK_F10)), PortKey::None);
}

TEST(SdlInput, TextIsItsPrintableCharactersExceptUnderLeftAltOrCtrl) {
    const auto typed = [](const char* text, SDL_Keymod mod) {
        std::string keys;
        TranslateText(text, mod, [&](BiosKey bios) {
            EXPECT_EQ(bios.Scan, 0);
            keys += static_cast<char>(bios.Ascii);
        });
        return keys;
    };
    EXPECT_EQ(typed("aZ ~", KMOD_NONE), "aZ ~");
    EXPECT_EQ(typed("\xC3\xA9x", KMOD_NONE), "x"); // the PC's keyboard types no "é"
    EXPECT_EQ(typed("a", KMOD_LALT), "");
    EXPECT_EQ(typed("a", KMOD_RCTRL), "");
    EXPECT_EQ(typed("@", KMOD_RALT), "@"); // AltGr types characters
}

TEST(SdlInput, ButtonsAndWheel) {
    EXPECT_EQ(ButtonBit(SDL_BUTTON_LEFT), MouseLeftButton);
    EXPECT_EQ(ButtonBit(SDL_BUTTON_RIGHT), MouseRightButton);
    EXPECT_EQ(ButtonBit(SDL_BUTTON_MIDDLE), MouseMiddleButton);
    EXPECT_EQ(ButtonBit(SDL_BUTTON_X1), 0);
    SDL_MouseWheelEvent wheel{};
    wheel.y = 2;
    EXPECT_EQ(WheelSteps(wheel), 2);
    wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_EQ(WheelSteps(wheel), -2);
}

// The largest whole multiple that fits the desktop's usable area with room
// for a title bar: a 1280x1024 screen takes 2x even under a 32-pixel panel.
TEST(SdlWindowScale, TheDefaultIsTheLargestThatFitsWithItsTitleBar) {
    struct Case {
        int W, H, Scale;
    };
    const Case cases[] = {
        {1280, 1024, 2}, {1280, 992, 2},  {1280, 991, 1},  {1280, 960, 1},  {1024, 768, 1},
        {1920, 1080, 2}, {1920, 1200, 2}, {2560, 1600, 3}, {3840, 2160, 4}, {600, 400, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultScale(c.W, c.H), c.Scale) << c.W << "x" << c.H;
    }
}

} // namespace
