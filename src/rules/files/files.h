// The game's whole access to files: a presence test, whole-file reads and
// safe replacement, and where the data files and the saved games live.
// Names are matched without regard to case, as the game always expected.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The file can be opened for reading (and is closed again at once).
bool FileExists(const std::filesystem::path& name);

// The name as it stands on disk: the last part of the path is matched without
// regard to case within its folder. The name unchanged when nothing matches.
std::filesystem::path ResolveName(const std::filesystem::path& name);

// Reads a whole regular file of at most `limit` bytes (the largest its layout
// allows); nullopt when it cannot be opened or read, is no regular file (a
// FIFO, a device) or is larger. `problem`, when given, then says why.
std::optional<std::vector<std::uint8_t>>
ReadWholeFile(const std::filesystem::path& name, std::size_t limit, std::string* problem = nullptr);
// Reads the first `count` bytes of a regular file, or all of a shorter one:
// for a layout whose own header says how much of the file it reads.
std::optional<std::vector<std::uint8_t>>
ReadFileStart(const std::filesystem::path& name, std::size_t count, std::string* problem = nullptr);
// Writes a whole file so that a crash never leaves half of it: a temporary file
// beside it is written, synced and renamed over the old one. On failure the old
// file is untouched and error says why. Temporary files of this name that an
// earlier, killed write left behind are removed first.
bool ReplaceFile(const std::filesystem::path& name, std::span<const std::uint8_t> bytes,
                 std::string& error);

// Data files are looked up in: --data DIR, the current folder, the folder of
// the executable, the install's data folder.
void SetDataDirectoryOption(const std::filesystem::path& dir);
// Why a folder given for --data cannot serve ("there is no such folder", "it
// is a file, not a folder"); empty when it can.
std::string DataDirectoryProblem(const std::filesystem::path& dir);
void SetExecutablePath(const std::filesystem::path& exe);
std::vector<std::filesystem::path> DataDirectories();
// The first match of the name in the data folders, or nullopt.
std::optional<std::filesystem::path> FindDataFile(std::string_view name);

// Saved games live in --savedir DIR, else $XDG_DATA_HOME/vargolex, else
// ~/.local/share/vargolex. The folder is created on first use. An empty path
// takes the option back.
void SetSaveDirectoryOption(const std::filesystem::path& dir);
std::filesystem::path SaveDirectory();
// F12's screenshots go to $XDG_PICTURES_DIR/vargolex, where the desktop keeps
// pictures, else to screenshots/ in the save folder. ScreenshotFolderFor is the
// choice itself, picturesDir being the variable's value (nullptr: unset).
std::filesystem::path ScreenshotFolderFor(const char* picturesDir,
                                          const std::filesystem::path& saveFolder);
std::filesystem::path ScreenshotFolder();
// The file of slot 1..9: VARGOLEX.SV1 .. VARGOLEX.SV9 in the save folder.
std::filesystem::path SaveSlotPath(int slot);
// The autosave beside the slots, VARGOLEX.AUT: a name the game never gave a
// slot, so an autosave never replaces a game the player saved.
std::filesystem::path AutosavePath();
