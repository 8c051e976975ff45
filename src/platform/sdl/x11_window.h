// What the SDL backend asks of X itself, kept apart so that Xlib's names
// stay out of the rest of the backend.
#pragma once

struct SDL_Window;

// True when the window is on an X display that no window manager runs (a
// bare X server, as the window tests use). There SDL's desktop fullscreen
// only changes SDL's idea of the window's size, never the window.
bool NoWindowManager(SDL_Window* window);

// Waits up to ms for news from the window's X display (or a signal), taking
// in what is already there first; false when the window is not on X, and the
// caller waits through SDL. SDL's own wait wakes itself through a second
// display connection whose message can reach the server after the window is
// destroyed, which Xlib then reports as a fatal error at the exit.
bool WaitForX11Events(SDL_Window* window, int ms);
