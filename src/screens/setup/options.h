// The game keys of the running game: Esc asks whether to quit, F1 opens the
// options menu (save, load, players, quit), F2 switches the sound and F3 the
// fast mode. Every input wait of the running game and the movement step's
// key poll hand these keys here.
#pragma once

#include "screens/toolkit/input.h"

#include <cstdint>
#include <filesystem>
#include <string>

// Acts on a scan code (or 0 for Esc) in a small panel at the top left that
// covers (0, 0)-(150, 60) and is put back afterwards; other codes do nothing.
// Quitting goes through the turn screen's ExitProgram. A load sets
// JustLoaded; a save or load that fails says so in the panel and changes
// nothing.
void GameKey(std::uint8_t code);
// Makes GameKey the handler of the game keys (see SetGameKeyHandler).
void InstallGameKeys();

// The load prompts take this key for the autosave, beside slots 1 to 9.
constexpr std::uint8_t AutosaveKey = 'A';
// When there is an autosave, says in a note (the port's, over the picture)
// that the key loads it and whose turn it holds; false when there is none
// and the key is no choice.
bool OfferAutosave();

// Why a slot the loader found no file in cannot be loaded when something
// stands under its name after all: a folder, a link to nothing, a file that
// does not open. Empty when the slot is simply free.
std::string SlotProblem(const std::filesystem::path& file);
