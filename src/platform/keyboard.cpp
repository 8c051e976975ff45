// Keyboard routines over the machine layer.
#include "platform/keyboard.h"

#include "platform/machine.h"

void FlushKeyboard() {
    while (KeyPressed()) {
        ReadKey();
    }
}
