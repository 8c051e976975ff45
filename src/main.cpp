// vargolex: the game, and the tools for players that share its rules.
#include "platform/sdl/sdl_machine.h"
#include "platform/testcard.h"
#include "rules/core/console.h"
#include "rules/core/random.h"
#include "rules/core/text.h"
#include "rules/files/files.h"
#include "screens/setup/setupscreen.h"
#include "screens/startup/startup.h"
#include "tools/inspect.h"
#include "tools/simulate.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* Version = "1.0.3";

constexpr const char* Usage = R"(Usage: vargolex [options]
Vargolex III: a turn-based space strategy game for two to four players at one PC.

Playing:
  --seed N          start the random numbers from N (the same seed, the same galaxy)
  --scale N         window scale factor (default: the largest that fits the screen)
  --fullscreen      start in desktop fullscreen (Alt+Enter or F11 switch it)
  --nosound         no speaker sound (F2 also switches sound during play)
  --renderer KIND   how the window is drawn: auto (default), software or accelerated
  --verbose         say how the window is drawn
  --data DIR        look for the data files in DIR first
  --savedir DIR     keep saved games in DIR
                    (default: $XDG_DATA_HOME/vargolex, normally ~/.local/share/vargolex)
  --testcard        show a display check picture until Esc

Tools:
  --inspect FILE    print a saved game as JSON
  --simulate N      play N computer-only games headless (--simulate --help for more)
  --help            show this text
  --version         show the version

In the game: F1 options (save, load, players), F2 sound, F3 fast mode, Esc quit,
F11 or Alt+Enter fullscreen, F12 screenshot.
)";

struct Options {
    std::optional<std::uint64_t> Seed;
    std::optional<int> Scale;
    bool Fullscreen = false;
    bool NoSound = false;
    bool TestCard = false;
    bool Verbose = false;
    RendererChoice Renderer = RendererChoice::Auto;
    std::optional<std::string> Inspect;
};

int BadOption(const std::string& message) {
    ConsoleError("vargolex: " + message);
    ConsoleError("Try 'vargolex --help' for more information.");
    return 2;
}

bool ParseNumber(std::string_view text, long long low, long long high, long long& value) {
    if (text.empty() || text.size() > 19) {
        return false;
    }
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) {
        return false;
    }
    value = v;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (argc > 0) {
        SetExecutablePath(argv[0]);
    }
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            (void)what;
            return args[++i];
        };
        if (arg == "--simulate") {
            // The simulator has options of its own: everything after it is its,
            // and a --seed given before it is its seed too.
            std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
            if (options.Seed) {
                rest.push_back("--seed");
                rest.push_back(std::to_string(*options.Seed));
            }
            return RunSimulator(rest);
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("vargolex %s\n", Version);
            return 0;
        }
        if (arg == "--seed") {
            auto v = value("a number");
            long long n = 0;
            if (!v || !ParseNumber(*v, 0, 0x7FFFFFFFFFFFFFFF, n)) {
                return BadOption("--seed needs a number");
            }
            options.Seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--scale") {
            auto v = value("a number");
            long long n = 0;
            if (!v || !ParseNumber(*v, 1, 16, n)) {
                return BadOption("--scale needs a number from 1 to 16");
            }
            options.Scale = static_cast<int>(n);
        } else if (arg == "--fullscreen") {
            options.Fullscreen = true;
        } else if (arg == "--nosound") {
            options.NoSound = true;
        } else if (arg == "--verbose") {
            options.Verbose = true;
        } else if (arg == "--renderer") {
            // The window's own options are read where the window is made.
            std::vector<std::string> one{arg, value("a kind").value_or("")};
            SdlOptions parsed;
            std::string error;
            if (!ParseSdlOptions(one, parsed, error)) {
                return BadOption(error);
            }
            options.Renderer = parsed.Renderer;
        } else if (arg == "--data") {
            auto v = value("a folder");
            if (!v) {
                return BadOption("--data needs a folder");
            }
            SetDataDirectoryOption(*v);
        } else if (arg == "--savedir") {
            auto v = value("a folder");
            if (!v) {
                return BadOption("--savedir needs a folder");
            }
            SetSaveDirectoryOption(*v);
        } else if (arg == "--testcard") {
            options.TestCard = true;
        } else if (arg == "--inspect") {
            auto v = value("a file");
            if (!v) {
                return BadOption("--inspect needs a saved game file");
            }
            options.Inspect = *v;
        } else {
            return BadOption("unknown option '" + arg + "'");
        }
    }

    if (options.Inspect) {
        return RunInspect(*options.Inspect);
    }

    SdlOptions sdl;
    sdl.Scale = options.Scale.value_or(0);
    sdl.NoSound = options.NoSound;
    sdl.Fullscreen = options.Fullscreen;
    sdl.Renderer = options.Renderer;
    sdl.Verbose = options.Verbose;
    std::unique_ptr<Machine> machine;
    auto openMachine = [&](std::string& error) {
        machine = CreateSdlMachine(sdl, error);
        if (!machine) {
            return false;
        }
        SetMachine(machine.get());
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

    ProgramOptions program;
    program.Seed = options.Seed;
    program.OpenMachine = openMachine;
    program.RunSetupScreen = [] { RunSetupScreen(); };
    int code = RunProgram(program);
    SetMachine(nullptr);
    return code;
}
