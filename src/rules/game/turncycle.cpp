/*
 * Plays the game one player turn at a time. PlayGame refills supply and moves CurrentPlayer on,
 * hands the turn to the computer or to the screen, then runs upkeep, movement and ordnance in that
 * order before testing for victory. The stages share the global Game, and its JustLoaded flag
 * steers them: a game loaded during a turn skips the resolution and keeps its own current player
 * at the next AdvancePlayer. The installed screen is a per-thread pointer that is not owned here.
 */
#include "rules/game/turncycle.h"

#include "rules/computer/computer.h"
#include "rules/core/state.h"
#include "rules/game/victory.h"
#include "rules/resolution/battleview.h"
#include "rules/resolution/movement.h"
#include "rules/resolution/ordnance.h"

namespace {

TurnCycleScreen SilentScreen;
thread_local TurnCycleScreen* InstalledScreen = nullptr;

constexpr int RefillStar = 50;
constexpr std::int32_t RefillSupplyTons = 100000;

} // namespace

TurnCycleScreen& CurrentTurnCycleScreen() {
    return InstalledScreen != nullptr ? *InstalledScreen : SilentScreen;
}

void SetTurnCycleScreen(TurnCycleScreen* screen) {
    InstalledScreen = screen;
}

// Nested scopes must end in reverse order and on the thread that opened them, as previous_ is put
// back into a thread-local pointer.
ScopedTurnCycleScreen::ScopedTurnCycleScreen(TurnCycleScreen* screen) : previous_(InstalledScreen) {
    InstalledScreen = screen;
}

ScopedTurnCycleScreen::~ScopedTurnCycleScreen() {
    InstalledScreen = previous_;
}

bool NoHumanLeft() {
    int humans = 0;
    for (int p = 1; p <= Game.PlayersInGame; ++p) {
        const PlayerRecord& player = Game.Players[p];
        if (player.IsComputer) {
            continue;
        }
        for (const ShipRecord& ship : player.Ships) {
            if (ship.InUse) {
                ++humans;
                break;
            }
        }
    }
    return humans == 0;
}

void RefillSupply() {
    for (const StarRecord& star : Game.Stars) {
        if (star.Supply > 0) {
            return;
        }
    }
    StarRecord& star = Game.Stars[RefillStar];
    star.StarX = 0;
    star.StarY = 0;
    star.Supply = RefillSupplyTons;
}

void AdvancePlayer() {
    if (Game.JustLoaded) {
        Game.JustLoaded = false;
        return;
    }
    ++Game.CurrentPlayer;
    // With four players, player 4 is followed by player 1 and a new turn number; the sum is made
    // in 64 bits so that it cannot overflow before Saturated32 narrows it.
    if (Game.CurrentPlayer > Game.Settings.NumPlayers) {
        Game.CurrentPlayer = 1;
        Game.TurnNumber = Saturated32(std::int64_t{Game.TurnNumber} + 1);
    }
}

GameOutcome PlayGame(const PlayOptions& options) {
    TurnCycleScreen& screen = CurrentTurnCycleScreen();
    GameOutcome outcome;
    screen.BeginGame(NoHumanLeft());

    while (options.TurnLimit < 0 || outcome.PlayerTurns < options.TurnLimit) {
        RefillSupply();
        AdvancePlayer();
        if (NoHumanLeft()) {
            screen.ShowTurnStatus();
        }

        bool computer = options.AllComputer || Game.Players[Game.CurrentPlayer].IsComputer;
        if (computer) {
            RunComputerTurn();
        } else {
            screen.PlayHumanTurn();
        }

        bool combatHappened = false;
        // AdvancePlayer left the flag false, so a true value here means a game was loaded during
        // this turn, and the old turn's moves must not be resolved in it.
        if (!Game.JustLoaded) {
            ShipUpkeep();
            MoveAllShips(combatHappened);
            ResolveOrdnance(combatHappened);
            // Asked afresh: a player switched to computer during its own turn
            // finished that turn as a human but is not waited for.
            bool human = !options.AllComputer && !Game.Players[Game.CurrentPlayer].IsComputer;
            if (!NoHumanLeft() && combatHappened && human) {
                screen.WaitCombatComplete();
            }
        }
        ++outcome.PlayerTurns;

        bool over = CheckVictory(outcome.Winner, outcome.WinText, outcome.WinColour);
        // Runs before the loop is left, so the hook sees the last turn too.
        if (options.AfterTurn) {
            options.AfterTurn();
        }
        if (over) {
            outcome.Over = true;
            break;
        }
    }
    return outcome;
}

void RunGame() {
    GameOutcome outcome = PlayGame();
    TurnCycleScreen& screen = CurrentTurnCycleScreen();
    screen.ShowWinner(outcome.WinText, outcome.WinColour);
    screen.QuitProgram();
}
