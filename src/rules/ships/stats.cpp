#include "rules/ships/stats.h"

#include <limits>

const std::array<PodInfo, PodKinds> PodCatalogue = {{
    {'P', "Plasma", "Plasma", 'P', 600, 2500, 6},
    {'L', "Laser", "Laser", 'L', 600, 1000, 6},
    {'M', "Missile", "Missile", 'M', 600, 1000, 6},
    {'C', "Cargo", "Cargo", 'C', 300, 500, 6},
    {'A', "Armor", "Shield", 'A', 250, 800, 6},
    {'S', "Sensor", "Sensor", 'S', 200, 1200, 6},
    {'T', "Targeter", "Targetr", 'T', 250, 2000, 5},
    {'E', "ECM", "ECM", 'E', 250, 1200, 5},
    {'B', "Bomb", "Bomb", 'B', 1250, 2500, 6},
    {'I', "Stealth", "Stealth", 'I', 1000, 6000, 1},
    {'F', "Thruster", "Thrustr", 'U', 500, 2300, 5},
    {'X', "Cloak", "Cloak", 'X', 1500, 7000, 1},
    {'W', "Mines", "Mines", 'W', 650, 3000, 4},
    {'O', "Torpedo", "Torpedo", 'O', 1000, 4000, 4},
    {'K', "T-Loader", "Loader", 'K', 350, 3000, 3},
    {'J', "Jump Pod", "Jumper", 'J', 850, 2000, 3},
    {'V', "Viper ATC", "V-ATC", 'V', 500, 1500, 3},
}};

namespace {

// Catalogue position + 1 for every character, 0 for anything that is not a
// working pod letter: the statistics look each pod up once.
constexpr std::array<std::uint8_t, 256> MakePodIndex() {
    constexpr char Letters[PodKinds + 1] = "PLMCASTEBIFXWOKJV";
    std::array<std::uint8_t, 256> index{};
    for (int i = 0; i < PodKinds; ++i) {
        index[static_cast<unsigned char>(Letters[i])] = static_cast<std::uint8_t>(i + 1);
    }
    return index;
}
constexpr std::array<std::uint8_t, 256> PodIndex = MakePodIndex();

// A figure of every character as a pod, 0 for anything that is not a working
// pod, and its sum over a ship's pods: the figures asked of every moving ship
// look each pod up once.
using PodFigure = std::array<std::int16_t, 256>;

std::int32_t SumOverPods(const PodString& pods, const PodFigure& figure) {
    // All nine positions, those past the length masked out (see CountPods).
    const std::size_t length = pods.Size();
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < PodString::Capacity; ++i) {
        sum += i < length ? figure[static_cast<unsigned char>(pods[i])] : 0;
    }
    return sum;
}

PodFigure MakePodMasses() {
    PodFigure masses{};
    for (const PodInfo& pod : PodCatalogue) {
        masses[static_cast<unsigned char>(pod.Letter)] = pod.Mass;
    }
    return masses;
}
const PodFigure PodMasses = MakePodMasses();

// What each pod weighs against the engines: its mass, and for a thruster its
// mass less the 750 it takes off.
constexpr int ThrusterRelief = 750;
PodFigure MakeSpeedMasses() {
    PodFigure masses = MakePodMasses();
    masses[static_cast<unsigned char>('F')] =
        static_cast<std::int16_t>(masses[static_cast<unsigned char>('F')] - ThrusterRelief);
    return masses;
}
const PodFigure SpeedMasses = MakeSpeedMasses();

// Torpedoes carried: 5 per loader, 3 per tube.
PodFigure MakeTorpedoRoom() {
    PodFigure room{};
    room[static_cast<unsigned char>('K')] = 5;
    room[static_cast<unsigned char>('O')] = 3;
    return room;
}
const PodFigure TorpedoRoom = MakeTorpedoRoom();

const PodInfo* Lookup(char c) {
    std::uint8_t i = PodIndex[static_cast<unsigned char>(c)];
    return i == 0 ? nullptr : &PodCatalogue[i - 1U];
}

std::int16_t ToInt16(std::int32_t value) {
    // Only a damaged record could carry loads this large; a mass stays a mass.
    if (value > std::numeric_limits<std::int16_t>::max()) {
        return std::numeric_limits<std::int16_t>::max();
    }
    if (value < std::numeric_limits<std::int16_t>::min()) {
        return std::numeric_limits<std::int16_t>::min();
    }
    return static_cast<std::int16_t>(value);
}

// What the cargo, mines and torpedoes aboard weigh.
std::int32_t LoadAboard(const ShipRecord& ship) {
    return ship.Cargo + 20 * std::int32_t{ship.Mines} + 50 * std::int32_t{ship.Torps};
}

std::int32_t PodMass32(const ShipRecord& ship, bool withLoad) {
    return SumOverPods(ship.Pods, PodMasses) + (withLoad ? LoadAboard(ship) : 0);
}

// The load figure of a mode: what the pods and the assumed load weigh.
std::int32_t LoadMass(const ShipRecord& ship, LoadMode mode) {
    switch (mode) {
    case LoadMode::Current:
        return PodMass32(ship, true);
    case LoadMode::Empty:
        return PodMass32(ship, false);
    case LoadMode::Full:
        return PodMass32(ship, false) + MaxCargo(ship) + 20 * MaxMines(ship) + 50 * MaxTorps(ship);
    }
    return 0;
}

// What the engines move: the pods and the load the mode assumes, each
// thruster 750 lighter. The hull and the option masses do not count.
std::int32_t MassAgainstEngines(const ShipRecord& ship, LoadMode mode) {
    if (mode == LoadMode::Full) {
        return LoadMass(ship, mode) - ThrusterRelief * std::int32_t{CountPods(ship.Pods, 'F')};
    }
    // The thrusters' relief is in their own entries: one pass over the pods.
    const std::int32_t pods = SumOverPods(ship.Pods, SpeedMasses);
    return mode == LoadMode::Current ? pods + LoadAboard(ship) : pods;
}

} // namespace

const PodInfo* FindPod(char letter) {
    return Lookup(letter);
}

std::int16_t MaxArmor(const PodString& pods) {
    return static_cast<std::int16_t>(4 * CountPods(pods, 'A') + 3 * pods.Size() + 6);
}

std::int16_t MaxCargo(const ShipRecord& ship) {
    return static_cast<std::int16_t>(400 * CountPods(ship.Pods, 'C'));
}

std::int16_t MaxMines(const ShipRecord& ship) {
    return static_cast<std::int16_t>(10 * CountPods(ship.Pods, 'W'));
}

std::int16_t MaxTorps(const ShipRecord& ship) {
    return static_cast<std::int16_t>(SumOverPods(ship.Pods, TorpedoRoom));
}

std::int16_t PodMass(const ShipRecord& ship, bool withLoad) {
    return ToInt16(PodMass32(ship, withLoad));
}

std::int16_t ShipMass(const ShipRecord& ship, LoadMode mode) {
    std::int32_t mass = 2100 + 500 * (std::int32_t{ship.EngineType} - 1);
    if (ship.Booster) {
        mass += 400;
    }
    if (ship.RobotCrew) {
        mass += 100;
    }
    return ToInt16(mass + LoadMass(ship, mode));
}

std::int16_t ShipSpeed(const ShipRecord& ship, LoadMode mode) {
    std::int32_t m = MassAgainstEngines(ship, mode);
    if (ship.Booster) {
        m -= 1000;
    }
    std::int32_t base = 18;
    if (ship.EngineType == 2) {
        base += 2;
    }
    if (ship.RobotCrew) {
        base += 1;
    }
    std::int32_t speed = base - m / 250; // truncated toward zero, also for a negative m
    if (speed < 1 || ship.IsStarBase) {
        speed = 1;
    }
    if (ship.IsStarBase && speed < Game.Settings.BaseSpeed) {
        speed = Game.Settings.BaseSpeed;
    }
    if (ship.IsStarBase && !Game.Settings.BasesCanMove) {
        speed = 0;
    }
    return ToInt16(speed);
}

std::int16_t WeaponRating(const PodString& pods) {
    // In twelfths, so the sum is exact: a laser is 2(T+6), a missile 3(T+4),
    // a plasma gun 4(T+6) twelfths. The sum is never negative, so adding a
    // half rounds halves away from zero.
    std::int32_t t = CountPods(pods, 'T');
    std::int32_t twelfths = 0;
    for (char c : pods.View()) {
        if (c == 'L') {
            twelfths += 2 * (t + 6);
        } else if (c == 'M') {
            twelfths += 3 * (t + 4);
        } else if (c == 'P') {
            twelfths += 4 * (t + 6);
        }
    }
    return static_cast<std::int16_t>((twelfths + 6) / 12);
}

std::int16_t ScanRange(const ShipRecord& ship) {
    return static_cast<std::int16_t>(4 * CountPods(ship.Pods, 'S') + 4);
}

std::int32_t ShipValue(const ShipRecord& ship) {
    std::int32_t value = 5000;
    if (ship.Booster) {
        value += 7000;
    }
    if (ship.EngineType == 2) {
        value += 3000;
    }
    if (ship.RobotCrew) {
        value += 5000;
    }
    for (char c : ship.Pods.View()) {
        if (const PodInfo* pod = Lookup(c)) {
            value += pod->Price;
        }
    }
    return value;
}

std::int16_t BlastRadius(const PodString& pods) {
    std::int16_t b = CountPods(pods, 'B');
    return b >= 1 ? static_cast<std::int16_t>(b / 2 + 1) : std::int16_t{0};
}

std::int16_t AverageBlast(const PodString& pods) {
    // 4.5 per bomb, halves taken upward: (9B + 1) / 2.
    return static_cast<std::int16_t>((9 * CountPods(pods, 'B') + 1) / 2);
}
