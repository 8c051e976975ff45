// The SDL2 machine: the game in a window. The backend (this folder) is the
// only code that knows SDL: sdl_window (the window and fullscreen),
// sdl_present (showing the screen), sdl_input (keys and mouse as the PC's),
// sdl_audio (the speaker), sdl_options (what they are made with) and
// sdl_machine, which glues them to the machine.
#pragma once

#include "platform/machine.h"
#include "platform/sdl/sdl_options.h"

#include <memory>
#include <string>

// Creates the SDL machine; nullptr with the reason in error when SDL cannot
// start (no display, for instance). The window opens at the first graphics
// mode. Install it with SetMachine.
std::unique_ptr<Machine> CreateSdlMachine(const SdlOptions& options, std::string& error);
