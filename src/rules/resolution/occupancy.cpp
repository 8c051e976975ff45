#include "rules/resolution/occupancy.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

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
    rows_ = {};
    bands_ = {};
    outside_ = {};
    counted_ = {};
    for (int q = 1; q <= MaxPlayers; ++q) {
        for (int k = 1; k <= MaxShips; ++k) {
            const ShipRecord& ship = Game.Players[q].Ships[k];
            if (ship.InUse) {
                AddShip(q, k, ship.LocX, ship.LocY);
            }
        }
    }
    std::size_t n = 0;
    for (const StarRecord& star : Game.Stars) {
        CountOne(Fresh(IndexOf(star.StarX, star.StarY)).Stars);
        fixed_[n++] = {star.StarX, star.StarY};
    }
    for (const HoleRecord& hole : Game.Holes) {
        CountOne(Fresh(IndexOf(hole.LocX, hole.LocY)).Holes);
        fixed_[n++] = {hole.LocX, hole.LocY};
    }
    added_ = 0;
    built_ = true;
}

void Occupancy::Refresh() {
    std::size_t n = 0;
    bool moved = false;
    for (const StarRecord& star : Game.Stars) {
        moved = moved || fixed_[n++] != std::array<std::int16_t, 2>{star.StarX, star.StarY};
    }
    for (const HoleRecord& hole : Game.Holes) {
        moved = moved || fixed_[n++] != std::array<std::int16_t, 2>{hole.LocX, hole.LocY};
    }
    if (!built_ || moved || added_ > StaleLimit) {
        Rebuild();
        return;
    }
    for (int q = 1; q <= MaxPlayers; ++q) {
        for (int k = 1; k <= MaxShips; ++k) {
            const ShipRecord& ship = Game.Players[q].Ships[k];
            const Counted& c =
                counted_[static_cast<std::size_t>(q - 1)][static_cast<std::size_t>(k)];
            if (ship.InUse && !(c.Live && c.X == ship.LocX && c.Y == ship.LocY)) {
                AddShip(q, k, ship.LocX, ship.LocY);
            }
        }
    }
}

void Occupancy::AddShip(int player, int slot, int x, int y) {
    const auto q = static_cast<std::size_t>(player - 1);
    const int index = IndexOf(x, y);
    Square& square = Fresh(index);
    const auto k = static_cast<std::uint8_t>(slot);
    if (square.Ships[q] == 0) {
        square.FirstSlot[q] = k;
        square.LastSlot[q] = k;
    } else {
        square.FirstSlot[q] = std::min(square.FirstSlot[q], k);
        square.LastSlot[q] = std::max(square.LastSlot[q], k);
    }
    CountOne(square.Ships[q]);
    counted_[q][static_cast<std::size_t>(slot)] = {true, static_cast<std::int16_t>(x),
                                                   static_cast<std::int16_t>(y)};
    ++added_;
    if (index == Outside) {
        outside_[q] = true;
    } else {
        const int col = x - Low;
        const int row = y - Low;
        const auto word = static_cast<std::size_t>(col / 64);
        const std::uint64_t bit = std::uint64_t{1} << (col % 64);
        rows_[q][static_cast<std::size_t>(row)][word] |= bit;
        bands_[q][static_cast<std::size_t>(row >> BandShift)][word] |= bit;
    }
}

Occupancy::Slots Occupancy::ShipsAt(int player, int x, int y) const {
    const auto q = static_cast<std::size_t>(player - 1);
    const Square& square = squares_[static_cast<std::size_t>(IndexOf(x, y))];
    if (square.Stamp != stamp_ || square.Ships[q] == 0) {
        return {};
    }
    return {square.Ships[q], square.FirstSlot[q], square.LastSlot[q]};
}

int Occupancy::ShipsAndStarsAt(int x, int y) const {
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

int Occupancy::HolesAt(int x, int y) const {
    const Square& square = squares_[static_cast<std::size_t>(IndexOf(x, y))];
    return square.Stamp == stamp_ ? square.Holes : 0;
}

int Occupancy::StarsAt(int x, int y) const {
    const Square& square = squares_[static_cast<std::size_t>(IndexOf(x, y))];
    return square.Stamp == stamp_ ? square.Stars : 0;
}

Occupancy::Slots Occupancy::ShipsNear(int player, int x, int y, int reach) const {
    const auto q = static_cast<std::size_t>(player - 1);
    Slots near;
    auto take = [&](int index) {
        const Square& square = squares_[static_cast<std::size_t>(index)];
        if (square.Stamp != stamp_ || square.Ships[q] == 0) {
            return;
        }
        if (near.Count == 0) {
            near.First = square.FirstSlot[q];
            near.Last = square.LastSlot[q];
        } else {
            near.First = std::min<int>(near.First, square.FirstSlot[q]);
            near.Last = std::max<int>(near.Last, square.LastSlot[q]);
        }
        near.Count += square.Ships[q];
    };

    const int col1 = x - reach - Low;
    const int col2 = x + reach - Low;
    const int row1 = y - reach - Low;
    const int row2 = y + reach - Low;
    if (outside_[q] && (col1 < 0 || col2 >= Side || row1 < 0 || row2 >= Side)) {
        take(Outside);
    }
    // The window's columns as bits of a row.
    Row window{};
    for (std::size_t w = 0; w < window.size(); ++w) {
        const int first = std::max(col1, static_cast<int>(64 * w));
        const int last = std::min(col2, static_cast<int>(64 * w + 63));
        if (first <= last) {
            window[w] = (~std::uint64_t{0} >> (63 - (last - first))) << (first - 64 * w);
        }
    }
    auto inWindow = [&window](const Row& bits) {
        return ((bits[0] & window[0]) | (bits[1] & window[1])) != 0;
    };
    const int first = std::max(row1, 0);
    const int last = std::min(row2, Side - 1);
    bool inBands = false;
    for (int band = first >> BandShift; band <= last >> BandShift; ++band) {
        inBands = inBands || inWindow(bands_[q][static_cast<std::size_t>(band)]);
    }
    if (!inBands) {
        return near;
    }
    // Every counted square of the window, one set bit at a time.
    for (int row = first; row <= last; ++row) {
        const Row& bits = rows_[q][static_cast<std::size_t>(row)];
        for (std::size_t w = 0; w < window.size(); ++w) {
            for (std::uint64_t set = bits[w] & window[w]; set != 0; set &= set - 1) {
                take(row * Side + static_cast<int>(64 * w) + std::countr_zero(set));
            }
        }
    }
    return near;
}
