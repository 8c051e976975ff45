/*
 * Generates galaxies from chosen settings and seeds and checks the global Game that
 * GenerateUniverse leaves behind. A test first writes Game.Settings, seeds the random source where
 * the numbers matter, generates, and then reads the players, ships, stars and holes back.
 * CheckCommonRules holds what applies under any base distribution, CheckSpacing holds the
 * distances between bases, and the tests add the limits of their own distribution. One test
 * replays the random draws by hand to pin their order. The last fixture calls BaseNearby directly
 * on bases it places itself.
 */
#include "rules/galaxy/generation.h"

#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/core/text.h"
#include "support/fixtures.h"

#include <cstdlib>
#include <string>

namespace {

// Distance is measured per axis, so the reach is a square and its edge counts: (16,16) is within
// 16 of the origin, (17,0) is not.
bool Within(int x, int y, int cx, int cy, int range) {
    return std::abs(x - cx) <= range && std::abs(y - cy) <= range;
}

// Both indexes count from 1 here, and slot 1 of a player is the home base that the other positions
// are measured from.
const ShipRecord& Ship(int p, int s) {
    return Game.Players[p].Ships[s];
}

// Cases are written as brace lists, so the order of the fields matters: {2, 3, 1} is two players
// with three bases each and distribution 1.
struct Settings {
    int Players, Bases, Distribution;
};

// Goes into SCOPED_TRACE, so a failure deep inside a shared check names the settings and seed
// needed to repeat it.
std::string Describe(const Settings& s, std::uint64_t seed) {
    return "players " + std::to_string(s.Players) + " bases " + std::to_string(s.Bases) +
           " distribution " + std::to_string(s.Distribution) + " seed " + std::to_string(seed);
}

// What every generated galaxy must show, whatever the settings.
void CheckCommonRules(int bases) {
    // Expected values come from Game.Settings as it stands after generation, so a test must not
    // change the settings between GenerateUniverse and this check.
    const GameSettings& settings = Game.Settings;
    EXPECT_EQ(Game.CurrentPlayer, 1);
    EXPECT_EQ(Game.TurnNumber, 0);
    EXPECT_EQ(Game.PlayersInGame, settings.NumPlayers);
    // The loop runs to MaxPlayers, not PlayersInGame: absent players also get bases, a fleet and a
    // home star.
    for (int p = 1; p <= MaxPlayers; ++p) {
        const PlayerRecord& player = Game.Players[p];
        for (int s = 1; s <= bases; ++s) {
            const ShipRecord& base = Ship(p, s);
            // A missing base ends this helper at once, because the checks below would read an
            // unfilled slot. The calling test still goes on after the return.
            ASSERT_TRUE(base.InUse && base.IsStarBase) << "player " << p << " base " << s;
            EXPECT_EQ(base.Name.Str(), "StarBase #" + std::to_string(s));
            EXPECT_EQ(base.Armor, settings.BaseHitPoints);
            EXPECT_LE(std::abs(base.LocX), 59);
            EXPECT_LE(std::abs(base.LocY), 59);
            // A base that can move starts with its own position as destination. One that cannot
            // has -500 as DestX, while DestY still equals its own y.
            EXPECT_EQ(base.DestX, settings.BasesCanMove ? base.LocX : -500);
            EXPECT_EQ(base.DestY, base.LocY);
        }
        // The starting fleet follows in the lowest free slots, beside the home base.
        int slot = bases;
        // Only entries with pods use up a slot. With three bases, a filled entry, an empty one and
        // another filled one give ships in slots 4 and 5.
        for (const StartShipRecord& start : settings.StartShips[p]) {
            if (start.Pods.Empty()) {
                continue;
            }
            const ShipRecord& ship = Ship(p, ++slot);
            ASSERT_TRUE(ship.InUse && !ship.IsStarBase);
            // The setting may be in lower case, but the ship carries capitals: "cl+" becomes
            // "CL+".
            EXPECT_EQ(ship.Pods.Str(), UpperText(start.Pods.View()));
            EXPECT_TRUE(Within(ship.LocX, ship.LocY, Ship(p, 1).LocX, Ship(p, 1).LocY, 4));
            // The destination is the home base's column, not the ship's own, so the two differ
            // when the ship starts a few squares to the side.
            EXPECT_EQ(ship.DestX, Ship(p, 1).LocX);
        }
        // Everything behind the fleet must be free, which also catches ships left over from an
        // earlier galaxy.
        for (int s = slot + 1; s <= MaxShips; ++s) {
            EXPECT_FALSE(Ship(p, s).InUse);
        }
        for (const OrdnanceRecord& ordnance : player.Ordnance) {
            EXPECT_EQ(ordnance.Kind, OrdnanceFree);
        }
        EXPECT_EQ(player.Money, settings.StartingCash);
        EXPECT_TRUE(player.AiPosture == 1 || player.AiPosture == 2);
        EXPECT_GE(player.AiCargoQuota, 7);
        EXPECT_LE(player.AiCargoQuota, 10);
        EXPECT_TRUE(player.CorpName.Empty());
        EXPECT_FALSE(player.ZoomGrid || player.MapGrid);

        // The home star: 6..8 away on at least one axis, at most 8 on each.
        const StarRecord& home = Game.Stars[p];
        // Star p belongs to player p. Its offset is a step of -7, 0 or 7 per axis plus -1, 0 or 1,
        // so steps (7, 0) with shifts (-1, 1) end at (6, 1), the smallest allowed maximum of 6.
        int dx = std::abs(home.StarX - Ship(p, 1).LocX);
        int dy = std::abs(home.StarY - Ship(p, 1).LocY);
        EXPECT_LE(std::max(dx, dy), 8);
        EXPECT_GE(std::max(dx, dy), 6);
        EXPECT_EQ(home.Supply, 50000);
    }
    // Looks only at slot 1 of each player, absent players included; further bases may lie closer
    // to a star or hole.
    auto nearFirstBase = [](int x, int y, int range) {
        for (int p = 1; p <= MaxPlayers; ++p) {
            if (Within(x, y, Ship(p, 1).LocX, Ship(p, 1).LocY, range)) {
                return true;
            }
        }
        return false;
    };
    // Limits of the three columns and, with the same numbers, the three rows. Neighbours share -20
    // and 20, so a star on a dividing line fits either cell.
    static constexpr int From[3] = {-59, -20, 20};
    static constexpr int To[3] = {-20, 20, 59};
    // Stars 1 to 4 are the home stars checked above. The rest are dealt over a three by three grid
    // by number: star 5 has 5 % 9 = 5, so column 2 and row 1, which is x 20..59 and y -20..20.
    // Star 14 falls in the same cell.
    for (int s = 5; s <= MaxStars; ++s) {
        const StarRecord& star = Game.Stars[s];
        int column = s % 9 % 3;
        int row = s % 9 / 3;
        EXPECT_GE(star.StarX, From[column]) << "star " << s;
        EXPECT_LE(star.StarX, To[column]) << "star " << s;
        EXPECT_GE(star.StarY, From[row]) << "star " << s;
        EXPECT_LE(star.StarY, To[row]) << "star " << s;
        EXPECT_FALSE(nearFirstBase(star.StarX, star.StarY, 12)) << "star " << s;
        EXPECT_GE(star.Supply, 30000);
        EXPECT_LE(star.Supply, 79999);
    }
    for (int h = 1; h <= MaxHoles; ++h) {
        const HoleRecord& hole = Game.Holes[h];
        EXPECT_LE(std::abs(hole.LocX), 59);
        EXPECT_LE(std::abs(hole.LocY), 59);
        EXPECT_FALSE(hole.Discovered || hole.LinkKnown);
        EXPECT_FALSE(nearFirstBase(hole.LocX, hole.LocY, 20)) << "hole " << h;
        // A hole may share a row or a column with a star; only the same square is forbidden.
        for (const StarRecord& star : Game.Stars) {
            EXPECT_FALSE(star.StarX == hole.LocX && star.StarY == hole.LocY) << "hole " << h;
        }
        // Comparing with the earlier holes alone still covers each pair once and keeps a hole from
        // being compared with itself.
        for (int k = 1; k < h; ++k) {
            EXPECT_FALSE(Game.Holes[k].LocX == hole.LocX && Game.Holes[k].LocY == hole.LocY);
        }
    }
}

// Both sides of the home base along the player's edge (by y for players 1
// and 2, by x for 3 and 4).
bool BasesOnBothSides(int p, int bases) {
    // Slot 1 is the reference and is not counted, and a base level with it counts for neither
    // side. Home y 5 with others at -10 and 20 gives one below and one above. With fewer than
    // three bases the answer is always false.
    int below = 0;
    int above = 0;
    for (int s = 2; s <= bases; ++s) {
        int v = p <= 2 ? Ship(p, s).LocY : Ship(p, s).LocX;
        int h = p <= 2 ? Ship(p, 1).LocY : Ship(p, 1).LocX;
        below += v < h ? 1 : 0;
        above += v > h ? 1 : 0;
    }
    return below > 0 && above > 0;
}

// Bases of players in the game keep 16 from their own and 32 from others';
// the absent players' bases keep 32 from those in the game.
void CheckSpacing(int bases) {
    for (int p = 1; p <= MaxPlayers; ++p) {
        for (int s = 1; s <= bases; ++s) {
            for (int q = 1; q <= MaxPlayers; ++q) {
                // Two absent players, or one absent player's own bases, owe each other no
                // distance. With two players in the game, 3 against 1 is checked but 3 against 4
                // and 3 against 3 are not.
                if (p > Game.PlayersInGame && q > Game.PlayersInGame) {
                    continue;
                }
                for (int t = 1; t <= bases; ++t) {
                    // Takes each pair of bases once: those of lower-numbered players, and the
                    // earlier slots of the same player.
                    if (q < p || (q == p && t < s)) {
                        // Within counts its edge, so passing means at least 17 apart on one axis
                        // for a player's own bases and at least 33 for bases of different players.
                        int range = p == q ? 16 : 32;
                        EXPECT_FALSE(Within(Ship(p, s).LocX, Ship(p, s).LocY, Ship(q, t).LocX,
                                            Ship(q, t).LocY, range))
                            << "player " << p << " base " << s << " and player " << q << " base "
                            << t;
                    }
                }
            }
        }
    }
}

class GenerationTest : public GameTest {
  protected:
    // Sets only these three values; starting ships, cash and base options stay as the fixture or
    // the test left them. Values outside the valid range pass through unchanged, which the
    // damaged-file test relies on.
    void Use(const Settings& s) {
        Game.Settings.NumPlayers = static_cast<std::int16_t>(s.Players);
        Game.Settings.BasesPerPlayer = static_cast<std::int16_t>(s.Bases);
        Game.Settings.BaseDistribution = static_cast<std::int16_t>(s.Distribution);
    }
};

} // namespace

TEST_F(GenerationTest, NormalDistributionPlacesBasesAlongEachSide) {
    // Centres of the home areas, indexed by player number minus one: players 1 and 2 sit left and
    // right, 3 and 4 at negative and positive y.
    static constexpr int HomeX[] = {-40, 40, 0, 0};
    static constexpr int HomeY[] = {0, 0, -40, 40};
    for (int players = 2; players <= 4; ++players) {
        for (int bases = 1; bases <= 5; ++bases) {
            for (std::uint64_t seed = 1; seed <= 12; ++seed) {
                Settings s{players, bases, 0};
                SCOPED_TRACE(Describe(s, seed));
                Use(s);
                SeedRandom(seed);
                GenerateUniverse();
                CheckCommonRules(bases);
                for (int p = 1; p <= MaxPlayers; ++p) {
                    // The home base is drawn up to 10 off its centre on each axis, so player 1
                    // ends at x -50..-30 and y -10..10.
                    EXPECT_TRUE(
                        Within(Ship(p, 1).LocX, Ship(p, 1).LocY, HomeX[p - 1], HomeY[p - 1], 10));
                    for (int b = 2; b <= bases; ++b) {
                        // Splits a position into the distance towards the player's own edge and
                        // the place along that edge, so one set of limits serves all four sides.
                        int outer = p <= 2 ? Ship(p, b).LocX : Ship(p, b).LocY;
                        int along = p <= 2 ? Ship(p, b).LocY : Ship(p, b).LocX;
                        EXPECT_GE(std::abs(outer), 45);
                        EXPECT_LE(std::abs(outer), 54);
                        // Odd players hold the negative edge and even players the positive one.
                        EXPECT_EQ(outer < 0, p % 2 == 1);
                        EXPECT_LE(std::abs(along), 40);
                    }
                    // Two bases leave a single further base, which can lie on one side only, so
                    // the rule starts at three.
                    if (bases >= 3) {
                        EXPECT_TRUE(BasesOnBothSides(p, bases)) << "player " << p;
                    }
                }
            }
        }
    }
}

// Stays at two players and at most four bases, where the spacing must hold in full; the next test
// covers a crowded field in which it may be given up.
TEST_F(GenerationTest, RandomAndClusteredKeepBasesApart) {
    for (int distribution = 1; distribution <= 2; ++distribution) {
        for (int bases = 1; bases <= 4; ++bases) {
            for (std::uint64_t seed = 1; seed <= 25; ++seed) {
                Settings s{2, bases, distribution};
                SCOPED_TRACE(Describe(s, seed));
                Use(s);
                SeedRandom(seed);
                GenerateUniverse();
                CheckCommonRules(bases);
                CheckSpacing(bases);
                for (int p = 1; p <= MaxPlayers; ++p) {
                    // Distribution 1 lets the home base lie up to 50 from the centre, distribution
                    // 2 only up to 40.
                    int limit = distribution == 1 ? 50 : 40;
                    EXPECT_LE(std::abs(Ship(p, 1).LocX), limit);
                    EXPECT_LE(std::abs(Ship(p, 1).LocY), limit);
                    for (int b = 2; b <= bases; ++b) {
                        const ShipRecord& base = Ship(p, b);
                        if (distribution == 1) {
                            EXPECT_LE(std::max(std::abs(base.LocX), std::abs(base.LocY)), 50);
                        } else {
                            EXPECT_TRUE(
                                Within(base.LocX, base.LocY, Ship(p, 1).LocX, Ship(p, 1).LocY, 22));
                            // Not implied by the limits before it: a home at 40 plus a reach of 22
                            // would come to 62, beyond the map.
                            EXPECT_LT(std::max(std::abs(base.LocX), std::abs(base.LocY)), 59);
                        }
                    }
                }
                // Player 2 was accepted against player 1's final home base.
                if (bases >= 3) {
                    const ShipRecord& one = Ship(1, 1);
                    const ShipRecord& two = Ship(2, 1);
                    // Home bases in diagonally opposite quarters, such as (-30,-20) and (25,10),
                    // free player 2 from needing bases on both sides. Zero counts as not negative.
                    bool opposite =
                        (one.LocX < 0) != (two.LocX < 0) && (one.LocY < 0) != (two.LocY < 0);
                    EXPECT_TRUE(opposite || BasesOnBothSides(2, bases));
                }
            }
        }
    }
}

TEST_F(GenerationTest, SettingsTheSetupScreenRefusesStillEnd) {
    // Four players with five bases each cannot all keep their distances in the
    // Random field; generation gives up on the spacing but finishes.
    for (int distribution = 1; distribution <= 2; ++distribution) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            Settings s{4, 5, distribution};
            SCOPED_TRACE(Describe(s, seed));
            Use(s);
            SeedRandom(seed);
            GenerateUniverse();
            // Distances are left unchecked here. That the loop is reached shows that generation
            // ended, and each base must exist even where no proper place was found.
            for (int p = 1; p <= MaxPlayers; ++p) {
                for (int b = 1; b <= 5; ++b) {
                    EXPECT_TRUE(Ship(p, b).InUse && Ship(p, b).IsStarBase);
                }
            }
            EXPECT_EQ(Game.PlayersInGame, 4);
        }
    }
}

TEST_F(GenerationTest, ValuesOnlyADamagedFileCouldHoldAreTakenAsTheNearestValid) {
    // Nine players count as four and none as two; zero bases count as one and sixty as five. For
    // distribution 7 only the player and base counts are checked, not which distribution is used.
    const Settings cases[] = {{9, 3, 0}, {0, 3, 0}, {2, 0, 0}, {2, 60, 1}, {3, 2, 7}};
    for (const Settings& s : cases) {
        SCOPED_TRACE(Describe(s, 12345));
        Use(s);
        GenerateUniverse();
        int bases = std::clamp(s.Bases, 1, 5);
        EXPECT_EQ(Game.PlayersInGame, std::clamp(s.Players, 2, 4));
        EXPECT_TRUE(Ship(4, bases).IsStarBase);
        // The next slot may hold a starting ship, so it is only required not to be a live
        // starbase.
        EXPECT_FALSE(Ship(4, bases + 1).IsStarBase && Ship(4, bases + 1).InUse);
    }
}

TEST_F(GenerationTest, StarBaseFieldsFollowTheBaseSettings) {
    struct Case {
        const char* BasePods;
        bool CanFire, CanMove;
        const char* Pods;
    };
    // Bases that can fire get "MLP" appended, cut off at nine pods: seven S leave room for "ML"
    // only, and nine S leave none. Bases that cannot fire keep the setting as it is. The rows that
    // cannot move also bring the -500 destination into the common check.
    const Case cases[] = {
        {"SS", false, true, "SS"},
        {"SS", true, true, "SSMLP"},
        {"SSSSSSSSS", true, false, "SSSSSSSSS"},
        {"SSSSSSS", true, false, "SSSSSSSML"},
        {"", true, true, "MLP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.BasePods);
        Game.Settings.BasePods = c.BasePods;
        Game.Settings.BasesCanFire = c.CanFire;
        Game.Settings.BasesCanMove = c.CanMove;
        Game.Settings.BaseHitPoints = 130;
        GenerateUniverse();
        // The base count is not set in this test, so the 3 depends on the fixture's default
        // settings.
        CheckCommonRules(3);
        for (int p = 1; p <= MaxPlayers; ++p) {
            for (int s = 1; s <= 3; ++s) {
                const ShipRecord& base = Ship(p, s);
                EXPECT_EQ(base.Pods, c.Pods);
                EXPECT_EQ(base.Armor, 130);
                EXPECT_EQ(base.Cargo, 0);
                EXPECT_FALSE(base.RobotCrew || base.AutoMine || base.Cloaked || base.MineLaying);
            }
        }
    }
}

TEST_F(GenerationTest, StartingFleetsSkipEmptyEntriesAndUpperCaseThePods) {
    for (int p = 1; p <= MaxPlayers; ++p) {
        auto& fleet = Game.Settings.StartShips[p];
        // Entry 2 is emptied between filled ones, so entry 3 must move up into slot 5, right
        // behind the ship in slot 4.
        fleet[2].Pods = "";
        fleet[3].Pods = "cl+";
        fleet[3].EngineType = 2;
        fleet[3].Booster = true;
        fleet[10].Pods = "OOK";
        fleet[10].RobotCrew = true;
    }
    Game.Settings.StartingCash = 35000;
    GenerateUniverse();
    CheckCommonRules(3);
    for (int p = 1; p <= MaxPlayers; ++p) {
        EXPECT_EQ(Ship(p, 4).Pods, "CC");
        EXPECT_EQ(Ship(p, 5).Pods, "CL+");
        EXPECT_EQ(Ship(p, 5).EngineType, 2);
        EXPECT_TRUE(Ship(p, 5).Booster);
        // Slot numbers follow the filled entries, not the entry numbers. Entry 10 lands in slot 10
        // because of the three bases in front and the entries the fixture leaves filled between,
        // so a change to the default fleet moves it.
        EXPECT_EQ(Ship(p, 10).Pods, "OOK");
        EXPECT_TRUE(Ship(p, 10).RobotCrew);
        EXPECT_EQ(Ship(p, 10).Torps, 11);
        EXPECT_FALSE(Ship(p, 11).InUse);
    }
}

TEST_F(GenerationTest, ANewGalaxyForgetsTheOldOne) {
    GenerateUniverse();
    for (int p = 1; p <= MaxPlayers; ++p) {
        PlayerRecord& player = Game.Players[p];
        // Slot 60 lies behind the bases and the starting fleet, so filling the new slots does not
        // overwrite it; it has to be cleared. Each value spoiled here is one that CheckCommonRules
        // looks at.
        player.Ships[60].InUse = true;
        player.Ships[60].IsStarBase = true;
        player.Ordnance[5].Kind = OrdnanceMine;
        player.CorpName = "Old Corp";
        player.MapGrid = true;
        player.Money = 3;
    }
    Game.Holes[4].Discovered = true;
    Game.TurnNumber = 77;
    Game.CurrentPlayer = 2;
    GenerateUniverse();
    CheckCommonRules(3);
}

TEST_F(GenerationTest, NormalDrawsFollowTheRulesOrder) {
    // Two bases each are always accepted, and without starting ships the draws
    // are: the bases of players 1..4 (the home base y before x; further bases
    // x before y for players 1 and 2, y before x for 3 and 4), then posture and
    // cargo quota of each player, then the home stars' offsets.
    Game.Settings.BasesPerPlayer = 2;
    // Both loops need references, since copies would leave the starting ships in the settings and
    // their draws would shift the later ones.
    for (auto& fleet : Game.Settings.StartShips) {
        for (StartShipRecord& start : fleet) {
            start.Pods = "";
        }
    }
    // The expected galaxy is worked out first from this seed, with the same calls in the same
    // order as the generator. One draw more, less or exchanged shifts the values after it.
    SeedRandom(4242);
    // Sized one larger than needed so that players 1 to 4 and bases 1 and 2 index directly; index
    // 0 is unused.
    int baseX[5][3], baseY[5][3];
    for (int p = 1; p <= 4; ++p) {
        baseY[p][1] = Random(21) - 10;
        baseX[p][1] = Random(21) - 10;
        baseX[p][1] += p == 1 ? -40 : p == 2 ? 40 : 0;
        baseY[p][1] += p == 3 ? -40 : p == 4 ? 40 : 0;
        if (p <= 2) {
            // Only the chosen side of the conditional is evaluated, so this is one draw for either
            // player. Random(10) gives 0..9, hence 45..54 from the centre.
            baseX[p][2] = p == 1 ? -45 - Random(10) : 45 + Random(10);
            baseY[p][2] = Random(81) - 40;
        } else {
            baseY[p][2] = p == 3 ? -45 - Random(10) : 45 + Random(10);
            baseX[p][2] = Random(81) - 40;
        }
    }
    // A loop of its own, because the bases of all players are drawn before the first posture.
    int posture[5], quota[5];
    for (int p = 1; p <= 4; ++p) {
        posture[p] = 1 + Random(2);
        quota[p] = 7 + Random(4);
    }
    int starX[5], starY[5];
    for (int p = 1; p <= 4; ++p) {
        int dx = 0;
        int dy = 0;
        // A star on the home base itself is refused, and each new try costs two more draws, so the
        // number of draws here depends on the seed.
        while (dx == 0 && dy == 0) {
            dx = 7 * (Random(3) - 1);
            dy = 7 * (Random(3) - 1);
        }
        dx += Random(3) - 1;
        dy += Random(3) - 1;
        starX[p] = baseX[p][1] + dx;
        starY[p] = baseY[p][1] + dy;
    }

    // Restarts the sequence; without this the generator would go on from where the hand
    // calculation stopped.
    SeedRandom(4242);
    GenerateUniverse();
    for (int p = 1; p <= 4; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        for (int s = 1; s <= 2; ++s) {
            EXPECT_EQ(Ship(p, s).LocX, baseX[p][s]);
            EXPECT_EQ(Ship(p, s).LocY, baseY[p][s]);
        }
        EXPECT_EQ(Game.Players[p].AiPosture, posture[p]);
        EXPECT_EQ(Game.Players[p].AiCargoQuota, quota[p]);
        EXPECT_EQ(Game.Stars[p].StarX, starX[p]);
        EXPECT_EQ(Game.Stars[p].StarY, starY[p]);
    }
}

class BaseNearbyTest : public GameTest {
  protected:
    // Writes just the fields that decide whether a slot is a live starbase and where it lies; the
    // two flags allow a free slot or an ordinary ship to be placed as a decoy.
    void PlaceBase(int p, int s, int x, int y, bool inUse = true, bool starBase = true) {
        ShipRecord& base = Game.Players[p].Ships[s];
        base.InUse = inUse;
        base.IsStarBase = starBase;
        base.LocX = static_cast<std::int16_t>(x);
        base.LocY = static_cast<std::int16_t>(y);
    }
};

TEST_F(BaseNearbyTest, NamesTheHighestPlayerInReach) {
    Game.PlayersInGame = 3;
    PlaceBase(1, 1, 0, 0);
    // Slot 7 rather than 1, so a search that stopped at the first slots would miss it.
    PlaceBase(2, 7, 10, 10);
    PlaceBase(3, 1, 30, 0);
    PlaceBase(4, 1, 0, 0);                  // beyond PlayersInGame
    PlaceBase(1, 2, -40, -40, false);       // free slot
    PlaceBase(2, 3, -40, -40, true, false); // a ship, not a base

    // Own is the reach for the asking player's bases and Other the reach for everyone else's; a
    // Result of 0 means that no base is in reach.
    struct Case {
        int Player, X, Y, Own, Other, Result;
    };
    // In the fifth row player 2's base is 10 away, beyond its own reach of 9, and player 3's is 30
    // away, so player 1's base on the spot itself is named. In the row at (0,-20) only player 4's
    // base would be within 20.
    const Case cases[] = {
        {1, 0, 0, 16, 32, 3}, // all three in reach: the highest wins
        {3, 0, 0, 16, 32, 2}, // player 3's own base is beyond 16
        {3, 0, 0, 30, 5, 3},  // ... but within 30
        {2, 0, 0, 16, 5, 2},  // own range for player 2's base, other range for 3's
        {2, 0, 0, 9, 5, 1},    {1, -40, -40, 16, 32, 0}, // a free slot and a ship do not count
        {1, 0, -20, 0, 20, 0},                           // player 4 is not in the game
        {1, 16, 16, 16, 0, 1},                           // exactly at the range counts
        {1, 17, 0, 16, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BaseNearby(c.Player, c.X, c.Y, c.Own, c.Other), c.Result)
            << c.Player << " at " << c.X << "," << c.Y;
    }
}
