/*
 * Opens the SDL window, settles how pictures reach it, switches fullscreen and converts between
 * window points and 640x480 mouse positions. Create makes the hidden window first, then tries for
 * an accelerated renderer; from then on a null renderer_ means the window surface is in use.
 * OutputSize reads that state, Destination lays the picture out within the output size, and both
 * point conversions build on Destination. The layout is worked out afresh on each call, so a
 * resize needs no notice here. Show needs a window that Create has opened.
 */
#include "platform/sdl/sdl_window.h"

#include "platform/screenshot.h"
#include "platform/sdl/x11_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

void PortNote(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
}

namespace {

// Looks for known software rasterizer names anywhere in the text, case included, so a longer
// description such as "opengl on llvmpipe (...)" matches too.
bool IsSoftwareGl(const std::string& name) {
    for (const char* soft :
         {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader", "lavapipe"}) {
        if (name.find(soft) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Whether this computer has a device an accelerated renderer could use:
// without one, OpenGL would be a software one, not worth loading to find out.
bool GraphicsDeviceFound() {
#ifdef __linux__
    // Set to anything but an empty string or "0", this variable makes Mesa render in software, so
    // a device found below would not help.
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
        forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) {
        return false;
    }
    std::error_code ec;
    // With ec passed, a missing /dev/dri gives an empty range instead of an exception, and the
    // check below still runs.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) {
            return true;
        }
    }
    return std::filesystem::exists("/dev/nvidia0", ec);
#else
    return true;
#endif
}

} // namespace

bool SdlWindow::Create(const SdlOptions& options, std::string& error) {
    int scale = options.Scale;
    SDL_Rect usable{0, 0, 1280, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        usable = SDL_Rect{0, 0, 1280, 960};
    }
    // Only scales above 1 are checked here; 1 is kept even on a smaller desktop, and zero or less
    // goes on to DefaultScale.
    if (scale > 1 && (640 * scale > usable.w || 480 * scale > usable.h)) {
        // A window larger than the screen would be cut off: the largest that fits.
        const int fits = std::max(1, std::min(usable.w / 640, usable.h / 480));
        PortNote("vargolex: --scale " + std::to_string(scale) + " does not fit the screen (" +
                 std::to_string(usable.w) + "x" + std::to_string(usable.h) + "); using " +
                 std::to_string(fits));
        scale = fits;
    }
    if (scale <= 0) {
        scale = DefaultScale(usable.w, usable.h);
    }
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow("Vargolex III", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               640 * scale, 480 * scale, flags);
    if (window_ == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    // Smaller, the picture's pixels could no longer all be shown.
    SDL_SetWindowMinimumSize(window_, 640, 480);
    SetIcon(options);
    if (options.Fullscreen) {
        ToggleFullscreen();
    }
    std::string how;
    if (!ChooseAccelerated(options.Renderer, how)) {
        // The window surface: our own scaling, and only what changed is
        // sent. Where it is not 32 bits a pixel, SDL's software renderer.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        // A failed ChooseAccelerated leaves renderer_ null, so the window is free to hand out its
        // surface here.
        if (surface == nullptr || surface->format->BytesPerPixel != 4) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            how = "SDL's software renderer";
        }
    }
    // The renderer is tested first because SDL does not let a window's surface and a renderer be
    // used together; the surface is asked for only when there is no renderer.
    if (renderer_ == nullptr && SDL_GetWindowSurface(window_) == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    if (options.Verbose) {
        PortNote("vargolex: drawing the window through " + how);
    }
    SDL_DisplayMode display{};
    if (SDL_GetWindowDisplayMode(window_, &display) == 0 && display.refresh_rate > 0) {
        // Whole microseconds, rounded down: 60 Hz gives 16666. When the rate is unknown or 0, the
        // member's default stays, which also avoids dividing by zero.
        refreshMicros_ = 1'000'000 / display.refresh_rate;
    }
    return true;
}

void SkipUnreachableWayland() {
    auto absolute = [](const char* value) { return value != nullptr && value[0] == '/'; };
    // A relative WAYLAND_DISPLAY is a socket name inside XDG_RUNTIME_DIR, so either path being
    // absolute means a display may be reachable. WAYLAND_SOCKET passes an already open connection
    // and needs neither.
    if (std::getenv("SDL_VIDEODRIVER") != nullptr || std::getenv("WAYLAND_SOCKET") != nullptr ||
        absolute(std::getenv("WAYLAND_DISPLAY")) || absolute(std::getenv("XDG_RUNTIME_DIR"))) {
        return;
    }
    // SDL's own order, without Wayland.
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (name == nullptr || std::strcmp(name, "wayland") == 0) {
            continue;
        }
        // The hint takes a comma-separated list that SDL tries in order, so the comma goes before
        // every name but the first.
        drivers += (drivers.empty() ? "" : ",") + std::string(name);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The renderer belongs to the window and so goes first. Nulling both pointers makes a second call
// harmless, as when the destructor follows an explicit Destroy.
void SdlWindow::Destroy() {
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

void SdlWindow::SetIcon(const SdlOptions& options) {
    if (options.IconFile.empty()) {
        return;
    }
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> rgba;
    std::string error;
    if (!ReadPngRgba(options.IconFile, w, h, rgba, error)) {
        PortNote("vargolex: no window icon: " + options.IconFile.string() + ": " + error);
        return;
    }
    // The surface borrows the pixels of rgba, which must outlive it, with rows 4 * w bytes apart.
    // RGBA8888 is a packed format: red sits in the top byte of each 32-bit value, whatever the
    // machine's byte order.
    SDL_Surface* icon =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, 4 * w, SDL_PIXELFORMAT_RGBA8888);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

// The accelerated renderer where it is asked for, or where auto finds one
// that is not software: a software OpenGL (Mesa's llvmpipe) costs far more
// than the window surface and loads a hundred megabytes of code. How the
// window is drawn, in words, goes to how.
bool SdlWindow::ChooseAccelerated(RendererChoice choice, std::string& how) {
    const std::string surface = "the window surface";
    if (choice == RendererChoice::Software) {
        how = surface + " (as asked)";
        return false;
    }
    if (choice == RendererChoice::Auto && !GraphicsDeviceFound()) {
        how = surface + " (no graphics device for an accelerated renderer)";
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) {
        how = surface + " (no accelerated renderer: " + SDL_GetError() + ")";
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    std::string name = info.name != nullptr ? info.name : "?";
    // The prefix covers SDL's "opengl" and its OpenGL ES renderers. SDL's name alone doesn't tell
    // hardware from software, so the driver's own description is appended for IsSoftwareGl to
    // search.
    if (std::strncmp(name.c_str(), "opengl", 6) == 0) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int GlRenderer = 0x1F01;
        const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* gl = getString != nullptr ? getString(GlRenderer) : nullptr;
        if (gl != nullptr) {
            name += " on " + std::string(reinterpret_cast<const char*>(gl));
        }
    }
    const bool software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || IsSoftwareGl(name);
    // Only Auto turns a software one down; an explicit request for acceleration keeps it. The
    // renderer must be destroyed before Create asks for the window surface.
    if (software && choice == RendererChoice::Auto) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        how = surface + " (the accelerated renderer is " + name + ", a software one)";
        return false;
    }
    how = "the accelerated renderer " + name;
    return true;
}

void SdlWindow::Show() {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_DISABLE);
}

void SdlWindow::Hide() {
    if (window_ != nullptr) {
        SDL_HideWindow(window_);
        SDL_StopTextInput();
    }
}

void SdlWindow::ToggleFullscreen() {
    // coverMode_ is tested first because covering sets no SDL fullscreen flag: IsFullscreen stays
    // false, and only this member tells that the next toggle must restore the window.
    if (coverMode_ || (!IsFullscreen() && NoWindowManager(window_))) {
        ToggleCover();
    } else {
        SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

bool SdlWindow::IsFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Fullscreen where no window manager runs: the window itself is moved and
// sized to cover its display (nothing else would make it so), and put back
// where it was.
void SdlWindow::ToggleCover() {
    if (coverMode_) {
        SDL_SetWindowSize(window_, coverSaved_.w, coverSaved_.h);
        SDL_SetWindowPosition(window_, coverSaved_.x, coverSaved_.y);
        coverMode_ = false;
        return;
    }
    SDL_Rect bounds{};
    // The display index is negative on failure, and max turns that into the first display. If the
    // bounds can't be read, nothing has been moved and coverMode_ stays false.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
        return;
    }
    // The place is saved before the window moves, since the restoring branch above has no other
    // record of it.
    SDL_GetWindowPosition(window_, &coverSaved_.x, &coverSaved_.y);
    SDL_GetWindowSize(window_, &coverSaved_.w, &coverSaved_.h);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    coverMode_ = true;
}

void SdlWindow::OutputSize(int& w, int& h) const {
    // Both stay 0 when there is no window, which the conversions below take as having no size.
    w = h = 0;
    if (renderer_ != nullptr) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else if (window_ != nullptr) {
        SDL_GetWindowSizeInPixels(window_, &w, &h);
    }
}

SDL_Rect SdlWindow::Destination(VideoMode shown) const {
    int outW = 0, outH = 0;
    OutputSize(outW, outH);
    const bool vga = shown == VideoMode::Vga320x200;
    // 320x200 is laid out on a 320x240 base, which stretches its rows to give 4:3.
    const int baseW = vga ? 320 : 640;
    const int baseH = vga ? 240 : 480;
    int w = 0, h = 0;
    // Integer division gives the whole multiple: an output of 1920x1080 in a 640x480 mode gives
    // min(3, 2) = 2, so 1280x960 placed at (320, 60).
    const int scale = std::min(outW / baseW, outH / baseH);
    if (scale >= 1) {
        w = baseW * scale;
        h = baseH * scale;
    } else {
        // A window smaller than the picture: fit it, keeping the shape.
        if (outW * baseH <= outH * baseW) {
            w = outW;
            h = outW * baseH / baseW;
        } else {
            h = outH;
            w = outH * baseW / baseH;
        }
    }
    return SDL_Rect{(outW - w) / 2, (outH - h) / 2, w, h};
}

bool SdlWindow::WindowToScreen(int windowX, int windowY, VideoMode shown, int& x, int& y) const {
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    OutputSize(outputW, outputH);
    const SDL_Rect dst = Destination(shown);
    if (windowW <= 0 || windowH <= 0 || dst.w <= 0 || dst.h <= 0) {
        return false;
    }
    // Window coordinates may be coarser than output pixels on a high-DPI display, so the point is
    // scaled to output pixels before the picture's offset is taken off.
    const double px = static_cast<double>(windowX) * outputW / windowW;
    const double py = static_cast<double>(windowY) * outputH / windowH;
    // Floor keeps points just left of the picture negative: one pixel outside at double size is
    // -0.5 and becomes -1, where a plain cast would give 0, inside the picture. Results are not
    // clamped, so the borders map outside 0..639 and 0..479.
    x = static_cast<int>(std::floor((px - dst.x) * 640.0 / dst.w));
    y = static_cast<int>(std::floor((py - dst.y) * 480.0 / dst.h));
    return true;
}

bool SdlWindow::ScreenToWindow(int x, int y, VideoMode shown, int& windowX, int& windowY) const {
    const SDL_Rect dst = Destination(shown);
    int windowW = 0, windowH = 0, outputW = 0, outputH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    OutputSize(outputW, outputH);
    if (outputW <= 0 || outputH <= 0 || dst.w <= 0 || dst.h <= 0) {
        return false;
    }
    // The half aims at the middle of the position, so that rounding down doesn't slip to its
    // neighbour. With the picture at 320 and 1280 wide, x = 0 gives 321, which WindowToScreen
    // turns back into 0 when window and output sizes match.
    const double px = dst.x + (x + 0.5) * dst.w / 640.0;
    const double py = dst.y + (y + 0.5) * dst.h / 480.0;
    windowX = static_cast<int>(px * windowW / outputW);
    windowY = static_cast<int>(py * windowH / outputH);
    return true;
}
