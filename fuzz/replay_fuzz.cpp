// Journals of sessions, changed anywhere: the whole game is replayed from
// each one the reader takes (start-up, title, setup page, turns) on the
// replay machine, which must stop with a clean divergence or at the end,
// never crash or hang. The corpus starts from the golden hot-seat journal.
#include "platform/journal.h"
#include "platform/replay.h"
#include "rules/core/console.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
#include "rules/files/savegame.h"
#include "screens/setup/setupscreen.h"
#include "screens/startup/startup.h"
#include "screens/toolkit/screenstate.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// The program's end, however it comes, unwinds back to the fuzzer.
struct SessionEnded {};

// Longer pauses than this between two entries are no player's: the game
// would only spin through them.
constexpr std::uint64_t LongestGap = 100'000;

const std::filesystem::path& SaveFolder() {
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "replay-fuzz-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(name);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    JournalRecord journal;
    std::string error;
    if (!ParseJournal({reinterpret_cast<const char*>(data), size}, journal, error)) {
        return 0;
    }
    std::uint64_t previous = 0;
    for (const JournalEntryRecord& e : journal.Entries) {
        if (e.Poll - previous > LongestGap) {
            return 0;
        }
        previous = e.Poll;
    }
    SetConsoleSink([](std::string_view) {});
    SetDataDirectoryOption(VARGOLEX_BUILD_DATA);
    std::error_code ec;
    std::filesystem::remove_all(SaveFolder(), ec);
    std::filesystem::create_directories(SaveFolder(), ec);
    SetSaveDirectoryOption(SaveFolder());
    Game = GameState{};
    ResetScreenState();

    const std::uint64_t seed = journal.Header.Seed;
    ReplayMachine replay(std::move(journal));
    replay.SetOnTerminate([] { ExitProgram(); });
    replay.SetStateHash([] { return HashBytes(EncodeGame(Game)); });
    ProgramOptions program;
    program.Seed = seed;
    program.OpenMachine = [&replay](std::string&) {
        SetMachine(&replay);
        return true;
    };
    program.RunSetupScreen = [] { RunSetupScreen(); };
    program.OnEnd = [&replay](int code) -> int {
        replay.Finish(code);
        throw SessionEnded{};
    };
    try {
        RunProgram(program);
    } catch (const ReplayDivergence& divergence) {
        if (std::string_view(divergence.what()).find(": expected ") == std::string_view::npos) {
            std::abort(); // every divergence names what was expected and what came
        }
    } catch (const ReplayStopped&) {
    } catch (const SessionEnded&) {
    }
    SetMachine(nullptr);
    return 0;
}
