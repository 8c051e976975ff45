// The setup screen, the program's main menu: every game setting and the
// per-player options on one page, each line with a small button that steps
// its value; from here a new game starts, a saved one loads, the
// instructions show, or the program ends.
#pragma once

#include "rules/core/state.h"

#include <cstdint>
#include <string>
#include <string_view>

// The page until the user quits (the caller then ends the program). Starting
// or loading a game runs it there, and a game ends the program itself.
void RunSetupScreen();
// The same with the screen the game runs on.
class GameScreen;
void RunSetupScreen(GameScreen& screen);
// The autosaved game at the start of its human turn, without the setup page
// (--continue); runs it as RunSetupScreen does. Returns false at once, with
// the reason in `message`, when there is no autosave or it is refused.
bool RunAutosavedGame(GameScreen& screen, std::string& message);

enum class SetupChoice { Quit, StartGame };
// The page's loop without the game: returns when the user quits or starts a
// game (after a load, JustLoaded tells which).
SetupChoice RunSetupMenu();
// Empties the button table, clears the screen and draws the whole page.
void DrawSetupScreen();

// The pod entry box: the typed text upper-cased and trimmed, cut to nine
// characters, keeping only pod letters and "+" and "-".
PodString EnterPodSequence(std::string_view title);
// Filters typed text as EnterPodSequence does.
PodString FilterPodSequence(std::string_view typed);

// A text line over a black band as wide as the text.
void DrawLabel(int x, int y, std::string_view text, int colour);
std::string PlayerKindText(int player);
std::string RatioText(const Real48& ratio);
std::string DistributionText(int value);
