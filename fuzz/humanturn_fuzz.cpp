// A saved game the loader takes must also be drawn: a human turn of it on the
// headless machine, its panel for slot after slot, the galaxy and the zoomed
// maps at several centres, with clicks on them, stops on nothing under the
// sanitizers. The simulator and the play target never draw, so only this one
// meets the screens' arithmetic on what a file may hold.
// The input is a saved game or changes to a fresh one (savedgame_input.h).
#include "savedgame_input.h"

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/mouse.h"
#include "rules/core/random.h"
#include "rules/core/state.h"
#include "rules/files/files.h"
#include "rules/game/turncycle.h"
#include "screens/assets/assets.h"
#include "screens/toolkit/screenstate.h"
#include "screens/turnscreen/humanturn.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Where the program would end, the turn ends.
struct TurnLeft : std::runtime_error {
    TurnLeft() : std::runtime_error("the program was ended") {}
};

class ThrowingScreen : public TurnCycleScreen {
  public:
    void QuitProgram() override { throw TurnLeft(); }
};

bool LoadImagesOnce() {
    static const bool loaded = [] {
        SetDataDirectoryOption(VARGOLEX_BUILD_DATA);
        bool missing = false;
        bool outOfMemory = false;
        std::string error;
        if (!LoadImages(missing, outOfMemory, error)) {
            std::abort(); // the build's own images: a broken build, not an input
        }
        return true;
    }();
    return loaded;
}

// The galaxy map's pixel of a map coordinate.
constexpr int GalaxyPixel(int v) {
    return 3 * (v + 59) + 6;
}

struct MapPoint {
    int X, Y;
};
constexpr MapPoint Points[] = {{0, 0}, {-59, -59}, {59, 59}, {-59, 59}, {30, -12}, {7, 45}};

// Slot after slot: the panel, a look at a map point, a zoom there with its
// grid, an order and a look on the zoomed map, and back to the galaxy.
void ScriptTurn(HeadlessMachine& machine) {
    for (int round = 0; round < 6; ++round) {
        const MapPoint p = Points[round % std::size(Points)];
        const MapPoint q = Points[(round + 1) % std::size(Points)];
        machine.Key(']');
        machine.Click(GalaxyPixel(p.X), GalaxyPixel(p.Y), MouseRightButton);
        machine.Key('Z').Click(GalaxyPixel(p.X), GalaxyPixel(p.Y));
        machine.Key('#');
        machine.Click(GalaxyPixel(q.X), GalaxyPixel(q.Y));
        machine.Click(GalaxyPixel(q.Y), GalaxyPixel(q.X), MouseRightButton);
        machine.Key('&');
        machine.Key('Z').Key('#');
    }
    machine.Key('D');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LoadImagesOnce();
    const FuzzedGame input = SavedGameFromInput({data, size});
    if (!LoadFuzzedGame(input)) {
        return 0;
    }
    const std::uint64_t seed = input.Seed;
    if (Game.CurrentPlayer < 1 || Game.CurrentPlayer > MaxPlayers) {
        return 0;
    }
    PlayerRecord& player = Game.Players[Game.CurrentPlayer];
    player.IsComputer = false;
    // The first turn's name prompt reads text, not the map.
    if (player.CorpName.Length == 0) {
        player.CorpName = NameString("Fuzz");
    }
    SeedRandom(seed);

    HeadlessMachine machine;
    SetMachine(&machine);
    ThrowingScreen screen;
    SetTurnCycleScreen(&screen);
    if (SetGraphMode(VideoMode::Ega640x480)) {
        ResetScreenState();
        ResetMouse();
        MouseRangeY(479, 0);
        ScriptTurn(machine);
        try {
            RunHumanTurn();
        } catch (const ScriptExhausted&) {
            // The script ran out inside a wait: as far as this input goes.
        } catch (const TurnLeft&) {
        }
    }
    ResetScreenState();
    SetTurnCycleScreen(nullptr);
    SetMachine(nullptr);
    return 0;
}
