/*
 * Turns the calling thread's Game into a fixed-size byte image and back, by way of a file. The
 * Visit templates walk the fields in file order: EncodeGame runs them with a Writer that appends
 * bytes, DecodeGame with a Reader that consumes them. A load must pass the size check, is decoded
 * into a copy, then goes through CheckState, and only after that overwrites its target. The
 * LoadGame and SaveGame overloads differ in reporting: one hands the text back to the caller, the
 * other sends it to the console.
 */
#include "rules/core/savegame.h"

#include "rules/core/console.h"
#include "rules/core/text.h"
#include "rules/files/files.h"

#include <memory>
#include <optional>

namespace {

// One description of the layout serves both directions: the visitor either
// writes each field or reads it, so the two can never drift apart.
class Writer {
  public:
    std::vector<std::uint8_t> Bytes;

    void operator()(const Flag& v) { Bytes.push_back(v.Byte); }
    void operator()(const std::uint8_t& v) { Bytes.push_back(v); }
    void operator()(const std::int16_t& v) { Put(static_cast<std::uint16_t>(v), 2); }
    void operator()(const std::int32_t& v) { Put(static_cast<std::uint32_t>(v), 4); }
    void operator()(const Real48& v) { Bytes.insert(Bytes.end(), v.Bytes.begin(), v.Bytes.end()); }
    // The whole array goes out, not just the characters within the length, so a string takes N + 1
    // bytes whatever it holds and later fields keep their offsets.
    template <std::size_t N> void operator()(const PString<N>& s) {
        Bytes.push_back(s.Length);
        for (char c : s.Chars) {
            Bytes.push_back(static_cast<std::uint8_t>(c));
        }
    }

  private:
    // Lowest byte first, whatever the byte order of the machine. An int16 of -2 arrives as 0xFFFE
    // and is written as FE FF; Take rebuilds 0xFFFE from them and the cast to int16 gives -2
    // again.
    void Put(std::uint32_t v, int width) {
        for (int i = 0; i < width; ++i) {
            Bytes.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
        }
    }
};

class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    void operator()(Flag& v) { v.Byte = static_cast<std::uint8_t>(Take(1)); }
    void operator()(std::uint8_t& v) { v = static_cast<std::uint8_t>(Take(1)); }
    void operator()(std::int16_t& v) { v = static_cast<std::int16_t>(Take(2)); }
    void operator()(std::int32_t& v) { v = static_cast<std::int32_t>(Take(4)); }
    void operator()(Real48& v) {
        for (std::uint8_t& b : v.Bytes) {
            b = static_cast<std::uint8_t>(Take(1));
        }
    }
    template <std::size_t N> void operator()(PString<N>& s) {
        s.Length = static_cast<std::uint8_t>(Take(1));
        for (char& c : s.Chars) {
            c = static_cast<char>(Take(1));
        }
    }

  private:
    // There is no bounds check here: the caller must supply at least as many bytes as the visitor
    // asks for. DecodeGame ensures this by comparing the size with SavedGameSize before it creates
    // the Reader.
    std::uint32_t Take(int width) {
        std::uint32_t v = 0;
        for (int i = 0; i < width; ++i) {
            v |= std::uint32_t{bytes_[at_++]} << (8 * i);
        }
        return v;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// The record type is a template parameter because EncodeGame passes a const state and DecodeGame a
// mutable one. The order of the calls is the file format: moving, adding or removing one makes
// existing saves decode wrongly or fail the size check.
template <typename V, typename S> void VisitStartShip(V& v, S& r) {
    v(r.Pods);
    v(r.Booster);
    v(r.RobotCrew);
    v(r.EngineType);
}

template <typename V, typename S> void VisitSettings(V& v, S& s) {
    v(s.BasesCanBeBombed);
    v(s.BasesCanBeShot);
    v(s.BasesCanMove);
    v(s.BasesCanFire);
    v(s.SeeAll);
    v(s.BasesPerPlayer);
    v(s.GameType);
    v(s.NumPlayers);
    v(s.BaseHitPoints);
    v(s.BaseDistribution);
    v(s.BaseSpeed);
    // Unused slots are visited like the rest, which keeps the image the same size for any number
    // of players or ships.
    for (auto& fleet : s.StartShips) {
        for (auto& start : fleet) {
            VisitStartShip(v, start);
        }
    }
    v(s.GameTypeName);
    v(s.BasePods);
    v(s.StartingCash);
}

template <typename V, typename S> void VisitShip(V& v, S& r) {
    v(r.DestX);
    v(r.DestY);
    v(r.LocX);
    v(r.LocY);
    v(r.Armor);
    v(r.Cargo);
    v(r.MineBaseX);
    v(r.MineBaseY);
    v(r.TargetX);
    v(r.TargetY);
    v(r.Torps);
    v(r.Mines);
    v(r.Flotilla);
    v(r.AtcEngagements);
    v(r.Pods);
    for (auto& reload : r.PodReload) {
        v(reload);
    }
    v(r.Name);
    v(r.IsStarBase);
    v(r.InUse);
    v(r.Booster);
    v(r.AutoMine);
    v(r.RepairedThisTurn);
    v(r.Cloaked);
    v(r.AnyStar);
    v(r.AnyBase);
    v(r.RobotCrew);
    v(r.MineLaying);
    v(r.TorpedoFiring);
    v(r.FlotillaLeader);
    v(r.EngineType);
}

template <typename V, typename O> void VisitOrdnance(V& v, O& r) {
    v(r.LocX);
    v(r.LocY);
    v(r.TargetX);
    v(r.TargetY);
    v(r.Kind);
    v(r.Age);
}

template <typename V, typename P> void VisitPlayer(V& v, P& p) {
    for (auto& ship : p.Ships) {
        VisitShip(v, ship);
    }
    for (auto& ordnance : p.Ordnance) {
        VisitOrdnance(v, ordnance);
    }
    v(p.IsComputer);
    v(p.ZoomGrid);
    v(p.MapGrid);
    v(p.Money);
    v(p.CargoShipRatio);
    v(p.Reserved);
    v(p.Team);
    v(p.AiPosture);
    v(p.AiCargoQuota);
    v(p.CorpName);
}

// JustLoaded, SoundOff and FastMode are not visited. As DecodeGame starts from a copy of its
// target, a load leaves those three with the values they had.
template <typename V, typename G> void VisitGame(V& v, G& g) {
    VisitSettings(v, g.Settings);
    v(g.Scenario);
    v(g.CurrentPlayer);
    v(g.PlayersInGame);
    for (auto& star : g.Stars) {
        v(star.StarX);
        v(star.StarY);
        v(star.Supply);
    }
    for (auto& player : g.Players) {
        VisitPlayer(v, player);
    }
    v(g.TurnNumber);
    for (auto& hole : g.Holes) {
        v(hole.LocX);
        v(hole.LocY);
        v(hole.Discovered);
        v(hole.LinkKnown);
    }
}

// The checks a loaded state must pass before it replaces the game: anything
// that could index outside a table or break a loop. Odd but harmless values
// (and the stale bytes of free slots) load as they are. Field names are only
// spelt out for the first problem found.
class Checker {
  public:
    std::optional<std::string> Problem;

    // The name comes as a callable and is run only on failure, so a good file costs no string
    // building over its hundreds of slots. Once Problem is set, later checks do nothing and the
    // first message stands.
    template <typename Name> void Range(Name name, long value, long low, long high) {
        if (!Problem && (value < low || value > high)) {
            Problem = name() + " is " + std::to_string(value) + ", outside " + std::to_string(low) +
                      ".." + std::to_string(high);
        }
    }
    template <typename Name, std::size_t N> void Text(Name name, const PString<N>& s) {
        if (!Problem && s.Length > N) {
            Problem = name() + " has length " + std::to_string(s.Length) + ", above its capacity " +
                      std::to_string(N);
        }
    }
};

// Nested calls build a path: Index(Index("Settings.StartShips", 2), 3) gives
// "Settings.StartShips[2][3]", to which the caller adds the member name.
std::string Index(const std::string& table, int i) {
    return table + "[" + std::to_string(i) + "]";
}

auto Named(const char* name) {
    return [name] { return std::string(name); };
}

// Returns the first problem in checking order, or nothing when the state is acceptable. All
// MaxPlayers entries are checked, including those above PlayersInGame, so a bad value in an idle
// player's record also refuses the file.
std::optional<std::string> CheckState(const GameState& g) {
    Checker c;
    const GameSettings& s = g.Settings;
    c.Range(Named("Settings.BasesPerPlayer"), s.BasesPerPlayer, 1, 5);
    c.Range(Named("Settings.NumPlayers"), s.NumPlayers, 2, MaxPlayers);
    c.Text(Named("Settings.GameTypeName"), s.GameTypeName);
    c.Text(Named("Settings.BasePods"), s.BasePods);
    for (int p = 1; p <= MaxPlayers; ++p) {
        for (int slot = 1; slot <= MaxStartShips; ++slot) {
            const StartShipRecord& start = s.StartShips[p][slot];
            auto field = [&](const char* member) {
                // The inner lambda copies p, slot and member, because it is returned and outlives
                // the call that received member.
                return [=] { return Index(Index("Settings.StartShips", p), slot) + member; };
            };
            c.Text(field(".Pods"), start.Pods);
            c.Range(field(".EngineType"), start.EngineType, 1, 2);
        }
    }
    // Zero is accepted although the player table starts at 1; LoadGame treats that case separately
    // when it sets JustLoaded.
    c.Range(Named("CurrentPlayer"), g.CurrentPlayer, 0, MaxPlayers);
    c.Range(Named("PlayersInGame"), g.PlayersInGame, 2, MaxPlayers);
    for (int p = 1; p <= MaxPlayers; ++p) {
        const PlayerRecord& player = g.Players[p];
        auto field = [p](const char* member) {
            return [=] { return Index("Players", p) + member; };
        };
        c.Range(field(".Team"), player.Team, 1, MaxPlayers);
        c.Text(field(".CorpName"), player.CorpName);
        for (int slot = 1; slot <= MaxShips; ++slot) {
            const ShipRecord& ship = player.Ships[slot];
            if (!ship.InUse) {
                continue; // a free slot's bytes are stale and never read
            }
            auto shipField = [p, slot](const char* member) {
                return [=] { return Index(Index("Players", p) + ".Ships", slot) + member; };
            };
            c.Text(shipField(".Pods"), ship.Pods);
            c.Text(shipField(".Name"), ship.Name);
            c.Range(shipField(".EngineType"), ship.EngineType, 1, 2);
        }
        for (int slot = 1; slot <= MaxOrdnance; ++slot) {
            // Ordnance has no InUse flag: Kind itself marks a free slot with 0. It is therefore
            // checked in every slot, while positions and age are accepted as they come.
            auto kind = [p, slot] {
                return Index(Index("Players", p) + ".Ordnance", slot) + ".Kind";
            };
            c.Range(kind, player.Ordnance[slot].Kind, OrdnanceFree, OrdnanceTorpedo);
        }
    }
    return c.Problem;
}

} // namespace

std::vector<std::uint8_t> EncodeGame(const GameState& state) {
    Writer writer;
    writer.Bytes.reserve(SavedGameSize);
    VisitGame(writer, state);
    // Bytes is a member of a local object, so a plain return would copy the vector; the move hands
    // its buffer over.
    return std::move(writer.Bytes);
}

bool DecodeGame(std::span<const std::uint8_t> bytes, GameState& into, std::string& error) {
    // SavedGameSize has to equal the number of bytes VisitGame walks through. A layout change that
    // leaves it behind would get freshly written saves refused here. Longer files are refused too,
    // so trailing data is never silently ignored.
    if (bytes.size() != SavedGameSize) {
        error = "the file holds " + std::to_string(bytes.size()) + " bytes, not " +
                std::to_string(SavedGameSize);
        return false;
    }
    // Read into a copy so a refused file leaves the game exactly as it was.
    auto loaded = std::make_unique<GameState>(into);
    Reader reader(bytes);
    VisitGame(reader, *loaded);
    if (std::optional<std::string> problem = CheckState(*loaded)) {
        error = *problem;
        return false;
    }
    into = *loaded;
    return true;
}

// Missing and Refused are kept apart so that a caller can treat an absent file as normal. Both
// fill message and leave Game unchanged; on Loaded, message is not touched.
LoadResult LoadGame(const std::filesystem::path& name, std::string& message) {
    if (!FileExists(name)) {
        message = "No saved game " + name.string();
        return LoadResult::Missing;
    }
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(name);
    if (!bytes) {
        message = "Cannot read " + name.string();
        return LoadResult::Refused;
    }
    std::string problem;
    if (!DecodeGame(*bytes, Game, problem)) {
        message = "Not a saved game " + name.string() + ": " + problem;
        return LoadResult::Refused;
    }
    // The flag is raised only when the save holds a current player. With CurrentPlayer 0 it keeps
    // its earlier value, since decoding does not reset it.
    if (Game.CurrentPlayer > 0) {
        Game.JustLoaded = true;
    }
    return LoadResult::Loaded;
}

// False covers both a missing and a refused file, but only the refused one is reported on the
// console. A caller that wants to mention a missing file needs the other overload.
bool LoadGame(const std::filesystem::path& name) {
    std::string message;
    LoadResult result = LoadGame(name, message);
    if (result == LoadResult::Refused) {
        ConsoleError(message);
    }
    return result == LoadResult::Loaded;
}

// Encodes the Game of the calling thread, so a save must be made on the thread that plays that
// game. The error text is left to ReplaceFile.
bool SaveGame(const std::filesystem::path& name, std::string& error) {
    std::vector<std::uint8_t> bytes = EncodeGame(Game);
    return ReplaceFile(name, bytes, error);
}

bool SaveGame(const std::filesystem::path& name) {
    std::string error;
    if (!SaveGame(name, error)) {
        ConsoleError("Saving failed: " + error);
        return false;
    }
    return true;
}
