// The test card: every colour, both text sizes, lines, a circle and an
// XOR-put image, shown until Esc. For checking a display or a backend.
#pragma once

// Draws the card in the 640x480 mode on the current machine and waits for
// Esc; returns the exit code (0, or 1 when the mode cannot be set).
int RunTestCard();
// Draws the card only (the current mode must be 640x480).
void DrawTestCard();
