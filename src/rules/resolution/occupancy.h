// What stands where, for the resolution: the ships, stars and holes on a
// square, the ships within reach of a point, the starbases of a player, the
// stars within reach of a point and those with supply left.
// Every answer is the one the plain scan of the records gives, in the scan's
// order (players, then slots, ascending); the table only lets the scan skip
// what cannot match. Debug builds make the plain scan too, here and nowhere
// else, and check that the answers agree.
//
// The table is right as long as it knows the square every live ship came to
// last: Update brings it up to the records, and ShipMoved tells it of a ship
// on a new square, which takes it off the square it was counted on before. A
// ship that is destroyed needs no word: it stays counted until its player's
// next update, and only costs the scan a look at its record. The ship on the
// move says where it ended; until then it asks about the squares it passes
// with itself left aside.
#pragma once

#include "rules/core/geometry.h"
#include "rules/core/state.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

class Occupancy {
    // A bit for each slot, bit k of word k / 64 for slot k: two words that
    // are or-ed and and-ed as one (a vector of GCC and Clang).
    using SlotSet = std::uint64_t __attribute__((vector_size(16)));
    static_assert(MaxShips < 128, "a bit for every slot");

  public:
    // The live ships of one player that a question asks about, in slot order:
    // for (int k : occupancy.ShipsNear(...)). The records are read as the loop
    // reaches each slot.
    class Slots {
        // The question: the candidates (bit k of word k / 64 for slot k) that
        // pass the plain scan's test. Every slot that may pass is a candidate.
        struct Scan {
            int Player = 1;
            SlotSet Candidates{};
            // Ships within Reach of (X, Y); a reach below 0 asks for starbases.
            int X = 0;
            int Y = 0;
            int Reach = -1;
            bool Matches(int k) const;
            // The lowest matching candidate, or 0; it and the candidates below
            // it are no longer candidates.
            int TakeNext();
        };

      public:
        // Where every loop over the slots ends.
        struct End {};
        // Carries its own copy of the question, so that a loop keeps it at hand.
        class Iterator {
          public:
            int operator*() const { return slot_; }
            Iterator& operator++() {
                slot_ = scan_.TakeNext();
                return *this;
            }
            bool operator!=(End) const { return slot_ != 0; }

          private:
            friend class Slots;
            explicit Iterator(const Scan& scan) : scan_(scan), slot_(scan_.TakeNext()) {}
            Scan scan_;
            int slot_;
        };
        Iterator begin() const { return Iterator(scan_); }
        End end() const { return {}; }

      private:
        friend class Occupancy;
        Scan scan_;
    };

    // The stars that a question asks about, in star order:
    // for (int s : occupancy.StarsNear(...)). The records are read as the loop
    // reaches each star.
    class Stars {
        // The question: the candidates (bit s for star s) that pass the plain
        // scan's test. Every star that may pass is a candidate.
        struct Scan {
            bool WithSupply = false;
            // Otherwise stars within Reach of (X, Y).
            int X = 0;
            int Y = 0;
            int Reach = 0;
            std::uint64_t Candidates = 0;
            bool Matches(int s) const;
            // The lowest matching candidate, or 0; it and the candidates below
            // it are no longer candidates.
            int TakeNext();
        };

      public:
        struct End {};
        class Iterator {
          public:
            int operator*() const { return star_; }
            Iterator& operator++() {
                star_ = scan_.TakeNext();
                return *this;
            }
            bool operator!=(End) const { return star_ != 0; }

          private:
            friend class Stars;
            explicit Iterator(const Scan& scan) : scan_(scan), star_(scan_.TakeNext()) {}
            Scan scan_;
            int star_;
        };
        Iterator begin() const { return Iterator(scan_); }
        End end() const { return {}; }

      private:
        friend class Occupancy;
        Scan scan_;
    };

    // The live starbases of one player, in slot order:
    // for (int k : occupancy.StarBases(...)). The slots that held one at the
    // update, each looked at again as the loop reaches it.
    class BaseSlots {
      public:
        class Iterator {
          public:
            int operator*() const { return *at_; }
            Iterator& operator++() {
                ++at_;
                Skip();
                return *this;
            }
            bool operator!=(const Iterator& other) const { return at_ != other.at_; }

          private:
            friend class BaseSlots;
            Iterator(int player, const std::uint8_t* at, const std::uint8_t* end)
                : player_(player), at_(at), end_(end) {
                Skip();
            }
            void Skip();
            int player_;
            const std::uint8_t* at_;
            const std::uint8_t* end_;
        };
        Iterator begin() const { return {player_, first_, last_}; }
        Iterator end() const { return {player_, last_, last_}; }

      private:
        friend class Occupancy;
        BaseSlots(int player, const std::uint8_t* first, const std::uint8_t* last)
            : player_(player), first_(first), last_(last) {}
        int player_;
        const std::uint8_t* first_;
        const std::uint8_t* last_;
    };

    // Brings the table up to the records. Before a run of questions, and
    // again whenever the records may have been replaced (a game loaded from the
    // options menu). Only the records of the player whose turn it is are
    // read, unless the records were replaced as a whole since every player's
    // were: outside its own turn a player's ships only move as they report
    // it, and are lost.
    void Update();
    // Ship slot of the player now stands on a square the table may not know.
    void ShipMoved(int player, int slot);

    // The first live ship after `after` in scan order (the four records in
    // turn, slots ascending) standing on (x, y), the ship aside left out;
    // {0, 0} when there is none.
    ShipSlot ShipOn(int x, int y, ShipSlot after = {}, ShipSlot aside = {}) const;
    // True when nothing stands on (x, y) but the ship aside: no other live
    // ship, no star and no hole. False when something may. One look that
    // spares most squares the questions of ShipOn, StarOn and HoleOn.
    bool KnownEmpty(int x, int y, ShipSlot aside) const;
    // The lowest star from `from` on standing on (x, y), or 0.
    int StarOn(int x, int y, int from = 1) const;
    // The lowest hole from `from` on standing on (x, y), or 0.
    int HoleOn(int x, int y, int from = 1) const;
    // The player's live ships within reach of (x, y) on both axes.
    Slots ShipsNear(int player, int x, int y, int reach) const;
    // False when no player of the set (bit p for player p) can have a ship
    // within reach of (x, y): a question asked of several players at once
    // before each is asked in turn.
    bool AnyMayBeNear(unsigned players, int x, int y, int reach) const;
    // The player's live starbases. No ship becomes a starbase between updates.
    BaseSlots StarBases(int player) const;
    // The same, asked of the records alone: the plain scan of slots 1..100,
    // for a question asked outside the resolution.
    static Slots EveryStarBase(int player);
    // The stars within reach of (x, y) on both axes, and the stars with supply
    // left. Stars stand still between updates, and supply only falls: the
    // stars that had some at the update hold every star that has some now.
    Stars StarsNear(int x, int y, int reach) const;
    Stars StarsWithSupply() const;
    // The stars with supply left that may be the nearest to (x, y) on the axis
    // distance: every one at the smallest distance is among them, so that the
    // nearest found over them in star order is the nearest of all.
    Stars StarsWithSupplyNearest(int x, int y) const;

  private:
    // The galaxy is -60..60 on each axis; the table covers -64..63 and counts
    // everything outside it on one extra square, which every look at a point
    // outside (or a window reaching outside) consults.
    static constexpr int Low = -64;
    static constexpr int Side = 128;
    static constexpr int Outside = Side * Side;

    // The slots of each player counted on a square: how many, and a range
    // that holds them, the lowest and highest slot counted there since the
    // count was last 0. A square is current only when its stamp is the
    // table's: a full count (another galaxy) moves the stamp on instead of
    // clearing every square.
    struct Square {
        std::uint16_t Stamp = 0;
        // Counts stop at 255 rather than wrap: too high is harmless.
        std::uint8_t Stars = 0;
        std::uint8_t Holes = 0;
        // Exact: a slot counted elsewhere or found lost is taken off (at most
        // 100 of a player).
        std::array<std::uint8_t, MaxPlayers> Ships{};
        std::array<std::uint8_t, MaxPlayers> FirstSlot{};
        std::array<std::uint8_t, MaxPlayers> LastSlot{};
        // No star, hole or ship counted there: the ships' counts read as one
        // word (a comparison of the arrays is a call to memcmp).
        bool Empty() const {
            std::uint32_t ships = 0;
            static_assert(sizeof ships == sizeof Ships);
            std::memcpy(&ships, Ships.data(), sizeof ships);
            return (Stars | Holes | ships) == 0;
        }
    };
    static int IndexOf(int x, int y);
    const Square* Current(int index) const;
    // Counts the player's live ships that stand where the table has not
    // counted them, and lists its starbases.
    void CountShipsOf(int player);
    // Debug builds: the players an update left out are as the table knows them.
    void CheckOthersCounted(int mover) const;
    Square& Fresh(int index);
    // The slot counted on (x, y), and taken off where it was counted before.
    void AddShip(int player, int slot, int x, int y);
    // The slot taken off where it was counted.
    void Uncount(std::size_t q, int slot);
    // The slot's row, column and block (or the outside) told of it counted on
    // (x, y), by +1, or taken off there, by -1.
    void Mark(std::size_t q, int slot, int x, int y, int by);
    // The player's slots last counted within reach of (x, y).
    SlotSet CountedNear(int player, int x, int y, int reach) const;
    // False when no ship of the player is counted in the blocks a window
    // inside the table touches; most questions end there.
    bool MayBeNear(int player, int x, int y, int reach) const;
    // The blocks a window touches: its two bands (the same one twice for a
    // window within one) and its block columns as bits. Nothing for a window
    // reaching outside the table, or over more than two bands: such a window
    // is asked in full.
    struct BlockWindow {
        std::size_t Band1;
        std::size_t Band2;
        unsigned Columns;
    };
    static std::optional<BlockWindow> BlocksOf(int x, int y, int reach);

    // Debug builds ask the records as well: the table's answer must be the
    // plain scan's. Release builds only pass the answer on.
    static ShipSlot CheckedShipOn(ShipSlot found, int x, int y, ShipSlot after, ShipSlot aside);
    static bool CheckedEmpty(bool empty, int x, int y, ShipSlot aside);
    static int CheckedStarOn(int found, int x, int y, int from);
    static int CheckedHoleOn(int found, int x, int y, int from);
    static Slots CheckedSlots(const Slots& slots);
    static BaseSlots CheckedBases(const BaseSlots& bases);
    static Stars CheckedStars(const Stars& stars);
    static Stars CheckedNearest(const Stars& stars, int x, int y);

    std::array<Square, Outside + 1> squares_{};
    std::uint16_t stamp_ = 0;
    // For each player, the slots last counted in each row of the table, in
    // each column, and outside it: each slot is in one row and one column (or
    // outside), those of the square it was last counted on, so the slots in a
    // window's rows and in its columns are exactly those counted within it.
    std::array<std::array<SlotSet, Side>, MaxPlayers> rowSlots_{};
    std::array<std::array<SlotSet, Side>, MaxPlayers> columnSlots_{};
    std::array<SlotSet, MaxPlayers> outsideSlots_{};
    // For the many windows with nothing in them: for each player, how many
    // of its slots are counted in each block of eight by eight squares, and a
    // bit for each block that has any, a row of blocks to a word.
    static constexpr int BandShift = 3;
    static constexpr int Blocks = Side >> BandShift;
    std::array<std::array<std::array<std::uint8_t, Blocks>, Blocks>, MaxPlayers> blockShips_{};
    std::array<std::array<std::uint16_t, Blocks>, MaxPlayers> blocks_{};

    // Where each slot is counted (CountedAt of its square, 0 for none) and
    // where the stars and holes were.
    static std::uint64_t CountedAt(int x, int y);
    std::array<std::array<std::uint64_t, MaxShips + 1>, MaxPlayers> counted_{};
    std::array<std::array<std::int16_t, 2>, MaxStars + MaxHoles> fixed_{};
    // The records' identity when every player was last counted.
    std::uint64_t identity_ = 0;
    bool built_ = false;
    // The slots of each player holding a live starbase at the update.
    std::array<std::array<std::uint8_t, MaxShips>, MaxPlayers> bases_{};
    std::array<int, MaxPlayers> baseCount_{};
    // The stars with supply at the last update; the stars in each block of
    // the table, and those outside it.
    std::uint64_t supplied_ = 0;
    bool fewSupplied_ = true;
    std::array<std::array<std::uint64_t, Blocks>, Blocks> starBlocks_{};
    std::uint64_t starsOutside_ = 0;
    std::uint64_t StarsInBlocks(int x, int y, int reach) const;
    std::uint64_t SuppliedNearest(int x, int y) const;
};

// Inline, below: the loops of the rules ask these for every slot and square
// they visit.
inline int Occupancy::IndexOf(int x, int y) {
    // Below 0 as unsigned is above Side; Side being a power of two, both are
    // below it exactly when their bits together are.
    static_assert((Side & (Side - 1)) == 0);
    const auto col = static_cast<unsigned>(x - Low);
    const auto row = static_cast<unsigned>(y - Low);
    if ((col | row) >= unsigned{Side}) {
        return Outside;
    }
    return static_cast<int>(row * Side + col);
}

inline const Occupancy::Square* Occupancy::Current(int index) const {
    const Square& square = squares_[static_cast<std::size_t>(index)];
    return square.Stamp == stamp_ ? &square : nullptr;
}

inline ShipSlot Occupancy::ShipOn(int x, int y, ShipSlot after, ShipSlot aside) const {
    ShipSlot found;
    if (const Square* square = Current(IndexOf(x, y)); square != nullptr) {
        for (int q = after.Player > 1 ? after.Player : 1; q <= MaxPlayers && found.Player == 0;
             ++q) {
            const auto i = static_cast<std::size_t>(q - 1);
            const int from = q == after.Player ? after.Slot + 1 : 1;
            const int last = square->Ships[i] > 0 ? square->LastSlot[i] : 0;
            for (int k = from > square->FirstSlot[i] ? from : square->FirstSlot[i]; k <= last;
                 ++k) {
                const ShipRecord& ship = Game.Players[q].Ships[k];
                if (ship.InUse && ship.LocX == x && ship.LocY == y &&
                    !(q == aside.Player && k == aside.Slot)) {
                    found = {q, k};
                    break;
                }
            }
        }
    }
    return CheckedShipOn(found, x, y, after, aside);
}

inline bool Occupancy::KnownEmpty(int x, int y, ShipSlot aside) const {
    // Nothing was counted there, or the square would be current; or every
    // ship counted there has left.
    const Square* square = Current(IndexOf(x, y));
    const bool empty = square == nullptr || square->Empty();
    return CheckedEmpty(empty, x, y, aside);
}

inline int Occupancy::StarOn(int x, int y, int from) const {
    int found = 0;
    const int index = IndexOf(x, y);
    if (const Square* square = Current(index); square != nullptr && square->Stars > 0) {
        // A star on the square is one of its block's, or one outside the table.
        std::uint64_t candidates =
            index == Outside ? starsOutside_
                             : starBlocks_[static_cast<std::size_t>((y - Low) >> BandShift)]
                                          [static_cast<std::size_t>((x - Low) >> BandShift)];
        // Numbered from `from` on (star numbers start at 1, bit 0 is never set).
        candidates &= from > MaxStars ? 0 : ~std::uint64_t{0} << (from > 0 ? from : 0);
        for (; candidates != 0; candidates &= candidates - 1) {
            const int s = std::countr_zero(candidates);
            if (Game.Stars[s].StarX == x && Game.Stars[s].StarY == y) {
                found = s;
                break;
            }
        }
    }
    return CheckedStarOn(found, x, y, from);
}

inline int Occupancy::HoleOn(int x, int y, int from) const {
    int found = 0;
    if (const Square* square = Current(IndexOf(x, y)); square != nullptr && square->Holes > 0) {
        for (int h = from > 1 ? from : 1; h <= MaxHoles; ++h) {
            if (Game.Holes[h].LocX == x && Game.Holes[h].LocY == y) {
                found = h;
                break;
            }
        }
    }
    return CheckedHoleOn(found, x, y, from);
}

inline std::optional<Occupancy::BlockWindow> Occupancy::BlocksOf(int x, int y, int reach) {
    const int col1 = x - reach - Low;
    const int col2 = x + reach - Low;
    const int band1 = (y - reach - Low) >> BandShift;
    const int band2 = (y + reach - Low) >> BandShift;
    if (col1 < 0 || col2 >= Side || band1 < 0 || band2 >= Blocks || band2 - band1 > 1) {
        return std::nullopt;
    }
    return BlockWindow{static_cast<std::size_t>(band1), static_cast<std::size_t>(band2),
                       ((2U << (col2 >> BandShift)) - 1U) & ~((1U << (col1 >> BandShift)) - 1U)};
}

inline bool Occupancy::MayBeNear(int player, int x, int y, int reach) const {
    const std::optional<BlockWindow> window = BlocksOf(x, y, reach);
    if (!window) {
        return true;
    }
    const auto& blocks = blocks_[static_cast<std::size_t>(player - 1)];
    return ((blocks[window->Band1] | blocks[window->Band2]) & window->Columns) != 0;
}

inline bool Occupancy::AnyMayBeNear(unsigned players, int x, int y, int reach) const {
    const std::optional<BlockWindow> window = BlocksOf(x, y, reach);
    if (!window) {
        return players != 0;
    }
    unsigned seen = 0;
    for (int q = 1; q <= MaxPlayers; ++q) {
        if ((players >> q & 1U) != 0) {
            const auto& blocks = blocks_[static_cast<std::size_t>(q - 1)];
            seen |= blocks[window->Band1] | blocks[window->Band2];
        }
    }
    return (seen & window->Columns) != 0;
}

inline Occupancy::Slots Occupancy::ShipsNear(int player, int x, int y, int reach) const {
    Slots slots;
    Slots::Scan& scan = slots.scan_;
    scan.Player = player;
    scan.X = x;
    scan.Y = y;
    scan.Reach = reach > 0 ? reach : 0;
    if (MayBeNear(player, x, y, scan.Reach)) {
        scan.Candidates = CountedNear(player, x, y, scan.Reach);
    }
    return CheckedSlots(slots);
}

inline Occupancy::BaseSlots Occupancy::StarBases(int player) const {
    const auto q = static_cast<std::size_t>(player - 1);
    const std::uint8_t* first = bases_[q].data();
    return CheckedBases({player, first, first + baseCount_[q]});
}

inline void Occupancy::BaseSlots::Iterator::Skip() {
    while (at_ != end_ && !(Game.Players[player_].Ships[*at_].InUse &&
                            Game.Players[player_].Ships[*at_].IsStarBase)) {
        ++at_;
    }
}

inline Occupancy::Slots Occupancy::EveryStarBase(int player) {
    Slots slots;
    slots.scan_.Player = player;
    // Slots 1..MaxShips.
    slots.scan_.Candidates = SlotSet{~std::uint64_t{1}, ~std::uint64_t{0} >> (127 - MaxShips)};
    return slots;
}

inline Occupancy::Stars Occupancy::StarsNear(int x, int y, int reach) const {
    Stars stars;
    Stars::Scan& scan = stars.scan_;
    scan.X = x;
    scan.Y = y;
    scan.Reach = reach > 0 ? reach : 0;
    scan.Candidates = StarsInBlocks(x, y, scan.Reach);
    return CheckedStars(stars);
}

inline Occupancy::Stars Occupancy::StarsWithSupply() const {
    Stars stars;
    stars.scan_.WithSupply = true;
    stars.scan_.Candidates = supplied_;
    return CheckedStars(stars);
}

inline Occupancy::Stars Occupancy::StarsWithSupplyNearest(int x, int y) const {
    Stars stars;
    stars.scan_.WithSupply = true;
    stars.scan_.Candidates = SuppliedNearest(x, y);
    return CheckedNearest(stars, x, y);
}

inline std::uint64_t Occupancy::CountedAt(int x, int y) {
    return std::uint64_t{1} << 32 | std::uint64_t{static_cast<std::uint16_t>(x)} << 16 |
           std::uint64_t{static_cast<std::uint16_t>(y)};
}

inline void Occupancy::ShipMoved(int player, int slot) {
    const ShipRecord& ship = Game.Players[player].Ships[slot];
    if (ship.InUse &&
        counted_[static_cast<std::size_t>(player - 1)][static_cast<std::size_t>(slot)] !=
            CountedAt(ship.LocX, ship.LocY)) {
        AddShip(player, slot, ship.LocX, ship.LocY);
    }
}

#ifdef NDEBUG
inline void Occupancy::CheckOthersCounted(int) const {}
inline bool Occupancy::CheckedEmpty(bool empty, int, int, ShipSlot) {
    return empty;
}
inline ShipSlot Occupancy::CheckedShipOn(ShipSlot found, int, int, ShipSlot, ShipSlot) {
    return found;
}
inline int Occupancy::CheckedStarOn(int found, int, int, int) {
    return found;
}
inline int Occupancy::CheckedHoleOn(int found, int, int, int) {
    return found;
}
inline Occupancy::Slots Occupancy::CheckedSlots(const Slots& slots) {
    return slots;
}
inline Occupancy::BaseSlots Occupancy::CheckedBases(const BaseSlots& bases) {
    return bases;
}
inline Occupancy::Stars Occupancy::CheckedStars(const Stars& stars) {
    return stars;
}
inline Occupancy::Stars Occupancy::CheckedNearest(const Stars& stars, int, int) {
    return stars;
}
#endif

inline bool Occupancy::Slots::Scan::Matches(int k) const {
    const ShipRecord& ship = Game.Players[Player].Ships[k];
    if (!ship.InUse) {
        return false;
    }
    if (Reach < 0) {
        return ship.IsStarBase;
    }
    return WithinReach(ship.LocX, ship.LocY, X, Y, Reach);
}

inline int Occupancy::Slots::Scan::TakeNext() {
    for (int w = 0; w < 2; ++w) {
        while (Candidates[w] != 0) {
            const int k = 64 * w + std::countr_zero(Candidates[w]);
            Candidates[w] &= Candidates[w] - 1;
            if (Matches(k)) {
                return k;
            }
        }
    }
    return 0;
}

inline bool Occupancy::Stars::Scan::Matches(int s) const {
    const StarRecord& star = Game.Stars[s];
    return WithSupply ? star.Supply > 0 : WithinReach(star.StarX, star.StarY, X, Y, Reach);
}

inline int Occupancy::Stars::Scan::TakeNext() {
    while (Candidates != 0) {
        const int s = std::countr_zero(Candidates);
        Candidates &= Candidates - 1;
        if (Matches(s)) {
            return s;
        }
    }
    return 0;
}

// The table of this thread's resolution (each simulated game has its own).
// Each step brings it up to the records before it asks.
extern constinit thread_local Occupancy ThisThreadsOccupancy;
inline Occupancy& ResolutionOccupancy() {
    return ThisThreadsOccupancy;
}
