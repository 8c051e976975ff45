/*
 * Derives a ship's class name from its pods and picks names for ships. ShipClassName compares the
 * counts of cargo and weapon pods to choose a table, then uses the count as the row.
 * UniqueShipName draws from ShipNames through RandomShipName and adds a number when the same
 * player already has that name. Uniqueness holds within one player's ships, not across players.
 */
#include "rules/ships/classes.h"

#include "rules/core/random.h"
#include "rules/ships/stats.h"

// All ShipNameCount rows need a name: a missing one would be nullptr, which RandomShipName must
// not append.
const std::array<const char*, ShipNameCount> ShipNames = {
    "Skeleton",
    "Wraith",
    "Liche",
    "Zombie",
    "Vampire",
    "Wight",
    "Ghoul",
    "Ghost",
    "Spectre",
    "Spirit",
    "Deity",
    "Wrath",
    "Decrepit",
    "Intrepid",
    "Valiant",
    "Enterprise",
    "Hood",
    "Constitution",
    "Saratoga",
    "Reliant",
    "Potempkin",
    "Slug-Wart",
    "Antidisestablishment",
    "Spleen",
    "Bob",
    "Undertoe",
    "Underdog",
    "Slime-Ball",
    "Snot-Bucket",
    "FooBar",
    "Phooey",
    "Garbage Scow",
    "Brick",
    "Interceptor",
    "Thing",
    "GoodShip Lollie Pop",
    "Yellow Submarine",
    "Independence",
    "Dependence",
    "Unblemished",
    "OofRab",
    "Explorer",
    "Seeker",
    "Vulcan",
    "Hades",
    "Zeus",
    "Aphrodite",
    "Hermes",
    "Helena",
    "Poseidon",
    "Invincible",
    "Invulnerable",
    "Indestructible",
    "Unstoppable",
    "Inconceivable",
    "Venerable",
    "Senile",
    "Hermaphrodite",
    "Hera",
    "Hercules",
    "Minotaur",
    "Phoenix",
    "Dragon",
    "Wizard",
    "Sorcerer",
    "Necromancer",
    "Toilet Paper",
    "Demon",
    "Servitude",
    "Nova",
    "Quasar",
    "Galaxy",
    "Constellation",
    "Constipation",
    "80486-66DX2",
    "TreadMill",
    "Trashcan",
    "Egg-Beater",
    "Gargoyle",
    "StarHopper",
    "Typhoon",
    "Tsunami",
    "Catastrophe",
    "Apostrophe",
    "Apostle",
    "Prophet",
    "Rapier",
    "Daemon",
    "Halberd",
    "Nebula",
    "SkyMouse",
    "Fiend",
    "Dungeoneer",
    "Traveller",
    "80486-33DX",
    "Pisces",
    "Aquarian",
    "Cancer",
    "Taurus",
    "Osiris",
};

namespace {

// Name by count; an index without a row keeps the earlier name (nullptr).
template <std::size_t N> const char* ByCount(const std::array<const char*, N>& table, int count) {
    // A count past the end is not clamped to the last row. Seven cargo pods without weapons find
    // no row in CargoNames, so the ship stays a "StarShip".
    return count >= 0 && static_cast<std::size_t>(count) < N
               ? table[static_cast<std::size_t>(count)]
               : nullptr;
}

// Row 0 is empty here and in the next two tables because their branches need a count of at least
// 1. ScoutNames does use row 0, for a ship without sensors.
constexpr std::array<const char*, 7> CargoNames = {
    nullptr,          "Lt. Transport", "Cargo Transport", "Lt. Freighter",
    "Med. Freighter", "Freighter",     "Hvy Freighter"};
constexpr std::array<const char*, 10> WeaponNames = {
    nullptr,       "Ordinance Ship", "Patrol Vessel",  "Frigate",          "Destroyer",
    "Hvy Cruiser", "Battleship",     "Hvy Battleship", "Weapons Platform", "Weapons Platform"};
constexpr std::array<const char*, 5> EscortNames = {nullptr, "Lt. Freighter Escort",
                                                    "Hvy Freighter Escort", "MultiPurpose Cruiser",
                                                    "MultiPurpose Cruiser"};
constexpr std::array<const char*, 7> ScoutNames = {"Small Scout",   "Fast Scout", "Scout",
                                                   "Large Scout",   "Explorer",   "Survey Vessel",
                                                   "Science Vessel"};

bool NameTaken(const PlayerRecord& owner, int slot, std::string_view name) {
    for (int s = 1; s <= MaxShips; ++s) {
        // A freed slot keeps its name, and that name still counts as taken.
        if (s != slot && owner.Ships[s].Name.View() == name) {
            return true;
        }
    }
    return false;
}

} // namespace

// The result points at string literals, so it stays valid after the ship changes or goes away.
std::string_view ShipClassName(const ShipRecord& ship) {
    const PodString& pods = ship.Pods;
    int sensors = CountPods(pods, 'S');
    int weapons = CountPods(pods, 'L') + CountPods(pods, 'M') + CountPods(pods, 'P');
    int cargo = CountPods(pods, 'C');
    int bombs = CountPods(pods, 'B');
    int length = static_cast<int>(pods.Size());

    const char* name = "StarShip";
    auto apply = [&name](const char* row) {
        if (row != nullptr) {
            name = row;
        }
    };
    // Exactly one of these four tests holds. Two 'C' and one 'L' give "Cargo Transport", one each
    // of 'L', 'M' and 'P' give "Frigate", and one 'C' with one 'L' gives "Lt. Freighter Escort".
    if (weapons < cargo) {
        apply(ByCount(CargoNames, cargo));
    }
    if (cargo < weapons) {
        apply(ByCount(WeaponNames, weapons));
    }
    if (cargo == weapons && cargo > 0) {
        apply(ByCount(EscortNames, cargo));
    }
    if (cargo == 0 && weapons == 0) {
        apply(ByCount(ScoutNames, sensors));
    }
    // True when all pods are bombs, and this replaces the name chosen above.
    if (length == bombs) {
        name = "Kamikaze";
    }
    // Must follow the bomb test: with no pods both counts are 0, and the ship would otherwise be
    // called "Kamikaze".
    if (length == 0) {
        name = "Yacht";
    }
    return name;
}

std::string RandomShipName() {
    return std::string("ISS ") + ShipNames[static_cast<std::size_t>(Random(ShipNameCount))];
}

// The ship's own slot is left out of the check, so its present name does not count against it.
std::string UniqueShipName(int player, int slot) {
    const PlayerRecord& owner = Game.Players[player];
    std::string base = RandomShipName();
    if (!NameTaken(owner, slot, base)) {
        return base;
    }
    // Numbering starts at 2 because the first ship carries the plain name.
    for (int k = 2;; ++k) {
        // Appended rather than "a" + b: GCC 12 warns falsely (-Wrestrict) on
        // the inlined copy of a literal in front of a temporary string.
        std::string suffix = " ";
        suffix += std::to_string(k);
        // A name is stored in 25 characters. Cutting the suffix off would give
        // every later duplicate the same stored name, so the base gives way instead.
        std::size_t room = NameString::Capacity - suffix.size();
        // The longest base, "ISS Antidisestablishment", has 24 characters. With " 2" the room is
        // 23, so it loses its last letter and the result fills exactly 25. The check below
        // therefore compares the name just as it will be stored.
        std::string candidate = base.substr(0, std::min(base.size(), room)) + suffix;
        // At most 99 other names: some k up to 101 is always free.
        if (!NameTaken(owner, slot, candidate)) {
            return candidate;
        }
    }
}
