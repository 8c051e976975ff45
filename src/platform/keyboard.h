// Keyboard routines over the BIOS keyboard of the machine layer.
#pragma once

// Empties the keyboard buffer: every waiting key is read and dropped.
void FlushKeyboard();
