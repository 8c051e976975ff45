/*
 * Sets the colour and draws in one call, so callers need not choose it beforehand.
 */
#include "screens/toolkit/paint.h"

#include "platform/graphics.h"

void FillRect(int x1, int y1, int x2, int y2, int colour) {
    SetFillStyle(FillPattern::Solid, colour);
    Bar(x1, y1, x2, y2);
}

void ColourLine(int x1, int y1, int x2, int y2, int colour) {
    SetColor(colour);
    Line(x1, y1, x2, y2);
}
