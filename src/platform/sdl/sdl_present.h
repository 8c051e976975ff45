// Presenting the machine's screen in the window: only what changed since the
// last present is converted, drawn over with the mouse cursor and the port's
// note, scaled and sent (the window surface), or sent as a texture for the
// renderer to scale.
#pragma once

#include "platform/machine.h"
#include "platform/present.h"
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class SdlPresenter {
  public:
    explicit SdlPresenter(SdlWindow& window) : window_(window) {}
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;
    ~SdlPresenter() { Destroy(); }

    // Ready for a graphics mode: its texture (with a renderer) and its
    // converted picture.
    bool SetMode(VideoMode mode, std::string& error);
    void Destroy();
    // The graphics mode last set, which the window shows.
    VideoMode ShownMode() const { return mode_; }

    // The next present draws everything again (a new size, a new mode, the
    // window shown again).
    void Relayout();
    // A note came (Machine::ShowNote).
    void NoteCame() { noteNews_ = true; }
    // A note came, or the one shown has run out; or an overlay changed
    // (the curtain, the info box, the bell lit or gone out).
    bool NoteNews(Machine& machine) const {
        return noteNews_ || (noteShown_.W > 0 && machine.CurrentNote().empty()) ||
               machine.OverlayGeneration() != overlaysShown_ || (bellShown_ && !machine.BellLit());
    }

    // Shows what changed since the last present: with frameNews the
    // screen's changed tiles, and the cursor's and the note's old and new
    // places; nothing else is touched.
    void Present(Machine& machine, bool frameNews);

  private:
    PixelRect CursorRect(const Machine& machine) const;
    void DrawCursorIn(const Machine& machine, const PixelRect& r, std::uint32_t white,
                      std::uint32_t black);
    PixelRect NoteRect(Machine& machine) const;
    void DrawNoteIn(Machine& machine, const PixelRect& r, std::uint32_t white, std::uint32_t black);
    void PresentToSurface(const Machine& machine, SDL_Surface* surface);
    void PresentToTexture(const Machine& machine);
    void PresentStretched(const SDL_Rect& dst);

    SdlWindow& window_;
    VideoMode mode_ = VideoMode::Ega640x480;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* stretch_ = nullptr;
    int stretchW_ = 0;
    int stretchH_ = 0;
    // What was shown, and the parts of this present.
    FrameChanges changes_;
    std::vector<PixelRect> rects_;
    std::vector<std::uint32_t> rgb_; // the screen converted, cursor included
    std::array<std::uint32_t, 256> mapped_{};
    PixelRect cursorShown_;
    PixelRect noteShown_;
    bool noteNews_ = false;
    std::uint32_t overlaysShown_ = 0;
    bool bellShown_ = false;
    bool relayout_ = true;
    // The window surface path: the surface, where the picture goes in it and
    // how screen pixels map to its pixels.
    SDL_Surface* surface_ = nullptr;
    int surfaceW_ = 0;
    int surfaceH_ = 0;
    SDL_Rect dst_{};
    AxisMap columns_;
    AxisMap rows_;
    std::vector<SDL_Rect> sdlRects_;
};
