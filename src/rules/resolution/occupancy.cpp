#include "rules/resolution/occupancy.h"

#include "rules/core/geometry.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <limits>

namespace {

// A wrap to 0 would read as an empty square, and the lookups would then skip what stands there.
void CountOne(std::uint8_t& count) {
    if (count < std::numeric_limits<std::uint8_t>::max()) {
        ++count;
    }
}

} // namespace

// Constant initialisation leaves built_ false, so a thread's first Update counts afresh. Before
// that, stamps and counts are all 0 and lookups find nothing.
constinit thread_local Occupancy ThisThreadsOccupancy;

#ifndef NDEBUG
ShipSlot Occupancy::CheckedShipOn(ShipSlot found, int x, int y, ShipSlot after, ShipSlot aside) {
    ShipSlot plain;
    // The scan resumes just behind `after`: {2, 7} goes on at player 2, slot 8, then at player 3,
    // slot 1.
    for (int q = std::max(after.Player, 1); q <= MaxPlayers && plain.Player == 0; ++q) {
        for (int k = q == after.Player ? after.Slot + 1 : 1; k <= MaxShips && plain.Player == 0;
             ++k) {
            const ShipRecord& ship = ShipOf(q, k);
            const bool other = !(q == aside.Player && k == aside.Slot);
            plain = other && ship.InUse && ship.LocX == x && ship.LocY == y ? ShipSlot{q, k}
                                                                            : ShipSlot{};
        }
    }
    assert(found.Player == plain.Player && found.Slot == plain.Slot);
    return found;
}

// An empty square holds no ship but the one aside, no star and no hole.
bool Occupancy::CheckedEmpty(bool empty, int x, int y, ShipSlot aside) {
    if (empty) {
        for (int q = 1; q <= MaxPlayers; ++q) {
            for (int k = 1; k <= MaxShips; ++k) {
                const ShipRecord& ship = ShipOf(q, k);
                assert(!ship.InUse || ship.LocX != x || ship.LocY != y ||
                       (q == aside.Player && k == aside.Slot));
            }
        }
        for (const StarRecord& star : Game.Stars) {
            assert(star.StarX != x || star.StarY != y);
        }
        for (const HoleRecord& hole : Game.Holes) {
            assert(hole.LocX != x || hole.LocY != y);
        }
    }
    return empty;
}

int Occupancy::CheckedStarOn(int found, int x, int y, int from) {
    int plain = 0;
    for (int s = std::max(from, 1); s <= MaxStars && plain == 0; ++s) {
        plain = Game.Stars[s].StarX == x && Game.Stars[s].StarY == y ? s : 0;
    }
    assert(found == plain);
    return found;
}

int Occupancy::CheckedHoleOn(int found, int x, int y, int from) {
    int plain = 0;
    for (int h = std::max(from, 1); h <= MaxHoles && plain == 0; ++h) {
        plain = Game.Holes[h].LocX == x && Game.Holes[h].LocY == y ? h : 0;
    }
    assert(found == plain);
    return found;
}

// Every slot that is no candidate must fail the plain scan's test, so that
// the loop over the candidates meets exactly the slots the scan of 1..100
// meets.
Occupancy::Slots Occupancy::CheckedSlots(const Slots& slots) {
    const Slots::Scan& scan = slots.scan_;
    assert((scan.Candidates[0] & 1U) == 0);
    for (int k = 1; k <= MaxShips; ++k) {
        const auto word = static_cast<std::size_t>(k / 64);
        assert((scan.Candidates[word] >> (k % 64) & 1U) != 0 || !scan.Matches(k));
    }
    return slots;
}
// Every live starbase of the player must be named, once, in slot order.
Occupancy::BaseSlots Occupancy::CheckedBases(const BaseSlots& bases) {
    int k = 0;
    for (const int base : bases) {
        for (++k; k < base; ++k) {
            const ShipRecord& ship = ShipOf(bases.player_, k);
            assert(!(ship.InUse && ship.IsStarBase));
        }
    }
    for (++k; k <= MaxShips; ++k) {
        const ShipRecord& ship = ShipOf(bases.player_, k);
        assert(!(ship.InUse && ship.IsStarBase));
    }
    return bases;
}
Occupancy::Stars Occupancy::CheckedStars(const Stars& stars) {
    for (int s = 1; s <= MaxStars; ++s) {
        assert((stars.scan_.Candidates >> s & 1) != 0 || !stars.scan_.Matches(s));
    }
    return stars;
}
// The nearest with supply among the candidates, lowest number on a tie, must
// be the nearest of all the stars.
Occupancy::Stars Occupancy::CheckedNearest(const Stars& stars, int x, int y) {
    auto nearest = [x, y](std::uint64_t among) {
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (int s = 1; s <= MaxStars; ++s) {
            const StarRecord& star = Game.Stars[s];
            const int d = AxisDistance(x, y, star.StarX, star.StarY);
            if ((among >> s & 1) != 0 && star.Supply > 0 && d < bestDistance) {
                bestDistance = d;
                best = s;
            }
        }
        return best;
    };
    assert(nearest(stars.scan_.Candidates) == nearest(~std::uint64_t{0}));
    return stars;
}

// Every live ship of the players left out of an update stands where it was
// last counted, and every live starbase of theirs is listed.
void Occupancy::CheckOthersCounted(int mover) const {
    for (int q = 1; q <= MaxPlayers; ++q) {
        if (q == mover) {
            continue;
        }
        const auto i = static_cast<std::size_t>(q - 1);
        const auto* bases = bases_[i].data();
        for (int k = 1; k <= MaxShips; ++k) {
            const ShipRecord& ship = ShipOf(q, k);
            if (!ship.InUse) {
                continue;
            }
            assert(counted_[i][static_cast<std::size_t>(k)] == CountedAt(ship.LocX, ship.LocY));
            assert(!ship.IsStarBase ||
                   std::find(bases, bases + baseCount_[i], static_cast<std::uint8_t>(k)) !=
                       bases + baseCount_[i]);
        }
    }
}
#endif

void Occupancy::Update() {
    // Stars or holes that moved mean another galaxy.
    bool moved = false;
    std::size_t n = 0;
    for (const StarRecord& star : Game.Stars) {
        moved = moved || fixed_[n++] != std::array<std::int16_t, 2>{star.StarX, star.StarY};
    }
    for (const HoleRecord& hole : Game.Holes) {
        moved = moved || fixed_[n++] != std::array<std::int16_t, 2>{hole.LocX, hole.LocY};
    }
    const bool afresh = !built_ || moved;
    // Only the player whose turn it is can have ships the table has not been
    // told of: every other player's have changed since its own turn's update
    // only by the moves the ships reported and by ships lost, unless the
    // records were replaced as a whole.
    const int mover = Game.CurrentPlayer;
    const bool everyone = afresh || identity_ != Game.Identity.Value() || !ValidPlayer(mover);
    if (afresh) {
        ++stamp_;
        if (stamp_ == 0) {
            // The stamp has gone all the way round: clear for real, once.
            squares_.fill(Square{});
            stamp_ = 1;
        }
        rowSlots_ = {};
        columnSlots_ = {};
        outsideSlots_ = {};
        blockShips_ = {};
        blocks_ = {};
        counted_ = {};
        starBlocks_ = {};
        starsOutside_ = 0;
        n = 0;
        static_assert(MaxStars < 64, "a bit for every star");
        for (int s = 1; s <= MaxStars; ++s) {
            const StarRecord& star = Game.Stars[s];
            const int index = IndexOf(star.StarX, star.StarY);
            CountOne(Fresh(index).Stars);
            fixed_[n++] = {star.StarX, star.StarY};
            const std::uint64_t bit = std::uint64_t{1} << s;
            if (index == Outside) {
                starsOutside_ |= bit;
            } else {
                starBlocks_[static_cast<std::size_t>((star.StarY - Low) >> BandShift)]
                           [static_cast<std::size_t>((star.StarX - Low) >> BandShift)] |= bit;
            }
        }
        for (const HoleRecord& hole : Game.Holes) {
            CountOne(Fresh(IndexOf(hole.LocX, hole.LocY)).Holes);
            fixed_[n++] = {hole.LocX, hole.LocY};
        }
        built_ = true;
    }
    supplied_ = 0;
    for (int s = 1; s <= MaxStars; ++s) {
        supplied_ |= Game.Stars[s].Supply > 0 ? std::uint64_t{1} << s : 0;
    }
    // So few candidates are asked in full (SuppliedNearest).
    constexpr int Few = 16;
    fewSupplied_ = std::popcount(supplied_) <= Few;
    if (everyone) {
        for (int q = 1; q <= MaxPlayers; ++q) {
            CountShipsOf(q);
        }
        identity_ = Game.Identity.Value();
    } else {
        CountShipsOf(mover);
        CheckOthersCounted(mover);
    }
}

void Occupancy::CountShipsOf(int player) {
    auto& bases = bases_[static_cast<std::size_t>(player - 1)];
    int& baseCount = baseCount_[static_cast<std::size_t>(player - 1)];
    baseCount = 0;
    const auto& ships = Game.Players[player].Ships;
    const auto& counted = counted_[static_cast<std::size_t>(player - 1)];
    for (int k = 1; k <= MaxShips; ++k) {
        const ShipRecord& ship = ships[k];
        if (!ship.InUse) {
            if (counted[static_cast<std::size_t>(k)] != 0) {
                Uncount(static_cast<std::size_t>(player - 1), k);
            }
            continue;
        }
        if (counted[static_cast<std::size_t>(k)] != CountedAt(ship.LocX, ship.LocY)) {
            AddShip(player, k, ship.LocX, ship.LocY);
        }
        if (ship.IsStarBase) {
            bases[static_cast<std::size_t>(baseCount++)] = static_cast<std::uint8_t>(k);
        }
    }
}

// Clears a square on its first use under the current stamp. Writers come through here; readers use
// Current, which returns null for an outdated square.
Occupancy::Square& Occupancy::Fresh(int index) {
    Square& square = squares_[static_cast<std::size_t>(index)];
    if (square.Stamp != stamp_) {
        square = Square{};
        square.Stamp = stamp_;
    }
    return square;
}

void Occupancy::AddShip(int player, int slot, int x, int y) {
    const auto q = static_cast<std::size_t>(player - 1);
    if (counted_[q][static_cast<std::size_t>(slot)] != 0) {
        Uncount(q, slot);
    }
    counted_[q][static_cast<std::size_t>(slot)] = CountedAt(x, y);
    Mark(q, slot, x, y, +1);
    Square& square = Fresh(IndexOf(x, y));
    const auto k = static_cast<std::uint8_t>(slot);
    if (square.Ships[q] == 0) {
        square.FirstSlot[q] = k;
        square.LastSlot[q] = k;
    } else {
        square.FirstSlot[q] = std::min(square.FirstSlot[q], k);
        square.LastSlot[q] = std::max(square.LastSlot[q], k);
    }
    ++square.Ships[q];
}

void Occupancy::Uncount(std::size_t q, int slot) {
    std::uint64_t& counted = counted_[q][static_cast<std::size_t>(slot)];
    const int x = static_cast<std::int16_t>(counted >> 16);
    const int y = static_cast<std::int16_t>(counted);
    counted = 0;
    Mark(q, slot, x, y, -1);
    // Current: a full count moves the stamp on and forgets every slot's place.
    Square& square = squares_[static_cast<std::size_t>(IndexOf(x, y))];
    assert(square.Stamp == stamp_ && square.Ships[q] > 0);
    --square.Ships[q];
}

void Occupancy::Mark(std::size_t q, int slot, int x, int y, int by) {
    // A slot is in one row and one column at a time, so counting it sets its
    // bits and taking it off clears them: either way they flip.
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    const SlotSet flip{slot < 64 ? bit : 0, slot < 64 ? 0 : bit};
    if (IndexOf(x, y) == Outside) {
        outsideSlots_[q] ^= flip;
        return;
    }
    const auto col = static_cast<std::size_t>(x - Low);
    const auto row = static_cast<std::size_t>(y - Low);
    [[maybe_unused]] const SlotSet had = rowSlots_[q][row] & columnSlots_[q][col] & flip;
    assert(((had[0] | had[1]) != 0) == (by < 0));
    rowSlots_[q][row] ^= flip;
    columnSlots_[q][col] ^= flip;
    const std::size_t band = row >> BandShift;
    const std::size_t block = col >> BandShift;
    std::uint8_t& ships = blockShips_[q][band][block];
    ships = static_cast<std::uint8_t>(ships + by);
    const auto blockBit = static_cast<std::uint16_t>(1U << block);
    blocks_[q][band] =
        static_cast<std::uint16_t>((blocks_[q][band] & ~blockBit) | (ships > 0 ? blockBit : 0U));
}

Occupancy::SlotSet Occupancy::CountedNear(int player, int x, int y, int reach) const {
    const auto q = static_cast<std::size_t>(player - 1);
    const int col1 = x - reach - Low;
    const int col2 = x + reach - Low;
    const int row1 = y - reach - Low;
    const int row2 = y + reach - Low;
    SlotSet inRows{};
    for (int row = std::max(row1, 0); row <= std::min(row2, Side - 1); ++row) {
        inRows |= rowSlots_[q][static_cast<std::size_t>(row)];
    }
    SlotSet inColumns{};
    for (int col = std::max(col1, 0); col <= std::min(col2, Side - 1); ++col) {
        inColumns |= columnSlots_[q][static_cast<std::size_t>(col)];
    }
    SlotSet near = inRows & inColumns;
    if (col1 < 0 || col2 >= Side || row1 < 0 || row2 >= Side) {
        near |= outsideSlots_[q];
    }
    return near;
}

std::uint64_t Occupancy::StarsInBlocks(int x, int y, int reach) const {
    const int col1 = x - reach - Low;
    const int col2 = x + reach - Low;
    const int row1 = y - reach - Low;
    const int row2 = y + reach - Low;
    std::uint64_t stars = 0;
    if (col1 < 0 || col2 >= Side || row1 < 0 || row2 >= Side) {
        stars |= starsOutside_;
    }
    const int last = Blocks - 1;
    const int left = std::max(col1, 0) >> BandShift;
    const int right = std::min(col2 >> BandShift, last);
    for (int band = std::max(row1, 0) >> BandShift; band <= std::min(row2 >> BandShift, last);
         ++band) {
        for (int block = left; block <= right; ++block) {
            stars |= starBlocks_[static_cast<std::size_t>(band)][static_cast<std::size_t>(block)];
        }
    }
    return stars;
}

std::uint64_t Occupancy::SuppliedNearest(int x, int y) const {
    // A few candidates, a point outside the table or stars outside it: the
    // candidates are asked in full.
    const int col = x - Low;
    const int row = y - Low;
    if (fewSupplied_ || (supplied_ & starsOutside_) != 0 || col < 0 || col >= Side || row < 0 ||
        row >= Side) {
        return supplied_;
    }
    // Rings of blocks around the point's block, outward. A star in ring r
    // (r >= 1) is more than 8 (r - 1) away, so once the best distance found
    // is below that no ring from r on can hold a star as near.
    const int bx = col >> BandShift;
    const int by = row >> BandShift;
    const int rings = std::max({bx, by, Blocks - 1 - bx, Blocks - 1 - by});
    std::uint64_t found = 0;
    int best = std::numeric_limits<int>::max();
    // The stars of the band's blocks from..to, those outside the table left out.
    auto blocksOf = [this](int band, int from, int to) {
        std::uint64_t stars = 0;
        if (band >= 0 && band < Blocks) {
            const auto& blocks = starBlocks_[static_cast<std::size_t>(band)];
            for (int block = std::max(from, 0); block <= std::min(to, Blocks - 1); ++block) {
                stars |= blocks[static_cast<std::size_t>(block)];
            }
        }
        return stars;
    };
    for (int r = 0; r <= rings && (r == 0 || best > 8 * (r - 1)); ++r) {
        // The ring's top and bottom rows of blocks, and its two sides between.
        std::uint64_t ring = blocksOf(by - r, bx - r, bx + r);
        if (r > 0) {
            ring |= blocksOf(by + r, bx - r, bx + r);
            for (int band = std::max(by - r + 1, 0); band <= std::min(by + r - 1, Blocks - 1);
                 ++band) {
                const auto& blocks = starBlocks_[static_cast<std::size_t>(band)];
                ring |= bx - r >= 0 ? blocks[static_cast<std::size_t>(bx - r)] : 0;
                ring |= bx + r < Blocks ? blocks[static_cast<std::size_t>(bx + r)] : 0;
            }
        }
        ring &= supplied_;
        for (std::uint64_t left = ring; left != 0; left &= left - 1) {
            const StarRecord& star = Game.Stars[std::countr_zero(left)];
            if (star.Supply > 0) {
                best = std::min(best, AxisDistance(x, y, star.StarX, star.StarY));
            }
        }
        found |= ring;
    }
    return found;
}
