// The ship commands of the turn screen: the purchase, the services at a
// starbase, the self-commands and the name entry. Each takes the player and
// the slot, shows its own message boxes, and changes the records through the
// rules of src/rules/orders/services.h.
#pragma once

#include "rules/core/state.h"
#include "screens/turnscreen/mapview.h"

#include <string>
#include <string_view>

void BuyShip(int player, int baseSlot, const ShipRecord& design);
void RepairShip(int player, int slot);
void ReloadTorpedoes(int player, int slot);
void ReloadMines(int player, int slot);
void ReloadJumpPod(int player, int slot);
void FixStarBase(int player, int slot);
void JettisonPod(int player, int slot, int position);
// When the ship is destroyed, the view switches to the zoomed map centred on it.
void SelfDestruct(int player, int slot, MapView& view);
void JumpShip(int player, int slot);
// The name-entry popup: at most 25 characters, not upper-cased.
std::string AskNewName(std::string_view prompt);

// The tone of a full ship table on the speaker, for SetNoRoomNotice: 100 Hz for
// 55 ms, even with the sound off.
void SoundNoRoomNotice();
