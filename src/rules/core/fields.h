// Every saved field of the records, named once, in the order of the saved
// game. The codec reads and writes through this list, the load checks and the
// tools (JSON, settings by name, the field at a byte of a file) derive from it,
// so none of them can drift from the others.
//
// A visitor offers, for every kind of field it meets:
//   v.Field(name, x)          x a value (Flag, std::uint8_t, std::int16_t,
//   v.Field(name, x, limit)   std::int32_t, Real48, PString<N>), a record
//                             (walk it with VisitRecord) or a OneBased table
//                             of either; the limit is a Checked or a Playable
//   v.Spare(name, x)          bytes the file holds that the game never reads
// ForEachValue below does the walking for visitors that only want the values.
#pragma once

#include "rules/core/state.h"

#include <concepts>
#include <cstddef>
#include <type_traits>

// The walk over every value takes the same path whatever the values are, so
// a fuzzer learns nothing from tracing it; left untraced, the fuzzers spend
// their time on the checks, whose paths do depend on the values.
#if defined(__clang__)
#define VARGOLEX_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define VARGOLEX_UNTRACED
#endif

// The values a loaded field must hold: the game indexes a table or runs a
// loop with it, so a saved game holding another is refused.
struct Checked {
    long Low;
    long High;
};

// The values the game can be set up with; a setting by name outside them is
// refused, while a saved game may hold any (nothing breaks on them).
struct Playable {
    long Low;
    long High;
};

template <typename T, typename R>
concept RecordOf = std::same_as<std::remove_const_t<T>, R>;

template <typename V, RecordOf<StartShipRecord> R> void VisitRecord(V& v, R& r) {
    v.Field("Pods", r.Pods);
    v.Field("Booster", r.Booster);
    v.Field("RobotCrew", r.RobotCrew);
    v.Field("EngineType", r.EngineType, Checked{1, 2});
}

template <typename V, RecordOf<GameSettings> R> void VisitRecord(V& v, R& s) {
    v.Field("BasesCanBeBombed", s.BasesCanBeBombed);
    v.Field("BasesCanBeShot", s.BasesCanBeShot);
    v.Field("BasesCanMove", s.BasesCanMove);
    v.Field("BasesCanFire", s.BasesCanFire);
    v.Field("SeeAll", s.SeeAll);
    v.Field("BasesPerPlayer", s.BasesPerPlayer, Checked{1, 5});
    v.Field("GameType", s.GameType);
    v.Field("NumPlayers", s.NumPlayers, Checked{2, MaxPlayers});
    v.Field("BaseHitPoints", s.BaseHitPoints, Playable{1, 32767});
    v.Field("BaseDistribution", s.BaseDistribution, Playable{0, 2});
    v.Field("BaseSpeed", s.BaseSpeed, Playable{0, 120});
    v.Field("StartShips", s.StartShips);
    v.Field("GameTypeName", s.GameTypeName);
    v.Field("BasePods", s.BasePods);
    v.Field("StartingCash", s.StartingCash, Playable{0, 100000000});
}

template <typename V, RecordOf<ShipRecord> R> void VisitRecord(V& v, R& r) {
    v.Field("DestX", r.DestX);
    v.Field("DestY", r.DestY);
    v.Field("LocX", r.LocX);
    v.Field("LocY", r.LocY);
    v.Field("Armor", r.Armor);
    v.Field("Cargo", r.Cargo);
    v.Field("MineBaseX", r.MineBaseX);
    v.Field("MineBaseY", r.MineBaseY);
    v.Field("TargetX", r.TargetX);
    v.Field("TargetY", r.TargetY);
    v.Field("Torps", r.Torps);
    v.Field("Mines", r.Mines);
    v.Field("Flotilla", r.Flotilla);
    v.Field("AtcEngagements", r.AtcEngagements);
    v.Field("Pods", r.Pods);
    v.Field("PodReload", r.PodReload);
    v.Field("Name", r.Name);
    v.Field("IsStarBase", r.IsStarBase);
    v.Field("InUse", r.InUse);
    v.Field("Booster", r.Booster);
    v.Field("AutoMine", r.AutoMine);
    v.Field("RepairedThisTurn", r.RepairedThisTurn);
    v.Field("Cloaked", r.Cloaked);
    v.Field("AnyStar", r.AnyStar);
    v.Field("AnyBase", r.AnyBase);
    v.Field("RobotCrew", r.RobotCrew);
    v.Field("MineLaying", r.MineLaying);
    v.Field("TorpedoFiring", r.TorpedoFiring);
    v.Field("FlotillaLeader", r.FlotillaLeader);
    v.Field("EngineType", r.EngineType, Checked{1, 2});
}

template <typename V, RecordOf<OrdnanceRecord> R> void VisitRecord(V& v, R& r) {
    v.Field("LocX", r.LocX);
    v.Field("LocY", r.LocY);
    v.Field("TargetX", r.TargetX);
    v.Field("TargetY", r.TargetY);
    v.Field("Kind", r.Kind, Checked{OrdnanceFree, OrdnanceTorpedo});
    v.Field("Age", r.Age);
}

template <typename V, RecordOf<StarRecord> R> void VisitRecord(V& v, R& r) {
    v.Field("StarX", r.StarX);
    v.Field("StarY", r.StarY);
    v.Field("Supply", r.Supply);
}

template <typename V, RecordOf<HoleRecord> R> void VisitRecord(V& v, R& r) {
    v.Field("LocX", r.LocX);
    v.Field("LocY", r.LocY);
    v.Field("Discovered", r.Discovered);
    v.Field("LinkKnown", r.LinkKnown);
}

template <typename V, RecordOf<PlayerRecord> R> void VisitRecord(V& v, R& p) {
    v.Field("Ships", p.Ships);
    v.Field("Ordnance", p.Ordnance);
    v.Field("IsComputer", p.IsComputer);
    v.Field("ZoomGrid", p.ZoomGrid);
    v.Field("MapGrid", p.MapGrid);
    v.Field("Money", p.Money);
    v.Field("CargoShipRatio", p.CargoShipRatio);
    v.Spare("Reserved", p.Reserved);
    v.Field("Team", p.Team, Checked{1, MaxPlayers});
    v.Field("AiPosture", p.AiPosture);
    v.Field("AiCargoQuota", p.AiCargoQuota);
    v.Field("CorpName", p.CorpName);
}

// The saved part of the game; JustLoaded and the fields after it live only in
// memory.
template <typename V, RecordOf<GameState> R> void VisitRecord(V& v, R& g) {
    v.Field("Settings", g.Settings);
    v.Field("Scenario", g.Scenario);
    v.Field("CurrentPlayer", g.CurrentPlayer, Checked{0, MaxPlayers});
    v.Field("PlayersInGame", g.PlayersInGame, Checked{2, MaxPlayers});
    v.Field("Stars", g.Stars);
    v.Field("Players", g.Players);
    v.Field("TurnNumber", g.TurnNumber);
    v.Field("Holes", g.Holes);
}

template <typename T>
concept SavedRecord = RecordOf<T, StartShipRecord> || RecordOf<T, GameSettings> ||
    RecordOf<T, ShipRecord> || RecordOf<T, OrdnanceRecord> || RecordOf<T, StarRecord> ||
    RecordOf<T, HoleRecord> || RecordOf<T, PlayerRecord> || RecordOf<T, GameState>;

template <typename T> struct IsOneBased : std::false_type {};
template <typename T, int N> struct IsOneBased<OneBased<T, N>> : std::true_type { using Item = T; };

template <typename T>
concept SavedTable = IsOneBased<std::remove_const_t<T>>::value;

template <typename T> struct IsPString : std::false_type {};
template <std::size_t N> struct IsPString<PString<N>> : std::true_type {};

// A text field: PString<N> of any capacity.
template <typename T>
concept SavedText = IsPString<std::remove_const_t<T>>::value;

// A table of records (the ships, the players), as against one of values.
template <typename T>
concept TableOfRecords =
    SavedTable<T> && SavedRecord<typename IsOneBased<std::remove_const_t<T>>::Item>;

template <typename T, typename F> void ForEachValue(T& x, F&& value);

template <typename F> struct ValueWalk {
    F& Value;
    template <typename U, typename... Limit>
    VARGOLEX_UNTRACED void Field(const char*, U& y, Limit...) {
        ForEachValue(y, Value);
    }
    template <typename U> VARGOLEX_UNTRACED void Spare(const char*, U& y) {
        ForEachValue(y, Value);
    }
};

// Calls value(x) for every value inside x (a value, a record or a table), in
// the order of the saved game: what the codec needs, with no names at all.
template <typename T, typename F> VARGOLEX_UNTRACED void ForEachValue(T& x, F&& value) {
    if constexpr (SavedTable<T>) {
        for (auto& item : x) {
            ForEachValue(item, value);
        }
    } else if constexpr (SavedRecord<T>) {
        ValueWalk<std::remove_reference_t<F>> walk{value};
        VisitRecord(walk, x);
    } else {
        value(x);
    }
}
