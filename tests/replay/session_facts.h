// What the golden hot-seat session must show in its saved games: slot 1,
// saved at the start of the second human's second turn; slot 2, saved after
// that turn's services and jump; and the game at the end. The recorder checks
// them on the games it just made, the replay test on the games made again.
#pragma once

#include "rules/core/state.h"

#include <filesystem>
#include <memory>
#include <string>

// The saved game's records; nullptr (with why in error) when it cannot be read.
std::unique_ptr<GameState> ReadSavedGame(const std::filesystem::path& file, std::string& error);

// The slot of the player's live ship that carries the letter among its pods
// (a starbase never), or 0.
int ShipWithPod(const PlayerRecord& player, char letter);

// The other human of a game of two humans and a computer, and the computer.
int OtherHuman(const GameState& game, int human);
int ComputerPlayer(const GameState& game);

// Empty when every fact holds; else each that does not, a line each.
std::string CheckHotSeatSession(const GameState& before, const GameState& after,
                                const GameState& end);
