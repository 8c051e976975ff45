/*
 * Plays seeded computer-only games and turns the global records they leave behind into text, one
 * line per record. PlayGoldenGame clears Game, seeds the random numbers, starts the case and hands
 * the outcome of PlayGame to DumpGame. DumpGame reads Game directly, so it has to run before
 * anything else changes those records. A change to its wording, order or fields changes the text
 * of every case.
 */
#include "support/golden_games.h"

#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/ships/fleet.h"

#include <sstream>

namespace {

// Joins the names of the set flags with commas, in the order of the calls below: a cloaked base
// gives "base,cloaked". With no flag set the result is "-", so the column is never blank.
std::string Flags(const ShipRecord& ship) {
    std::string flags;
    auto add = [&](bool on, const char* name) {
        if (on) {
            flags += flags.empty() ? name : std::string(",") + name;
        }
    };
    add(ship.IsStarBase, "base");
    add(ship.Booster, "booster");
    add(ship.AutoMine, "automine");
    add(ship.RepairedThisTurn, "repaired");
    add(ship.Cloaked, "cloaked");
    add(ship.AnyStar, "anystar");
    add(ship.AnyBase, "anybase");
    add(ship.RobotCrew, "robot");
    add(ship.MineLaying, "mines");
    add(ship.TorpedoFiring, "torpedoes");
    add(ship.FlotillaLeader, "leader");
    return flags.empty() ? "-" : flags;
}

} // namespace

std::string DumpGame(const GameOutcome& outcome) {
    std::ostringstream out;
    out << "result " << (outcome.WinText.empty() ? "no winner" : outcome.WinText) << " | winner "
        << outcome.Winner << " | player turns " << outcome.PlayerTurns << " | turn "
        << Game.TurnNumber << " | current player " << Game.CurrentPlayer << "\n";
    // Players, like slots, ordnance, stars and holes below, count from 1; entry 0 is not written.
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        const PlayerRecord& player = Game.Players[p];
        out << "player " << p << " | team " << int(player.Team) << " | money " << player.Money
            << " | posture " << player.AiPosture << " | quota " << player.AiCargoQuota
            << " | score " << PlayerScore(p) << "\n";
        for (int slot = 1; slot <= MaxShips; ++slot) {
            const ShipRecord& s = player.Ships[slot];
            // Free slots are skipped but not renumbered: ships in slots 1 and 3 print as "ship 1"
            // and "ship 3".
            if (!s.InUse) {
                continue;
            }
            out << "  ship " << slot << " " << s.Name.Str() << " | " << s.Pods.Str() << " | engine "
                << int(s.EngineType) << " | at " << s.LocX << "," << s.LocY << " | dest " << s.DestX
                << "," << s.DestY << " | armor " << s.Armor << " | cargo " << s.Cargo << " | torps "
                << s.Torps << " | mines " << s.Mines << " | base " << s.MineBaseX << ","
                << s.MineBaseY << " | target " << s.TargetX << "," << s.TargetY << " | flotilla "
                << s.Flotilla << " | reload ";
            for (std::uint8_t r : s.PodReload) {
                // A std::uint8_t would stream as a character, hence the cast. The numbers run
                // together: 0, 2, 1 prints as "021".
                out << int(r);
            }
            out << " | " << Flags(s) << "\n";
        }
        for (int j = 1; j <= MaxOrdnance; ++j) {
            const OrdnanceRecord& x = player.Ordnance[j];
            if (x.Kind != OrdnanceFree) {
                out << "  " << (x.Kind == OrdnanceMine ? "mine " : "torpedo ") << j << " | at "
                    << x.LocX << "," << x.LocY << " | target " << x.TargetX << "," << x.TargetY
                    << " | age " << x.Age << "\n";
            }
        }
    }
    for (int k = 1; k <= MaxStars; ++k) {
        const StarRecord& star = Game.Stars[k];
        out << "star " << k << " | at " << star.StarX << "," << star.StarY << " | supply "
            << star.Supply << "\n";
    }
    for (int h = 1; h <= MaxHoles; ++h) {
        const HoleRecord& hole = Game.Holes[h];
        // The two marks are independent, so "unseen, linked" is a possible line.
        out << "hole " << h << " | at " << hole.LocX << "," << hole.LocY << " | "
            << (hole.Discovered ? "discovered" : "unseen") << (hole.LinkKnown ? ", linked" : "")
            << "\n";
    }
    return out.str();
}

const std::vector<GoldenCase>& GoldenCases() {
    // Built once, on the first call; the reference handed out stays valid until the program ends.
    static const std::vector<GoldenCase> cases = {
        GoldenCase{"two-players-seed-1.txt", 1, {}},
        GoldenCase{"three-players-seed-2.txt", 2, [](GameSettings& s) { s.NumPlayers = 3; }},
        GoldenCase{"four-players-seed-3.txt", 3, [](GameSettings& s) { s.NumPlayers = 4; }},
        GoldenCase{"armed-random-bases-seed-4.txt", 4,
                   [](GameSettings& s) {
                       s.BaseDistribution = 1;
                       s.BasesCanFire = true;
                       s.BasePods = "SWKV";
                   }},
    };
    return cases;
}

std::string PlayGoldenGame(const GoldenCase& c) {
    // Fresh records come first, so nothing of an earlier game reaches this one or its dump. The
    // fixed seed gives every case the same starting point before StartComputerGame receives the
    // case's own seed.
    Game = GameState{};
    SeedRandom(12345);
    StartComputerGame(c.Seed, c.Adjust);
    PlayOptions options;
    options.TurnLimit = 20000;
    return DumpGame(PlayGame(options));
}
