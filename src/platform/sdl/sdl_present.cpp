/*
 * Keeps a 32-bit copy of the game's picture in rgb_ and brings it to the window, either through
 * the window surface or, where the window has a renderer, through a streaming texture. SetMode
 * sizes the buffers and must come before Present, which gathers the changed rectangles, repaints
 * them in rgb_ with everything that lies over the picture, and hands them to one of the two output
 * paths. What was last shown (note, cursor, bell, overlays) is remembered, so that a change
 * repaints the old place as well as the new one. Relayout forgets enough of this to have the next
 * Present draw everything again.
 */
#include "platform/sdl/sdl_present.h"

#include "platform/graphics.h" // FontGlyph

#include <algorithm>
#include <cstddef>

bool SdlPresenter::SetMode(VideoMode mode, std::string& error) {
    const int w = mode == VideoMode::Ega640x480 ? 640 : 320;
    const int h = mode == VideoMode::Ega640x480 ? 480 : 200;
    if (SDL_Renderer* renderer = window_.Renderer(); renderer != nullptr) {
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
        }
        texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, w, h);
        // On failure mode_ and rgb_ keep their old values, and the null texture_ makes Present
        // return early.
        if (texture_ == nullptr) {
            error = std::string("cannot set the video mode: ") + SDL_GetError();
            return false;
        }
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        // The scaled copy belongs to the old mode; PresentStretched makes a new one when it needs
        // it.
        if (stretch_ != nullptr) {
            SDL_DestroyTexture(stretch_);
            stretch_ = nullptr;
        }
    }
    mode_ = mode;
    // Present compares this size with the machine's frame and draws nothing while the two differ.
    rgb_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    return true;
}

void SdlPresenter::Destroy() {
    if (stretch_ != nullptr) {
        SDL_DestroyTexture(stretch_);
        stretch_ = nullptr;
    }
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
}

void SdlPresenter::Relayout() {
    // Emptying cursorShown_ makes a visible cursor count as moved, and noteNews_ does the same for
    // a note whose box has not changed.
    relayout_ = true;
    changes_.Invalidate();
    cursorShown_ = PixelRect{};
    noteNews_ = true;
}

// The cursor's rectangle on the screen (empty when it is hidden).
PixelRect SdlPresenter::CursorRect(const Machine& machine) const {
    const int w = machine.FrameWidth();
    const int h = machine.FrameHeight();
    if (!machine.MouseCursorVisible() || w <= 0) {
        return PixelRect{};
    }
    // The driver's positions are 640x480 in either mode.
    const int cx = machine.MouseX() * w / 640;
    // In 320x200 the position (639, 479) becomes (319, 199). The width and height are then cut at
    // the right and bottom edges, here to 1x1, so that drawing stays inside rgb_.
    const int cy = machine.MouseY() * h / 480;
    const int cw = std::min(MouseCursorWidth, w - cx);
    const int ch = std::min(MouseCursorHeight, h - cy);
    return cw > 0 && ch > 0 ? PixelRect{cx, cy, cw, ch} : PixelRect{};
}

// The cursor over the converted picture, inside r only.
void SdlPresenter::DrawCursorIn(const Machine& machine, const PixelRect& r, std::uint32_t white,
                                std::uint32_t black) {
    const PixelRect c = CursorRect(machine);
    const int x0 = std::max(c.X, r.X);
    const int y0 = std::max(c.Y, r.Y);
    const int x1 = std::min(c.X + c.W, r.X + r.W);
    const int y1 = std::min(c.Y + c.H, r.Y + r.H);
    const int w = machine.FrameWidth();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The art is indexed from the cursor's own corner, so a cursor partly outside r still
            // shows the right part. A '.' leaves the picture as it is, 'W' is white and anything
            // else black.
            const char p = MouseCursorArt[static_cast<std::size_t>(y - c.Y)][x - c.X];
            if (p != '.') {
                rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                     static_cast<std::size_t>(x)] = p == 'W' ? white : black;
            }
        }
    }
}

// The note's box: one line of text, white on black, centred near the
// picture's foot (empty when there is no note).
PixelRect SdlPresenter::NoteRect(Machine& machine) const {
    const std::string& text = machine.CurrentNote();
    const int w = machine.FrameWidth();
    const int h = machine.FrameHeight();
    if (text.empty() || w <= 0) {
        return PixelRect{};
    }
    // A longer text is cut to what fits: 39 characters at 320 pixels, where the box is 8 * 39 + 8
    // = 320 wide, and 79 at 640.
    const int chars = std::min(static_cast<int>(text.size()), (w - 8) / 8);
    const int bw = 8 * chars + 8;
    // An 8-pixel glyph row with 3 pixels above and below. On a 200-line screen the box starts at
    // 200 - 14 - 8 = 178.
    const int bh = 8 + 6;
    return PixelRect{(w - bw) / 2, h - bh - 8, bw, bh};
}

// The note over the converted picture, inside r only.
void SdlPresenter::DrawNoteIn(Machine& machine, const PixelRect& r, std::uint32_t white,
                              std::uint32_t black) {
    // Present stores the new box in noteShown_ before it paints, so this is the current one; an
    // empty box leaves nothing to draw.
    const PixelRect box = noteShown_;
    const int x0 = std::max(box.X, r.X);
    const int y0 = std::max(box.Y, r.Y);
    const int x1 = std::min(box.X + box.W, r.X + r.W);
    const int y1 = std::min(box.Y + box.H, r.Y + r.H);
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const std::string& text = machine.CurrentNote();
    const int w = machine.FrameWidth();
    const int chars = (box.W - 8) / 8;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Position inside the text, past a margin of 4 pixels at the left and 3 at the top.
            // Pixels in the margins stay unlit and so become the black box.
            const int gx = x - box.X - 4;
            const int gy = y - box.Y - 3;
            bool lit = false;
            if (gx >= 0 && gy >= 0 && gy < 8 && gx < 8 * chars &&
                static_cast<std::size_t>(gx / 8) < text.size()) {
                const std::uint8_t* glyph =
                    FontGlyph(static_cast<unsigned char>(text[static_cast<std::size_t>(gx / 8)]));
                // The top bit is the leftmost pixel: gx = 19 is column 3 of the third character,
                // tested with 0x10.
                lit = (glyph[gy] & (0x80 >> (gx % 8))) != 0;
            }
            rgb_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(x)] = lit ? white : black;
        }
    }
}

void SdlPresenter::Present(Machine& machine, bool frameNews) {
    const int w = machine.FrameWidth();
    const int h = machine.FrameHeight();
    if (!window_.IsOpen() || w <= 0 ||
        rgb_.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        return;
    }
    SDL_Surface* surface = nullptr;
    if (window_.Renderer() == nullptr) {
        surface = SDL_GetWindowSurface(window_.Handle());
        if (surface == nullptr) {
            return;
        }
        // A resized window gets a new surface with none of our pixels in it, so the scaling and
        // the whole picture are done again. The size is compared too, since a new surface could
        // come at the old address.
        if (surface != surface_ || surface->w != surfaceW_ || surface->h != surfaceH_) {
            surface_ = surface;
            surfaceW_ = surface->w;
            surfaceH_ = surface->h;
            Relayout();
            frameNews = true;
        }
    } else if (texture_ == nullptr) {
        return;
    }
    rects_.clear();
    if (frameNews) {
        changes_.Collect(machine, rects_);
    }
    const PixelRect note = NoteRect(machine);
    // noteNews_ covers a new text of the same length, whose box equals the old one. Both boxes are
    // repainted: the old one to bring the picture back, the new one to show the text.
    if (note != noteShown_ || noteNews_) {
        for (const PixelRect& r : {noteShown_, note}) {
            if (r.W > 0) {
                rects_.push_back(r);
            }
        }
        noteShown_ = note;
        noteNews_ = false;
    }
    // The overlays change seldom: the whole picture is sent again then.
    const bool bell = machine.BellLit();
    if (machine.OverlayGeneration() != overlaysShown_ || bell != bellShown_) {
        rects_.push_back(PixelRect{0, 0, w, h});
        overlaysShown_ = machine.OverlayGeneration();
        bellShown_ = bell;
    }
    const PixelRect cursor = CursorRect(machine);
    if (cursor != cursorShown_) {
        for (const PixelRect& r : {cursorShown_, cursor}) {
            if (r.W > 0) {
                rects_.push_back(r);
            }
        }
        cursorShown_ = cursor;
    }
    // After a relayout the output goes on even without rectangles, because the borders around the
    // picture need drawing too.
    if (rects_.empty() && !relayout_) {
        return;
    }

    // The colours in the output's own format.
    const std::array<std::uint32_t, 256>& rgbColours = changes_.Colours();
    const std::uint32_t* colours = rgbColours.data();
    std::uint32_t white = 0xFFFFFFu;
    std::uint32_t black = 0;
    // These two formats hold a colour as 0xRRGGBB in the low 24 bits, as the palette does, so it
    // can be used directly. For any other the 256 colours are mapped once here rather than per
    // pixel.
    if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_RGB888 &&
        surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        for (std::size_t i = 0; i < 256; ++i) {
            const std::uint32_t c = rgbColours[i];
            mapped_[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(c >> 16),
                                    static_cast<Uint8>(c >> 8), static_cast<Uint8>(c));
        }
        colours = mapped_.data();
        white = SDL_MapRGB(surface->format, 255, 255, 255);
        black = SDL_MapRGB(surface->format, 0, 0, 0);
    }
    const auto map = [surface](std::uint32_t c) {
        if (surface == nullptr || surface->format->format == SDL_PIXELFORMAT_RGB888 ||
            surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
            return c;
        }
        return SDL_MapRGB(surface->format, static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8),
                          static_cast<Uint8>(c));
    };
    // The order is the stacking: picture, overlays, note, cursor on top. Each rectangle is built
    // afresh from the frame buffer, so overlapping ones do no harm.
    for (const PixelRect& r : rects_) {
        ConvertRect(machine.FrameBuffer(), w, colours, r, rgb_.data());
        PaintOverlays(machine, r, rgb_.data(), map);
        DrawNoteIn(machine, r, white, black);
        DrawCursorIn(machine, r, white, black);
    }
    if (surface != nullptr) {
        PresentToSurface(machine, surface);
    } else {
        PresentToTexture(machine);
    }
    relayout_ = false;
}

void SdlPresenter::PresentToSurface(const Machine& machine, SDL_Surface* surface) {
    const int w = machine.FrameWidth();
    const int h = machine.FrameHeight();
    // The axis tables depend on the mode and the window's size alone, so they are kept between
    // relayouts. The black fill clears the borders, which no picture rectangle covers.
    if (relayout_) {
        dst_ = window_.Destination(mode_);
        columns_ = NearestAxis(w, dst_.w);
        rows_ = mode_ == VideoMode::Vga320x200 ? StretchedAxis(h, dst_.h) : NearestAxis(h, dst_.h);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    // The pitch comes in bytes; the pointer below steps in 32-bit pixels.
    const int pitch = surface->pitch / 4;
    std::uint32_t* origin = static_cast<std::uint32_t*>(surface->pixels) +
                            static_cast<std::ptrdiff_t>(dst_.y) * pitch + dst_.x;
    sdlRects_.clear();
    for (const PixelRect& r : rects_) {
        const PixelRect out = ScaleRect(rgb_.data(), w, r, columns_, rows_, origin, pitch);
        if (out.W > 0) {
            // ScaleRect answers relative to the picture's corner, while the window update wants
            // window coordinates.
            sdlRects_.push_back(SDL_Rect{out.X + dst_.x, out.Y + dst_.y, out.W, out.H});
        }
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    // The borders were filled outside the rectangles, so the whole surface has to be sent this
    // once.
    if (relayout_) {
        SDL_UpdateWindowSurface(window_.Handle());
    } else if (!sdlRects_.empty()) {
        SDL_UpdateWindowSurfaceRects(window_.Handle(), sdlRects_.data(),
                                     static_cast<int>(sdlRects_.size()));
    }
}

void SdlPresenter::PresentToTexture(const Machine& machine) {
    const int w = machine.FrameWidth();
    for (const PixelRect& r : rects_) {
        const SDL_Rect area{r.X, r.Y, r.W, r.H};
        // The source pointer starts at the rectangle's first pixel, but the pitch is that of a
        // whole row of rgb_.
        SDL_UpdateTexture(texture_, &area, rgb_.data() + static_cast<std::ptrdiff_t>(r.Y) * w + r.X,
                          w * static_cast<int>(sizeof(std::uint32_t)));
    }
    SDL_Renderer* renderer = window_.Renderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // Only changed parts are uploaded, yet the full frame is drawn each time: SDL does not promise
    // that the back buffer survives a present.
    SDL_RenderClear(renderer);
    const SDL_Rect dst = window_.Destination(mode_);
    if (mode_ == VideoMode::Vga320x200) {
        PresentStretched(dst);
    } else {
        SDL_RenderCopy(renderer, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
}

// 320x200 at 4:3: each row 1.2 times as high as a column is wide. Scale up by
// whole multiples first (crisp), then squeeze the small rest smoothly, so
// every row comes out equally high.
void SdlPresenter::PresentStretched(const SDL_Rect& dst) {
    SDL_Renderer* renderer = window_.Renderer();
    const int kx = std::max(1, dst.w / 320);
    // The height is rounded up, so the last step shrinks the rows instead of stretching them: a
    // 960x720 destination gives kx = 3 and ky = 919 / 200 = 4, a 960x800 copy squeezed to 720
    // lines.
    const int ky = std::max(1, (dst.h + 199) / 200);
    if (stretch_ == nullptr || stretchW_ != 320 * kx || stretchH_ != 200 * ky) {
        if (stretch_ != nullptr) {
            SDL_DestroyTexture(stretch_);
        }
        stretchW_ = 320 * kx;
        stretchH_ = 200 * ky;
        stretch_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     stretchW_, stretchH_);
        if (stretch_ != nullptr) {
            SDL_SetTextureScaleMode(stretch_, SDL_ScaleModeLinear);
        }
    }
    // Without a usable target texture the picture is scaled in one step with nearest sampling;
    // rows may then differ in height, but it is still shown.
    if (stretch_ == nullptr || SDL_SetRenderTarget(renderer, stretch_) != 0) {
        SDL_RenderCopy(renderer, texture_, nullptr, &dst);
        return;
    }
    SDL_RenderCopy(renderer, texture_, nullptr, nullptr);
    // Drawing must return to the window before stretch_ is copied, or the copy would go into
    // stretch_ itself.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, stretch_, nullptr, &dst);
}
