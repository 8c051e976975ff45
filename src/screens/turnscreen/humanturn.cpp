/*
 * Runs one human player's turn as a loop: draw what is marked stale, wait for a key or click,
 * carry it out, then follow a change of the selected slot. The state lives in ts_; many commands
 * only set its Redraw flags, and Redraw does the drawing on the next pass. The kind of the
 * selected slot decides who sees a key first, BaseCommand or ShipCommand, and what they do not
 * take goes to CommonCommand. FirstTurnSlot and StepSlot pick slots from the player's ship table.
 */
#include "screens/turnscreen/humanturn.h"

#include "platform/graphics.h"
#include "platform/mouse.h"
#include "rules/core/geometry.h"
#include "rules/core/text.h"
#include "rules/orders/design.h"
#include "rules/orders/flotillas.h"
#include "rules/orders/switches.h"
#include "rules/ships/stats.h"
#include "screens/startup/startup.h"
#include "screens/toolkit/input.h"
#include "screens/turnscreen/commands.h"
#include "screens/turnscreen/mapclicks.h"
#include "screens/turnscreen/panel.h"
#include "screens/turnscreen/shipcommands.h"
#include "screens/turnscreen/starmap.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int ScrollStep = 6;
constexpr int CentreLimit = 60; // the scrolled centre stays within -60..60

// Zoom centres outside this were never chosen: the area choice was cancelled.
constexpr int NoCentre = 10000;
constexpr int CancelledCentre = 70;

// The pod whose designer button has the key; nullptr for any other key.
const PodInfo* PodOfKey(std::uint8_t key) {
    for (const PodInfo& pod : PodCatalogue) {
        if (static_cast<std::uint8_t>(pod.Key) == key) {
            return &pod;
        }
    }
    return nullptr;
}

// Cuts a typed name to what the record's name field can hold.
std::string CutName(std::string_view text) {
    return LeftPart(text, NameString::Capacity);
}

// The ship view box with the side picture, and stars streaming past it as
// fast as the ship (or the empty design) flies.
void ShowSideView(const ShipRecord& ship, LoadMode mode) {
    DrawShipViewBox(ship);
    StartStarStreaks(ShipSpeed(ship, mode));
}

// One turn of one player. RunHumanTurn makes a new one each time, so the map view, the design and
// the navigation mode do not carry over to the next turn.
class HumanTurn {
  public:
    explicit HumanTurn(int player) : player_(player) {}

    void Run() {
        // The mark holds for one turn only, so it is cleared for the whole table before any
        // command can repair a ship.
        for (ShipRecord& ship : Game.Players[player_].Ships) {
            ship.RepairedThisTurn = false;
        }
        if (!StartOver()) {
            return;
        }
        while (true) {
            // The pointer is shown only while input is awaited; it is hidden for the drawing here
            // and again for the command below.
            HideMouse();
            Redraw();
            ShowMouse();
            std::int16_t x = 0;
            std::int16_t y = 0;
            bool clicked = false;
            std::uint8_t key = 0;
            GetInputAnimated(x, y, clicked, key, StreakSpeed());
            HideMouse();
            if (!Command(key, x, y)) {
                return; // the player has nothing left to command
            }
            FollowSelection();
            // Command may have changed the key to EndTurn, so this test has to come after it. A
            // game that was just loaded ends the loop as well, so no further command of this turn
            // is applied to its records.
            if (key == KeyOf(TurnKey::EndTurn) || Game.JustLoaded) {
                return;
            }
        }
    }

  private:
    const int player_;
    TurnScreen ts_;

    // Looked up by slot at each call, so a reference kept from it goes on meaning the old ship
    // once CurrentShip changes.
    ShipRecord& Current() { return ShipOf(player_, ts_.CurrentShip); }
    bool AtBase() { return Current().IsStarBase; }

    // Turn start from the choice of the slot on; again after a jump or a
    // self-destruction emptied the selected slot. False: nothing to command.
    bool StartOver() {
        // Prefers a starbase; 0 means that the player has neither ship nor starbase.
        const int slot = FirstTurnSlot(player_);
        if (slot == 0) {
            return false;
        }
        // Both are set together, so FollowSelection sees no change; the full redraw marked below
        // puts up the highlight and the markers.
        ts_.CurrentShip = ts_.ShownShip = static_cast<std::int16_t>(slot);
        HideMouse();
        DrawCommandPanel(true, AtBase());

        PlayerRecord& player = Game.Players[player_];
        // Trimming turns a name of blanks into an empty one, so the question below comes for it
        // too.
        player.CorpName = CutName(Trim(player.CorpName.View()));
        if (player.CorpName.Empty()) {
            player.CorpName = CutName(AskNewName("Corperation Name:"));
        }

        ts_.RedrawPanel = true;
        ts_.View.Zoomed = false;
        ts_.RedrawMap = true;
        ts_.NavMode = 0;
        // The panel was drawn with its frame above, so the first redraw can leave the frame out.
        ts_.RedrawFrame = false;
        // Starting over in the middle of a turn also drops a half-made design.
        ResetDesign(ts_.Design);
        return true;
    }

    void Redraw() {
        if (ts_.RedrawPanel) {
            ts_.RedrawPanel = false;
            DrawCommandPanel(ts_.RedrawFrame, AtBase());
            if (AtBase()) {
                // The starbase's panel shows the design, which the next block draws in this same
                // pass.
                ts_.RedrawDesign = true;
            } else {
                DrawShipInfo(player_, ts_.CurrentShip);
                ShowSideView(Current(), LoadMode::Current);
            }
        }
        if (ts_.RedrawDesign && AtBase()) {
            ts_.RedrawDesign = false;
            DrawDesignInfo(player_, ts_.CurrentShip, ts_.Design);
            ShowSideView(ts_.Design, LoadMode::Empty);
        }
        // Cleared only after the panel has used it. It counts only together with RedrawPanel: set
        // alone, it is dropped here without effect.
        ts_.RedrawFrame = false;
        if (ts_.RedrawMap) {
            ts_.RedrawMap = false;
            DrawMap(ts_.View);
            DrawShipMark(ts_.View, player_, ts_.CurrentShip, true);
            // The new map carries no markers, so one toggle puts them up. From then on whoever
            // changes what they show toggles once before the change and once after; an odd number
            // of toggles would leave them wrong until the next redraw.
            ToggleMarkers(ts_.CurrentShip);
            ShowNavMode(ts_.NavMode);
        }
    }

    // Asked on every pass, so the stars keep step with a changed design or load.
    int StreakSpeed() {
        return AtBase() ? ShipSpeed(ts_.Design, LoadMode::Empty)
                        : ShipSpeed(Current(), LoadMode::Current);
    }

    void ToggleMarkers(int slot) { ToggleShipMarkers(ts_.View, player_, slot); }

    void ShipInfo() { DrawShipInfo(player_, ts_.CurrentShip); }

    // After every command: a newly selected slot takes over the highlight and
    // the markers; the map itself stays.
    void FollowSelection() {
        if (ts_.ShownShip == ts_.CurrentShip) {
            return;
        }
        ts_.RedrawPanel = true;
        // The old slot's markers and highlight have to go while ShownShip still names it.
        ToggleMarkers(ts_.ShownShip);
        DrawShipMark(ts_.View, player_, ts_.ShownShip, false);
        DrawShipMark(ts_.View, player_, ts_.CurrentShip, true);
        ToggleMarkers(ts_.CurrentShip);
        ts_.ShownShip = ts_.CurrentShip;
    }

    // Carries out the command of the key. The key may become EndTurn (the
    // turn ends). False when the screen had to start over and found nothing.
    bool Command(std::uint8_t& key, int x, int y) {
        // The layout's own keys come first, so 'N' empties the design at a starbase but renames a
        // ship. A key that the layout does not know falls through to CommonCommand.
        if (AtBase()) {
            if (BaseCommand(key)) {
                return true;
            }
        } else if (ShipCommand(key)) {
            // A jump or a self-destruction can leave the slot empty.
            return Current().InUse || StartOver();
        }
        CommonCommand(key, x, y);
        return true;
    }

    // The designer and the starbase's own commands; true when the key was one.
    bool BaseCommand(std::uint8_t key) {
        ShipRecord& design = ts_.Design;
        // A catalogue key is used up here even when the pod is refused, so it does not go on to
        // the commands below.
        if (const PodInfo* pod = PodOfKey(key)) {
            // Taken below the letter's limit: the design is redrawn even when
            // its nine pods had no room for it.
            if (AddDesignPod(design, pod->Letter)) {
                ts_.RedrawDesign = true;
            }
            return true;
        }
        if (JettisonPosition(key) > 0) {
            Beep(); // nothing to jettison from a starbase
            return true;
        }
        switch (static_cast<BaseKey>(key)) {
        case BaseKey::DropPod:
            if (!design.Pods.Empty()) {
                // Drops the last pod; the test for an empty string keeps the length from going
                // below zero.
                design.Pods = design.Pods.View().substr(0, design.Pods.Size() - 1);
                ts_.RedrawDesign = true;
            }
            return true;
        case BaseKey::NoPods:
            if (!design.Pods.Empty()) {
                design.Pods = "";
                ts_.RedrawDesign = true;
            }
            return true;
        case BaseKey::Booster:
            design.Booster = !design.Booster;
            ts_.RedrawDesign = true;
            return true;
        case BaseKey::Robot:
            design.RobotCrew = !design.RobotCrew;
            ts_.RedrawDesign = true;
            return true;
        case BaseKey::Engine:
            // Swaps the types 1 and 2: 3 - 1 = 2 and 3 - 2 = 1. This holds only while the type is
            // one of the two.
            design.EngineType = static_cast<std::uint8_t>(3 - design.EngineType);
            ts_.RedrawDesign = true;
            return true;
        case BaseKey::FixBase: {
            // The armor before and after tells whether the repair did anything. The || keeps a
            // redraw that was already asked for; plain assignment could lose it. The reloads of
            // torpedoes, mines and jump pods use the same pattern.
            const std::int16_t armor = Current().Armor;
            FixStarBase(player_, ts_.CurrentShip);
            ts_.RedrawPanel = ts_.RedrawPanel || Current().Armor != armor;
            return true;
        }
        case BaseKey::BuyIt:
            // A design that costs exactly the player's money can be bought. A dearer one beeps and
            // stays in the designer for changes.
            if (ShipValue(design) > Game.Players[player_].Money) {
                Beep();
            } else {
                BuyShip(player_, ts_.CurrentShip, design);
                // Comes after the purchase, since BuyShip still reads the design.
                ResetDesign(design);
                ts_.RedrawPanel = true;
                ts_.RedrawMap = true;
            }
            return true;
        }
        // Tells Command that the key was not a starbase key, so the common commands get it.
        return false;
    }

    // The commands of a ship; true when the key was one.
    bool ShipCommand(std::uint8_t key) {
        ShipRecord& ship = Current();
        const int slot = ts_.CurrentShip;
        if (const int n = JettisonPosition(key); n > 0) {
            // With four pods the keys "5" to "9" beep, but they still count as handled.
            if (n > static_cast<int>(ship.Pods.Size())) {
                Beep();
                return true;
            }
            // A copy, as the jettison changes the ship's own string and there would be nothing
            // left to compare with.
            const PodString before = ship.Pods;
            JettisonPod(player_, slot, n);
            if (ship.Pods.View() != before.View()) {
                ts_.RedrawPanel = true;
            } else {
                // No pod went, so drawing the ship's information again is enough.
                ShipInfo();
            }
            return true;
        }
        switch (static_cast<ShipKey>(key)) {
        case ShipKey::LoadTorps: {
            const std::int16_t torps = ship.Torps;
            ReloadTorpedoes(player_, slot);
            ts_.RedrawPanel = ts_.RedrawPanel || ship.Torps != torps;
            return true;
        }
        case ShipKey::LoadMines: {
            const std::int16_t mines = ship.Mines;
            ReloadMines(player_, slot);
            ts_.RedrawPanel = ts_.RedrawPanel || ship.Mines != mines;
            return true;
        }
        case ShipKey::GetJumps: {
            const PodString before = ship.Pods;
            ReloadJumpPod(player_, slot);
            ts_.RedrawPanel = ts_.RedrawPanel || ship.Pods.View() != before.View();
            return true;
        }
        case ShipKey::FlotillaLeader:
            ToggleFlotillaLeader(player_, slot);
            ShipInfo();
            ts_.RedrawMap = true;
            return true;
        case ShipKey::FlotillaNumber:
            // A leader's number is not stepped from here; the key only beeps.
            if (ship.FlotillaLeader) {
                Beep();
            } else if (StepFlotillaNumber(player_, slot)) {
                ShipInfo();
                ts_.RedrawMap = true;
            }
            return true;
        case ShipKey::Jump: {
            // Kept before the jump, which changes the position in the record itself.
            const std::int16_t x = ship.LocX;
            const std::int16_t y = ship.LocY;
            JumpShip(player_, slot);
            // A ship lost in the jump needs no flags here, as Command sees the empty slot and
            // StartOver marks the screen for redrawing. A ship that did not move leaves the screen
            // as it is.
            if (ship.InUse && (ship.LocX != x || ship.LocY != y)) {
                if (ts_.View.Zoomed) {
                    // Keeps the jumped ship in the middle of the zoomed map instead of leaving it
                    // outside the view.
                    ts_.View.CentreX = ship.LocX;
                    ts_.View.CentreY = ship.LocY;
                }
                ts_.RedrawPanel = true;
                ts_.RedrawMap = true;
            }
            return true;
        }
        case ShipKey::Destruct:
            // Sets no redraw flag: when the ship is gone, Command finds its slot empty and starts
            // over.
            SelfDestruct(player_, slot, ts_.View);
            return true;
        case ShipKey::Cloak:
            Flip(ShipSwitch::Cloaked);
            return true;
        case ShipKey::Torpedoes:
            Flip(ShipSwitch::TorpedoFiring);
            return true;
        case ShipKey::MineLayer:
            Flip(ShipSwitch::MineLaying);
            return true;
        case ShipKey::Repair:
            RepairShip(player_, slot);
            ts_.RedrawPanel = true;
            return true;
        case ShipKey::Rename:
            ship.Name = CutName(AskNewName("Ship Name:"));
            ShipInfo();
            return true;
        case ShipKey::AutoMine:
            FlipAutopilot(ShipSwitch::AutoMine);
            return true;
        case ShipKey::AnyBase:
            FlipAutopilot(ShipSwitch::AnyBase);
            return true;
        case ShipKey::AnyStar:
            FlipAutopilot(ShipSwitch::AnyStar);
            return true;
        }
        return false;
    }

    // A pod-bound switch: flipped when the pod is there, else the beep.
    void Flip(ShipSwitch which) {
        if (FlipSwitch(Current(), which)) {
            ShipInfo();
        } else {
            Beep();
        }
    }

    // The autopilot's switches refuse silently, and move the ship's markers:
    // off with the old ones, on with the new, even when refused.
    void FlipAutopilot(ShipSwitch which) {
        ToggleMarkers(ts_.CurrentShip);
        // The result is not used, so a refusal neither beeps nor skips the second toggle.
        FlipSwitch(Current(), which);
        ToggleMarkers(ts_.CurrentShip);
        ShipInfo();
    }

    // Takes the key by reference because selecting another ship can turn it into EndTurn. A key
    // that matches no case does nothing.
    void CommonCommand(std::uint8_t& key, int x, int y) {
        PlayerRecord& player = Game.Players[player_];
        switch (static_cast<TurnKey>(key)) {
        case TurnKey::Corp:
            player.CorpName = CutName(AskNewName("Corperation Name:"));
            ts_.RedrawPanel = true;
            break;
        case TurnKey::Help:
            ShowInstructions();
            ResetMouse();
            // The instructions used the screen, so the frame, the panel and the map are all marked
            // to be drawn again.
            ts_.RedrawFrame = ts_.RedrawPanel = ts_.RedrawMap = true;
            break;
        case TurnKey::Grid:
            if (ts_.View.Zoomed) {
                // The two map sizes have separate grid switches. Both are kept in the player's
                // record, not in ts_, so they outlast the turn.
                player.ZoomGrid = !player.ZoomGrid;
            } else {
                player.MapGrid = !player.MapGrid;
            }
            ts_.RedrawMap = true;
            break;
        case TurnKey::Base: {
            // Getting the same slot back means that there is no other starbase to go to, hence the
            // beep.
            const int next = StepSlot(player_, ts_.CurrentShip, +1, true);
            if (next == ts_.CurrentShip) {
                Beep();
            } else {
                ts_.CurrentShip = static_cast<std::int16_t>(next);
                ts_.RedrawPanel = true;
            }
            break;
        }
        case TurnKey::ScrollUp:
            Scroll(0, -ScrollStep);
            break;
        case TurnKey::ScrollDown:
            Scroll(0, ScrollStep);
            break;
        case TurnKey::ScrollLeft:
            Scroll(-ScrollStep, 0);
            break;
        case TurnKey::ScrollRight:
            Scroll(ScrollStep, 0);
            break;
        case TurnKey::MapClick:
            if (MapView::OnMap(x, y)) {
                // The markers are taken off before the click changes the ship's point and put back
                // after it, so the old ones do not stay on the map.
                ToggleMarkers(ts_.CurrentShip);
                SetMapPoint(ts_.View, x, y, player_, ts_.CurrentShip, ts_.NavMode);
                ToggleMarkers(ts_.CurrentShip);
                // At a starbase the panel shows the design, which a map click does not change.
                if (!AtBase()) {
                    ShipInfo();
                }
            }
            break;
        case TurnKey::MapRightClick:
            if (MapView::OnMap(x, y)) {
                // Works on an int copy, as the selected slot is stored in 16 bits. If the click
                // picked another slot, FollowSelection does the redrawing after the command.
                int slot = ts_.CurrentShip;
                InspectMapPoint(ts_.View, x, y, player_, slot);
                ts_.CurrentShip = static_cast<std::int16_t>(slot);
            }
            break;
        case TurnKey::Redraw:
            ts_.RedrawPanel = ts_.RedrawFrame = ts_.RedrawMap = true;
            break;
        case TurnKey::Mode:
            // Runs through 0, 1, 2 and back to 0.
            ts_.NavMode = static_cast<std::int16_t>((ts_.NavMode + 1) % 3);
            ShowNavMode(ts_.NavMode);
            break;
        case TurnKey::Zoom:
            Zoom();
            break;
        case TurnKey::DnShip:
        case TurnKey::UpShip: {
            const int from = ts_.CurrentShip;
            const int step = key == KeyOf(TurnKey::UpShip) ? +1 : -1;
            const int next = StepSlot(player_, from, step, false);
            // StepSlot gives the starting slot back both when its ship is the only one and when
            // nothing is left. Only an empty slot means the second, so a player's last ship stays
            // selected.
            if (next == from && !ShipOf(player_, from).InUse) {
                key = KeyOf(TurnKey::EndTurn); // nothing left to select: the turn is over
            } else {
                ts_.CurrentShip = static_cast<std::int16_t>(next);
            }
            break;
        }
        case TurnKey::EndTurn:
            break; // the loop ends the turn; Esc and the game keys do nothing here
        }
    }

    // Only the zoomed map scrolls; its centre stays within -60..60.
    void Scroll(int dx, int dy) {
        MapView& view = ts_.View;
        if (!view.Zoomed) {
            return;
        }
        // A centre at 57 scrolled right by 6 would be 63 and is held at 60. A further press
        // changes nothing, so the map is not drawn again.
        const int x = std::clamp(view.CentreX + dx, -CentreLimit, CentreLimit);
        const int y = std::clamp(view.CentreY + dy, -CentreLimit, CentreLimit);
        if (x != view.CentreX || y != view.CentreY) {
            view.CentreX = x;
            view.CentreY = y;
            ts_.RedrawMap = true;
        }
    }

    void Zoom() {
        MapView& view = ts_.View;
        view.Zoomed = !view.Zoomed;
        // Set before the area is chosen, so the map is drawn again after a cancelled choice too.
        ts_.RedrawMap = true;
        if (!view.Zoomed) {
            return;
        }
        // A mark that lies far outside the map: if PickZoomCentre leaves both values alone, the
        // test below sees that no area was chosen and the whole map stays.
        view.CentreX = NoCentre;
        view.CentreY = NoCentre;
        PickZoomCentre(view.CentreX, view.CentreY);
        if (std::abs(view.CentreX) > CancelledCentre && std::abs(view.CentreY) > CancelledCentre) {
            view.Zoomed = false;
        }
    }
};

} // namespace

void RunHumanTurn() {
    HumanTurn turn(Game.CurrentPlayer);
    turn.Run();
}

// Makes two passes so that a starbase wins over ships in lower slots: with a ship in slot 1 and a
// starbase in slot 7 the result is 7. Slots count from 1, which leaves 0 free to mean none.
int FirstTurnSlot(int player) {
    const auto& ships = Game.Players[player].Ships;
    for (int slot = 1; slot <= MaxShips; ++slot) {
        if (ships[slot].InUse && ships[slot].IsStarBase) {
            return slot;
        }
    }
    for (int slot = 1; slot <= MaxShips; ++slot) {
        if (ships[slot].InUse) {
            return slot;
        }
    }
    return 0;
}

// Walks the table in a ring until a fitting slot turns up or the walk is back at its start. The
// start must lie in 1..MaxShips and the step be +1 or -1, or the walk might not meet it again and
// would not end.
int StepSlot(int player, int from, int step, bool starbasesOnly) {
    const auto& ships = Game.Players[player].Ships;
    int slot = from;
    // Moves before it tests, as otherwise the walk would stop at its own start.
    do {
        slot += step;
        // Going up from MaxShips leads to slot 1, and going down from slot 1 leads to MaxShips.
        if (slot > MaxShips) {
            slot = 1;
        } else if (slot < 1) {
            slot = MaxShips;
        }
    } while (slot != from && !(ships[slot].InUse && (!starbasesOnly || ships[slot].IsStarBase)));
    // The starting slot is given back without a test of its own, so it may be empty or no
    // starbase; callers compare it with where they began.
    return slot;
}
