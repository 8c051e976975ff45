// The setup screen as the game draws it on the headless machine, written as
// a PPM picture: what the web page's canvas must show (outside the cursor).
// Usage: web_setup_reference OUT.ppm SAVEDIR
#include "platform/headless.h"
#include "rules/files/files.h"
#include "screens/setup/setupscreen.h"
#include "screens/startup/startup.h"
#include "screens/turnscreen/gamescreen.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: web_setup_reference OUT.ppm SAVEDIR\n", stderr);
        return 2;
    }
    SetExecutablePath(argv[0]);
    SetSaveDirectoryOption(argv[2]);
    HeadlessMachine machine;
    // The logo and the title run to their end; a key passes the title, and
    // the script runs out on the setup screen.
    machine.Wait(10'000).Key(' ');
    machine.SetIdleLimit(1000);
    SetMachine(&machine);
    GameScreen screen;
    screen.SetAutosave(false);
    ProgramOptions program;
    program.Seed = 1;
    program.RunSetupScreen = [&screen] { RunSetupScreen(screen); };
    try {
        RunProgram(program);
    } catch (const ScriptExhausted&) {
    }
    if (machine.FrameWidth() != 640) {
        std::fputs("web_setup_reference: the setup screen did not come\n", stderr);
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << "P6\n640 480\n255\n";
    for (std::uint32_t c : machine.RenderRgb()) {
        const char rgb[3] = {static_cast<char>(c >> 16), static_cast<char>(c >> 8),
                             static_cast<char>(c)};
        out.write(rgb, 3);
    }
    return out ? 0 : 1;
}
