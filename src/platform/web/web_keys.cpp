#include "platform/web/web_keys.h"

#include "platform/machine.h"

namespace {

// F5, F11 and F12 stay the browser's (reload, fullscreen, its tools): the
// game has no use for them. The keypad arrives by the same names when Num
// Lock is off.
constexpr WebKey Keys[] = {
    {"Enter", 13, 28},
    {"Escape", 27, 1},
    {"Backspace", 8, 14},
    {"Tab", 9, 15},
    {"F1", 0, ScanCode::F1},
    {"F2", 0, ScanCode::F2},
    {"F3", 0, ScanCode::F3},
    {"F4", 0, ScanCode::F4},
    {"F6", 0, ScanCode::F6},
    {"F7", 0, ScanCode::F7},
    {"F8", 0, ScanCode::F8},
    {"F9", 0, ScanCode::F9},
    {"F10", 0, ScanCode::F10},
    {"Home", 0, ScanCode::Home},
    {"ArrowUp", 0, ScanCode::Up},
    {"PageUp", 0, ScanCode::PageUp},
    {"ArrowLeft", 0, ScanCode::Left},
    {"ArrowRight", 0, ScanCode::Right},
    {"End", 0, ScanCode::End},
    {"ArrowDown", 0, ScanCode::Down},
    {"PageDown", 0, ScanCode::PageDown},
    {"Insert", 0, ScanCode::Insert},
    {"Delete", 0, ScanCode::Delete},
};

} // namespace

const WebKey* WebKeys() {
    return Keys;
}

int WebKeyCount() {
    return static_cast<int>(sizeof Keys / sizeof Keys[0]);
}

std::string WebKeyNames() {
    std::string names;
    for (const WebKey& key : Keys) {
        names += names.empty() ? "" : ",";
        names += key.Name;
    }
    return names;
}
