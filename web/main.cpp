// vargolex in a web page: the game on the web machine, the manual's viewer
// run inside the page, the saved games in the page's IndexedDB folder.
#include "commandline/commandline.h"
#include "platform/web/web_machine.h"
#include "rules/files/files.h"
#include "screens/setup/setupscreen.h"
#include "screens/startup/startup.h"
#include "screens/turnscreen/gamescreen.h"
#include "viewer/viewer.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    std::optional<std::uint64_t> seed;
    bool noSound = false;
    bool noAutosave = false;
    OptionTable table("vargolex", "[options]", "Vargolex III in a web page.");
    table.Number("--seed", "N", "start the random numbers from N (the same seed, the same galaxy)",
                 std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), seed);
    table.Switch("--nosound", "no sound", noSound);
    table.Switch("--no-autosave", "do not write the autosave at the start of every human turn",
                 noAutosave);
    table.Version(std::string("vargolex ") + VARGOLEX_VERSION);
    if (auto code = table.ParseOrExit({argv + 1, argv + argc}, std::cout, std::cerr)) {
        return *code;
    }
    // The page packs the data files at /data; the saved games are the
    // IndexedDB folder the page mounts at /saves.
    SetDataDirectoryOption("/data");
    SetSaveDirectoryOption("/saves");

    WebOptions web;
    web.NoSound = noSound;
    web.RunProgram = [](const std::string& file) { return RunViewer(file); };
    std::unique_ptr<Machine> machine = CreateWebMachine(web);
    SetMachine(machine.get());

    GameScreen screen;
    screen.SetAutosave(!noAutosave);
    ProgramOptions program;
    program.Seed = seed;
    program.RunSetupScreen = [&screen] { RunSetupScreen(screen); };
    const int code = RunProgram(program);
    SetMachine(nullptr);
    return code;
}
