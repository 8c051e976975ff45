// Where the live ships, the stars and the holes stand, counted per map square,
// for the movement passes. The counts only ever answer "could a scan of the
// records find anything here?": a square counted 0 holds nothing, so the scan
// can be skipped; any other count sends the caller to the full scan, which
// decides as the rules do, in their order and with their draws.
//
// Counts never go down while the table is in use: a ship that leaves a square
// or is destroyed stays counted there. Such a stale count costs a scan, never
// a result. What must not be missed is a ship coming to a square: the movement
// step adds each moved ship where it ends, and before each pass (and whenever
// the records may have been replaced, by a game loaded from the options menu)
// the table compares every slot, star and hole with what it counted.
#pragma once

#include "rules/core/state.h"

#include <array>
#include <cstdint>

class Occupancy {
  public:
    // Forgets every count and counts the live ships of all four records, the
    // stars and the holes where they stand now.
    void Rebuild();
    // The same in effect, cheaper: every live ship not counted where it stands
    // now is added there. Counted afresh when a star or hole has moved (a new
    // galaxy) or when so many ships were added that stale counts pile up.
    void Refresh();
    // Ship slot of the player has come to (x, y).
    void AddShip(int player, int slot, int x, int y);

    // The player's ships counted on a square: how many, and the lowest and
    // highest slot among them, so every slot that may stand there lies in
    // First..Last (an empty range when none is counted).
    struct Slots {
        int Count = 0;
        int First = 1;
        int Last = 0;
    };
    Slots ShipsAt(int player, int x, int y) const;
    // Ships of all four records and stars counted on the square.
    int ShipsAndStarsAt(int x, int y) const;
    // Stars counted on the square.
    int StarsAt(int x, int y) const;
    // Holes on the square (they never move in play, so this count is exact).
    int HolesAt(int x, int y) const;
    // The player's ships counted within reach of (x, y) on both axes, as
    // ShipsAt for all those squares together.
    Slots ShipsNear(int player, int x, int y, int reach) const;

  private:
    // The galaxy is -60..60 on each axis; the table covers -64..63 and counts
    // everything outside it on one extra square, which every look at a point
    // outside (or a window reaching outside) consults.
    static constexpr int Low = -64;
    static constexpr int Side = 128;
    static constexpr int Outside = Side * Side;

    // A count is current only when its stamp is the table's: a rebuild moves
    // the stamp on instead of clearing every square.
    struct Square {
        std::uint16_t Stamp = 0;
        // Counts stop at 255 rather than wrap: too high is harmless.
        std::uint8_t Stars = 0;
        std::uint8_t Holes = 0;
        std::array<std::uint8_t, MaxPlayers> Ships{};
        // Widened by each ship added, never narrowed, as the counts.
        std::array<std::uint8_t, MaxPlayers> FirstSlot{};
        std::array<std::uint8_t, MaxPlayers> LastSlot{};
    };
    // A bit for each column, in two words.
    using Row = std::array<std::uint64_t, Side / 64>;

    static int IndexOf(int x, int y);
    Square& Fresh(int index);

    std::array<Square, Outside + 1> squares_{};
    std::uint16_t stamp_ = 0;
    // For each player, a bit for every square a ship of it is counted on, row
    // by row, so that a window is tested a row at a time; the same for bands
    // of eight rows together, which rule most windows out at one look; and
    // whether one is counted outside the table.
    static constexpr int BandShift = 3;
    std::array<std::array<Row, Side>, MaxPlayers> rows_{};
    std::array<std::array<Row, (Side >> BandShift)>, MaxPlayers> bands_{};
    std::array<bool, MaxPlayers> outside_{};

    // Where each slot was last counted, and what was counted for the stars
    // and holes; ships added since the last full count.
    struct Counted {
        bool Live = false;
        std::int16_t X = 0;
        std::int16_t Y = 0;
    };
    static constexpr int StaleLimit = 128;
    std::array<std::array<Counted, MaxShips + 1>, MaxPlayers> counted_{};
    std::array<std::array<std::int16_t, 2>, MaxStars + MaxHoles> fixed_{};
    int added_ = 0;
    bool built_ = false;
};
