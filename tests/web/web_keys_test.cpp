// The page's keys give the game the same BIOS codes as the window's: every
// name of the page's table against the SDL key of the same PC key.
#include "platform/machine.h"
#include "platform/sdl/sdl_input.h"
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

namespace {

TEST(WebKeys, SameBiosCodesAsTheWindow) {
    struct Pair {
        const char* Name;
        SDL_Keycode Sym;
    };
    const Pair pairs[] = {
        {"Enter", SDLK_RETURN},  {"Escape", SDLK_ESCAPE},  {"Backspace", SDLK_BACKSPACE},
        {"Tab", SDLK_TAB},       {"F1", SDLK_F1},          {"F2", SDLK_F2},
        {"F3", SDLK_F3},         {"F4", SDLK_F4},          {"F6", SDLK_F6},
        {"F7", SDLK_F7},         {"F8", SDLK_F8},          {"F9", SDLK_F9},
        {"F10", SDLK_F10},       {"Home", SDLK_HOME},      {"ArrowUp", SDLK_UP},
        {"PageUp", SDLK_PAGEUP}, {"ArrowLeft", SDLK_LEFT}, {"ArrowRight", SDLK_RIGHT},
        {"End", SDLK_END},       {"ArrowDown", SDLK_DOWN}, {"PageDown", SDLK_PAGEDOWN},
        {"Insert", SDLK_INSERT}, {"Delete", SDLK_DELETE},
    };
    ASSERT_EQ(WebKeyCount(), static_cast<int>(std::size(pairs)));
    for (const Pair& pair : pairs) {
        const WebKey* key = nullptr;
        for (int i = 0; i < WebKeyCount(); ++i) {
            if (std::string(WebKeys()[i].Name) == pair.Name) {
                key = &WebKeys()[i];
            }
        }
        ASSERT_NE(key, nullptr) << pair.Name;
        SDL_Keysym sym{};
        sym.sym = pair.Sym;
        BiosKey bios{};
        ASSERT_TRUE(TranslateKey(sym, bios)) << pair.Name;
        EXPECT_EQ(key->Ascii, bios.Ascii) << pair.Name;
        EXPECT_EQ(key->Scan, bios.Scan) << pair.Name;
    }
}

// The browser keeps reload, fullscreen and its tools; the names go to the
// page joined by commas, in the table's order.
TEST(WebKeys, TheBrowsersOwnKeysStayItsAndTheNamesAreOneList) {
    std::set<std::string> names;
    for (int i = 0; i < WebKeyCount(); ++i) {
        names.insert(WebKeys()[i].Name);
    }
    EXPECT_EQ(names.size(), static_cast<std::size_t>(WebKeyCount()));
    for (const char* own : {"F5", "F11", "F12"}) {
        EXPECT_EQ(names.count(own), 0u) << own;
    }
    const std::string joined = WebKeyNames();
    EXPECT_EQ(joined.substr(0, joined.find(',')), WebKeys()[0].Name);
    EXPECT_EQ(static_cast<int>(std::count(joined.begin(), joined.end(), ',')), WebKeyCount() - 1);
}

} // namespace
