// The pod catalogue and the figures that follow from a ship's pods and design
// options: capacities, mass, speed, weapon rating, scan range, price and blast.
// All are pure and cheap (one pass over at most nine pods); nothing caches them.
#pragma once

#include "rules/core/state.h"

#include <array>
#include <cstdint>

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

// Positions holding exactly this letter (so damaged pods never count).
// Inline: every statistic asks this, many times a turn. All nine positions
// are looked at and those past the length masked out, a loop of fixed length
// that the compiler lays out flat.
inline std::int16_t CountPods(const PodString& pods, char letter) {
    const std::size_t length = pods.Size();
    int n = 0;
    for (std::size_t i = 0; i < PodString::Capacity; ++i) {
        n += (i < length && pods[i] == letter) ? 1 : 0;
    }
    return static_cast<std::int16_t>(n);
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
// The letters of the working pods, for a rule that asks whether a ship has
// any of several: letters.Has('X') is CountPods(pods, 'X') > 0. All nine
// positions are looked at, those past the length masked out.
class PodLetters {
  public:
    explicit PodLetters(const PodString& pods) {
        const std::size_t length = pods.Size();
        for (std::size_t i = 0; i < PodString::Capacity; ++i) {
            const unsigned index = static_cast<unsigned char>(pods[i]) - unsigned{'A'};
            bits_ |= i < length && index < 26 ? 1U << index : 0U;
        }
    }
    bool Has(char letter) const {
        const unsigned index = static_cast<unsigned char>(letter) - unsigned{'A'};
        return index < 26 && (bits_ >> index & 1U) != 0;
    }

  private:
    std::uint32_t bits_ = 0;
};
// At least one working pod of this letter.
bool HasPod(const ShipRecord& ship, char letter);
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
