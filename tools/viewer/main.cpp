// vargolex-read: the instructions viewer the game runs with the manual's
// file name, in a window of its own.
#include "platform/machine.h"
#include "platform/sdl/sdl_machine.h"
#include "viewer.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    SdlOptions options;
    options.NoSound = true; // a reader makes no sound
    std::string error;
    if (!ParseSdlOptions(args, options, error)) {
        std::fprintf(stderr, "vargolex-read: %s\n", error.c_str());
        return 2;
    }
    if (args.size() != 1 || args[0] == "--help" || args[0].empty()) {
        std::fprintf(stderr, "Usage: vargolex-read [--scale N] [--fullscreen] FILE\n"
                             "Shows a text file; arrows, PgUp, PgDn, Home, End and the mouse\n"
                             "wheel scroll, Esc or Q leaves.\n");
        return 2;
    }
    std::unique_ptr<Machine> machine = CreateSdlMachine(options, error);
    if (!machine) {
        std::fprintf(stderr, "vargolex-read: %s\n", error.c_str());
        return 1;
    }
    SetMachine(machine.get());
    const int code = RunViewer(args[0]);
    SetMachine(nullptr);
    return code;
}
