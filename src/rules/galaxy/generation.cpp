#include "rules/galaxy/generation.h"

#include "rules/core/geometry.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/core/text.h"
#include "rules/ships/construction.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The placement rules sample without a bound, and some layouts leave no valid
// point at all: four bases of one player can block the whole field for the
// next, and in a two-player game the absent players' bases must still keep 32
// from eight others. Every loop below therefore ends. When a loop cannot end, the
// positions reached are kept and the whole placement starts over, as the game
// always did when a key was pressed during generation; the last of these
// attempts is kept as it stands.
constexpr int PlacementAttempts = 10;
// Placements of one player's bases before the whole placement starts over.
constexpr int PlayerAttempts = 1000;
// Rejected draws after which a loop checks whether any valid point exists.
constexpr int RejectionsBeforeSearch = 1000;
// With a valid point known, draws go on up to this many times the area of the
// drawing box (odds of missing every valid point that long: below e^-64);
// then the first valid point is taken.
constexpr long DrawsPerPoint = 64;
// Redraws of a home star's offset (both 0 is redrawn: 1 chance in 9).
constexpr int OffsetAttempts = 1000;

struct Point {
    int X = 0;
    int Y = 0;
};

// The points a loop draws from, both corners included.
struct Box {
    int X0, X1, Y0, Y1;
    long Area() const { return long{X1 - X0 + 1} * (Y1 - Y0 + 1); }
};

// Draws until `valid` accepts the point, which keeps the game's sequence of
// draws, but always ends: a box with no valid point, which would make the
// drawing go on for ever, returns false (with the last point drawn).
template <typename Draw, typename Valid>
bool SamplePoint(Point& point, const Box& box, Draw draw, Valid valid) {
    long limit = RejectionsBeforeSearch;
    bool searched = false;
    Point first;
    for (long draws = 1;; ++draws) {
        point = draw();
        if (valid(point.X, point.Y)) {
            return true;
        }
        if (draws < limit) {
            continue;
        }
        if (searched) {
            point = first;
            return true;
        }
        bool found = false;
        for (int y = box.Y0; y <= box.Y1 && !found; ++y) {
            for (int x = box.X0; x <= box.X1 && !found; ++x) {
                if (valid(x, y)) {
                    first = {x, y};
                    found = true;
                }
            }
        }
        if (!found) {
            return false;
        }
        searched = true;
        limit = std::max(DrawsPerPoint * box.Area(), draws + 1);
    }
}

// Position of base s of player j by the chosen distribution. Sets giveUp when
// a box held no valid position (drawing until one comes would never end); once
// it is set every loop takes its first draw.
Point ChooseBasePosition(int j, int s, int distribution, bool& giveUp) {
    Point p;
    auto nearby = [j](int x, int y) { return BaseNearby(j, x, y, 16, 32) != 0; };
    if (distribution == 1) {
        auto draw = [] {
            Point d;
            d.X = Random(101) - 50;
            d.Y = Random(101) - 50;
            return d;
        };
        if (giveUp) {
            return draw();
        }
        giveUp = !SamplePoint(p, Box{-50, 50, -50, 50}, draw,
                              [&](int x, int y) { return !nearby(x, y); });
        return p;
    }
    if (distribution == 2) {
        if (s == 1) {
            auto draw = [] {
                Point d;
                d.X = Random(81) - 40;
                d.Y = Random(81) - 40;
                return d;
            };
            if (giveUp) {
                return draw();
            }
            giveUp = !SamplePoint(p, Box{-40, 40, -40, 40}, draw,
                                  [&](int x, int y) { return !nearby(x, y); });
            return p;
        }
        int bx = ShipOf(j, 1).LocX;
        int by = ShipOf(j, 1).LocY;
        auto draw = [bx, by] {
            Point d;
            d.X = bx + Random(45) - 22;
            d.Y = by + Random(45) - 22;
            return d;
        };
        if (giveUp) {
            return draw();
        }
        giveUp = !SamplePoint(p, Box{bx - 22, bx + 22, by - 22, by + 22}, draw, [&](int x, int y) {
            return !nearby(x, y) && std::abs(x) < 59 && std::abs(y) < 59;
        });
        return p;
    }
    // Normal: the home base near the middle of the player's side, the others
    // in a band along its outer edge; no test against other bases.
    if (s == 1) {
        p.Y = Random(21) - 10;
        p.X = Random(21) - 10;
        switch (j) {
        case 1:
            p.X -= 40;
            break;
        case 2:
            p.X += 40;
            break;
        case 3:
            p.Y -= 40;
            break;
        default:
            p.Y += 40;
            break;
        }
        return p;
    }
    switch (j) {
    case 1:
        p.X = -45 - Random(10);
        p.Y = Random(81) - 40;
        break;
    case 2:
        p.X = 45 + Random(10);
        p.Y = Random(81) - 40;
        break;
    case 3:
        p.Y = -45 - Random(10);
        p.X = Random(81) - 40;
        break;
    default:
        p.Y = 45 + Random(10);
        p.X = Random(81) - 40;
        break;
    }
    return p;
}

void SetUpStarBase(ShipRecord& base, int s, Point at) {
    const GameSettings& settings = Game.Settings;
    base.InUse = true;
    base.LocX = static_cast<std::int16_t>(at.X);
    base.LocY = static_cast<std::int16_t>(at.Y);
    base.Armor = settings.BaseHitPoints;
    base.DestX = settings.BasesCanMove ? static_cast<std::int16_t>(at.X) : std::int16_t{-500};
    base.DestY = static_cast<std::int16_t>(at.Y);
    base.Pods = settings.BasePods.View();
    base.IsStarBase = true;
    base.Cargo = 0;
    base.Name = "StarBase #" + IntToText(s);
    base.RobotCrew = false;
    if (settings.BasesCanFire) {
        base.Pods = std::string(settings.BasePods.View()) + "MLP"; // cut to 9
    }
    base.AutoMine = false;
    base.RepairedThisTurn = false;
    base.Cloaked = false;
    base.MineLaying = false;
    base.TorpedoFiring = false;
    base.FlotillaLeader = false;
    base.Torps = 0;
    base.Mines = 0;
    base.Flotilla = 0;
}

// Whether player j's bases may stand: some on each side of the home base, or
// few bases, or (Random and Clustered) home bases in opposite quadrants.
bool PlacementAccepted(int j, int basesPerPlayer, int distribution) {
    const ShipRecord& home = ShipOf(j, 1);
    bool sameQuadrant = false;
    if (Game.PlayersInGame == 2 && (distribution == 1 || distribution == 2) && (j == 1 || j == 2)) {
        // For player 1 this is where the last generation left player 2.
        const ShipRecord& other = ShipOf(3 - j, 1);
        sameQuadrant = (home.LocX < 0 && other.LocX < 0) || (home.LocX >= 0 && other.LocX >= 0) ||
                       (home.LocY >= 0 && other.LocY >= 0) || (home.LocY < 0 && other.LocY < 0);
    }
    int below = 0;
    int above = 0;
    for (int s = 2; s <= basesPerPlayer; ++s) {
        const ShipRecord& base = ShipOf(j, s);
        int v = j <= 2 ? base.LocY : base.LocX;
        int h = j <= 2 ? home.LocY : home.LocX;
        if (v < h) {
            ++below;
        } else if (v > h) {
            ++above;
        }
    }
    return (below > 0 && above > 0) || basesPerPlayer < 3 || (distribution != 0 && !sameQuadrant);
}

// Clears every ship and ordnance slot and places all four players' bases.
// Returns false when some loop had to give up.
bool PlaceStarBases(int basesPerPlayer, int distribution) {
    for (PlayerRecord& player : Game.Players) {
        for (ShipRecord& ship : player.Ships) {
            ship.InUse = false;
        }
        for (OrdnanceRecord& ordnance : player.Ordnance) {
            ordnance.Kind = OrdnanceFree;
        }
    }
    bool giveUp = false;
    for (int j = 1; j <= MaxPlayers; ++j) {
        for (int attempt = 1;; ++attempt) {
            for (ShipRecord& ship : Game.Players[j].Ships) {
                ship.InUse = false;
            }
            for (int s = 1; s <= basesPerPlayer; ++s) {
                Point at = ChooseBasePosition(j, s, distribution, giveUp);
                SetUpStarBase(ShipOf(j, s), s, at);
            }
            if (giveUp || PlacementAccepted(j, basesPerPlayer, distribution)) {
                break;
            }
            if (attempt == PlayerAttempts) {
                giveUp = true;
                break;
            }
        }
    }
    return !giveUp;
}

bool NearFirstBase(int x, int y, int range) {
    for (int p = 1; p <= MaxPlayers; ++p) {
        if (WithinReach(x, y, ShipOf(p, 1).LocX, ShipOf(p, 1).LocY, range)) {
            return true;
        }
    }
    return false;
}

void PlaceHomeStars() {
    for (int p = 1; p <= MaxPlayers; ++p) {
        int dx = 0;
        int dy = 0;
        for (int attempt = 1; attempt <= OffsetAttempts && dx == 0 && dy == 0; ++attempt) {
            dx = 7 * (Random(3) - 1);
            dy = 7 * (Random(3) - 1);
        }
        if (dx == 0 && dy == 0) {
            dx = 7; // never reached in practice; keeps the star off its base
        }
        dx += Random(3) - 1;
        dy += Random(3) - 1;
        StarRecord& star = Game.Stars[p];
        star.StarX = static_cast<std::int16_t>(ShipOf(p, 1).LocX + dx);
        star.StarY = static_cast<std::int16_t>(ShipOf(p, 1).LocY + dy);
        star.Supply = 50000;
    }
}

// Nine sectors of the field, chosen by star number mod 9.
Point DrawInSector(int sector) {
    auto low = [] { return -20 - Random(40); };   // -59..-20
    auto middle = [] { return Random(41) - 20; }; // -20..20
    auto high = [] { return Random(40) + 20; };   // 20..59
    Point p;
    int column = sector % 3;
    int row = sector / 3;
    p.X = column == 0 ? low() : column == 1 ? middle() : high();
    p.Y = row == 0 ? low() : row == 1 ? middle() : high();
    return p;
}

Box SectorBox(int sector) {
    static constexpr int From[3] = {-59, -20, 20};
    static constexpr int To[3] = {-20, 20, 59};
    int column = sector % 3;
    int row = sector / 3;
    return {From[column], To[column], From[row], To[row]};
}

void PlaceOtherStars() {
    for (int s = 5; s <= MaxStars; ++s) {
        int sector = s % 9;
        Point p;
        // A sector covered by first bases would keep the last point drawn.
        SamplePoint(
            p, SectorBox(sector), [sector] { return DrawInSector(sector); },
            [](int x, int y) { return !NearFirstBase(x, y, 12); });
        StarRecord& star = Game.Stars[s];
        star.StarX = static_cast<std::int16_t>(p.X);
        star.StarY = static_cast<std::int16_t>(p.Y);
        star.Supply = 30000 + Random(50000);
    }
}

void PlaceHoles() {
    for (int h = 1; h <= MaxHoles; ++h) {
        HoleRecord& hole = Game.Holes[h];
        hole.Discovered = false;
        hole.LinkKnown = false;
        auto free = [h](int x, int y) {
            for (const StarRecord& star : Game.Stars) {
                if (star.StarX == x && star.StarY == y) {
                    return false;
                }
            }
            for (int k = 1; k < h; ++k) {
                if (Game.Holes[k].LocX == x && Game.Holes[k].LocY == y) {
                    return false;
                }
            }
            return !NearFirstBase(x, y, 20);
        };
        Point p;
        SamplePoint(
            p, Box{-59, 59, -59, 59},
            [] {
                Point d;
                d.X = Random(119) - 59;
                d.Y = Random(119) - 59;
                return d;
            },
            free);
        hole.LocX = static_cast<std::int16_t>(p.X);
        hole.LocY = static_cast<std::int16_t>(p.Y);
    }
}

} // namespace

std::int16_t BaseNearby(int player, int x, int y, int ownRange, int otherRange) {
    std::int16_t found = 0;
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        int range = p == player ? ownRange : otherRange;
        for (const ShipRecord& ship : Game.Players[p].Ships) {
            if (ship.InUse && ship.IsStarBase && WithinReach(x, y, ship.LocX, ship.LocY, range)) {
                found = static_cast<std::int16_t>(p);
                break;
            }
        }
    }
    return found;
}

void GenerateUniverse() {
    const GameSettings& settings = Game.Settings;
    // Only a damaged saved game could hold other values; the tables have room for no more.
    int players = std::clamp<int>(settings.NumPlayers, 2, MaxPlayers);
    int basesPerPlayer = std::clamp<int>(settings.BasesPerPlayer, 1, 5);
    int distribution = settings.BaseDistribution;

    Game.CurrentPlayer = 1;
    Game.PlayersInGame = static_cast<std::int16_t>(players);
    Game.TurnNumber = 0;

    for (int attempt = 1; attempt <= PlacementAttempts; ++attempt) {
        if (PlaceStarBases(basesPerPlayer, distribution)) {
            break;
        }
    }

    for (int p = 1; p <= MaxPlayers; ++p) {
        PlayerRecord& player = Game.Players[p];
        player.Money = settings.StartingCash;
        player.AiPosture = static_cast<std::int16_t>(1 + Random(2));
        player.AiCargoQuota = static_cast<std::int16_t>(7 + Random(4));
        player.CorpName = "";
        player.ZoomGrid = false;
        player.MapGrid = false;
        for (const StartShipRecord& start : settings.StartShips[p]) {
            if (!start.Pods.Empty()) {
                NewShip(p, 1, UpperText(start.Pods.View()), start.EngineType, start.Booster,
                        start.RobotCrew);
            }
        }
    }

    PlaceHomeStars();
    PlaceOtherStars();
    PlaceHoles();
}

void StartComputerGame(std::uint64_t seed, const std::function<void(GameSettings&)>& adjust) {
    Game = GameState{};
    ApplyDefaults();
    if (adjust) {
        adjust(Game.Settings);
    }
    for (PlayerRecord& player : Game.Players) {
        player.IsComputer = true;
    }
    Game.JustLoaded = false;
    SeedRandom(seed);
    GenerateUniverse();
}
