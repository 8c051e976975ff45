// The pod catalogue and the figures that follow from a ship's pods and design
// options: capacities, mass, speed, weapon rating, scan range, price and blast.
// All are pure and cheap (one pass over at most nine pods); nothing caches them.
#pragma once

#include "rules/core/state.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Which load a mass or speed figure assumes.
enum class LoadMode { Current, Empty, Full };

// One kind of pod. Only the upper-case letter is a working pod; the same letter
// in lower case is damaged or jettisoned, "+" a spent jump pod.
struct PodInfo {
    char Letter;
    const char* LegendName;   // the starbase information box
    const char* PanelLabel;   // the construction panel's button
    char Key;                 // the panel's command key (the letter, but U for the thruster)
    std::int16_t Mass;        // tons
    std::int16_t Price;       // credits
    std::int16_t DesignLimit; // most pods of this letter a new design may hold
};

constexpr int PodKinds = 17;
// In the order of the construction panel and the legend.
extern const std::array<PodInfo, PodKinds> PodCatalogue;

// The catalogue's entry of an upper-case pod letter; nullptr for any other.
const PodInfo* FindPod(char letter);

// The first eight positions compared with the letter at once: the top bit of
// byte i is set exactly when position i lies within the length and holds the
// letter. The ninth position is the caller's to look at.
inline std::uint64_t FirstEightHolding(const PodString& pods, char letter) {
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
    static_assert(PodString::Capacity == 9, "eight positions in a word, and the ninth");
    static_assert(std::endian::native == std::endian::little, "position i in byte i");
    const std::size_t length = pods.Size();
    std::uint64_t first8 = 0;
    std::memcpy(&first8, pods.Chars.data(), sizeof first8);
    // 0 in every byte that holds the letter, then the top bit of exactly those.
    const std::uint64_t differ = first8 ^ (Ones * static_cast<unsigned char>(letter));
    const std::uint64_t same = ~(((differ & Low7) + Low7) | differ | Low7);
    const std::uint64_t within =
        length >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
    return same & within;
}
inline bool NinthHolds(const PodString& pods, char letter) {
    return pods.Size() == PodString::Capacity && pods[8] == letter;
}

// Positions holding exactly this letter (so damaged pods never count).
// Inline, and without a branch: every statistic asks this, many times a turn.
inline std::int16_t CountPods(const PodString& pods, char letter) {
    // Each top bit moved down to its byte's lowest, and the bytes summed into
    // the top one by the multiplication.
    constexpr std::uint64_t Ones = 0x0101010101010101ULL;
    const auto firstEight = static_cast<int>(((FirstEightHolding(pods, letter) >> 7) * Ones) >> 56);
    return static_cast<std::int16_t>(firstEight + (NinthHolds(pods, letter) ? 1 : 0));
}
// The working pods of every letter, counted in one pass, for a rule that asks
// about several letters of one ship: counts['C'] is CountPods(pods, 'C').
class PodCounts {
  public:
    explicit PodCounts(const PodString& pods) {
        for (const char c : pods.View()) {
            if (c >= 'A' && c <= 'Z') {
                ++counts_[static_cast<std::size_t>(c - 'A')];
            }
        }
    }
    std::int16_t operator[](char letter) const {
        return letter >= 'A' && letter <= 'Z' ? counts_[static_cast<std::size_t>(letter - 'A')]
                                              : std::int16_t{0};
    }

  private:
    std::array<std::uint8_t, 26> counts_{};
};
// At least one working pod of this letter. The upkeep asks three letters of
// every ship.
inline bool HasPod(const ShipRecord& ship, char letter) {
    return FirstEightHolding(ship.Pods, letter) != 0 || NinthHolds(ship.Pods, letter);
}
// 4 per shield pod + 3 per position (damaged or not) + 6.
std::int16_t MaxArmor(const PodString& pods);
std::int16_t MaxCargo(const ShipRecord& ship);
std::int16_t MaxMines(const ShipRecord& ship);
std::int16_t MaxTorps(const ShipRecord& ship);
// Mass of the working pods, plus cargo, mines and torpedoes aboard when withLoad.
std::int16_t PodMass(const ShipRecord& ship, bool withLoad);
// Hull, options and pods, with the load the mode assumes.
std::int16_t ShipMass(const ShipRecord& ship, LoadMode mode);
// Reach per turn on each axis; reads BaseSpeed and BasesCanMove for starbases.
std::int16_t ShipSpeed(const ShipRecord& ship, LoadMode mode);
// Average damage per turn of the guns against a target without ECM, rounded.
std::int16_t WeaponRating(const PodString& pods);
std::int16_t ScanRange(const ShipRecord& ship);
// Price of the design and the ship's worth in the score.
std::int32_t ShipValue(const ShipRecord& ship);
// Reach of the bomb blasts on each axis; 0 without working bombs.
std::int16_t BlastRadius(const PodString& pods);
// Average total blast damage to a ship in reach, rounded.
std::int16_t AverageBlast(const PodString& pods);
