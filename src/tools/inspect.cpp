#include "tools/inspect.h"

#include "rules/core/console.h"
#include "rules/core/savegame.h"
#include "rules/files/files.h"
#include "rules/ships/classes.h"
#include "rules/ships/fleet.h"
#include "rules/ships/stats.h"
#include "tools/json.h"

#include <cstdio>
#include <memory>

namespace {

void WriteSettings(JsonWriter& j, const GameSettings& s) {
    j.Key("Settings").BeginObject();
    j.Member("BasesCanBeBombed", bool(s.BasesCanBeBombed));
    j.Member("BasesCanBeShot", bool(s.BasesCanBeShot));
    j.Member("BasesCanMove", bool(s.BasesCanMove));
    j.Member("BasesCanFire", bool(s.BasesCanFire));
    j.Member("SeeAll", bool(s.SeeAll));
    j.Member("BasesPerPlayer", s.BasesPerPlayer);
    j.Member("GameType", s.GameType);
    j.Member("NumPlayers", s.NumPlayers);
    j.Member("BaseHitPoints", s.BaseHitPoints);
    j.Member("BaseDistribution", s.BaseDistribution);
    j.Member("BaseSpeed", s.BaseSpeed);
    j.Key("StartShips").BeginArray();
    for (const auto& fleet : s.StartShips) {
        j.BeginArray();
        for (const StartShipRecord& start : fleet) {
            j.BeginObject();
            j.Member("Pods", start.Pods.View());
            j.Member("Booster", bool(start.Booster));
            j.Member("RobotCrew", bool(start.RobotCrew));
            j.Member("EngineType", start.EngineType);
            j.EndObject();
        }
        j.EndArray();
    }
    j.EndArray();
    j.Member("GameTypeName", s.GameTypeName.View());
    j.Member("BasePods", s.BasePods.View());
    j.Member("StartingCash", s.StartingCash);
    j.EndObject();
}

// The figures the game derives from a ship's pods and options.
void WriteShipFigures(JsonWriter& j, const ShipRecord& r) {
    j.Key("Derived").BeginObject();
    j.Member("ShipClassName", ShipClassName(r));
    for (auto [name, figure] :
         {std::pair{"ShipSpeed", &ShipSpeed}, std::pair{"ShipMass", &ShipMass}}) {
        j.Key(name).BeginObject();
        j.Member("Current", figure(r, LoadMode::Current));
        j.Member("Empty", figure(r, LoadMode::Empty));
        j.Member("Full", figure(r, LoadMode::Full));
        j.EndObject();
    }
    j.Member("MaxArmor", MaxArmor(r.Pods));
    j.Member("MaxCargo", MaxCargo(r));
    j.Member("MaxMines", MaxMines(r));
    j.Member("MaxTorps", MaxTorps(r));
    j.Member("WeaponRating", WeaponRating(r.Pods));
    j.Member("ScanRange", ScanRange(r));
    j.Member("ShipValue", ShipValue(r));
    j.Member("BlastRadius", BlastRadius(r.Pods));
    j.Member("AverageBlast", AverageBlast(r.Pods));
    j.EndObject();
}

void WriteShip(JsonWriter& j, int slot, const ShipRecord& r) {
    j.BeginObject();
    j.Member("Slot", slot);
    j.Member("DestX", r.DestX);
    j.Member("DestY", r.DestY);
    j.Member("LocX", r.LocX);
    j.Member("LocY", r.LocY);
    j.Member("Armor", r.Armor);
    j.Member("Cargo", r.Cargo);
    j.Member("MineBaseX", r.MineBaseX);
    j.Member("MineBaseY", r.MineBaseY);
    j.Member("TargetX", r.TargetX);
    j.Member("TargetY", r.TargetY);
    j.Member("Torps", r.Torps);
    j.Member("Mines", r.Mines);
    j.Member("Flotilla", r.Flotilla);
    j.Member("AtcEngagements", r.AtcEngagements);
    j.Member("Pods", r.Pods.View());
    j.Key("PodReload").BeginArray();
    for (std::uint8_t reload : r.PodReload) {
        j.Value(std::int64_t{reload});
    }
    j.EndArray();
    j.Member("Name", r.Name.View());
    j.Member("IsStarBase", bool(r.IsStarBase));
    j.Member("InUse", bool(r.InUse));
    j.Member("Booster", bool(r.Booster));
    j.Member("AutoMine", bool(r.AutoMine));
    j.Member("RepairedThisTurn", bool(r.RepairedThisTurn));
    j.Member("Cloaked", bool(r.Cloaked));
    j.Member("AnyStar", bool(r.AnyStar));
    j.Member("AnyBase", bool(r.AnyBase));
    j.Member("RobotCrew", bool(r.RobotCrew));
    j.Member("MineLaying", bool(r.MineLaying));
    j.Member("TorpedoFiring", bool(r.TorpedoFiring));
    j.Member("FlotillaLeader", bool(r.FlotillaLeader));
    j.Member("EngineType", r.EngineType);
    WriteShipFigures(j, r);
    j.EndObject();
}

void WriteOrdnance(JsonWriter& j, int slot, const OrdnanceRecord& r) {
    j.BeginObject();
    j.Member("Slot", slot);
    j.Member("LocX", r.LocX);
    j.Member("LocY", r.LocY);
    j.Member("TargetX", r.TargetX);
    j.Member("TargetY", r.TargetY);
    j.Member("Kind", r.Kind);
    j.Member("Age", r.Age);
    j.EndObject();
}

void WritePlayer(JsonWriter& j, int number, const PlayerRecord& p) {
    j.BeginObject();
    j.Member("IsComputer", bool(p.IsComputer));
    j.Member("ZoomGrid", bool(p.ZoomGrid));
    j.Member("MapGrid", bool(p.MapGrid));
    j.Member("Money", p.Money);
    j.Member("CargoShipRatio", p.CargoShipRatio.ToDouble());
    j.Member("Team", p.Team);
    j.Member("AiPosture", p.AiPosture);
    j.Member("AiCargoQuota", p.AiCargoQuota);
    j.Member("CorpName", p.CorpName.View());
    j.Key("Ships").BeginArray();
    for (int slot = 1; slot <= MaxShips; ++slot) {
        if (p.Ships[slot].InUse) {
            WriteShip(j, slot, p.Ships[slot]);
        }
    }
    j.EndArray();
    j.Key("Ordnance").BeginArray();
    for (int slot = 1; slot <= MaxOrdnance; ++slot) {
        if (p.Ordnance[slot].Kind != OrdnanceFree) {
            WriteOrdnance(j, slot, p.Ordnance[slot]);
        }
    }
    j.EndArray();
    j.Key("Derived").BeginObject();
    j.Member("PlayerScore", PlayerScore(number));
    j.Member("StarBaseCount", StarBaseCount(number));
    j.Member("ShipCount", ShipCount(number));
    j.Member("CargoShipCount", CargoShipCount(number));
    j.Member("WeaponShipCount", WeaponShipCount(number));
    j.EndObject();
    j.EndObject();
}

} // namespace

std::string GameToJson() {
    const GameState& state = Game;
    JsonWriter j;
    j.BeginObject();
    WriteSettings(j, state.Settings);
    j.Member("Scenario", state.Scenario);
    j.Member("CurrentPlayer", state.CurrentPlayer);
    j.Member("PlayersInGame", state.PlayersInGame);
    j.Member("TurnNumber", state.TurnNumber);
    j.Key("Stars").BeginArray();
    for (const StarRecord& star : state.Stars) {
        j.BeginObject();
        j.Member("StarX", star.StarX);
        j.Member("StarY", star.StarY);
        j.Member("Supply", star.Supply);
        j.EndObject();
    }
    j.EndArray();
    j.Key("Holes").BeginArray();
    for (const HoleRecord& hole : state.Holes) {
        j.BeginObject();
        j.Member("LocX", hole.LocX);
        j.Member("LocY", hole.LocY);
        j.Member("Discovered", bool(hole.Discovered));
        j.Member("LinkKnown", bool(hole.LinkKnown));
        j.EndObject();
    }
    j.EndArray();
    j.Key("Players").BeginArray();
    for (int p = 1; p <= MaxPlayers; ++p) {
        WritePlayer(j, p, state.Players[p]);
    }
    j.EndArray();
    j.EndObject();
    return j.Text();
}

int RunInspect(const std::filesystem::path& file) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file);
    if (!bytes) {
        ConsoleError("vargolex: cannot read " + file.string());
        return 1;
    }
    std::string problem;
    if (!DecodeGame(*bytes, Game, problem)) {
        ConsoleError("vargolex: " + file.string() + " is not a saved game: " + problem);
        return 1;
    }
    std::string json = GameToJson();
    json += '\n';
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::ferror(stdout) != 0 ? 1 : 0;
}
