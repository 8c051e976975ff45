// The backend's rows of a program's option table.
#include "platform/sdl/sdl_options.h"

#include <algorithm>
#include <string>
#include <string_view>

// Width and height each give a whole multiple and the smaller one wins: a usable area of 1920x1053
// gives 3 across and (1053 - 32) / 480 = 2 down, so the scale is 2. An area too small for 640x480
// would give 0, which is raised to 1.
int DefaultScale(int usableWidth, int usableHeight) {
    return std::max(1, std::min(usableWidth / 640, (usableHeight - TitleBarAllowance) / 480));
}

void AddSdlWindowOptions(OptionTable& table, SdlOptions& options) {
    table.Number("--scale", "N",
                 "window size as a multiple of 640x480 (default: the largest that\n"
                 "fits the desktop less its panels, with 32 pixels for the title bar)",
                 1, 16, options.Scale);
    table.Switch("--fullscreen", "start in desktop fullscreen (Alt+Enter or F11 switch it)",
                 options.Fullscreen);
    // The lambda holds a reference to options, so options must still be alive when the table
    // handles the command line.
    table.Custom("--renderer", "KIND",
                 "how the window is drawn: auto (the default), software (our own\n"
                 "scaling into the window) or accelerated (the graphics card)",
                 [&options](std::string_view value, std::string& error) {
                     if (value == "auto") {
                         options.Renderer = RendererChoice::Auto;
                     } else if (value == "software") {
                         options.Renderer = RendererChoice::Software;
                     } else if (value == "accelerated") {
                         options.Renderer = RendererChoice::Accelerated;
                     } else {
                         // An unknown word leaves Renderer as it was and gives the reason in error
                         // along with the false return.
                         error = "--renderer takes auto, software or accelerated, not \"" +
                                 std::string(value) + "\"";
                         return false;
                     }
                     return true;
                 });
    table.Switch("--verbose", "say how the window is drawn, and let ALSA's own messages through",
                 options.Verbose);
}

void AddSdlSoundOptions(OptionTable& table, SdlOptions& options) {
    table.Switch("--nosound", "no speaker sound", options.NoSound);
}
