/*
 * Carries out what a player buys for a ship or starbase and the orders a ship carries out on
 * itself: jettison, self-destruction and jump. Each action has an Offer function that tests
 * without changing anything, and the acting function asks it again before it touches money or the
 * record. Pod letters carry the state: upper case works, lower case is dead, and '+' is a spent
 * jump pod. The ship services need a starbase nearby; the patch and the self-commands do not.
 */
#include "rules/orders/services.h"

#include "rules/core/geometry.h"
#include "rules/core/text.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/combat.h"
#include "rules/resolution/movement.h"
#include "rules/ships/stats.h"

namespace {

constexpr int ServiceReach = 4;

// A damaged or jettisoned pod is its letter in lower case.
bool IsLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

bool ValidSlot(int player, int slot) {
    return player >= 1 && player <= MaxPlayers && slot >= 1 && slot <= MaxShips;
}

// A live ship, not a starbase: what the services and self-commands act on.
bool IsLiveShip(int player, int slot) {
    if (!ValidSlot(player, slot)) {
        return false;
    }
    const ShipRecord& ship = ShipOf(player, slot);
    return ship.InUse && !ship.IsStarBase;
}

// The position of the first occurrence of the letter in the pods, or -1.
int FirstPod(const PodString& pods, char letter) {
    // The match is by exact case, so a dead pod is not found under its working letter.
    const std::string_view view = pods.View();
    const std::size_t at = view.find(letter);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool HasTorpedoPod(const ShipRecord& ship) {
    return HasPod(ship, 'K') || HasPod(ship, 'O');
}

// The checks that come before the box: is there anything to do at all?
bool ServiceApplies(Service service, const ShipRecord& ship) {
    switch (service) {
    case Service::Repair:
        return true;
    case Service::ReloadTorpedoes:
        // A full ship is refused here, so at least one torpedo is paid for.
        return HasTorpedoPod(ship) && ship.Torps < MaxTorps(ship);
    case Service::ReloadMines:
        return HasPod(ship, 'W') && ship.Mines < MaxMines(ship);
    case Service::ReloadJumpPod:
        return FirstPod(ship.Pods, '+') >= 0;
    }
    return false;
}

void ApplyService(Service service, ShipRecord& ship) {
    switch (service) {
    case Service::Repair:
        for (std::size_t i = 0; i < ship.Pods.Size(); ++i) {
            ship.Pods[i] = UpperLetter(ship.Pods[i]);
        }
        // Taken after the loop, since MaxArmor works from the pod string and must see the pods as
        // repaired.
        ship.Armor = MaxArmor(ship.Pods);
        break;
    case Service::ReloadTorpedoes:
        ship.Torps = MaxTorps(ship);
        break;
    case Service::ReloadMines:
        ship.Mines = MaxMines(ship);
        break;
    case Service::ReloadJumpPod:
        // ServiceApplies must have found a '+', as -1 would become a huge index; one purchase
        // restores one pod, the first.
        ship.Pods[static_cast<std::size_t>(FirstPod(ship.Pods, '+'))] = 'J';
        break;
    }
}

std::int16_t LessLoad(std::int16_t load, int dropped) {
    // Dropping 400 from 300 gives 0, not a negative load; dropping 5 from 7 gives 2.
    return load > dropped ? static_cast<std::int16_t>(load - dropped) : std::int16_t{0};
}

// The view goes to the ship's square and its bombs go off there.
void BlowUp(int player, int slot) {
    const ShipRecord& ship = ShipOf(player, slot);
    BattleView& view = CurrentBattleView();
    view.HideMouse();
    view.ShowFightAt({ship.LocX, ship.LocY});
    BombBlast(player, slot);
}

} // namespace

bool NearStarBase(int player, int slot) {
    if (!ValidSlot(player, slot)) {
        return false;
    }
    const ShipRecord& ship = ShipOf(player, slot);
    const int base = NearestStarBase(player, ship.LocX, ship.LocY);
    // NearestStarBase answers 0 when there is none, which is no slot to look up.
    if (base == 0) {
        return false;
    }
    const ShipRecord& nearest = ShipOf(player, base);
    return WithinReach(ship.LocX, ship.LocY, nearest.LocX, nearest.LocY, ServiceReach);
}

// A '+' is not a lower-case letter, so a spent jump pod adds nothing: "MkP+l" is charged as two
// damaged pods.
std::int32_t RepairPrice(const PodString& pods) {
    std::int32_t damaged = 0;
    for (char c : pods.View()) {
        damaged += IsLowerLetter(c) ? 1 : 0;
    }
    return RepairBasePrice + DamagedPodPrice * damaged;
}

std::int32_t TorpedoReloadPrice(const ShipRecord& ship) {
    // With room for 8 and 3 aboard, 5 are missing and the price is 100 + 80 * 5 = 500.
    return 100 + 80 * (std::int32_t{MaxTorps(ship)} - ship.Torps);
}

std::int32_t MineReloadPrice(const ShipRecord& ship) {
    return 100 + 50 * (std::int32_t{MaxMines(ship)} - ship.Mines);
}

std::int32_t ServicePrice(Service service, const ShipRecord& ship) {
    switch (service) {
    case Service::Repair:
        return RepairPrice(ship.Pods);
    case Service::ReloadTorpedoes:
        return TorpedoReloadPrice(ship);
    case Service::ReloadMines:
        return MineReloadPrice(ship);
    case Service::ReloadJumpPod:
        return JumpPodPrice;
    }
    return 0;
}

ServiceResult OfferService(Service service, int player, int slot) {
    // Refused comes first: a ship with nothing to reload gets that answer even far from a
    // starbase. Money is left to BuyService.
    if (!IsLiveShip(player, slot) || !ServiceApplies(service, ShipOf(player, slot))) {
        return ServiceResult::Refused;
    }
    return NearStarBase(player, slot) ? ServiceResult::Offered : ServiceResult::NotNearStarBase;
}

ServiceResult BuyService(Service service, int player, int slot) {
    const ServiceResult offer = OfferService(service, player, slot);
    if (offer != ServiceResult::Offered) {
        return offer;
    }
    PlayerRecord& owner = Game.Players[player];
    ShipRecord& ship = owner.Ships[slot];
    // Worked out before ApplyService, which fills the ship: afterwards a torpedo reload would come
    // to just 100.
    const std::int32_t price = ServicePrice(service, ship);
    if (owner.Money < price) {
        return ServiceResult::CannotAfford;
    }
    owner.Money -= price;
    ApplyService(service, ship);
    return ServiceResult::Done;
}

ServiceResult OfferBasePatch(int player, int slot) {
    if (!ValidSlot(player, slot)) {
        return ServiceResult::Refused;
    }
    const ShipRecord& base = ShipOf(player, slot);
    // Unlike the ship services, money is part of the offer here, so a player short of it gets
    // Refused rather than CannotAfford.
    const bool patchable = base.InUse && base.IsStarBase && !base.RepairedThisTurn &&
                           base.Armor < Game.Settings.BaseHitPoints &&
                           Game.Players[player].Money >= BasePatchPrice;
    return patchable ? ServiceResult::Offered : ServiceResult::Refused;
}

ServiceResult PatchStarBase(int player, int slot) {
    if (OfferBasePatch(player, slot) != ServiceResult::Offered) {
        return ServiceResult::Refused;
    }
    ShipRecord& base = ShipOf(player, slot);
    Game.Players[player].Money -= BasePatchPrice;
    // One point at a time cannot pass BaseHitPoints, because the offer needs armor below it.
    ++base.Armor;
    base.RepairedThisTurn = true;
    return ServiceResult::Done;
}

ServiceResult OfferJettison(int player, int slot, int position) {
    // Positions count from 1. The pod's letter is not looked at, so a dead pod may be chosen too.
    if (!IsLiveShip(player, slot) || position < 1 ||
        position > static_cast<int>(ShipOf(player, slot).Pods.Size())) {
        return ServiceResult::Refused;
    }
    return ServiceResult::Offered;
}

ServiceResult JettisonPodLoad(int player, int slot, int position) {
    if (OfferJettison(player, slot, position) != ServiceResult::Offered) {
        return ServiceResult::Refused;
    }
    ShipRecord& ship = ShipOf(player, slot);
    const std::size_t at = static_cast<std::size_t>(position - 1);
    // Only working letters match, so a pod already dead drops nothing a second time. A 'K' on a
    // ship with 7 torpedoes leaves 2.
    switch (ship.Pods[at]) {
    case 'C':
        ship.Cargo = LessLoad(ship.Cargo, 400);
        break;
    case 'O':
        ship.Torps = LessLoad(ship.Torps, 3);
        break;
    case 'K':
        ship.Torps = LessLoad(ship.Torps, 5);
        break;
    case 'W':
        ship.Mines = LessLoad(ship.Mines, 10);
        break;
    default:
        break;
    }
    // The pod stays in its place, dead, until a repair brings it back.
    ship.Pods[at] = LowerLetter(ship.Pods[at]);
    return ServiceResult::Done;
}

ServiceResult OfferSelfDestruct(int player, int slot) {
    return IsLiveShip(player, slot) && HasPod(ShipOf(player, slot), 'B') ? ServiceResult::Offered
                                                                         : ServiceResult::Refused;
}

ServiceResult DetonateShip(int player, int slot) {
    if (OfferSelfDestruct(player, slot) != ServiceResult::Offered) {
        return ServiceResult::Refused;
    }
    BlowUp(player, slot);
    return ServiceResult::Destroyed;
}

ServiceResult OfferJump(int player, int slot) {
    return IsLiveShip(player, slot) && HasPod(ShipOf(player, slot), 'J') ? ServiceResult::Offered
                                                                         : ServiceResult::Refused;
}

ServiceResult JumpToDestination(int player, int slot) {
    if (OfferJump(player, slot) != ServiceResult::Offered) {
        return ServiceResult::Refused;
    }
    ShipRecord& ship = ShipOf(player, slot);
    // A jump with a bomb pod aboard ends in a blast at the ship's present square: the test comes
    // before the move and before the jump pod is spent.
    if (HasPod(ship, 'B')) {
        BlowUp(player, slot);
        return ServiceResult::Destroyed;
    }
    // The '+' marks the pod as spent and stops a second jump on it until ReloadJumpPod turns it
    // back into 'J'.
    ship.Pods[static_cast<std::size_t>(FirstPod(ship.Pods, 'J'))] = '+';
    ship.LocX = ship.DestX;
    ship.LocY = ship.DestY;
    PlayEffect(EffectKind::Jump);
    return ServiceResult::Done;
}
