// A machine with no window and no input of its own on the real clock: the
// host of a game whose players all sit at remote seats. Its speaker is
// silent; the seats hear the tones through the machine's tap.
#pragma once

#include "platform/machine.h"

#include <memory>

std::unique_ptr<Machine> CreateRealClockMachine();
