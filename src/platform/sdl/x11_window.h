// What the SDL backend asks of X itself, kept apart so that Xlib's names
// stay out of the rest of the backend.
#pragma once

struct SDL_Window;

// True when the window is on an X display that no window manager runs (a
// bare X server, as the window tests use). There SDL's desktop fullscreen
// only changes SDL's idea of the window's size, never the window.
bool NoWindowManager(SDL_Window* window);
