// vargolex: the game, and the tools for players that share its rules.
#include "commandline/commandline.h"
#include "platform/realclock.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/testcard.h"
#include "remote/service.h"
#include "rules/core/console.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "screens/setup/setupscreen.h"
#include "screens/startup/startup.h"
#include "screens/turnscreen/gamescreen.h"
#include "tools/inspect.h"
#include "tools/simulate.h"

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Options {
    std::optional<std::uint64_t> Seed;
    SdlOptions Sdl;
    std::optional<std::string> DataDirectory;
    std::optional<std::string> SaveDirectory;
    bool TestCard = false;
    bool Continue = false;
    bool NoAutosave = false;
    bool Verbose = false;
    RendererChoice Renderer = RendererChoice::Auto;
    std::optional<std::string> Inspect;
    bool Compact = false;
    std::optional<std::vector<std::string>> Simulate; // the words after --simulate
    bool Host = false;
    bool NoWindow = false;
    std::optional<std::string> Listen;
    std::optional<std::string> TlsCert;
    std::optional<std::string> TlsKey;
};

OptionTable GameOptions(Options& options) {
    OptionTable table(
        "vargolex", "[options]",
        "Vargolex III: a turn-based space strategy game for two to four players at one PC.");
    table.Section("Playing:");
    table.Number("--seed", "N", "start the random numbers from N (the same seed, the same galaxy)",
                 std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), options.Seed);
    AddSdlWindowOptions(table, options.Sdl);
    AddSdlSoundOptions(table, options.Sdl);
    table.Text("--data", "DIR", "look for the data files in DIR first", options.DataDirectory);
    table.Text("--savedir", "DIR",
               "keep saved games in DIR\n"
               "(default: $XDG_DATA_HOME/vargolex, normally ~/.local/share/vargolex)",
               options.SaveDirectory);
    table.Switch("--continue",
                 "start straight into the autosaved game, at the start of the\n"
                 "human turn it was written at",
                 options.Continue);
    table.Switch("--no-autosave",
                 "do not write the autosave (VARGOLEX.AUT in the saved-games folder)\n"
                 "at the start of every human turn",
                 options.NoAutosave);
    table.Switch("--testcard", "show a display check picture until Esc", options.TestCard);
    table.Section("Remote seats:");
    table.Switch("--host",
                 "serve the game to players in their browsers: prints a link for the\n"
                 "host's page, each player's seat and the watchers",
                 options.Host);
    table.Switch("--no-window", "with --host: no window; every player at a remote seat",
                 options.NoWindow);
    table.Text("--listen", "ADDRESS:PORT",
               "with --host: where the seats connect (default 127.0.0.1:8123, this\n"
               "computer alone; 0.0.0.0:8123 opens it to the network, port 0 any)",
               options.Listen);
    table.Text("--tls-cert", "FILE", "with --host: serve over TLS with this certificate (PEM)",
               options.TlsCert);
    table.Text("--tls-key", "FILE", "with --tls-cert: the certificate's private key (PEM)",
               options.TlsKey);
    table.Section("Tools:");
    table.Text("--inspect", "FILE",
               "print a saved game as JSON (laid out for reading when written\n"
               "to a terminal)",
               options.Inspect);
    table.Switch("--compact", "with --inspect: the JSON on one line", options.Compact);
    table.Rest("--simulate", "N",
               "play N computer-only games headless; the simulator's own options\n"
               "follow (--simulate --help lists them)",
               options.Simulate);
    table.Version(std::string("vargolex ") + VARGOLEX_VERSION);
    table.Footer(
        "In the game: F1 options (save, load, players), F2 sound, F3 fast mode, Esc quit,\n"
        "F11 or Alt+Enter fullscreen, F12 screenshot.");
    table.ManualPage("6", "turn-based space strategy for two to four players", [] {
        return SimulatorManualSection() +
               ".SH FILES\n"
               ".TP\n.I $XDG_DATA_HOME/vargolex/VARGOLEX.SV1 .. VARGOLEX.SV9\n"
               "the nine saved-game slots (without XDG_DATA_HOME: ~/.local/share/vargolex)\n"
               ".TP\n.I $XDG_DATA_HOME/vargolex/VARGOLEX.AUT\n"
               "the autosave, written at the start of every human turn; the load prompts\n"
               "take it with A, and --continue starts it\n"
               ".TP\n.I $XDG_PICTURES_DIR/vargolex/vargolex-NNNN.png\n"
               "screenshots (F12); without XDG_PICTURES_DIR, in screenshots/ of the\n"
               "saved-games folder\n"
               ".SH SEE ALSO\n"
               ".BR vargolex-read (6)\n";
    });
    return table;
}

// The remote seats' service from --listen ADDRESS:PORT and --tls-*.
std::unique_ptr<RemoteService> StartRemoteSeats(const Options& options, std::string& error) {
    RemoteOptions remote;
    if (options.Listen) {
        const std::string& listen = *options.Listen;
        const auto colon = listen.rfind(':');
        std::string address = colon == std::string::npos ? "" : listen.substr(0, colon);
        const std::string port = colon == std::string::npos ? "" : listen.substr(colon + 1);
        if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
            address = address.substr(1, address.size() - 2);
        }
        char* end = nullptr;
        const unsigned long number = std::strtoul(port.c_str(), &end, 10);
        if (address.empty() || port.empty() || *end != '\0' || number > 65535) {
            error = "--listen " + listen + ": give ADDRESS:PORT, such as 127.0.0.1:8123";
            return nullptr;
        }
        remote.Address = address;
        remote.Port = static_cast<std::uint16_t>(number);
    }
    remote.CertFile = options.TlsCert.value_or("");
    remote.KeyFile = options.TlsKey.value_or("");
    return RemoteService::Start(remote, error);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 0) {
        SetExecutablePath(argv[0]);
    }
    Options options;
    const OptionTable table = GameOptions(options);
    if (auto code = table.ParseOrExit({argv + 1, argv + argc}, std::cout, std::cerr)) {
        return *code;
    }
    if (options.Compact && !options.Inspect) {
        std::cerr << table.ErrorLine("--compact goes with --inspect FILE") << "\n";
        return 2;
    }
    // Only a command line read whole is acted on.
    if (options.DataDirectory) {
        // A folder that cannot serve is named, and the others are searched.
        if (std::string problem = DataDirectoryProblem(*options.DataDirectory); !problem.empty()) {
            ConsoleError("vargolex: --data " + *options.DataDirectory + ": " + problem +
                         "; looking in the other data folders");
        } else {
            SetDataDirectoryOption(*options.DataDirectory);
        }
    }
    if (options.SaveDirectory) {
        SetSaveDirectoryOption(*options.SaveDirectory);
    }

    if (options.Simulate) {
        // A --seed given before --simulate is the simulator's seed too; one
        // given after it, being the simulator's own, comes later and wins.
        std::vector<std::string> args;
        if (options.Seed) {
            args = {"--seed", std::to_string(*options.Seed)};
        }
        args.insert(args.end(), options.Simulate->begin(), options.Simulate->end());
        return RunSimulator(args);
    }
    if (options.Inspect) {
        // A person at a terminal reads it; a program reads one line as well.
        return RunInspect(*options.Inspect, !options.Compact && isatty(STDOUT_FILENO) == 1);
    }

    if ((options.NoWindow || options.Listen || options.TlsCert || options.TlsKey) &&
        !options.Host) {
        std::cerr << table.ErrorLine("--no-window, --listen and --tls-* go with --host") << "\n";
        return 2;
    }
    std::unique_ptr<RemoteService> remote;
    if (options.Host) {
        std::string error;
        remote = StartRemoteSeats(options, error);
        if (!remote) {
            std::cerr << table.ErrorLine(error) << "\n";
            return 2;
        }
        for (const RemoteLink& link : remote->Links()) {
            std::cout << link.Name << ": " << link.Url << "\n";
        }
        std::cout.flush();
    }

    std::unique_ptr<Machine> machine;
    auto openMachine = [&](std::string& error) {
        if (options.NoWindow) {
            machine = CreateRealClockMachine();
            SetMachine(machine.get());
            machine->SetTap(remote.get());
            return true;
        }
        options.Sdl.ScreenshotFolder = ScreenshotFolder();
        options.Sdl.IconFile = FindDataFile("vargolex.png").value_or(std::filesystem::path{});
        // A SIGTERM leaves the game as its Quit does: text mode, the banner.
        options.Sdl.OnTerminate = [] { ExitProgram(); };
        machine = CreateSdlMachine(options.Sdl, error);
        if (!machine) {
            return false;
        }
        SetMachine(machine.get());
        machine->SetTap(remote.get());
        return true;
    };

    if (options.TestCard) {
        std::string error;
        if (!openMachine(error)) {
            ConsoleError("vargolex: " + error);
            return 1;
        }
        return RunTestCard();
    }

    std::vector<std::string> viewerOptions;
    if (options.Sdl.Scale > 0) {
        viewerOptions = {"--scale", std::to_string(options.Sdl.Scale)};
    }
    if (options.Sdl.Fullscreen) {
        viewerOptions.push_back("--fullscreen");
    }
    SetViewerOptions(std::move(viewerOptions));

    // Nothing to continue, or a damaged autosave, is said before any window
    // opens. The trial load is undone by the start-up's fresh game; the game
    // is loaded again after it.
    if (options.Continue) {
        std::string message;
        switch (LoadGame(AutosavePath(), message)) {
        case LoadResult::Missing:
            ConsoleError("vargolex: --continue: no autosaved game in " + SaveDirectory().string() +
                         " (one is written at the start of every human turn)");
            return 2;
        case LoadResult::Refused:
            ConsoleError("vargolex: --continue: " + message);
            return 2;
        case LoadResult::Loaded:
            break;
        }
    }

    GameScreen screen;
    screen.SetAutosave(!options.NoAutosave);
    ProgramOptions program;
    program.Seed = options.Seed;
    program.OpenMachine = openMachine;
    program.SkipTitle = options.Continue;
    if (options.Continue) {
        program.RunSetupScreen = [&screen] {
            std::string message;
            if (!RunAutosavedGame(screen, message)) {
                ConsoleError("vargolex: --continue: " + message);
                EndProgram(2);
            }
        };
    } else {
        program.RunSetupScreen = [&screen] { RunSetupScreen(screen); };
    }
    int code = RunProgram(program);
    SetMachine(nullptr);
    return code;
}
