// The two strokes every panel, frame and button is drawn with.
#pragma once

// A solid rectangle (x1, y1)-(x2, y2), both corners included, in the colour.
void FillRect(int x1, int y1, int x2, int y2, int colour);
// A line in the colour, which stays the current colour.
void ColourLine(int x1, int y1, int x2, int y2, int colour);
