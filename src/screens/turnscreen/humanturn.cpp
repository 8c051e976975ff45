#include "screens/turnscreen/humanturn.h"

#include "platform/graphics.h"
#include "platform/mouse.h"
#include "rules/core/geometry.h"
#include "rules/core/text.h"
#include "rules/ships/stats.h"
#include "screens/startup/startup.h"
#include "screens/toolkit/input.h"
#include "screens/turnscreen/mapclicks.h"
#include "screens/turnscreen/panel.h"
#include "screens/turnscreen/shipcommands.h"
#include "screens/turnscreen/starmap.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr std::array<DesignPodLimitRecord, 17> DesignPodLimit = {{
    {'P', 'P', 6},
    {'M', 'M', 6},
    {'L', 'L', 6},
    {'C', 'C', 6},
    {'A', 'A', 6},
    {'S', 'S', 6},
    {'T', 'T', 5},
    {'E', 'E', 5},
    {'B', 'B', 6},
    {'I', 'I', 1},
    {'U', 'F', 5}, // the thruster's letter is taken by "FixBase"
    {'X', 'X', 1},
    {'W', 'W', 4},
    {'O', 'O', 4},
    {'J', 'J', 3},
    {'K', 'K', 3},
    {'V', 'V', 3},
}};

// The scroll buttons of the zoomed map.
constexpr std::uint8_t KeyScrollUp = 128;
constexpr std::uint8_t KeyScrollDown = 129;
constexpr std::uint8_t KeyScrollLeft = 130;
constexpr std::uint8_t KeyScrollRight = 131;
constexpr std::uint8_t KeyBackspace = 8;
constexpr int ScrollStep = 6;
constexpr int MapEdge = 365; // clicks right of or below it are off the map

// Zoom centres outside this were never chosen: the area choice was cancelled.
constexpr int NoCentre = 10000;
constexpr int CancelledCentre = 70;

std::string CutName(std::string_view text) {
    return LeftPart(text, NameString::Capacity);
}

// The ship view box with the side picture, and stars streaming past it as
// fast as the ship (or the empty design) flies.
void ShowSideView(const ShipRecord& ship, LoadMode mode) {
    DrawShipViewBox(ship);
    StartStarStreaks(ShipSpeed(ship, mode));
}

class HumanTurn {
  public:
    explicit HumanTurn(int player) : player_(player) {}

    void Run() {
        for (ShipRecord& ship : Game.Players[player_].Ships) {
            ship.RepairedThisTurn = false;
        }
        if (!StartOver()) {
            return;
        }
        while (true) {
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
            if (key == 'D' || Game.JustLoaded) {
                return;
            }
        }
    }

  private:
    const int player_;
    TurnScreen ts_;

    ShipRecord& Current() { return ShipOf(player_, ts_.CurrentShip); }
    bool AtBase() { return Current().IsStarBase; }

    // Turn start from the choice of the slot on; again after a jump or a
    // self-destruction emptied the selected slot. False: nothing to command.
    bool StartOver() {
        const int slot = FirstTurnSlot(player_);
        if (slot == 0) {
            return false;
        }
        ts_.CurrentShip = ts_.ShownShip = static_cast<std::int16_t>(slot);
        HideMouse();
        DrawCommandPanel(true, AtBase());

        PlayerRecord& player = Game.Players[player_];
        player.CorpName = CutName(Trim(player.CorpName.View()));
        if (player.CorpName.Empty()) {
            player.CorpName = CutName(AskNewName("Corperation Name:"));
        }

        ts_.RedrawPanel = true;
        ts_.Zoomed = 0;
        ts_.RedrawMap = true;
        ts_.NavMode = 0;
        ts_.RedrawFrame = false;
        ResetDesign(ts_.Design);
        return true;
    }

    void Redraw() {
        if (ts_.RedrawPanel) {
            ts_.RedrawPanel = false;
            DrawCommandPanel(ts_.RedrawFrame, AtBase());
            if (AtBase()) {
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
        ts_.RedrawFrame = false;
        if (ts_.RedrawMap) {
            ts_.RedrawMap = false;
            if (ts_.Zoomed == 0) {
                DrawGalaxyMap();
            } else {
                DrawZoomMap(ts_.ZoomCentreX, ts_.ZoomCentreY);
            }
            DrawShipMark(5, 5, ts_.ZoomCentreX, ts_.ZoomCentreY, player_, ts_.CurrentShip,
                         ts_.Zoomed, true);
            ToggleMarkers(ts_.CurrentShip);
            ShowNavMode(ts_.NavMode);
        }
    }

    int StreakSpeed() {
        return AtBase() ? ShipSpeed(ts_.Design, LoadMode::Empty)
                        : ShipSpeed(Current(), LoadMode::Current);
    }

    void ToggleMarkers(int slot) {
        ToggleShipMarkers(ts_.ZoomCentreX, ts_.ZoomCentreY, player_, slot, ts_.Zoomed);
    }

    void ShipInfo() { DrawShipInfo(player_, ts_.CurrentShip); }

    // After every command: a newly selected slot takes over the highlight and
    // the markers; the map itself stays.
    void FollowSelection() {
        if (ts_.ShownShip == ts_.CurrentShip) {
            return;
        }
        ts_.RedrawPanel = true;
        ToggleMarkers(ts_.ShownShip);
        DrawShipMark(5, 5, ts_.ZoomCentreX, ts_.ZoomCentreY, player_, ts_.ShownShip, ts_.Zoomed,
                     false);
        DrawShipMark(5, 5, ts_.ZoomCentreX, ts_.ZoomCentreY, player_, ts_.CurrentShip, ts_.Zoomed,
                     true);
        ToggleMarkers(ts_.CurrentShip);
        ts_.ShownShip = ts_.CurrentShip;
    }

    // Carries out the command of the key. The key may become 'D' (the turn
    // ends). False when the screen had to start over and found nothing.
    bool Command(std::uint8_t& key, int x, int y) {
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
        if (const DesignPodLimitRecord* pod = DesignPodFor(key)) {
            if (CountPods(design.Pods, pod->Letter) < pod->Limit) {
                design.Pods = design.Pods.Str() + pod->Letter;
                ts_.RedrawDesign = true;
            }
            return true;
        }
        switch (key) {
        case KeyBackspace:
            if (!design.Pods.Empty()) {
                design.Pods = design.Pods.View().substr(0, design.Pods.Size() - 1);
                ts_.RedrawDesign = true;
            }
            return true;
        case 'N':
            if (!design.Pods.Empty()) {
                design.Pods = "";
                ts_.RedrawDesign = true;
            }
            return true;
        case '-':
            design.Booster = !design.Booster;
            ts_.RedrawDesign = true;
            return true;
        case '+':
            design.RobotCrew = !design.RobotCrew;
            ts_.RedrawDesign = true;
            return true;
        case '=':
            design.EngineType = static_cast<std::uint8_t>(3 - design.EngineType);
            ts_.RedrawDesign = true;
            return true;
        case 'F': {
            const std::int16_t armor = Current().Armor;
            FixStarBase(player_, ts_.CurrentShip);
            ts_.RedrawPanel = ts_.RedrawPanel || Current().Armor != armor;
            return true;
        }
        case KeyEnter:
            if (ShipValue(design) > Game.Players[player_].Money) {
                Beep();
            } else {
                BuyShip(player_, ts_.CurrentShip, design);
                ResetDesign(design);
                ts_.RedrawPanel = true;
                ts_.RedrawMap = true;
            }
            return true;
        default:
            break;
        }
        if (key >= '1' && key <= '9') {
            Beep(); // nothing to jettison from a starbase
            return true;
        }
        return false;
    }

    // The commands of a ship; true when the key was one.
    bool ShipCommand(std::uint8_t key) {
        ShipRecord& ship = Current();
        const int slot = ts_.CurrentShip;
        if (key >= '1' && key <= '9') {
            const int n = key - '0';
            if (n > static_cast<int>(ship.Pods.Size())) {
                Beep();
                return true;
            }
            const PodString before = ship.Pods;
            JettisonPod(player_, slot, n);
            if (ship.Pods.View() != before.View()) {
                ts_.RedrawPanel = true;
            } else {
                ShipInfo();
            }
            return true;
        }
        switch (key) {
        case 'O': {
            const std::int16_t torps = ship.Torps;
            ReloadTorpedoes(player_, slot);
            ts_.RedrawPanel = ts_.RedrawPanel || ship.Torps != torps;
            return true;
        }
        case 'I': {
            const std::int16_t mines = ship.Mines;
            ReloadMines(player_, slot);
            ts_.RedrawPanel = ts_.RedrawPanel || ship.Mines != mines;
            return true;
        }
        case 'U': {
            const PodString before = ship.Pods;
            ReloadJumpPod(player_, slot);
            ts_.RedrawPanel = ts_.RedrawPanel || ship.Pods.View() != before.View();
            return true;
        }
        case '-':
            ToggleFlotillaLeader(player_, slot);
            ShipInfo();
            ts_.RedrawMap = true;
            return true;
        case '=':
            if (ship.FlotillaLeader) {
                Beep();
            } else if (StepFlotillaNumber(player_, slot)) {
                ShipInfo();
                ts_.RedrawMap = true;
            }
            return true;
        case 'J': {
            const std::int16_t x = ship.LocX;
            const std::int16_t y = ship.LocY;
            JumpShip(player_, slot);
            if (ship.InUse && (ship.LocX != x || ship.LocY != y)) {
                if (ts_.Zoomed != 0) {
                    ts_.ZoomCentreX = ship.LocX;
                    ts_.ZoomCentreY = ship.LocY;
                }
                ts_.RedrawPanel = true;
                ts_.RedrawMap = true;
            }
            return true;
        }
        case '!': {
            int zoomed = ts_.Zoomed;
            int cx = ts_.ZoomCentreX;
            int cy = ts_.ZoomCentreY;
            SelfDestruct(player_, slot, zoomed, cx, cy);
            ts_.Zoomed = static_cast<std::int16_t>(zoomed);
            ts_.ZoomCentreX = static_cast<std::int16_t>(cx);
            ts_.ZoomCentreY = static_cast<std::int16_t>(cy);
            return true;
        }
        case 'C':
            Toggle(ship.Cloaked, HasPod(ship, 'X'));
            return true;
        case 'T':
            Toggle(ship.TorpedoFiring, HasPod(ship, 'O'));
            return true;
        case 'M':
            Toggle(ship.MineLaying, HasPod(ship, 'W'));
            return true;
        case 'R':
            RepairShip(player_, slot);
            ts_.RedrawPanel = true;
            return true;
        case 'N':
            ship.Name = CutName(AskNewName("Ship Name:"));
            ShipInfo();
            return true;
        case 'A':
        case 'B':
        case 'S':
            // The autopilot switches move the ship's markers: off with the old
            // ones, on with the new, even when the switch is refused.
            ToggleMarkers(slot);
            if (key == 'A' && (ship.AutoMine || HasPod(ship, 'C'))) {
                ship.AutoMine = !ship.AutoMine;
            } else if (key == 'B' && ship.AutoMine) {
                ship.AnyBase = !ship.AnyBase;
            } else if (key == 'S' && ship.AutoMine) {
                ship.AnyStar = !ship.AnyStar;
            }
            ToggleMarkers(slot);
            ShipInfo();
            return true;
        default:
            return false;
        }
    }

    // A pod-bound switch: flipped when the pod is there, else the beep.
    void Toggle(Flag& flag, bool allowed) {
        if (!allowed) {
            Beep();
            return;
        }
        flag = !flag;
        ShipInfo();
    }

    void CommonCommand(std::uint8_t& key, int x, int y) {
        PlayerRecord& player = Game.Players[player_];
        switch (key) {
        case '^':
            player.CorpName = CutName(AskNewName("Corperation Name:"));
            ts_.RedrawPanel = true;
            break;
        case '?':
            ShowInstructions();
            ResetMouse();
            ts_.RedrawFrame = ts_.RedrawPanel = ts_.RedrawMap = true;
            break;
        case '#':
            if (ts_.Zoomed != 0) {
                player.ZoomGrid = !player.ZoomGrid;
            } else {
                player.MapGrid = !player.MapGrid;
            }
            ts_.RedrawMap = true;
            break;
        case '*': {
            const int next = StepSlot(player_, ts_.CurrentShip, +1, true);
            if (next == ts_.CurrentShip) {
                Beep();
            } else {
                ts_.CurrentShip = static_cast<std::int16_t>(next);
                ts_.RedrawPanel = true;
            }
            break;
        }
        case KeyScrollUp:
        case KeyScrollDown:
        case KeyScrollLeft:
        case KeyScrollRight:
            Scroll(key);
            break;
        case KeyClick:
            if (x <= MapEdge && y <= MapEdge) {
                ToggleMarkers(ts_.CurrentShip);
                SetMapPoint(x, y, ts_.ZoomCentreX, ts_.ZoomCentreY, player_, ts_.CurrentShip,
                            ts_.Zoomed, ts_.NavMode);
                ToggleMarkers(ts_.CurrentShip);
                if (!AtBase()) {
                    ShipInfo();
                }
            }
            break;
        case KeyRightClick:
            if (x <= MapEdge && y <= MapEdge) {
                int slot = ts_.CurrentShip;
                InspectMapPoint(x, y, ts_.ZoomCentreX, ts_.ZoomCentreY, player_, slot, ts_.Zoomed);
                ts_.CurrentShip = static_cast<std::int16_t>(slot);
            }
            break;
        case '~':
            ts_.RedrawPanel = ts_.RedrawFrame = ts_.RedrawMap = true;
            break;
        case '&':
            ts_.NavMode = static_cast<std::int16_t>((ts_.NavMode + 1) % 3);
            ShowNavMode(ts_.NavMode);
            break;
        case 'Z':
            Zoom();
            break;
        case '[':
        case ']': {
            const int from = ts_.CurrentShip;
            const int next = StepSlot(player_, from, key == ']' ? +1 : -1, false);
            if (next == from && !ShipOf(player_, from).InUse) {
                key = 'D'; // nothing left to select: the turn is over
            } else {
                ts_.CurrentShip = static_cast<std::int16_t>(next);
            }
            break;
        }
        default:
            break; // 'D' ends the turn in the loop; Esc and the game keys do nothing here
        }
    }

    void Scroll(std::uint8_t key) {
        if (ts_.Zoomed == 0) {
            return;
        }
        const std::int16_t oldX = ts_.ZoomCentreX;
        const std::int16_t oldY = ts_.ZoomCentreY;
        int cx = ts_.ZoomCentreX;
        int cy = ts_.ZoomCentreY;
        switch (key) {
        case KeyScrollUp:
            cy -= ScrollStep;
            break;
        case KeyScrollDown:
            cy += ScrollStep;
            break;
        case KeyScrollLeft:
            cx -= ScrollStep;
            break;
        default:
            cx += ScrollStep;
            break;
        }
        ts_.ZoomCentreX = static_cast<std::int16_t>(std::clamp(cx, -60, 60));
        ts_.ZoomCentreY = static_cast<std::int16_t>(std::clamp(cy, -60, 60));
        if (ts_.ZoomCentreX != oldX || ts_.ZoomCentreY != oldY) {
            ts_.RedrawMap = true;
        }
    }

    void Zoom() {
        ts_.Zoomed = static_cast<std::int16_t>(1 - ts_.Zoomed);
        ts_.RedrawMap = true;
        if (ts_.Zoomed == 0) {
            return;
        }
        int cx = NoCentre;
        int cy = NoCentre;
        PickZoomCentre(cx, cy);
        ts_.ZoomCentreX = static_cast<std::int16_t>(cx);
        ts_.ZoomCentreY = static_cast<std::int16_t>(cy);
        if (std::abs(cx) > CancelledCentre && std::abs(cy) > CancelledCentre) {
            ts_.Zoomed = 0;
        }
    }
};

} // namespace

const DesignPodLimitRecord* DesignPodFor(std::uint8_t key) {
    for (const DesignPodLimitRecord& pod : DesignPodLimit) {
        if (pod.Key == key) {
            return &pod;
        }
    }
    return nullptr;
}

void RunHumanTurn() {
    HumanTurn turn(Game.CurrentPlayer);
    turn.Run();
}

void ResetDesign(ShipRecord& design) {
    design.Pods = "";
    design.EngineType = 1;
    design.Booster = false;
    design.Name = "";
    design.Cargo = 0;
    design.RobotCrew = false;
    design.IsStarBase = false;
    design.Torps = 0;
    design.Mines = 0;
    design.MineLaying = false;
    design.TorpedoFiring = false;
    design.Cloaked = false;
    for (std::uint8_t& reload : design.PodReload) {
        reload = 0;
    }
    design.Flotilla = 0;
    design.FlotillaLeader = false;
}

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

void ToggleFlotillaLeader(int player, int slot) {
    ShipRecord& ship = ShipOf(player, slot);
    if (ship.FlotillaLeader) {
        ship.FlotillaLeader = false;
        ship.Flotilla = 0;
        return;
    }
    const auto& ships = Game.Players[player].Ships;
    std::int16_t n = 1;
    while (std::any_of(ships.begin(), ships.end(),
                       [n](const ShipRecord& s) { return s.InUse && s.Flotilla == n; })) {
        ++n;
    }
    ship.FlotillaLeader = true;
    ship.Flotilla = n;
}

bool StepFlotillaNumber(int player, int slot) {
    ShipRecord& ship = ShipOf(player, slot);
    if (ship.FlotillaLeader) {
        return false;
    }
    const auto& ships = Game.Players[player].Ships;
    int n = ship.Flotilla;
    bool found = false;
    do {
        ++n;
        found = std::any_of(ships.begin(), ships.end(), [n](const ShipRecord& s) {
            return s.InUse && s.Flotilla == n && s.FlotillaLeader;
        });
    } while (!found && n < 100);
    const std::int16_t before = ship.Flotilla;
    ship.Flotilla = static_cast<std::int16_t>(found ? n : 0);
    return ship.Flotilla != before;
}

int StepSlot(int player, int from, int step, bool starbasesOnly) {
    const auto& ships = Game.Players[player].Ships;
    int slot = from;
    do {
        slot += step;
        if (slot > MaxShips) {
            slot = 1;
        } else if (slot < 1) {
            slot = MaxShips;
        }
    } while (slot != from && !(ships[slot].InUse && (!starbasesOnly || ships[slot].IsStarBase)));
    return slot;
}
