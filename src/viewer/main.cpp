// vargolex-read: the instructions viewer the game runs with the manual's
// file name, in a window of its own.
#include "commandline/commandline.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_machine.h"
#include "rules/files/files.h"
#include "viewer/viewer.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// The steps depend on each other: parsing fills the options and the file name, the icon lookup
// needs that name, and the machine is created from the finished options.
int main(int argc, char** argv) {
    SdlOptions options;
    options.NoSound = true; // a reader makes no sound
    std::string file;
    OptionTable table("vargolex-read", "[options] FILE",
                      "Shows a text file; arrows, PgUp, PgDn, Home, End and the mouse\n"
                      "wheel scroll, Esc or Q leaves.");
    AddSdlWindowOptions(table, options);
    // The lambda writes into the local file, so parsing has to happen while main still holds it.
    // An empty operand is refused with a reason.
    table.Operand("FILE", "the file to show", [&file](std::string_view value, std::string& error) {
        if (value.empty()) {
            error = "the file name is empty";
            return false;
        }
        file = value;
        return true;
    });
    table.Version(std::string("vargolex-read ") + VARGOLEX_VERSION);
    table.ManualPage("6", "the instructions viewer of Vargolex III",
                     [] { return std::string(".SH SEE ALSO\n.BR vargolex (6)\n"); });
    // A value here means the run ends now with that exit code, before any window is made; argv + 1
    // skips the program's name.
    if (auto code = table.ParseOrExit({argv + 1, argv + argc}, std::cout, std::cerr)) {
        return *code;
    }

    options.ScreenshotFolder = ScreenshotFolder();
    // The game's icon: beside the manual it is shown, else in the data folders.
    std::error_code ec;
    // A bare file name has an empty parent path, so the icon is then looked for in the current
    // directory. The error code overload keeps a failed lookup from throwing.
    if (const auto icon = std::filesystem::path(file).parent_path() / "vargolex.png";
        std::filesystem::is_regular_file(icon, ec)) {
        options.IconFile = icon;
    } else {
        options.IconFile = FindDataFile("vargolex.png").value_or(std::filesystem::path{});
    }
    std::string error;
    std::unique_ptr<Machine> machine = CreateSdlMachine(options, error);
    if (!machine) {
        std::fprintf(stderr, "vargolex-read: %s\n", error.c_str());
        return 1;
    }
    SetMachine(machine.get());
    const int code = RunViewer(file);
    // The machine is unregistered before the unique_ptr destroys it on return, so no pointer to a
    // dead object stays set.
    SetMachine(nullptr);
    return code;
}
