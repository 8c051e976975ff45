// The window: its size at the start, how it is drawn (the window surface or
// a renderer), fullscreen (with or without a window manager), and where the
// picture sits in it.
#pragma once

#include "platform/machine.h"
#include "platform/sdl/sdl_options.h"

#include <SDL.h>

#include <cstdint>
#include <string>

// The backend's own notes (no sound, a screenshot written) go to standard
// error, like every other port message.
void PortNote(const std::string& text);

// Before SDL starts: where no Wayland display can be reached (no runtime
// folder to find its socket in), SDL is kept from trying one, so that
// libwayland's own complaint never comes before our message. A driver the
// user chose (SDL_VIDEODRIVER) is left alone.
void SkipUnreachableWayland();

class SdlWindow {
  public:
    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow() { Destroy(); }

    // Opens the window hidden, at the options' scale (or the largest that
    // fits the desktop), fullscreen if asked, with the renderer the options
    // choose (none: the window surface).
    bool Create(const SdlOptions& options, std::string& error);
    void Destroy();
    bool IsOpen() const { return window_ != nullptr; }
    SDL_Window* Handle() const { return window_; }
    // Null when the picture goes through the window surface.
    SDL_Renderer* Renderer() const { return renderer_; }
    // The display's frame time.
    std::int64_t RefreshMicros() const { return refreshMicros_; }

    // Shows it, in front, taking text input, without the host's pointer
    // (the game draws its own).
    void Show();
    void Hide();

    // F11: desktop fullscreen, or on an X server without a window manager
    // the window made to cover its display.
    void ToggleFullscreen();

    // The drawable size in pixels (the renderer's output, else the window's).
    void OutputSize(int& w, int& h) const;
    // Where the picture of the mode goes in the output: the largest whole
    // multiple that fits, centred with black borders; 320x200 shown at 4:3.
    SDL_Rect Destination(VideoMode shown) const;
    // A window point as a point of the mouse driver's 640x480 (false when
    // the window has no size yet).
    bool WindowToScreen(int windowX, int windowY, VideoMode shown, int& x, int& y) const;
    // The window point at the middle of a mouse driver's position.
    bool ScreenToWindow(int x, int y, VideoMode shown, int& windowX, int& windowY) const;

  private:
    bool IsFullscreen() const;
    void ToggleCover();
    void SetIcon(const SdlOptions& options);
    bool ChooseAccelerated(RendererChoice choice, std::string& how);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::int64_t refreshMicros_ = 16'667;
    bool coverMode_ = false; // fullscreen by covering the display (no window manager)
    SDL_Rect coverSaved_{};  // the window's place before it
};
