// Keyboard routines over the machine layer.
#include "ui/keyboard.h"

#include "platform/machine.h"

void FlushKeyboard() {
    while (KeyPressed()) {
        ReadKey();
    }
}
