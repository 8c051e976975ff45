// What SDL's keyboard and mouse events mean to the old PC: BIOS key codes,
// the mouse driver's button bits, the port's own keys.
#pragma once

#include <SDL.h>

#include <cstdint>

struct BiosKey {
    std::uint8_t Ascii;
    std::uint8_t Scan;
};

// The port's own keys, which the game never sees.
enum class PortKey {
    None,
    Fullscreen, // F11, Alt+Enter
    Screenshot, // F12
};
PortKey PortKeyOf(const SDL_Keysym& key);

// Keys that are not text: control keys and the extended keys (ascii 0).
// False for a key that is none of them (text arrives as text input).
bool TranslateKey(const SDL_Keysym& key, BiosKey& out);

// The printable characters of a text input event, each as a key (scan 0);
// under Alt or Ctrl the text is none.
template <typename Push> void TranslateText(const char* text, SDL_Keymod mod, Push push) {
    if ((mod & (KMOD_LALT | KMOD_CTRL)) != 0) {
        return;
    }
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 32 && c <= 126) {
            push(BiosKey{c, 0});
        }
    }
}

// The mouse driver's bit for an SDL button (0: one it does not know).
int ButtonBit(Uint8 button);
// The wheel's steps away from the user.
int WheelSteps(const SDL_MouseWheelEvent& wheel);
