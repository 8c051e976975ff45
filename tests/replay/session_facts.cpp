/*
 * Reads saved games and checks, from three snapshots of one hot-seat session, that it contains the
 * events it is meant to show. ReadSavedGame turns a file into a GameState. CheckHotSeatSession
 * takes the players' numbers from the first snapshot, looks there for traces of the first human's
 * orders, compares it with the second for the services and the jump, and compares the second with
 * the last for combat losses. Failures gather in one text, and the check returns early only where
 * later steps would lack a player or a ship to look at.
 */
#include "replay/session_facts.h"

#include "rules/core/geometry.h"
#include "rules/files/savegame.h"
#include "rules/orders/services.h"
#include "rules/ships/stats.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// One reach serves three questions: whether a destination is at a base, whether a ship can be
// serviced there, and whether a jump ended among enemy ships.
constexpr int BaseReach = 4;

// Damage is kept in the letter's case, so the '+' of a spent jumper does not count as damage.
bool IsDamaged(char pod) {
    return pod >= 'a' && pod <= 'z';
}

// The match is exact: 'L' in "LlL" gives 2, because the damaged laser has another letter.
int CountOf(const PodString& pods, char letter) {
    int n = 0;
    for (const char c : pods.View()) {
        n += c == letter ? 1 : 0;
    }
    return n;
}

bool HasDamagedPod(const PodString& pods) {
    for (const char c : pods.View()) {
        if (IsDamaged(c)) {
            return true;
        }
    }
    return false;
}

// Whether one of the player's starbases (or, with ships, any ship) stands
// within reach of the point.
bool NearAny(const PlayerRecord& player, int x, int y, bool starbases) {
    // Slots count from 1, which leaves 0 free to mean "none" where a slot is returned.
    for (int slot = 1; slot <= MaxShips; ++slot) {
        const ShipRecord& ship = player.Ships[slot];
        // The flag selects one kind and excludes the other: with false, a starbase in reach does
        // not count.
        if (ship.InUse && ship.IsStarBase == starbases &&
            WithinReach(ship.LocX, ship.LocY, x, y, BaseReach)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::unique_ptr<GameState> ReadSavedGame(const std::filesystem::path& file, std::string& error) {
    // Binary mode keeps the bytes as stored; text mode may translate line ends on some platforms
    // and spoil the records.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto game = std::make_unique<GameState>();
    if (!DecodeGame(bytes, *game, error)) {
        // The decoder's reason is kept and the file put in front of it, since a caller reads
        // several saves.
        error = file.string() + ": " + error;
        return nullptr;
    }
    return game;
}

// Returns the lowest matching slot. A pod that is damaged has a lower-case letter and is not found
// by its capital.
int ShipWithPod(const PlayerRecord& player, char letter) {
    for (int slot = 1; slot <= MaxShips; ++slot) {
        const ShipRecord& ship = player.Ships[slot];
        if (ship.InUse && !ship.IsStarBase && CountOf(ship.Pods, letter) > 0) {
            return slot;
        }
    }
    return 0;
}

int OtherHuman(const GameState& game, int human) {
    for (int p = 1; p <= game.Settings.NumPlayers; ++p) {
        if (p != human && !game.Players[p].IsComputer) {
            return p;
        }
    }
    return 0;
}

int ComputerPlayer(const GameState& game) {
    for (int p = 1; p <= game.Settings.NumPlayers; ++p) {
        if (game.Players[p].IsComputer) {
            return p;
        }
    }
    return 0;
}

std::string CheckHotSeatSession(const GameState& before, const GameState& after,
                                const GameState& end) {
    std::ostringstream failed;
    const int second = before.CurrentPlayer;
    const int first = OtherHuman(before, second);
    const int computer = ComputerPlayer(before);
    // This must come before the records are indexed: a 0 from either search would make the checks
    // below read record 0.
    if (before.Settings.NumPlayers != 3 || first == 0 || computer == 0 ||
        after.CurrentPlayer != second) {
        return "slots 1 and 2 are not the second human's turn of a game of two humans and a "
               "computer\n";
    }

    // The first human's turns: a ship of two lasers and a missile sent to the
    // computer's starbase, the bomb ship blown up by its own hand, the
    // starbase beside it patched.
    const PlayerRecord& firstBefore = before.Players[first];
    bool sent = false;
    for (int slot = 1; slot <= MaxShips; ++slot) {
        const ShipRecord& ship = firstBefore.Ships[slot];
        // The pod string must match in order and without damage, so "LML" or "LLm" fails. The
        // destination is tested rather than the position, as the ship may still be under way.
        sent = sent || (ship.InUse && ship.Pods.View() == "LLM" &&
                        NearAny(before.Players[computer], ship.DestX, ship.DestY, true));
    }
    if (!sent) {
        failed << "the first human has no ship of two lasers and a missile sent to the "
                  "computer's starbase\n";
    }
    if (ShipWithPod(firstBefore, 'B') != 0) {
        failed << "the first human's bomb ship is still there: the self-destruction did not "
                  "take\n";
    }
    bool patched = false;
    for (int slot = 1; slot <= MaxShips; ++slot) {
        const ShipRecord& base = firstBefore.Ships[slot];
        // The mark has to be present in this save, which is taken at the start of the second
        // human's turn.
        patched = patched || (base.InUse && base.IsStarBase && base.RepairedThisTurn);
    }
    if (!patched) {
        failed << "no starbase of the first human was patched (FixBase) in its last turn\n";
    }

    // The second human's ship: a jumper spent, a pod jettisoned, a torpedo and
    // a mine gone in slot 1; every service bought for it, then jumped, in slot 2.
    int slot = 0;
    // The search stops at the first match, and that slot number is then used in both saves to
    // follow the same ship.
    for (int s = 1; s <= MaxShips && slot == 0; ++s) {
        const ShipRecord& ship = before.Players[second].Ships[s];
        if (ship.InUse && !ship.IsStarBase && CountOf(ship.Pods, '+') > 0) {
            slot = s;
        }
    }
    if (slot == 0) {
        failed << "the second human has no ship with a spent jumper in slot 1\n";
        return failed.str();
    }
    const ShipRecord& was = before.Players[second].Ships[slot];
    const ShipRecord& now = after.Players[second].Ships[slot];
    // Each service needs something to do. Full torpedoes, for instance, would pass the later check
    // without any having been bought.
    if (!HasDamagedPod(was.Pods) || was.Torps >= MaxTorps(was) || was.Mines >= MaxMines(was) ||
        !NearAny(before.Players[second], was.LocX, was.LocY, true)) {
        failed << "the ship in slot 1 (" << was.Pods.View() << ", " << was.Torps << " torpedoes, "
               << was.Mines << " mines) has not every service to buy at its starbase\n";
    }
    // The price is worked out from the ship as it was before the services; the later record is
    // already repaired and reloaded.
    const std::int32_t price =
        RepairPrice(was.Pods) + TorpedoReloadPrice(was) + MineReloadPrice(was) + JumpPodPrice;
    // This is the net change over the whole turn, so any other income or expense between the saves
    // would show up as a difference.
    const std::int32_t spent = before.Players[second].Money - after.Players[second].Money;
    if (spent != price) {
        failed << "the services cost " << spent << " credits, not the " << price
               << " of a repair and the three reloads\n";
    }
    // The limits come from the repaired pods. Exactly one '+' means that the reloaded jumper was
    // used again: none would mean no jump.
    if (!now.InUse || HasDamagedPod(now.Pods) || now.Armor != MaxArmor(now.Pods) ||
        now.Torps != MaxTorps(now) || now.Mines != MaxMines(now) || CountOf(now.Pods, '+') != 1) {
        failed << "the ship in slot 2 (" << now.Pods.View() << ", armour " << now.Armor << ", "
               << now.Torps << " torpedoes, " << now.Mines
               << " mines) is not repaired, reloaded and jumped once\n";
    }
    // Standing on the destination is not enough, as a ship that never left could do so too. It
    // must also be away from its own bases and near a computer ship that is no starbase.
    if (now.LocX != now.DestX || now.LocY != now.DestY ||
        NearAny(after.Players[second], now.LocX, now.LocY, true) ||
        !NearAny(after.Players[computer], now.LocX, now.LocY, false)) {
        failed << "the jump did not land on its destination among the computer's ships (at "
               << now.LocX << "," << now.LocY << ", destination " << now.DestX << "," << now.DestY
               << ")\n";
    }

    // Fights after the jump: the computer lost ships or armour.
    bool hurt = false;
    for (int s = 1; s <= MaxShips; ++s) {
        const ShipRecord& then = after.Players[computer].Ships[s];
        const ShipRecord& last = end.Players[computer].Ships[s];
        // Ships are compared slot by slot: armour going from 30 to 29, or a live slot falling
        // empty, counts as a hit.
        hurt = hurt || (then.InUse && (!last.InUse || last.Armor < then.Armor));
    }
    if (!hurt) {
        failed << "no ship of the computer was hit between slot 2 and the end: no fight\n";
    }
    return failed.str();
}
