#include "screens/startup/startup.h"

#include "platform/graphics.h"
#include "platform/machine.h"
#include "rules/core/console.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
#include "rules/galaxy/generation.h"
#include "screens/assets/assets.h"
#include "screens/startup/title.h"
#include "screens/toolkit/dialogs.h"
#include "screens/toolkit/input.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders a data file was looked for in, as one line.
std::string SearchedFolders(const std::vector<fs::path>& folders) {
    std::string line = "Looked in:";
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::error_code ec;
        fs::path shown = fs::absolute(folders[i], ec).lexically_normal();
        line += (i == 0 ? " " : ", ") + (ec ? folders[i] : shown).string();
    }
    return line;
}

bool ViewerFound() {
    // A machine that runs the viewer itself needs no program file of it.
    if (HasMachine() && CurrentMachine().RunsProgramsItself()) {
        return true;
    }
    return access(ViewerProgramPath().c_str(), X_OK) == 0;
}

void CloseGraphics() {
    if (HasMachine() && CurrentVideoMode() != VideoMode::Text) {
        SetGraphMode(VideoMode::Text);
    }
}

// A failure after graphics were entered: back to the console for its lines.
int Fail(int code, const std::string& line) {
    CloseGraphics();
    ConsoleLine(line);
    return code;
}

fs::path& ViewerOverride() {
    static fs::path path;
    return path;
}

std::vector<std::string>& ViewerOptions() {
    static std::vector<std::string> options;
    return options;
}

std::function<int(int)>& EndHook() {
    static std::function<int(int)> hook;
    return hook;
}

// The program's end: the hook runs once, whichever way it ends.
int ProgramEnds(int code) {
    std::function<int(int)> hook = std::move(EndHook());
    EndHook() = nullptr;
    return hook ? hook(code) : code;
}

} // namespace

void SetViewerProgramPath(const fs::path& path) {
    ViewerOverride() = path;
}

void SetViewerOptions(std::vector<std::string> options) {
    ViewerOptions() = std::move(options);
}

fs::path ViewerProgramPath() {
    if (!ViewerOverride().empty()) {
        return ViewerOverride();
    }
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::path(".") : exe.parent_path()) / ViewerProgramName;
}

bool CheckRequiredFiles() {
    // The order the game always tested them in; the message names the last
    // one missing. The game's own executable needs no test: it is running.
    struct Required {
        const char* Name;
        bool IsViewer;
    };
    static constexpr Required Files[] = {
        {"VARGOLEX.SCN", false},   {"VARGOLEX.DOC", false}, {"VARGOLEX.BMG", false},
        {ViewerProgramName, true}, {"VARGOLEX.PAL", false}, {"LOGO.DAT", false},
    };
    const Required* missing = nullptr;
    for (const Required& file : Files) {
        bool found = file.IsViewer ? ViewerFound() : FindDataFile(file.Name).has_value();
        if (!found) {
            missing = &file;
        }
    }
    if (missing == nullptr) {
        return true;
    }
    ConsoleLine(std::string("Error finding file \"") + missing->Name + "\".");
    ConsoleLine(missing->IsViewer ? SearchedFolders({ViewerProgramPath().parent_path()})
                                  : SearchedFolders(DataDirectories()));
    return false;
}

bool InitGameGraphics() {
    if (SetGraphMode(VideoMode::Ega640x480)) {
        return true;
    }
    ConsoleLine("Graphics Error: " + VideoError());
    ConsoleLine("You must have a VGA to run this program");
    return false;
}

int StartUp(const ProgramOptions& options) {
    ConsoleLine("");
    ConsoleLine(ProductBannerLine);
    ConsoleLine(ProductNoticeLine);
    ConsoleLine("");
    ConsoleLine("Vargolex Operating System Loaded.");
    ConsoleLine("");

    SeedRandom(options.Seed ? *options.Seed : ClockSeed());

    if (!CheckRequiredFiles()) {
        return 2;
    }
    // Every data file is checked while the console is still in view, so a
    // damaged one is reported there before any window opens.
    std::string fault;
    if (!CheckDataFiles(fault)) {
        ConsoleLine(fault);
        return 2;
    }

    if (!HasMachine()) {
        std::string error;
        if (!options.OpenMachine || !options.OpenMachine(error) || !HasMachine()) {
            ConsoleLine("Graphics Error #-2: " +
                        (error.empty() ? std::string("no display is available") : error));
            ConsoleLine("You must have a VGA to run this program");
            return 1;
        }
    }
    if (int code = options.SkipTitle ? 0 : RunTitleSequence(); code != 0) {
        return code;
    }

    CycleValue = 0;
    if (!InitGameGraphics()) {
        CloseGraphics();
        return 1;
    }
    ReserveDialogBuffer();

    bool missing = false;
    bool outOfMemory = false;
    if (!LoadImages(missing, outOfMemory, fault)) {
        return Fail(outOfMemory ? 1 : 2, fault);
    }

    Game.Scenario = 0;
    Game.SoundOff = false;
    Game.FastMode = false;
    Game.CurrentPlayer = 1;
    Game.JustLoaded = false;
    ApplyDefaults();
    GenerateUniverse();
    return 0;
}

int RunProgram(const ProgramOptions& options) {
    EndHook() = options.OnEnd;
    ConsoleLine("Loading...");
    if (int code = StartUp(options); code != 0) {
        code = ProgramEnds(code);
        CloseGraphics();
        return code;
    }
    if (options.RunSetupScreen) {
        options.RunSetupScreen();
    }
    const int code = ProgramEnds(0);
    LeaveProgram();
    return code;
}

void ShowInstructions() {
    CloseGraphics();
    std::optional<fs::path> doc = FindDataFile("VARGOLEX.DOC");
    // The viewer's result does not matter: it reports its own troubles. Only
    // a viewer that could not be started at all is worth a line.
    const fs::path viewer = ViewerProgramPath();
    if (RunAndWait(viewer, doc ? doc->string() : std::string("VARGOLEX.DOC"), ViewerOptions()) <
        0) {
        ConsoleError("vargolex: the instructions viewer " + viewer.string() +
                     " could not be run to its end.");
    }
    if (!InitGameGraphics()) {
        EndProgram(1);
    }
}

void LeaveProgram() {
    CloseGraphics();
    ConsoleLine(ProductBannerLine);
    ConsoleLine(ProductNoticeLine);
}

void ExitProgram() {
    const int code = ProgramEnds(0);
    LeaveProgram();
    std::fflush(stdout);
    std::exit(code);
}

void EndProgram(int code) {
    code = ProgramEnds(code);
    CloseGraphics();
    std::fflush(stdout);
    std::exit(code);
}
