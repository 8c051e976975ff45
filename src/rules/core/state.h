// The game state: one global aggregate of plain records. A saved game is a dump
// of most of it, so the field order and widths here mirror the file layout.
#pragma once

#include "rules/core/types.h"

#include <cstdint>

constexpr int MaxPlayers = 4;
constexpr int MaxShips = 100;
constexpr int MaxOrdnance = 64;
constexpr int MaxMineSlots = 60; // mines use slots 1..60, torpedoes all 64
constexpr int MaxStars = 50;
constexpr int MaxHoles = 10;
constexpr int MaxStartShips = 10;
constexpr int MaxPods = 9;

using PodString = PString<9>;
using NameString = PString<25>;

struct StartShipRecord {
    PodString Pods;
    Flag Booster{false};
    Flag RobotCrew{false};
    std::uint8_t EngineType = 1;
};

struct GameSettings {
    Flag BasesCanBeBombed{true};
    Flag BasesCanBeShot{true};
    Flag BasesCanMove{true};
    Flag BasesCanFire{false};
    Flag SeeAll{false};
    std::int16_t BasesPerPlayer = 3;
    std::int16_t GameType = 1;
    std::int16_t NumPlayers = 2;
    std::int16_t BaseHitPoints = 60;
    std::int16_t BaseDistribution = 0; // 0 Normal, 1 Random, 2 Clustered
    std::int16_t BaseSpeed = 2;
    OneBased<OneBased<StartShipRecord, MaxStartShips>, MaxPlayers> StartShips;
    PString<64> GameTypeName;
    PodString BasePods;
    std::int32_t StartingCash = 15000;
};

struct ShipRecord {
    std::int16_t DestX = 0;
    std::int16_t DestY = 0;
    std::int16_t LocX = 0;
    std::int16_t LocY = 0;
    std::int16_t Armor = 0;
    std::int16_t Cargo = 0;
    std::int16_t MineBaseX = 0;
    std::int16_t MineBaseY = 0;
    std::int16_t TargetX = 0;
    std::int16_t TargetY = 0;
    std::int16_t Torps = 0;
    std::int16_t Mines = 0;
    std::int16_t Flotilla = 0; // 0 or less: in no flotilla
    std::int16_t AtcEngagements = 0;
    PodString Pods;
    OneBased<std::uint8_t, MaxPods> PodReload;
    NameString Name;
    Flag IsStarBase{false};
    Flag InUse{false};
    Flag Booster{false};
    Flag AutoMine{false};
    Flag RepairedThisTurn{false};
    Flag Cloaked{false};
    Flag AnyStar{false};
    Flag AnyBase{false};
    Flag RobotCrew{false};
    Flag MineLaying{false};
    Flag TorpedoFiring{false};
    Flag FlotillaLeader{false};
    std::uint8_t EngineType = 1;
};

constexpr std::int16_t OrdnanceFree = 0;
constexpr std::int16_t OrdnanceMine = 1;
constexpr std::int16_t OrdnanceTorpedo = 2;

struct OrdnanceRecord {
    std::int16_t LocX = 0;
    std::int16_t LocY = 0;
    std::int16_t TargetX = 0;
    std::int16_t TargetY = 0;
    std::int16_t Kind = OrdnanceFree;
    std::int16_t Age = 0;
};

struct StarRecord {
    std::int16_t StarX = 0;
    std::int16_t StarY = 0;
    std::int32_t Supply = 0;
};

struct HoleRecord {
    std::int16_t LocX = 0;
    std::int16_t LocY = 0;
    Flag Discovered{false};
    Flag LinkKnown{false};
};

struct PlayerRecord {
    OneBased<ShipRecord, MaxShips> Ships;
    OneBased<OrdnanceRecord, MaxOrdnance> Ordnance;
    Flag IsComputer{false};
    Flag ZoomGrid{false};
    Flag MapGrid{false};
    std::int32_t Money = 0;
    Real48 CargoShipRatio;
    std::uint8_t Reserved = 0; // written as 0, never read
    std::uint8_t Team = 1;
    std::int16_t AiPosture = 1;
    std::int16_t AiCargoQuota = 7;
    NameString CorpName;
};

// Which whole state of the records a GameState holds: a number no other
// state has had, taken afresh whenever one is made from another or assigned
// (a game loaded or begun). What keeps figures drawn from the records
// between steps compares it to know the records were not replaced. It is no
// part of the records: states equal in their records are equal.
class RecordsIdentity {
  public:
    constexpr RecordsIdentity() = default;
    RecordsIdentity(const RecordsIdentity&) : value_(Fresh()) {}
    RecordsIdentity& operator=(const RecordsIdentity&) {
        value_ = Fresh();
        return *this;
    }
    ~RecordsIdentity() = default;
    std::uint64_t Value() const { return value_; }
    bool operator==(const RecordsIdentity&) const { return true; }

  private:
    static std::uint64_t Fresh();
    std::uint64_t value_ = 0;
};

struct GameState {
    GameSettings Settings;
    std::int16_t Scenario = 0;
    std::int16_t CurrentPlayer = 0;
    std::int16_t PlayersInGame = 2;
    OneBased<StarRecord, MaxStars> Stars;
    OneBased<PlayerRecord, MaxPlayers> Players;
    std::int32_t TurnNumber = 0;
    OneBased<HoleRecord, MaxHoles> Holes;
    // Not saved:
    bool JustLoaded = false;
    bool SoundOff = false;
    bool FastMode = false;
    RecordsIdentity Identity;
};

// The one game in memory (one per thread: the simulator plays games side by side).
extern constinit thread_local GameState Game;

// Default settings and per-player options; start-up calls it once.
void ApplyDefaults();

// The index of the palette colour of player p (1..4), and its dark shade.
int PlayerColour(int p);
inline int DarkPlayerColour(int p) {
    return PlayerColour(p) - 8;
}
constexpr int TeamColour = 14;
