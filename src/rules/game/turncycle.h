// The turn cycle: one pass per player turn, each followed by the resolution
// of that player's moves, until the victory test ends the game. Everything it
// shows or waits for goes through a TurnCycleScreen, so a game of computers alone
// runs without any screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the turn cycle shows and asks of the user. The defaults do nothing: a
// game with no screen installed shows nothing, and a human there gives no
// orders.
class TurnCycleScreen {
  public:
    virtual ~TurnCycleScreen() = default;

    // Before the first turn: clear the screen, reset the mouse, draw the
    // command panel when no human will (noHumanLeft), empty the keyboard,
    // start the star streaks.
    virtual void BeginGame(bool noHumanLeft) { (void)noHumanLeft; }
    // Hide the mouse and draw the status box of a computers-only turn.
    virtual void ShowTurnStatus() {}
    // The whole turn of the human CurrentPlayer.
    virtual void PlayHumanTurn() {}
    // "Combat Complete: Click to continue." and the wait for a click or key.
    virtual void WaitCombatComplete() {}
    // Hide the mouse and show the game-over screen until a key is pressed.
    virtual void ShowWinner(const std::string& winText, std::int16_t winColour) {
        (void)winText;
        (void)winColour;
    }
    // Leave graphics, print the banner and end the program. Returning (as the
    // silent screen does) hands control back to the caller of RunGame.
    virtual void QuitProgram() {}
};

// The screen of this thread's game; a silent one when none is installed.
TurnCycleScreen& CurrentTurnCycleScreen();
// Installs a screen for this thread (nullptr: back to silence). The screen
// must outlive its use.
void SetTurnCycleScreen(TurnCycleScreen* screen);

// Installs a screen for the life of the object and puts the previous one back.
class ScopedTurnCycleScreen {
  public:
    explicit ScopedTurnCycleScreen(TurnCycleScreen* screen);
    ~ScopedTurnCycleScreen();
    ScopedTurnCycleScreen(const ScopedTurnCycleScreen&) = delete;
    ScopedTurnCycleScreen& operator=(const ScopedTurnCycleScreen&) = delete;

  private:
    TurnCycleScreen* previous_;
};

// True when no human-controlled player still holds a ship or starbase.
bool NoHumanLeft();

// The supply refill: when no star holds supply, star 50 is moved to the
// centre with 100000 tons.
void RefillSupply();

// Moves the turn to the next player (or keeps a just-loaded one).
void AdvancePlayer();

struct PlayOptions {
    // Stop after this many player turns; negative: no limit.
    std::int64_t TurnLimit = -1;
    // Every player is played by the computer, whatever IsComputer says (the
    // records are not changed).
    bool AllComputer = false;
    // Called after every player turn, once the victory test has run.
    std::function<void()> AfterTurn;
};

struct GameOutcome {
    bool Over = false; // the victory test ended the game
    std::int16_t Winner = 0;
    std::string WinText; // empty when nobody holds a starbase any more
    std::int16_t WinColour = 0;
    std::int64_t PlayerTurns = 0;
};

// The turn cycle up to the end of the game (or the turn limit).
GameOutcome PlayGame(const PlayOptions& options = {});

// The game as the program plays it: the turn cycle, the game-over screen and
// the program's exit. Returns only when the screen's exit returns.
void RunGame();
