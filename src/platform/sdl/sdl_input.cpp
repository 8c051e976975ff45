/*
 * Turns SDL's key, button and wheel events into the values the machine takes, and keeps no state
 * of its own. A key press goes to PortKeyOf first and to TranslateKey when that answers None, so
 * Alt+Enter does not reach the game as Enter. What TranslateKey refuses is left to the text input
 * event.
 */
#include "platform/sdl/sdl_input.h"

#include "platform/machine.h"

PortKey PortKeyOf(const SDL_Keysym& key) {
    if ((key.sym == SDLK_RETURN && (key.mod & KMOD_ALT) != 0) || key.sym == SDLK_F11) {
        return PortKey::Fullscreen;
    }
    if (key.sym == SDLK_F12) {
        return PortKey::Screenshot;
    }
    return PortKey::None;
}

bool TranslateKey(const SDL_Keysym& key, BiosKey& out) {
    const SDL_Keycode sym = key.sym;
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        out = {13, 28};
        return true;
    case SDLK_ESCAPE:
        out = {27, 1};
        return true;
    case SDLK_BACKSPACE:
        out = {8, 14};
        return true;
    case SDLK_TAB:
        out = {9, 15};
        return true;
    default:
        break;
    }
    // Leans on SDL's codes for F1 to F10 being consecutive: F3 gives ScanCode::F1 + 2. F11 and F12
    // fall outside the range.
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        out = {0, static_cast<std::uint8_t>(ScanCode::F1 + (sym - SDLK_F1))};
        return true;
    }
    struct Extended {
        SDL_Keycode Sym;
        SDL_Keycode Keypad;
        std::uint8_t Scan;
    };
    static constexpr Extended Keys[] = {
        {SDLK_HOME, SDLK_KP_7, ScanCode::Home},     {SDLK_UP, SDLK_KP_8, ScanCode::Up},
        {SDLK_PAGEUP, SDLK_KP_9, ScanCode::PageUp}, {SDLK_LEFT, SDLK_KP_4, ScanCode::Left},
        {SDLK_RIGHT, SDLK_KP_6, ScanCode::Right},   {SDLK_END, SDLK_KP_1, ScanCode::End},
        {SDLK_DOWN, SDLK_KP_2, ScanCode::Down},     {SDLK_PAGEDOWN, SDLK_KP_3, ScanCode::PageDown},
        {SDLK_INSERT, SDLK_KP_0, ScanCode::Insert}, {SDLK_DELETE, SDLK_KP_PERIOD, ScanCode::Delete},
    };
    for (const Extended& e : Keys) {
        // With NumLock on, a keypad digit matches no row here and arrives as text instead, so it
        // is not pushed twice.
        if (sym == e.Sym || (sym == e.Keypad && !numLock)) {
            out = {0, e.Scan};
            return true;
        }
    }
    // Ctrl with a letter: codes 1..26 (Ctrl-N 14, Ctrl-X 24).
    if ((key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0 && sym >= SDLK_a && sym <= SDLK_z) {
        // TranslateText drops text under Ctrl, so these codes have to come from here.
        out = {static_cast<std::uint8_t>(sym - SDLK_a + 1), 0};
        return true;
    }
    return false;
}

int ButtonBit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return MouseLeftButton;
    case SDL_BUTTON_RIGHT:
        return MouseRightButton;
    case SDL_BUTTON_MIDDLE:
        return MouseMiddleButton;
    default:
        // No bit: the caller's button state stays as it was.
        return 0;
    }
}

int WheelSteps(const SDL_MouseWheelEvent& wheel) {
    // A flipped wheel reports the opposite sign, which is turned back here.
    return wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
}
