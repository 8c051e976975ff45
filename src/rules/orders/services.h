// The services a human player buys for a ship at one of its own starbases,
// the patch of a starbase, and the commands a ship carries out by itself
// (jettison, self-destruction, the jump). Each operation checks, prices and
// applies; none asks or draws, so the turn screen puts its boxes on top:
// Offer... tells whether the question may be asked, the other applies.
// Explosions go to the battle view, as every explosion does.
#pragma once

#include "rules/core/state.h"

#include <cstdint>

enum class ServiceResult {
    Done,            // applied, and paid for where there is a price
    Offered,         // the checks before the question pass: it may be asked
    Refused,         // nothing to do for this slot (the error beep, no box)
    NotNearStarBase, // none of the player's own starbases within 4
    CannotAfford,    // the money is short of the price
    Destroyed,       // the ship's bombs went off instead
};

// A ship is near a starbase when one of its own player's starbases lies within
// 4 of it on both axes; allied starbases do not count.
bool NearStarBase(int player, int slot);

enum class Service { Repair, ReloadTorpedoes, ReloadMines, ReloadJumpPod };

constexpr std::int32_t RepairBasePrice = 1500;
constexpr std::int32_t DamagedPodPrice = 500;
constexpr std::int32_t JumpPodPrice = 2000;
constexpr std::int32_t BasePatchPrice = 500;

// 1500 and 500 for every damaged or jettisoned pod; a spent jump pod is free.
std::int32_t RepairPrice(const PodString& pods);
// 100 and 80 for every missing torpedo.
std::int32_t TorpedoReloadPrice(const ShipRecord& ship);
// 100 and 50 for every missing mine.
std::int32_t MineReloadPrice(const ShipRecord& ship);
// What the service costs the ship as it stands.
std::int32_t ServicePrice(Service service, const ShipRecord& ship);

// Refused (a starbase, a free slot, nothing to reload), NotNearStarBase or
// Offered. A repair is offered to any ship, damaged or not.
ServiceResult OfferService(Service service, int player, int slot);
// The same checks, then the money: Done, or why not (nothing changes then).
// Money equal to the price is enough.
ServiceResult BuyService(Service service, int player, int slot);

// A starbase gains one point of armour for 500 credits, once a turn, up to
// the game's BaseHitPoints: Refused or Offered.
ServiceResult OfferBasePatch(int player, int slot);
// Done or Refused.
ServiceResult PatchStarBase(int player, int slot);

// Jettisoning pod position 1..9 of a ship (never a starbase): Refused or Offered.
ServiceResult OfferJettison(int player, int slot, int position);
// Drops what the pod carried and leaves it dead in its place: Done or Refused.
ServiceResult JettisonPodLoad(int player, int slot, int position);

// A ship with a working bomb pod may blow itself up: Refused or Offered.
ServiceResult OfferSelfDestruct(int player, int slot);
// The fight view on the ship, then its bomb blast, which frees the slot and
// hits everything in reach: Destroyed or Refused.
ServiceResult DetonateShip(int player, int slot);

// A ship with a working jump pod may jump: Refused or Offered.
ServiceResult OfferJump(int player, int slot);
// Spends the first working jump pod and puts the ship on its destination,
// whatever lies between (Done); a ship with bombs blows up instead and keeps
// its pod (Destroyed). Refused without a working jump pod.
ServiceResult JumpToDestination(int player, int slot);
