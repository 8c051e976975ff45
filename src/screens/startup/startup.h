// The program's start and end: the console banners, the checks that the
// installation is usable, the title sequence, the game's graphics mode, the
// images and a first game; the instructions viewer; the exit banner.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ProgramOptions {
    // The seed the game is played with (the vargolex program always gives
    // one); without it the generators are seeded from the clock.
    std::optional<std::uint64_t> Seed;
    // Installs the machine (SetMachine) when start-up first needs graphics;
    // false with the reason when it cannot. Empty: one is installed already.
    std::function<bool(std::string& error)> OpenMachine;
    // The setup screen; returns when the user quits it.
    std::function<void()> RunSetupScreen;
    // Straight into a game (--continue): no title sequence.
    bool SkipTitle = false;
    // Called once as the program ends, however it ends (RunProgram's return,
    // ExitProgram, EndProgram), before graphics are left, with the exit
    // code; returns the code to end with (a session's journal ends here).
    std::function<int(int code)> OnEnd;
};

// The whole program: "Loading...", StartUp, the setup screen, the exit
// banner. Returns the exit code: 0, or that of a failed start-up (1 no
// graphics or no memory, 2 a missing or damaged file).
int RunProgram(const ProgramOptions& options);

// The start-up sequence up to a complete game state in the 640x480 mode.
// Returns 0, or the exit code of the failure with its lines on the console
// (the graphics mode is closed again first).
int StartUp(const ProgramOptions& options);

// Tests, in order, that "VARGOLEX.SCN", "VARGOLEX.DOC", "VARGOLEX.BMG", the
// viewer, "VARGOLEX.PAL" and "LOGO.DAT" can be found. If any is missing,
// writes "Error finding file " + the last missing name in double quotes +
// "." and a line naming the folders searched, and returns false.
bool CheckRequiredFiles();

// Enters the 640x480 mode; on failure writes "Graphics Error: " + the reason
// and "You must have a VGA to run this program" and returns false.
bool InitGameGraphics();

// Leaves graphics, runs the viewer on "VARGOLEX.DOC" and waits for it, then
// enters the 640x480 mode again (the caller redraws its screen). Ends the
// program with exit code 1 when the mode cannot be had again.
void ShowInstructions();

// The instructions viewer: "vargolex-read" beside the game's executable,
// unless another path was set (tests).
constexpr const char* ViewerProgramName = "vargolex-read";
std::filesystem::path ViewerProgramPath();
void SetViewerProgramPath(const std::filesystem::path& path);
// Options the viewer is started with before the file: the game's own window
// options (--scale N, --fullscreen), so its window looks like the game's.
void SetViewerOptions(std::vector<std::string> options);

// Text mode, then the product banner and notice lines on the console.
void LeaveProgram();
// LeaveProgram, then the end of the program with exit code 0.
[[noreturn]] void ExitProgram();
// Text mode and the end of the program with the given exit code (the
// caller has written its lines).
[[noreturn]] void EndProgram(int code);
