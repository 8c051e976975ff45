// The SDL backend's options: what the window, the sound and the exit path
// are made with, and the rows of a program's option table that set them.
#pragma once

#include "commandline/commandline.h"

#include <filesystem>
#include <functional>

// How the window is drawn: auto measures what the accelerated renderer is
// and takes the window surface where it is a software one.
enum class RendererChoice { Auto, Software, Accelerated };

struct SdlOptions {
    int Scale = 0;        // window size as a multiple of 640x480; 0: fit the desktop
    bool NoSound = false; // no audio device at all
    bool Fullscreen = false;
    RendererChoice Renderer = RendererChoice::Auto;
    bool Verbose = false; // says how the window is drawn, on standard error
    // Where F12 writes its numbered screenshots (empty: the current folder).
    std::filesystem::path ScreenshotFolder;
    // The window's icon, a PNG file (empty or unreadable: SDL's own).
    std::filesystem::path IconFile;
    // Run on SIGTERM or SIGINT, from the next event pump, and when the window
    // is closed where that is not the game's Esc (Machine::SetCloseAsEscape):
    // the program's own exit path. When it returns, or none is set, the
    // program ends at once.
    std::function<void()> OnTerminate;
};

// The window's scale when none is asked for: the largest whole multiple of
// 640x480 that fits the desktop's usable area (the screen less the panels
// the desktop reports), with room above for the window's title bar.
constexpr int TitleBarAllowance = 32;
int DefaultScale(int usableWidth, int usableHeight);

// The backend's options, as rows of a program's option table that fill
// options: the window's (--scale N, --fullscreen) and the sound's (--nosound).
void AddSdlWindowOptions(OptionTable& table, SdlOptions& options);
void AddSdlSoundOptions(OptionTable& table, SdlOptions& options);
