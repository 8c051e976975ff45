#include "screens/toolkit/curtain.h"

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/seats.h"
#include "rules/core/state.h"
#include "rules/core/text.h"
#include "screens/toolkit/input.h"

#include <utility>

PlayerCurtainRecord PlayerCurtain(int player) {
    PlayerCurtainRecord curtain;
    curtain.Title = "Player #" + IntToText(player);
    if (player < 1 || player > MaxPlayers) {
        return curtain; // white, no name
    }
    curtain.CorpName = Trim(Game.Players[player].CorpName.Str());
    // The colour as the game's default palette shows it, whatever the screen
    // holds now (a remote page has no palette of its own).
    const int index = PlayerColour(player) & 15;
    const DacColour c = EgaColour(DefaultPaletteRegisters[static_cast<std::size_t>(index)]);
    auto widen = [](std::uint8_t v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
    curtain.Rgb = widen(c.R) << 16 | widen(c.G) << 8 | widen(c.B);
    return curtain;
}

std::string TurnCurtainText(int player) {
    return PlayerCurtain(player).Title + " is taking a turn";
}

int TurnCurtainColour(int player) {
    return PlayerColour(player);
}

SeatTurn::SeatTurn(int player) {
    SetTurnHolder(player, TurnCurtainText(player), TurnCurtainColour(player));
}

SeatTurn::~SeatTurn() {
    SetTurnHolder(0, "", 0);
}

OverlayLines HandOverLines(int player) {
    const PlayerCurtainRecord curtain = PlayerCurtain(player);
    OverlayLines lines = {{curtain.Title, curtain.Rgb, 3}};
    if (!curtain.CorpName.empty()) {
        lines.push_back({curtain.CorpName, curtain.Rgb, 2});
    }
    lines.push_back({"", 0, 1});
    lines.push_back({"Click or press a key to take your turn.", 0xAAAAAA, 1});
    return lines;
}

namespace {

bool AnyButtonDown() {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool left = false;
    bool right = false;
    bool middle = false;
    ReadMouse(x, y, left, right, middle);
    return left || right || middle;
}

} // namespace

void HandOverTo(int player) {
    ShowCurtain(HandOverLines(player));
    FlushKeyboard();
    // A button still held from the last player's command must go up first.
    while (AnyButtonDown() && !KeyPressed() && !CloseRequested()) {
    }
    while (!AnyButtonDown() && !KeyPressed() && !CloseRequested()) {
    }
    // The click ends here: its release is not a command of the turn.
    while (AnyButtonDown() && !CloseRequested()) {
    }
    FlushKeyboard();
    ShowCurtain({});
    if (TakeCloseRequest()) {
        HandleGameKey(GameKeyEscape);
    }
}
