/*
 * Adds ships to a player's table and charges for them. The design overload of NewShip hands its
 * four fields to the main one, which takes the lowest free slot, fills it and names it.
 * PurchaseShip checks the money, lets NewShip build, and charges only once a slot is known. When
 * the table is full, NewShip itself calls the notice kept in CurrentNoRoomNotice, so a purchase
 * raises it too.
 */
#include "rules/ships/construction.h"

#include "rules/core/random.h"
#include "rules/core/text.h"
#include "rules/ships/classes.h"
#include "rules/ships/stats.h"

#include <algorithm>

namespace {

thread_local NoRoomNotice CurrentNoRoomNotice = nullptr;

// The clamp keeps the ship within -59..59 on each axis: a base at 58 with an offset of +4 gives
// 62, held at 59.
std::int16_t NearBase(std::int16_t base) {
    int v = base + Random(9) - 4;
    return static_cast<std::int16_t>(std::clamp(v, -59, 59));
}

} // namespace

void SetNoRoomNotice(NoRoomNotice notice) {
    CurrentNoRoomNotice = notice;
}

int NewShip(int player, int baseSlot, std::string_view pods, int engineType, bool booster,
            bool robotCrew) {
    PlayerRecord& owner = Game.Players[player];
    int slot = 0;
    for (int s = 1; s <= MaxShips; ++s) {
        if (!owner.Ships[s].InUse) {
            slot = s;
            break;
        }
    }
    if (slot == 0) {
        if (CurrentNoRoomNotice != nullptr) {
            CurrentNoRoomNotice();
        }
        return 0;
    }

    // Read before the slot is filled, in case a caller names a free slot as the base.
    const std::int16_t baseX = owner.Ships[baseSlot].LocX;
    const std::int16_t baseY = owner.Ships[baseSlot].LocY;
    ShipRecord& ship = owner.Ships[slot];
    ship.Pods = Trim(pods); // cut to 9 by the assignment
    // Worked out from ship.Pods, not from the argument, so pods lost in the cut give no armour.
    // "CCA" gets 4 * 1 + 3 * 3 + 6 = 19.
    ship.Armor = MaxArmor(ship.Pods);
    ship.InUse = true;
    ship.IsStarBase = false;
    ship.LocX = NearBase(baseX); // x drawn first, then y
    ship.LocY = NearBase(baseY);
    ship.DestX = baseX;
    ship.DestY = baseY;
    ship.MineBaseX = baseX;
    ship.MineBaseY = baseY;
    ship.TargetX = 0;
    ship.TargetY = 0;
    ship.EngineType = static_cast<std::uint8_t>(engineType);
    ship.Booster = booster;
    ship.RobotCrew = robotCrew;
    // MaxTorps and MaxMines count the letters in ship.Pods, so the pods must be set by now; "KO"
    // is filled with 5 + 3 = 8 torpedoes.
    ship.Torps = MaxTorps(ship);
    ship.Mines = MaxMines(ship);
    ship.Cargo = 0;
    ship.AnyStar = true;
    ship.AnyBase = true;
    ship.AutoMine = CountPods(ship.Pods, 'C') > 0;
    ship.Cloaked = false;
    ship.MineLaying = false;
    ship.TorpedoFiring = false;
    ship.FlotillaLeader = false;
    ship.RepairedThisTurn = false;
    ship.Flotilla = 0;
    ship.AtcEngagements = 0;
    for (std::uint8_t& reload : ship.PodReload) {
        reload = 0;
    }
    ship.Name = UniqueShipName(player, slot);
    return slot;
}

int NewShip(int player, int baseSlot, const ShipRecord& design) {
    return NewShip(player, baseSlot, design.Pods.View(), design.EngineType, design.Booster,
                   design.RobotCrew);
}

std::int32_t ShipPrice(const ShipRecord& design) {
    return ShipValue(design);
}

PurchaseResult PurchaseShip(int player, int baseSlot, const ShipRecord& design, int* slot) {
    PlayerRecord& owner = Game.Players[player];
    std::int32_t price = ShipPrice(design);
    // Cleared before either refusal, so the caller reads 0 unless a ship was bought.
    if (slot != nullptr) {
        *slot = 0;
    }
    if (owner.Money < price) {
        return PurchaseResult::CannotAfford;
    }
    int built = NewShip(player, baseSlot, design);
    if (built == 0) {
        return PurchaseResult::NoRoom;
    }
    owner.Money -= price;
    if (slot != nullptr) {
        *slot = built;
    }
    return PurchaseResult::Bought;
}
