// The command keys of the turn screen, named once for the panel's buttons and
// the command loop's switches. A key means what its layout says: '-' is the
// booster in the designer and "F-Leader" on a ship.
#pragma once

#include "screens/toolkit/input.h" // KeyEnter, KeyBackspace, KeyClick, KeyRightClick

#include <cstdint>

// The designer of a selected starbase; its pod buttons take the keys of the
// pod catalogue (PodInfo::Key), none of which is one of these.
enum class BaseKey : std::uint8_t {
    Booster = '-',
    Robot = '+',
    Engine = '=',
    FixBase = 'F',
    BuyIt = KeyEnter,
    DropPod = KeyBackspace, // "- Pod"
    NoPods = 'N',
};

// The commands of a selected ship.
enum class ShipKey : std::uint8_t {
    FlotillaLeader = '-',
    FlotillaNumber = '=',
    Destruct = '!',
    Repair = 'R',
    Cloak = 'C',
    Rename = 'N',
    AutoMine = 'A',
    AnyBase = 'B',
    AnyStar = 'S',
    LoadTorps = 'O',
    LoadMines = 'I',
    GetJumps = 'U',
    Torpedoes = 'T',
    MineLayer = 'M',
    Jump = 'J',
};

// Both layouts: the selection row, the view buttons under the map, the scroll
// cross of the zoomed map and the clicks off every button.
enum class TurnKey : std::uint8_t {
    Base = '*',
    DnShip = '[',
    UpShip = ']',
    EndTurn = 'D',
    Mode = '&',
    Zoom = 'Z',
    Redraw = '~',
    Help = '?',
    Corp = '^',
    Grid = '#',
    ScrollUp = 128,
    ScrollDown = 129,
    ScrollLeft = 130,
    ScrollRight = 131,
    MapClick = KeyClick,
    MapRightClick = KeyRightClick,
};

// The key code of a command, as buttons carry it and the input wait gives it.
template <typename Command> constexpr std::uint8_t KeyOf(Command command) {
    return static_cast<std::uint8_t>(command);
}

// The jettison row, in both layouts: the digits "1".."9" name pod positions.
constexpr std::uint8_t JettisonKey(int position) {
    return static_cast<std::uint8_t>('0' + position);
}
// The pod position of a jettison key; 0 for any other key.
constexpr int JettisonPosition(std::uint8_t key) {
    return key >= '1' && key <= '9' ? key - '0' : 0;
}
