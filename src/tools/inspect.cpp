#include "tools/inspect.h"

#include "rules/core/console.h"
#include "rules/core/fields.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "rules/ships/classes.h"
#include "rules/ships/fleet.h"
#include "rules/ships/stats.h"
#include "tools/json.h"

#include <cstdio>

namespace {

// Writes the fields of a record, named as the list of fields names them, as
// members of the open object. With tablesLeftOut the record's own tables of
// records (stars, players, ships, ...) are left to the caller, which lists
// only the slots in use and adds the derived figures; the tables of the
// records within (StartShips of the settings) are still written whole.
class JsonFields {
  public:
    JsonFields(JsonWriter& j, bool tablesLeftOut) : j_(j), tablesLeftOut_(tablesLeftOut) {}

    template <typename T, typename... Limit> void Field(const char* name, const T& x, Limit...) {
        if constexpr (TableOfRecords<T>) {
            if (tablesLeftOut_) {
                return;
            }
        }
        j_.Key(name);
        Write(x);
    }
    // Bytes the game never reads are not shown.
    template <typename T> void Spare(const char*, const T&) {}

  private:
    template <typename T> void Write(const T& x) {
        if constexpr (SavedTable<T>) {
            j_.BeginArray();
            for (const auto& item : x) {
                Write(item);
            }
            j_.EndArray();
        } else if constexpr (SavedRecord<T>) {
            JsonFields all(j_, false);
            j_.BeginObject();
            VisitRecord(all, x);
            j_.EndObject();
        } else if constexpr (std::is_same_v<T, Flag>) {
            j_.Bool(bool(x));
        } else if constexpr (std::is_same_v<T, Real48>) {
            j_.Value(x.ToDouble());
        } else if constexpr (std::is_integral_v<T>) {
            j_.Value(std::int64_t{x});
        } else {
            j_.String(x.View());
        }
    }

    JsonWriter& j_;
    bool tablesLeftOut_;
};

// Every field of a record.
template <typename R> void WriteFields(JsonWriter& j, const R& r) {
    JsonFields all(j, false);
    VisitRecord(all, r);
}

// The fields of a record but its tables of records.
template <typename R> void WritePlainFields(JsonWriter& j, const R& r) {
    JsonFields plain(j, true);
    VisitRecord(plain, r);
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

// Only the slots in use are listed, each with its number.
template <typename R, int N, typename InUse, typename Extra>
void WriteSlots(JsonWriter& j, const char* name, const OneBased<R, N>& table, InUse inUse,
                Extra extra) {
    j.Key(name).BeginArray();
    for (int slot = 1; slot <= N; ++slot) {
        if (inUse(table[slot])) {
            j.BeginObject();
            j.Member("Slot", slot);
            WriteFields(j, table[slot]);
            extra(table[slot]);
            j.EndObject();
        }
    }
    j.EndArray();
}

void WritePlayer(JsonWriter& j, int number, const PlayerRecord& p) {
    j.BeginObject();
    WritePlainFields(j, p);
    WriteSlots(
        j, "Ships", p.Ships, [](const ShipRecord& r) { return bool(r.InUse); },
        [&j](const ShipRecord& r) { WriteShipFigures(j, r); });
    WriteSlots(
        j, "Ordnance", p.Ordnance, [](const OrdnanceRecord& r) { return r.Kind != OrdnanceFree; },
        [](const OrdnanceRecord&) {});
    j.Key("Derived").BeginObject();
    j.Member("PlayerScore", PlayerScore(number));
    j.Member("StarBaseCount", StarBaseCount(number));
    j.Member("ShipCount", ShipCount(number));
    j.Member("CargoShipCount", CargoShipCount(number));
    j.Member("WeaponShipCount", WeaponShipCount(number));
    j.EndObject();
    j.EndObject();
}

template <typename R, int N>
void WriteTable(JsonWriter& j, const char* name, const OneBased<R, N>& table) {
    j.Key(name).BeginArray();
    for (const R& r : table) {
        j.BeginObject();
        WriteFields(j, r);
        j.EndObject();
    }
    j.EndArray();
}

} // namespace

std::string GameToJson() {
    const GameState& state = Game;
    JsonWriter j;
    j.BeginObject();
    WritePlainFields(j, state);
    WriteTable(j, "Stars", state.Stars);
    WriteTable(j, "Holes", state.Holes);
    j.Key("Players").BeginArray();
    for (int p = 1; p <= MaxPlayers; ++p) {
        WritePlayer(j, p, state.Players[p]);
    }
    j.EndArray();
    j.EndObject();
    return j.Text();
}

int RunInspect(const std::filesystem::path& file, bool pretty) {
    std::string why;
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(file, SavedGameSize, &why);
    if (!bytes) {
        ConsoleError("vargolex: cannot read " + file.string() + ": " + why);
        return 1;
    }
    std::string problem;
    if (!DecodeGame(*bytes, Game, problem)) {
        ConsoleError("vargolex: " + file.string() + " is not a saved game: " + problem);
        return 1;
    }
    std::string json = pretty ? PrettyJson(GameToJson()) : GameToJson();
    json += '\n';
    std::fwrite(json.data(), 1, json.size(), stdout);
    return std::ferror(stdout) != 0 ? 1 : 0;
}
