#include "platform/sdl/x11_window.h"

#ifdef VARGOLEX_X11
// SDL's installed headers leave the X11 part of its window information to
// programs that say they want it.
#define SDL_VIDEO_DRIVER_X11 1
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

bool NoWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    // A window manager names its check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return true;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &items, &after, &data);
    const bool managed = status == Success && data != nullptr && items == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return !managed;
}

bool WaitForX11Events(SDL_Window* window, int ms) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = info.info.x11.display;
    // Our requests go out before the sleep (an answer to a ping among them);
    // events Xlib holds already are news at once.
    if (XEventsQueued(display, QueuedAfterFlush) > 0) {
        return true;
    }
    pollfd ready{ConnectionNumber(display), POLLIN, 0};
    ::poll(&ready, 1, ms);
    return true;
}
#else
bool NoWindowManager(SDL_Window*) {
    return false;
}

bool WaitForX11Events(SDL_Window*, int) {
    return false;
}
#endif
