// The side picture of a ship: a row of 32-pixel pieces from the image file,
// nose, one piece per pod, tail (with the booster flame laid over it).
#pragma once

#include <string_view>

// The picture centred on (x, y): its left edge is x - (pods + 2) x 16 and
// its top y - 15.
void DrawShipSideView(int x, int y, std::string_view pods, bool engineIsType2, bool booster,
                      bool robotCrew);

// The side-view piece (0..23) that shows a pod character; 14 for a damaged
// pod, a spent jump pod or a letter outside the catalogue.
int SideViewPiece(char pod);
