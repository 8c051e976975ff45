/*
 * Puts the ship commands to the player as modal question boxes and hands a Yes on to the rules
 * functions, which do the actual change. Apart from the name entry, a command first asks whether
 * it may run and beeps without opening a box when refused. OpenBox and CloseBox bracket the
 * dialogue: between them the button table is on loan and the mouse pointer stays hidden except
 * while input is awaited. JumpShip opens the same way but takes the box down in its own order.
 */
#include "screens/turnscreen/shipcommands.h"

#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "rules/core/text.h"
#include "rules/orders/services.h"
#include "rules/ships/construction.h"
#include "rules/ships/stats.h"
#include "screens/toolkit/buttons.h"
#include "screens/toolkit/dialogs.h"
#include "screens/toolkit/input.h"

#include <cstdint>
#include <string>

namespace {

// Every box stands at the same place; FixStarBase's is taller.
constexpr int BoxX = 60;
constexpr int BoxY = 110;
constexpr int BoxHeight = 80;
constexpr int TallBoxHeight = 90;
constexpr int TextBottom = 183;
// The three tall values go together: the taller box ends at 110 + 90 = 200, so its text limit and
// its buttons move down with it.
constexpr int TallTextBottom = 195;
constexpr int ButtonRow = 170;
constexpr int TallButtonRow = 180;
constexpr int ButtonHalfWidth = 30;
constexpr int NameLength = 25;

constexpr int NoRoomNoticeHz = 100;
constexpr int NoRoomNoticeMs = 55;

// The box over a saved screen area, with the table of buttons borrowed.
void OpenBox(int height) {
    OpenDialog(BoxX, BoxY, height);
    SaveButtons();
    // Drawing in the box happens with the pointer hidden; the waiting functions show it just for
    // the wait.
    HideMouse();
}

void ShowLines(std::string_view line1, std::string_view line2, std::string_view line3,
               int bottom = TextBottom) {
    DialogText(line1, line2, line3, 15, bottom);
}

void YesNoButtons(int row = ButtonRow) {
    MakeButton(120, row, ButtonHalfWidth, 'Y', "Yes");
    MakeButton(250, row, ButtonHalfWidth, 'N', "No");
}

// Position and click flag are dropped, so a click counts only through the key that comes back with
// it.
std::uint8_t NextInput() {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool clicked = false;
    std::uint8_t key = 0;
    GetInput(x, y, clicked, key);
    return key;
}

// Waits for Y or N; every other key and click is ignored. A game loaded from
// the options menu meanwhile is not the game the question was about: No.
std::uint8_t AskYesNo() {
    ShowMouse();
    std::uint8_t key = 0;
    do {
        key = NextInput();
        // Tested after the input, so a load overrides even a Y returned by the same call. The flag
        // is not cleared here.
        if (Game.JustLoaded) {
            key = 'N';
        }
    } while (key != 'Y' && key != 'N');
    HideMouse();
    return key;
}

// The box's lines replaced by a notice with a lone "OK"; any key or click
// closes it.
void Notice(std::string_view line) {
    // Without this the Yes and No buttons would stay active beside the OK.
    ClearButtons();
    ShowLines("", line, "");
    MakeButton(185, ButtonRow, ButtonHalfWidth, 'O', "OK");
    ShowMouse();
    NextInput();
    HideMouse();
}

// The buttons and the screen under the box as they were.
void CloseBox() {
    // AskNewName arrives here with the pointer shown, so it is hidden before the screen area is
    // put back.
    HideMouse();
    RestoreButtons();
    CloseDialog(BoxX, BoxY);
    ShowMouse();
}

// The price question of each service.
struct PriceLines {
    std::string First;
    std::string Second;
};

PriceLines LinesOf(Service service, std::int32_t price) {
    switch (service) {
    case Service::Repair:
        return {"Repair cost: " + IntToText(price), "Repair this ship?"};
    case Service::ReloadTorpedoes:
        return {"Torp reload cost: " + IntToText(price), "Reload this ship?"};
    case Service::ReloadMines:
        return {"Mine reload cost: " + IntToText(price), "Reload this ship?"};
    case Service::ReloadJumpPod:
        return {"Reload one jumper", "for " + IntToText(price) + " credits?"};
    }
    // A value outside the cases gives two empty lines rather than undefined behaviour.
    return {};
}

// The common pattern of the services: the checks, the refusal, the price
// question and the money.
void RunService(Service service, int player, int slot) {
    const ServiceResult offer = OfferService(service, player, slot);
    if (offer == ServiceResult::Refused) {
        Beep();
        return;
    }
    OpenBox(BoxHeight);
    if (offer == ServiceResult::NotNearStarBase) {
        Notice("You aren't near a starbase!");
    } else {
        const PriceLines lines =
            LinesOf(service, ServicePrice(service, Game.Players[player].Ships[slot]));
        ShowLines(lines.First, lines.Second, "");
        YesNoButtons();
        // The purchase happens inside the condition, and short-circuiting keeps it from running
        // unless the answer was Y. Results other than CannotAfford close the box without a word.
        if (AskYesNo() == 'Y' && BuyService(service, player, slot) == ServiceResult::CannotAfford) {
            Notice("You can't afford that!");
        }
    }
    CloseBox();
}

} // namespace

void SoundNoRoomNotice() {
    // It sounds even with the sound off; only a silent speaker needs the flash.
    if (!SpeakerProblem().empty()) {
        VisualBell();
    }
    Tone(NoRoomNoticeHz);
    // The tone lasts as long as this wait blocks; NoTone then ends it.
    Delay(NoRoomNoticeMs);
    NoTone();
}

void BuyShip(int player, int baseSlot, const ShipRecord& design) {
    const std::int32_t price = ShipPrice(design);
    // Exactly enough money passes: 500 credits for a price of 500 still brings up the question.
    if (Game.Players[player].Money < price) {
        Beep();
        return;
    }
    OpenBox(BoxHeight);
    ShowLines("Ship cost: " + IntToText(price), "Buy it?", "");
    YesNoButtons();
    if (AskYesNo() == 'Y') {
        const PurchaseResult bought = PurchaseShip(player, baseSlot, design);
        if (bought == PurchaseResult::NoRoom) {
            ClearButtons();
            SetFillStyle(FillPattern::Solid, 1);
            // Wipes the inside of the box, 5 pixels in from its corner (60, 110) and up from its
            // bottom edge at 190. The old buttons lie within, so the OK button must be made
            // afterwards.
            Bar(65, 115, 305, 185);
            ShowLines("", "You don't have any room!", "");
            MakeButton(185, ButtonRow, ButtonHalfWidth, 'O', "OK");
            Beep();
            ShowMouse();
            NextInput();
            HideMouse();
        } else if (bought == PurchaseResult::CannotAfford) {
            Notice("You can't afford that!");
        }
    }
    CloseBox();
}

// This and the three reloads share RunService and differ only in the service passed.
void RepairShip(int player, int slot) {
    RunService(Service::Repair, player, slot);
}

void ReloadTorpedoes(int player, int slot) {
    RunService(Service::ReloadTorpedoes, player, slot);
}

void ReloadMines(int player, int slot) {
    RunService(Service::ReloadMines, player, slot);
}

void ReloadJumpPod(int player, int slot) {
    RunService(Service::ReloadJumpPod, player, slot);
}

void FixStarBase(int player, int slot) {
    if (OfferBasePatch(player, slot) != ServiceResult::Offered) {
        Beep();
        return;
    }
    OpenBox(TallBoxHeight);
    // The cost is quoted per point, so no total is worked out here.
    ShowLines("Repair cost: 500 per point.", "Can only repair once per turn.",
              "Do you wish to proceed?", TallTextBottom);
    YesNoButtons(TallButtonRow);
    if (AskYesNo() == 'Y') {
        PatchStarBase(player, slot);
    }
    CloseBox();
}

void JettisonPod(int player, int slot, int position) {
    if (OfferJettison(player, slot, position) != ServiceResult::Offered) {
        Beep();
        return;
    }
    OpenBox(BoxHeight);
    // The position is shown as passed: 3 asks "Jettison pod #3?".
    ShowLines("", "Jettison pod #" + IntToText(position) + "?", "");
    YesNoButtons();
    if (AskYesNo() == 'Y') {
        JettisonPodLoad(player, slot, position);
    }
    CloseBox();
}

void SelfDestruct(int player, int slot, MapView& view) {
    if (OfferSelfDestruct(player, slot) != ServiceResult::Offered) {
        Beep();
        return;
    }
    OpenBox(BoxHeight);
    ShowLines("", "Destroy this ship?", "");
    YesNoButtons();
    if (AskYesNo() == 'Y') {
        const ShipRecord& ship = Game.Players[player].Ships[slot];
        // The position is copied before DetonateShip runs, because ship is a reference into the
        // live record. On a No the caller's view stays unchanged.
        view = MapView{.Zoomed = true, .CentreX = ship.LocX, .CentreY = ship.LocY};
        // The zoomed map covers the box and its buttons.
        ClearButtons();
        DetonateShip(player, slot);
        // Mode, colour and justification are global drawing state, so they are set afresh after
        // the detonation.
        SetWriteMode(WriteMode::Copy);
        SetColor(PlayerColour(player));
        SetTextJustify(HorizJustify::Left, VertJustify::Top);
        OutTextXY(6, 345, "Ship Destroyed.");
        // Drops keys typed during the detonation, which would otherwise dismiss the message at
        // once.
        FlushKeyboard();
        ShowMouse();
        NextInput();
        HideMouse();
    }
    CloseBox();
}

void JumpShip(int player, int slot) {
    if (OfferJump(player, slot) != ServiceResult::Offered) {
        Beep();
        return;
    }
    // Starting at Y lets a ship without bombs go straight to the second question; a No to the bomb
    // warning skips it.
    std::uint8_t answer = 'Y';
    OpenBox(BoxHeight);
    if (CountPods(Game.Players[player].Ships[slot].Pods, 'B') > 0) {
        ShowLines("This ship has bombs,", "they will detonate.", "Try jump anyway?");
        YesNoButtons();
        answer = AskYesNo();
        // The next question makes its own Yes and No, so the first pair must go.
        ClearButtons();
    }
    if (answer != 'N') {
        // The same box asks again.
        ShowLines("Use up one jump pod to", "teleport to current", "destination?");
        YesNoButtons();
        answer = AskYesNo();
    }
    HideMouse();
    // CloseBox is not used because the jump belongs between its steps: the box leaves the screen
    // first, while the buttons and pointer return only after the jump.
    CloseDialog(BoxX, BoxY);
    if (answer == 'Y') {
        JumpToDestination(player, slot);
    }
    RestoreButtons();
    ShowMouse();
}

std::string AskNewName(std::string_view prompt) {
    OpenBox(BoxHeight);
    ShowLines(prompt, "Input new name below:", "");
    ShowMouse();
    std::string name;
    // The entry stands on the row where other boxes have buttons. The name starts empty, and what
    // InputText leaves in it is returned with no separate sign of a cancelled entry.
    InputText(name, 67, ButtonRow, NameLength, 14, false);
    CloseBox();
    return name;
}
