// Hundreds of seeded computer-only games under varied settings, with the
// records checked after every player turn.
#include "rules/core/random.h"
#include "rules/files/savegame.h"
#include "rules/galaxy/generation.h"
#include "rules/game/turncycle.h"
#include "rules/ships/fleet.h"
#include "rules/ships/stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// The sanitizer build runs many times slower; a quarter of the games still
// walks every setup several times.
#if defined(__SANITIZE_ADDRESS__)
constexpr int SoakGames = 60;
#else
// Spread over the nine setups, 240 games give each of them 26 or 27 runs.
constexpr int SoakGames = 240;
#endif
// The limit counts single player turns, not rounds: PlayOne compares it with PlayerTurns.
constexpr std::int64_t SoakTurnLimit = 4000;

struct Setup {
    const char* Name;
    // May be empty, as for "2 players"; it is handed to StartComputerGame as it is.
    std::function<void(GameSettings&)> Adjust;
    std::vector<int> Teams; // empty: every player on its own
};

// Built once on first use, which the language makes safe when several threads arrive together;
// afterwards the threads only read it.
const std::vector<Setup>& Setups() {
    static const std::vector<Setup> setups = {
        {"2 players", {}, {}},
        {"3 players", [](GameSettings& s) { s.NumPlayers = 3; }, {}},
        {"4 players", [](GameSettings& s) { s.NumPlayers = 4; }, {}},
        {"4 players in two teams", [](GameSettings& s) { s.NumPlayers = 4; }, {1, 1, 2, 2}},
        {"random bases", [](GameSettings& s) { s.BaseDistribution = 1; }, {}},
        {"clustered bases",
         [](GameSettings& s) {
             s.BaseDistribution = 2;
             s.BasesPerPlayer = 4;
         },
         {}},
        {"armed starbases that stay put",
         [](GameSettings& s) {
             s.NumPlayers = 3;
             s.BasesCanFire = true;
             s.BasesCanMove = false;
             s.BaseHitPoints = 150;
         },
         {}},
        {"one fragile base, poor, no shooting at bases",
         [](GameSettings& s) {
             s.BasesPerPlayer = 1;
             s.BaseHitPoints = 50;
             s.StartingCash = 5000;
             s.BasesCanBeShot = false;
             s.BasesCanBeBombed = false;
         },
         {}},
        {"rich, fast bases with mines and torpedoes",
         [](GameSettings& s) {
             s.NumPlayers = 4;
             s.StartingCash = 150000;
             s.BaseSpeed = 6;
             s.BasesPerPlayer = 5;
             s.BasePods = "SWOKV";
             s.StartShips[1][8].Pods = "WWOK";
             // Player 1's changed ship is copied to the others so that all start with the same
             // one.
             for (int p = 2; p <= MaxPlayers; ++p) {
                 s.StartShips[p][8] = s.StartShips[1][8];
             }
         },
         {}},
    };
    return setups;
}

// Looks at the stored length, not the text: a length above N would claim characters beyond the
// array.
template <std::size_t N> bool Fits(const PString<N>& s) {
    return s.Length <= N;
}

// The first broken rule of the records, or empty.
std::string CheckState() {
    const GameSettings& s = Game.Settings;
    if (!Fits(s.BasePods) || !Fits(s.GameTypeName)) {
        return "a settings text is longer than its capacity";
    }
    if (Game.CurrentPlayer < 1 || Game.CurrentPlayer > s.NumPlayers || Game.TurnNumber < 0) {
        return "CurrentPlayer " + std::to_string(Game.CurrentPlayer) + ", TurnNumber " +
               std::to_string(Game.TurnNumber);
    }
    for (int k = 1; k <= MaxStars; ++k) {
        if (Game.Stars[k].Supply < 0) {
            return "star " + std::to_string(k) + " has negative supply";
        }
    }
    // Goes through all player records, also those beyond PlayersInGame, whose slots must be sound
    // as well. Only the posture is limited to players in the game.
    for (int p = 1; p <= MaxPlayers; ++p) {
        const PlayerRecord& player = Game.Players[p];
        std::string who = "player " + std::to_string(p);
        if (!Fits(player.CorpName)) {
            return who + ": CorpName beyond its capacity";
        }
        if (p <= Game.PlayersInGame && player.AiPosture != 1 && player.AiPosture != 2) {
            return who + ": AiPosture " + std::to_string(player.AiPosture);
        }
        int bases = 0;
        int others = 0;
        for (int slot = 1; slot <= MaxShips; ++slot) {
            const ShipRecord& ship = player.Ships[slot];
            if (!ship.InUse) {
                continue;
            }
            std::string what = who + " slot " + std::to_string(slot) + " (" + ship.Pods.Str() + ")";
            if (!Fits(ship.Pods) || !Fits(ship.Name)) {
                return what + ": a text beyond its capacity";
            }
            // A ship without armour should have been freed, so a live slot needs at least 1.
            if (ship.Armor < 1) {
                return what + ": live with armour " + std::to_string(ship.Armor);
            }
            if (ship.Cargo < 0 || ship.Mines < 0 || ship.Torps < 0) {
                return what + ": a negative load";
            }
            if (ship.IsStarBase) {
                ++bases;
                if (ship.Armor > s.BaseHitPoints) {
                    return what + ": starbase armour above the base hit points";
                }
            } else {
                ++others;
            }
        }
        // The helper counts must agree with the direct count. Cargo and weapon ships may add up to
        // less than the others, since a ship can be neither, but a sum above it would mean one was
        // counted twice.
        if (StarBaseCount(p) != bases || ShipCount(p) != bases + others ||
            CargoShipCount(p) + WeaponShipCount(p) > others) {
            return who + ": fleet counts disagree with the slots";
        }
        for (int j = 1; j <= MaxOrdnance; ++j) {
            const OrdnanceRecord& x = player.Ordnance[j];
            if (x.Kind < OrdnanceFree || x.Kind > OrdnanceTorpedo) {
                return who + " ordnance " + std::to_string(j) + ": kind " + std::to_string(x.Kind);
            }
            // Slots above MaxMineSlots are for torpedoes only, while a torpedo may stand in any
            // slot.
            if (x.Kind == OrdnanceMine && j > MaxMineSlots) {
                return who + ": a mine in torpedo slot " + std::to_string(j);
            }
            if (x.Kind != OrdnanceFree && (x.Age < 0 || x.Age > 100)) {
                return who + " ordnance " + std::to_string(j) + ": age " + std::to_string(x.Age);
            }
        }
    }
    return {};
}

// More than one team holding starbases means the game should have gone on.
int TeamsWithStarBases() {
    // Marked by team number, so allies count once: if all four players of teams 1, 1, 2, 2 hold
    // bases, the result is 2. Team must not exceed MaxPlayers.
    bool holds[MaxPlayers + 1] = {};
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        if (StarBaseCount(p) > 0) {
            holds[Game.Players[p].Team] = true;
        }
    }
    return static_cast<int>(std::count(std::begin(holds), std::end(holds), true));
}

struct SoakResult {
    std::string Problem;
    bool Over = false;
    std::int64_t Turns = 0;
};

// The index alone fixes both setup and seed, so a failing game can be repeated whichever thread
// played it. Index 12, for example, gives 12 % 9 = 3, the game of two teams.
SoakResult PlayOne(int index) {
    const Setup& setup = Setups()[static_cast<std::size_t>(index) % Setups().size()];
    SoakResult result;
    std::string label = std::string(setup.Name) + ", game " + std::to_string(index);
    StartComputerGame(SimulationSeed(20240601, index), setup.Adjust);
    // Teams are assigned after the start because that call sets up the game. Entry 0 belongs to
    // player 1.
    for (std::size_t k = 0; k < setup.Teams.size(); ++k) {
        Game.Players[static_cast<int>(k) + 1].Team = static_cast<std::uint8_t>(setup.Teams[k]);
    }
    // Checking before the first turn tells a fault of the generated galaxy from one that play
    // brings about.
    if (std::string problem = CheckState(); !problem.empty()) {
        result.Problem = label + ", fresh galaxy: " + problem;
        return result;
    }
    PlayOptions options;
    options.TurnLimit = SoakTurnLimit;
    std::int64_t turn = 0;
    options.AfterTurn = [&] {
        ++turn;
        // Only the first fault is kept, as later ones are often its consequences; the game itself
        // plays on.
        if (result.Problem.empty()) {
            if (std::string problem = CheckState(); !problem.empty()) {
                result.Problem =
                    label + ", after player turn " + std::to_string(turn) + ": " + problem;
            }
        }
    };
    GameOutcome outcome = PlayGame(options);
    result.Over = outcome.Over;
    result.Turns = outcome.PlayerTurns;
    if (result.Problem.empty() && outcome.Over && TeamsWithStarBases() > 1) {
        result.Problem = label + ": the game ended with two teams holding starbases";
    }
    // A game without a victor must have used all 4000 turns; fewer means that play stopped for no
    // accepted reason.
    if (result.Problem.empty() && !outcome.Over && outcome.PlayerTurns != SoakTurnLimit) {
        result.Problem = label + ": stopped before the turn limit without a victory";
    }
    return result;
}

TEST(ComputerSoak, EveryGameEndsSoundly) {
    // Sized before the threads start, so each writes to its own element and the vector never
    // reallocates; no lock is needed.
    std::vector<SoakResult> results(SoakGames);
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic increment hands out each index once, and a thread that drew a short game
        // simply takes the next. PlayOne works on the global Game, so the threads rely on each
        // having its own.
        for (int i = next++; i < SoakGames; i = next++) {
            results[static_cast<std::size_t>(i)] = PlayOne(i);
        }
    };
    // hardware_concurrency may return 0 when the number is unknown; the lower bound then still
    // gives one worker.
    unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned j = 0; j < jobs; ++j) {
        threads.emplace_back(work);
    }
    // All threads must be done before the results are read and judged here.
    for (std::thread& t : threads) {
        t.join();
    }

    // Of 240 games at least 216 must end in a victory; the rest may run into the limit.
    int finished = 0;
    for (const SoakResult& r : results) {
        EXPECT_TRUE(r.Problem.empty()) << r.Problem;
        finished += r.Over ? 1 : 0;
    }
    // Stalemates may reach the limit, but they are rare.
    EXPECT_GE(finished, SoakGames * 9 / 10);
}

// Saved games whose figures stand at the ends of their ranges (a long game
// reaches the money cap; a file may hold the rest) load and play on with
// defined arithmetic: the sanitizer build stops at any overflow.
constexpr std::int32_t Most = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Least = std::numeric_limits<std::int32_t>::min();

// Each case starts a game, forces the extreme values into the records, sends them through the file
// format and plays 200 turns before its own check.
TEST(ComputerSoak, SavedGamesAtTheEndsOfTheirRangesLoadAndPlayOn) {
    struct Case {
        const char* What;
        std::function<void()> Set;
        std::function<void()> Check;
    };
    auto money = [](std::int32_t value) {
        // The value is captured by copy because the returned function runs long after this call
        // has ended.
        return [value] {
            for (PlayerRecord& player : Game.Players) {
                player.Money = value;
            }
        };
    };
    const Case cases[] = {
        {"the last turn number", [] { Game.TurnNumber = Most; },
         [] { EXPECT_EQ(Game.TurnNumber, Most); }},
        {"stars with the least supply and holds with the least cargo",
         [] {
             for (StarRecord& star : Game.Stars) {
                 star.Supply = Least;
             }
             for (PlayerRecord& player : Game.Players) {
                 for (ShipRecord& ship : player.Ships) {
                     ship.Cargo = std::numeric_limits<std::int16_t>::min();
                 }
             }
         },
         [] {}},
        {"money at its cap", money(Most),
         [] {
             for (int p = 1; p <= Game.PlayersInGame; ++p) {
                 EXPECT_GT(Game.Players[p].Money, 0) << p;
             }
         }},
        {"money at its floor", money(Least),
         [] {
             for (int p = 1; p <= Game.PlayersInGame; ++p) {
                 EXPECT_LT(Game.Players[p].Money, 0) << p;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The fixed seed gives each case the same fresh game, so nothing is carried over from the
        // one before.
        StartComputerGame(7, [](GameSettings& s) { s.NumPlayers = 4; });
        c.Set();
        // Encoding and decoding back into Game makes play start from what a loaded file would
        // hold, and shows that the decoder accepts such figures.
        const std::vector<std::uint8_t> file = EncodeGame(Game);
        std::string error;
        ASSERT_TRUE(DecodeGame(file, Game, error)) << error;
        PlayOptions options;
        options.TurnLimit = 200;
        options.AfterTurn = [] {
            for (int p = 1; p <= Game.PlayersInGame; ++p) {
                // Called for its arithmetic alone, and the result is dropped: the score is summed
                // from the same extreme figures.
                PlayerScore(p);
            }
        };
        PlayGame(options);
        // The turn number has to stay at its maximum. For money the sign is enough: a sum that
        // wrapped round would jump from one end of the range to the other.
        c.Check();
    }
}

} // namespace
