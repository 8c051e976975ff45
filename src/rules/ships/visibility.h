// What a player may see of the others and of the holes: the maps draw only
// this, and the right click finds only this, so a player learns no more than
// the rules allow.
#pragma once

// The distance the scanners measure: the square root of dx^2 + dy^2 rounded to
// the nearest integer (halves away from zero).
int ScanDistance(int x1, int y1, int x2, int y2);

// Whether the viewer sees ship slot of player owner. A working cloak hides a
// ship from everyone else, team mates and SeeAll included; a stealth pod hides
// it from scanners, but not from ships within 4 nor from team mates; a viewer
// without ships sees nothing of the others.
bool ShipVisible(int viewer, int owner, int slot);
// Whether the viewer sees hole 1..10. The answer is remembered in the hole's
// Discovered, so a hole once seen on any map stays shown on every map.
bool HoleVisible(int viewer, int hole);
// Whether the viewer sees ordnance slot 1..64 of player owner: mines always,
// the viewer's own torpedoes, and the others' within a scanner's range.
bool OrdnanceVisible(int viewer, int owner, int slot);
