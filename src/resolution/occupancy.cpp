/*
 * Answers how many ships and stars share a square and whether chosen players have a ship nearby,
 * without walking the game's lists for each question. Rebuild takes a new stamp and counts
 * everything in again; a square with an older stamp reads as empty, so the grid needs no clearing
 * each time. Beside the counts, each player has a bitmap of occupied columns per row, which
 * AnyShipNear tests a word at a time.
 */
#include "resolution/occupancy.h"

#include <algorithm>
#include <limits>

namespace {

// Stops at 255, since a wrap to 0 would make a crowded square look empty.
void CountOne(std::uint8_t& count) {
    if (count < std::numeric_limits<std::uint8_t>::max()) {
        ++count;
    }
}

} // namespace

int Occupancy::IndexOf(int x, int y) {
    const int col = x - Low;
    const int row = y - Low;
    if (col < 0 || col >= Side || row < 0 || row >= Side) {
        return Outside;
    }
    return row * Side + col;
}

// Counts must be raised through here: the first touch after a Rebuild drops the square's old
// counts.
Occupancy::Square& Occupancy::Fresh(int index) {
    Square& square = squares_[static_cast<std::size_t>(index)];
    if (square.Stamp != stamp_) {
        square = Square{};
        square.Stamp = stamp_;
    }
    return square;
}

void Occupancy::Rebuild() {
    ++stamp_;
    if (stamp_ == 0) {
        // The stamp has gone all the way round: clear for real, once.
        squares_.fill(Square{});
        stamp_ = 1;
    }
    // The bitmaps and outside flags carry no stamp, so they are cleared outright.
    rows_ = {};
    outside_ = {};
    for (int q = 1; q <= MaxPlayers; ++q) {
        for (const ShipRecord& ship : Game.Players[q].Ships) {
            if (ship.InUse) {
                AddShip(q, ship.LocX, ship.LocY);
            }
        }
    }
    for (const StarRecord& star : Game.Stars) {
        CountOne(Fresh(IndexOf(star.StarX, star.StarY)).Stars);
    }
}

void Occupancy::AddShip(int player, int x, int y) {
    const auto q = static_cast<std::size_t>(player - 1);
    const int index = IndexOf(x, y);
    CountOne(Fresh(index).Ships[q]);
    if (index == Outside) {
        outside_[q] = true;
    } else {
        const int col = x - Low;
        // Column 70, for example, is bit 6 of word 1.
        rows_[q][static_cast<std::size_t>(y - Low)][static_cast<std::size_t>(col / 64)] |=
            std::uint64_t{1} << (col % 64);
    }
}

// Positions off the grid share one square, so asking about any of them gives the total for all.
int Occupancy::CountAt(int x, int y) const {
    const Square& square = squares_[static_cast<std::size_t>(IndexOf(x, y))];
    if (square.Stamp != stamp_) {
        return 0;
    }
    int n = square.Stars;
    for (std::uint8_t ships : square.Ships) {
        n += ships;
    }
    return n;
}

int Occupancy::ShipsAt(int player, int x, int y) const {
    const Square& square = squares_[static_cast<std::size_t>(IndexOf(x, y))];
    return square.Stamp == stamp_ ? square.Ships[static_cast<std::size_t>(player - 1)] : 0;
}

int Occupancy::StarsAt(int x, int y) const {
    const Square& square = squares_[static_cast<std::size_t>(IndexOf(x, y))];
    return square.Stamp == stamp_ ? square.Stars : 0;
}

// Bit 0 of the mask is player 1. Off the grid the answer is coarse: a window crossing the edge
// matches any outside ship of a chosen player, however far away.
bool Occupancy::AnyShipNear(int x, int y, int reach, unsigned playerMask) const {
    const int col1 = x - reach - Low;
    const int col2 = x + reach - Low;
    const int row1 = y - reach - Low;
    const int row2 = y + reach - Low;
    const bool reachesOutside = col1 < 0 || col2 >= Side || row1 < 0 || row2 >= Side;
    // The window's columns as bits of a row.
    Row window{};
    for (std::size_t w = 0; w < window.size(); ++w) {
        const int first = std::max(col1, static_cast<int>(64 * w));
        const int last = std::min(col2, static_cast<int>(64 * w + 63));
        if (first <= last) {
            // Columns 60 to 66 give bits 60 to 63 of word 0 and bits 0 to 2 of word 1.
            window[w] = (~std::uint64_t{0} >> (63 - (last - first))) << (first - 64 * w);
        }
    }
    for (std::size_t q = 0; q < MaxPlayers; ++q) {
        if ((playerMask & (1U << q)) == 0) {
            continue;
        }
        if (reachesOutside && outside_[q]) {
            return true;
        }
        for (int row = std::max(row1, 0); row <= std::min(row2, Side - 1); ++row) {
            const Row& bits = rows_[q][static_cast<std::size_t>(row)];
            if (((bits[0] & window[0]) | (bits[1] & window[1])) != 0) {
                return true;
            }
        }
    }
    return false;
}
