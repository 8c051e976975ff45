// vargolex: the game, and the tools for players that share its rules.
#include "commandline/commandline.h"
#include "platform/journal.h"
#include "platform/realclock.h"
#include "platform/replay.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/testcard.h"
#include "remote/service.h"
#include "rules/core/console.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "screens/setup/setupscreen.h"
#include "screens/startup/startup.h"
#include "screens/turnscreen/gamescreen.h"
#include "tools/inspect.h"
#include "tools/simulate.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// What the command line asked for. The handlers in the option table write straight into these
// fields, main then checks which of them go together, and just after that does anything act on
// them. An optional field tells "not given" from every value that can be given: --seed 0 is a seed
// like any other, while an empty Seed makes main draw one from the clock.
struct Options {
    std::optional<std::uint64_t> Seed;
    // Filled in two steps: the rows the SDL backend adds to the table come first, and the icon,
    // the screenshot folder and the terminate handler are put in just before a window is created.
    SdlOptions Sdl;
    std::optional<std::string> DataDirectory;
    std::optional<std::string> SaveDirectory;
    bool TestCard = false;
    bool Continue = false;
    bool NoAutosave = false;
    bool NoHandOver = false;
    bool NoVisualBell = false;
    bool NoFightSummary = false;
    bool Verbose = false;
    RendererChoice Renderer = RendererChoice::Auto;
    std::optional<std::string> Inspect;
    bool Compact = false;
    std::optional<std::vector<std::string>> Simulate; // the words after --simulate
    std::optional<std::string> Record;
    std::optional<std::string> Replay;
    bool Watch = false;
    bool Force = false;
    std::optional<std::string> SaveAtEnd;
    bool Host = false;
    bool NoWindow = false;
    std::optional<std::string> Listen;
    std::optional<std::string> TlsCert;
    std::optional<std::string> TlsKey;
};

// Describes every option of the game and ties each to its field in options. The handlers keep
// references to those fields, so options must outlive the returned table and stay where it is;
// copying or moving the table does no harm. A row belongs to the last Section called before it, so
// the place of a new row decides its heading in --help.
OptionTable GameOptions(Options& options) {
    OptionTable table(
        "vargolex", "[options]",
        "Vargolex III: a turn-based space strategy game for two to four players at one PC.");
    table.Section("Playing:");
    // The bounds are the whole range of the type, so what ParseNumber refuses here is the form or
    // an overflow: "-1" and "+5" fail instead of wrapping round, and so does 18446744073709551616,
    // one more than the largest seed.
    table.Number("--seed", "N", "start the random numbers from N (the same seed, the same galaxy)",
                 std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max(), options.Seed);
    // The backend adds its rows to this same table, here under the "Playing:" heading.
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
    table.Switch("--no-handover",
                 "with two or more human players, no curtain naming the player\n"
                 "before each human turn",
                 options.NoHandOver);
    table.Switch("--no-visual-bell",
                 "no flash of the window's border for a beep the speaker cannot\n"
                 "sound (sound off, --nosound, no sound device)",
                 options.NoVisualBell);
    table.Switch("--no-fight-summary",
                 "no summary of the ships lost and the hazards met beside\n"
                 "\"Combat Complete\" (nor on the console)",
                 options.NoFightSummary);
    table.Switch("--testcard", "show a display check picture until Esc", options.TestCard);
    table.Section("Replays:");
    table.Text("--record", "FILE",
               "play in the window and write a journal of the session to FILE: its\n"
               "inputs, the clock and the screen's checks, so it can be replayed",
               options.Record);
    table.Text("--replay", "FILE",
               "play the journal FILE back headless, as fast as it goes; exit code 0\n"
               "when the session ran to its end as recorded, 1 at the first place it\n"
               "parts from the journal (named on standard error). The saves it makes\n"
               "go to --savedir DIR (give an empty folder; default: a temporary one)",
               options.Replay);
    table.Switch("--watch",
                 "with --replay: show it in the window at the recorded pace; Space\n"
                 "goes 1x, 4x, as fast as it goes; Esc stops",
                 options.Watch);
    table.Switch("--force",
                 "with --replay: play a journal of another version, other data files\n"
                 "or other saved games at the start anyway",
                 options.Force);
    table.Text("--save-at-end", "FILE",
               "with --record or --replay: write the game as it stands at the end to\n"
               "FILE, in the saved-game layout",
               options.SaveAtEnd);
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
    // Ends the game's own options: in "--seed 5 --simulate 10 --seed 7" Seed becomes 5, and the
    // words 10, --seed and 7 are kept for the simulator. A game option must therefore stand before
    // it.
    table.Rest("--simulate", "N",
               "play N computer-only games headless; the simulator's own options\n"
               "follow (--simulate --help lists them)",
               options.Simulate);
    table.Version(std::string("vargolex ") + VARGOLEX_VERSION);
    table.Footer(
        "In the game: F1 options (save, load, players), F2 sound, F3 fast mode, Esc quit,\n"
        "F11 or Alt+Enter fullscreen, F12 screenshot. The window's close button asks\n"
        "the quit question too, also while ships move; in a box it ends the box first.");
    // The roff that follows the options in the manual page. A request such as .SH counts only at
    // the start of a line, so the simulator's section has to end with a newline, and so does each
    // piece of text before the next request.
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

// The header of this session's journal: the build, the seed, the data files
// and the saved games the session starts with.
JournalHeaderRecord SessionHeader(std::uint64_t seed, const std::vector<std::string>& args) {
    // The folders must be settled before this runs, since both the data files and the saves are
    // looked up through them. The recorder stores the result, and a replay builds a second one to
    // compare with it.
    JournalHeaderRecord header;
    header.Version = std::string("vargolex ") + VARGOLEX_VERSION;
    header.Seed = seed;
    for (const char* name : {"VARGOLEX.PAL", "VARGOLEX.SCN", "VARGOLEX.BMG", "LOGO.DAT"}) {
        const std::optional<std::filesystem::path> file = FindDataFile(name);
        // A data file that is not found stays in the list with hash 0, so two headers name the
        // same four files in the same order and a missing one shows up as a difference in its
        // number.
        header.DataFiles.push_back({name, file ? HashFile(*file) : 0});
    }
    // The load prompts read the autosave as well as the nine slots.
    std::vector<std::filesystem::path> saves;
    for (int slot = 1; slot <= 9; ++slot) {
        saves.push_back(SaveSlotPath(slot));
    }
    saves.push_back(AutosavePath());
    for (const std::filesystem::path& file : saves) {
        // With an error code is_regular_file returns false instead of throwing, so an unused slot
        // or an unreadable folder is passed over. Unlike the data files, absent saves get no
        // entry.
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            // The name goes in without its folder, so the same saves kept in another directory
            // give the same entries.
            header.SaveFiles.push_back({file.filename().string(), HashFile(file)});
        }
    }
    // Joins the words with one blank between them and none in front: {"--seed", "7"} becomes
    // "--seed 7". Where a word itself holds a blank the border is lost, so this text is for
    // reading and for finding switches, not for parsing again.
    for (const std::string& arg : args) {
        header.CommandLine += (header.CommandLine.empty() ? "" : " ") + arg;
    }
    return header;
}

// Writes the game as it stands in memory, so it has to be called before anything else changes it.
// A failure is reported on the console and leaves the exit code alone; without --save-at-end the
// call does nothing.
void SaveAtEnd(const Options& options) {
    if (!options.SaveAtEnd) {
        return;
    }
    if (std::string error; !SaveGame(*options.SaveAtEnd, error)) {
        ConsoleError("vargolex: --save-at-end " + *options.SaveAtEnd + ": " + error);
    }
}

// What the game keeps beyond its screen, checked with the frame at each key read.
std::uint64_t RecordsHash() {
    // The recorder and the replay must be given this same function, or their checks could not
    // agree. It sees exactly what EncodeGame writes: a part of the game left out there can differ
    // without being noticed here.
    return HashBytes(EncodeGame(Game));
}

// Whether the journal's session was started with the switch.
bool RecordedSwitch(const JournalHeaderRecord& header, std::string_view name) {
    std::istringstream line(header.CommandLine);
    // Compares whole words, so "--no-autosave" is not found inside a longer word. An empty command
    // line gives no words and the answer false.
    for (std::string word; line >> word;) {
        if (word == name) {
            return true;
        }
    }
    return false;
}

// --replay FILE: the journal played back, headless or watched in the window.
int RunReplay(Options& options) {
    // Exit codes: 2 when the replay cannot begin, 1 when it parts from the journal, 0 when it
    // reaches the end or is stopped by the person watching. main has made sure that --replay was
    // given, so the optional can be read directly.
    const std::string& file = *options.Replay;
    JournalRecord journal;
    if (std::string error; !ReadJournal(file, journal, error)) {
        ConsoleError("vargolex: --replay " + file + ": " + error);
        return 2;
    }
    // The saves of a replay never go where the player's own are.
    std::filesystem::path scratch;
    if (!options.SaveDirectory) {
        std::string folder =
            (std::filesystem::temp_directory_path() / "vargolex-replay-XXXXXX").string();
        // mkdtemp creates the folder and writes its final name over the XXXXXX in place, which is
        // why it gets the string's own buffer and why folder is read again afterwards.
        if (mkdtemp(folder.data()) == nullptr) {
            ConsoleError(
                "vargolex: --replay: no temporary save folder can be made; give --savedir");
            return 2;
        }
        scratch = folder;
        // Has to come before SessionHeader lists the saves and before the game can write one. A
        // non-empty scratch also marks the folder as made here.
        SetSaveDirectoryOption(scratch);
    }
    // Removes only the folder made above; a directory given with --savedir leaves scratch empty
    // and is kept. It can be called more than once, since removing a folder that is already gone
    // is no error.
    auto cleanUp = [&scratch] {
        if (!scratch.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(scratch, ec);
        }
    };
    const std::uint64_t seed = journal.Header.Seed;
    // The present session is described with the journal's own seed, so the seed can never be the
    // difference. An empty answer means the two match; otherwise the reason is printed either way,
    // and --force decides between going on and exit code 2.
    if (std::string why = JournalMismatch(journal.Header, SessionHeader(seed, {})); !why.empty()) {
        if (!options.Force) {
            ConsoleError("vargolex: --replay " + file + ": " + why +
                         "; a replay would not follow it (--force plays it anyway)");
            cleanUp();
            return 2;
        }
        ConsoleError("vargolex: --replay " + file + ": " + why + "; played all the same (--force)");
    }

    ReplayMachine replay(std::move(journal));
    replay.SetStateHash(RecordsHash);
    // Lives out here because the replay is handed a bare pointer to it: the window must still
    // exist when OpenMachine has returned. It stays null in a headless replay.
    std::unique_ptr<Machine> display;
    ProgramOptions program;
    program.Seed = seed;
    // The game always runs on the replay machine, which becomes the current one; with --watch the
    // window is merely attached to it as a display. If the window cannot be made, the answer is
    // false, with the reason in error.
    program.OpenMachine = [&](std::string& error) {
        if (options.Watch) {
            options.Sdl.IconFile = FindDataFile("vargolex.png").value_or(std::filesystem::path{});
            // Closing the window unwinds through the running game to the ReplayStopped handler
            // below, which counts it as a wish to stop, not as a failure.
            options.Sdl.OnTerminate = [] { throw ReplayStopped("stopped: the window was closed"); };
            display = CreateSdlMachine(options.Sdl, error);
            if (!display) {
                return false;
            }
            replay.Watch(display.get());
        }
        SetMachine(&replay);
        return true;
    };
    // The port's additions that wait for the player (the hand-over curtain)
    // are as the session had them; the autosaves are made again too, into the
    // replay's own save folder.
    GameScreen screen;
    screen.SetAutosave(!RecordedSwitch(journal.Header, "--no-autosave"));
    screen.SetHandOver(!RecordedSwitch(journal.Header, "--no-handover"));
    screen.SetFightSummary(!RecordedSwitch(journal.Header, "--no-fight-summary"));
    program.RunSetupScreen = [&screen] { RunSetupScreen(screen); };
    // Ends the game through the same ExitProgram that the live window's handler calls, so a
    // session that was terminated leaves by the same way when played back.
    replay.SetOnTerminate([] { ExitProgram(); });
    program.OnEnd = [&](int code) {
        // Comes first, with the code the game ended with: should it throw, neither the save nor
        // the line claiming a full match is reached. The 0 returned below stands for the replay
        // having matched, whatever code the session itself ended with.
        replay.Finish(code);
        SaveAtEnd(options);
        ConsoleError("vargolex: replay: " + file + " ran to its end at poll " +
                     std::to_string(replay.PollCount()) + ", every key's check (" +
                     std::to_string(replay.CheckpointsPassed()) + ") as recorded");
        cleanUp();
        return 0;
    };
    int code = 0;
    try {
        code = RunProgram(program);
    } catch (const ReplayDivergence& divergence) {
        ConsoleError("vargolex: replay: " + file + ": " + divergence.what());
        // The game is still written, as it stood where the two parted; a replay stopped by hand,
        // below, writes none.
        SaveAtEnd(options);
        code = 1;
    } catch (const ReplayStopped& stop) {
        ConsoleError(std::string("vargolex: replay ") + stop.what());
        code = 0;
    }
    // The current machine is a bare pointer to replay, a local of this function, so it is taken
    // back before replay is destroyed.
    SetMachine(nullptr);
    cleanUp();
    return code;
}

// The remote seats' service from --listen ADDRESS:PORT and --tls-*.
std::unique_ptr<RemoteService> StartRemoteSeats(const Options& options, std::string& error) {
    RemoteOptions remote;
    if (options.Listen) {
        const std::string& listen = *options.Listen;
        // The last colon divides address from port, because an IPv6 address has colons of its own:
        // "[::1]:8123" gives "[::1]" and "8123", and the brackets are then taken off to leave
        // "::1". Without a colon both parts stay empty and are refused below.
        const auto colon = listen.rfind(':');
        std::string address = colon == std::string::npos ? "" : listen.substr(0, colon);
        const std::string port = colon == std::string::npos ? "" : listen.substr(colon + 1);
        if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
            address = address.substr(1, address.size() - 2);
        }
        char* end = nullptr;
        const unsigned long number = std::strtoul(port.c_str(), &end, 10);
        // An empty port needs its own test, since strtoul reads it as 0 and stops at the
        // terminator as if all were well. "8123x" stops at the x, 65536 is out of range, and a
        // number too long for strtoul comes back as its largest value and fails the same test.
        // Port 0 passes.
        if (address.empty() || port.empty() || *end != '\0' || number > 65535) {
            error = "--listen " + listen + ": give ADDRESS:PORT, such as 127.0.0.1:8123";
            return nullptr;
        }
        remote.Address = address;
        remote.Port = static_cast<std::uint16_t>(number);
    }
    remote.CertFile = options.TlsCert.value_or("");
    remote.KeyFile = options.TlsKey.value_or("");
    // A null result leaves the reason in error; main prints it as a command line mistake.
    return RemoteService::Start(remote, error);
}

} // namespace

// Works from the cheapest answer to the dearest: parse, refuse options that do not go together,
// settle the folders, run a tool and leave, start the remote seats, then replay or play. Each
// stage relies on the earlier ones having returned for the cases they handle. Mistakes in the
// command line give exit code 2.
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
    // Holds the first mistake found in the chain below, so one line is printed even when several
    // apply: with --record, --replay and --seed together, only the first two are named.
    const char* misplaced = nullptr;
    if (options.Record && options.Replay) {
        misplaced = "--record and --replay do not go together";
    } else if (options.Host && options.Replay) {
        misplaced = "--host does not go with --replay";
    } else if (options.Continue && (options.Record || options.Replay)) {
        // A journal starts at the title, as a replay does.
        misplaced = "--continue does not go with --record or --replay";
    } else if ((options.Watch || options.Force) && !options.Replay) {
        misplaced =
            options.Watch ? "--watch goes with --replay FILE" : "--force goes with --replay FILE";
    } else if (options.SaveAtEnd && !options.Record && !options.Replay) {
        misplaced = "--save-at-end goes with --record FILE or --replay FILE";
    } else if (options.Replay && options.Seed) {
        // Asks whether --seed was given, not what it is, so --seed 0 is refused as well.
        misplaced = "a replay takes its seed from the journal; --seed does not go with --replay";
    } else if ((options.Record || options.Replay) &&
               (options.Simulate || options.Inspect || options.TestCard)) {
        misplaced = "--record and --replay go with the game alone";
    }
    if (misplaced != nullptr) {
        std::cerr << table.ErrorLine(misplaced) << "\n";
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
    // Must precede everything that looks at the saves: the journal's header, the trial load of
    // --continue and the game itself.
    if (options.SaveDirectory) {
        SetSaveDirectoryOption(*options.SaveDirectory);
    }

    if (options.Simulate) {
        // A --seed given before --simulate is the simulator's seed too; one
        // given after it, being the simulator's own, comes later and wins.
        std::vector<std::string> args;
        if (options.Seed) {
            // "--seed 5 --simulate 10 --seed 7" arrives at the simulator as --seed 5 10 --seed 7.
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
    // Declared before the machine, which gets a bare pointer to it as its tap: locals are
    // destroyed in reverse order, so the machine goes first. Without --host it stays null, and
    // null is what SetTap is given.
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
        // Standard output is buffered when it goes to a pipe or a file; without the flush the
        // links could stay unseen until the game is over.
        std::cout.flush();
    }

    if (options.Replay) {
        return RunReplay(options);
    }

    // Every game has a seed, so that its journal can play it again.
    const std::uint64_t seed = options.Seed ? *options.Seed : ClockSeed();
    // Stands before the machine for the same reason as remote: the machine holds a bare pointer to
    // it as its watcher. It is started and attached only with --record.
    JournalRecorder recorder;
    recorder.SetStateHash(RecordsHash);
    // Set by the window's terminate handler and read in OnEnd, so the journal can tell an end
    // forced from outside from one the player chose.
    bool terminated = false;
    if (options.Record) {
        std::string error;
        // The header takes the hashes of the saves now, before the game can write an autosave over
        // one of them. A journal that cannot be begun stops the program before a window opens.
        if (!recorder.Start(*options.Record, SessionHeader(seed, {argv + 1, argv + argc}), error)) {
            ConsoleError("vargolex: --record " + *options.Record + ": " + error);
            return 2;
        }
    }

    std::unique_ptr<Machine> machine;
    // Creates the machine and makes it the current one; used directly by the test card and through
    // ProgramOptions by the game. The watcher is attached before SetMachine, so the game cannot
    // read input from a machine that is not yet being recorded. It writes to locals of main and
    // must not be kept beyond it.
    auto openMachine = [&](std::string& error) {
        if (options.NoWindow) {
            machine = CreateRealClockMachine();
            if (options.Record) {
                machine->SetWatcher(&recorder);
            }
            SetMachine(machine.get());
            machine->SetTap(remote.get());
            return true;
        }
        options.Sdl.ScreenshotFolder = ScreenshotFolder();
        options.Sdl.IconFile = FindDataFile("vargolex.png").value_or(std::filesystem::path{});
        // A SIGTERM leaves the game as its Quit does: text mode, the banner.
        options.Sdl.OnTerminate = [&terminated] {
            // Set before ExitProgram, because the code after that call may not be reached and
            // OnEnd needs the value.
            terminated = true;
            ExitProgram();
        };
        machine = CreateSdlMachine(options.Sdl, error);
        if (!machine) {
            return false;
        }
        if (options.Record) {
            machine->SetWatcher(&recorder);
        }
        machine->SetVisualBell(!options.NoVisualBell);
        SetMachine(machine.get());
        machine->SetTap(remote.get());
        return true;
    };

    if (options.TestCard) {
        std::string error;
        // The test card does without RunProgram, so it opens the machine itself. Failing to open
        // gives 1, apart from the 2 of a command line mistake.
        if (!openMachine(error)) {
            ConsoleError("vargolex: " + error);
            return 1;
        }
        return RunTestCard();
    }

    std::vector<std::string> viewerOptions;
    // Only what was set is passed on, in the form of command line words: --scale 3 becomes
    // "--scale", "3", while a scale of 0 counts as not set and adds nothing.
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
        // A missing file gets its message here, one that is refused brings its own from LoadGame.
        // Both end with exit code 2.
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

    // The setup lambdas below hold a reference to this screen, so it has to live until RunProgram
    // is done.
    GameScreen screen;
    screen.SetAutosave(!options.NoAutosave);
    // Without a window there is no curtain to show: every player is at a
    // remote seat, behind the seats' own curtain.
    screen.SetHandOver(!options.NoHandOver && !options.NoWindow);
    screen.SetFightSummary(!options.NoFightSummary);
    ProgramOptions program;
    program.Seed = seed;
    program.OpenMachine = openMachine;
    program.SkipTitle = options.Continue;
    if (options.Continue) {
        program.RunSetupScreen = [&screen] {
            std::string message;
            // The second load of the same file. It can fail although the trial load went well, for
            // instance when the file was changed in between, so the result is checked again.
            if (!RunAutosavedGame(screen, message)) {
                ConsoleError("vargolex: --continue: " + message);
                EndProgram(2);
            }
        };
    } else {
        program.RunSetupScreen = [&screen] { RunSetupScreen(screen); };
    }
    program.OnEnd = [&](int code) {
        if (options.Record) {
            // Reached only when recording. The machine is passed as null if the program ends
            // before one was made, as when the window could not be opened. Unlike the replay's
            // OnEnd, this one hands the game's own exit code on unchanged.
            SaveAtEnd(options);
            recorder.End(HasMachine() ? &CurrentMachine() : nullptr, code, terminated);
        }
        return code;
    };
    int code = RunProgram(program);
    // Takes back the bare pointer before machine is destroyed on return.
    SetMachine(nullptr);
    return code;
}
