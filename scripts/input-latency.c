/* Measures how soon the game's window "Vargolex III" answers the player's
 * input, as the X server shows it: each step sends one input through XTEST
 * and reports the milliseconds from the moment the server took it to the
 * first change of the window's pixels in a rectangle. Positions are the
 * game's 640x480 pixels; SCALE turns them into the window's. Steps:
 *   move X Y                    the pointer there (not measured)
 *   press X1 Y1 X2 Y2           left button down; the rectangle to watch
 *   release X1 Y1 X2 Y2         left button up
 *   tap X1 Y1 X2 Y2             left button down and up at once (a quick tap)
 *   key KEYSYM X1 Y1 X2 Y2      a key pressed and released at once
 *   wait MS                     a pause (the game settles)
 * Prints "NAME MS" per measured step (NAME from "name=NAME" before it, else
 * the step's kind), MS "none" when nothing changed within a second. A
 * "min=N" before a step asks for at least N changed game pixels, so that a
 * colour the wait cycles (the selected ship's mark) is not taken for the
 * answer.
 * Used by measure-window.sh. Build: cc input-latency.c -lX11 -lXtst */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "find-window.h"

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static void PauseMs(double ms) {
    const struct timespec pause = {(time_t)(ms / 1000),
                                   (long)((ms - 1000 * (long)(ms / 1000)) * 1e6)};
    nanosleep(&pause, NULL);
}

static Display* D;
static Window W;
static int Scale = 1;

static XImage* Grab(int x1, int y1, int x2, int y2) {
    return XGetImage(D, W, x1 * Scale, y1 * Scale, (unsigned)((x2 - x1 + 1) * Scale),
                     (unsigned)((y2 - y1 + 1) * Scale), AllPlanes, ZPixmap);
}

static int MinChanged = 1;

static int Same(XImage* a, XImage* b) {
    int changed = 0;
    for (int y = 0; y < a->height; ++y) {
        for (int x = 0; x < a->width; ++x) {
            changed += (XGetPixel(a, x, y) & 0xFFFFFF) != (XGetPixel(b, x, y) & 0xFFFFFF);
        }
    }
    return changed < MinChanged * Scale * Scale;
}

/* The time from the input (sent and taken by the server) to the first
 * change in the rectangle; negative when none came within a second. */
static double Measure(const char* kind, const char* keysym, int x1, int y1, int x2, int y2) {
    XImage* before = Grab(x1, y1, x2, y2);
    if (before == NULL) {
        return -1;
    }
    if (strcmp(kind, "press") == 0) {
        XTestFakeButtonEvent(D, 1, True, CurrentTime);
    } else if (strcmp(kind, "release") == 0) {
        XTestFakeButtonEvent(D, 1, False, CurrentTime);
    } else if (strcmp(kind, "tap") == 0) {
        XTestFakeButtonEvent(D, 1, True, CurrentTime);
        XTestFakeButtonEvent(D, 1, False, CurrentTime);
    } else {
        const KeyCode code = XKeysymToKeycode(D, XStringToKeysym(keysym));
        XTestFakeKeyEvent(D, code, True, CurrentTime);
        XTestFakeKeyEvent(D, code, False, CurrentTime);
    }
    XSync(D, False);
    const double start = NowMs();
    double result = -1;
    while (NowMs() - start < 1000) {
        XImage* now = Grab(x1, y1, x2, y2);
        const double at = NowMs();
        if (now == NULL) {
            break;
        }
        const int same = Same(before, now);
        XDestroyImage(now);
        if (!same) {
            result = at - start;
            break;
        }
        PauseMs(0.2);
    }
    XDestroyImage(before);
    return result;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: input-latency SCALE STEP...\n");
        return 2;
    }
    Scale = atoi(argv[1]);
    D = XOpenDisplay(NULL);
    if (D == NULL) {
        fprintf(stderr, "input-latency: no display\n");
        return 1;
    }
    W = FindWindow(D, DefaultRootWindow(D));
    if (W == 0) {
        fprintf(stderr, "input-latency: no window \"Vargolex III\"\n");
        return 1;
    }
    const char* name = NULL;
    for (int i = 2; i < argc;) {
        const char* step = argv[i];
        if (strncmp(step, "name=", 5) == 0) {
            name = step + 5;
            i += 1;
        } else if (strncmp(step, "min=", 4) == 0) {
            MinChanged = atoi(step + 4);
            i += 1;
        } else if (strcmp(step, "wait") == 0 && i + 1 < argc) {
            PauseMs(atof(argv[i + 1]));
            i += 2;
        } else if (strcmp(step, "move") == 0 && i + 2 < argc) {
            int left = 0, top = 0;
            Window child;
            XTranslateCoordinates(D, W, DefaultRootWindow(D), 0, 0, &left, &top, &child);
            XTestFakeMotionEvent(D, -1, left + atoi(argv[i + 1]) * Scale + Scale / 2,
                                 top + atoi(argv[i + 2]) * Scale + Scale / 2, CurrentTime);
            XSync(D, False);
            PauseMs(60);
            i += 3;
        } else if ((strcmp(step, "press") == 0 || strcmp(step, "release") == 0 ||
                    strcmp(step, "tap") == 0) &&
                   i + 4 < argc) {
            const double ms = Measure(step, NULL, atoi(argv[i + 1]), atoi(argv[i + 2]),
                                      atoi(argv[i + 3]), atoi(argv[i + 4]));
            printf(ms < 0 ? "%s none\n" : "%s %.2f\n", name ? name : step, ms);
            name = NULL;
            MinChanged = 1;
            i += 5;
        } else if (strcmp(step, "key") == 0 && i + 5 < argc) {
            const double ms = Measure(step, argv[i + 1], atoi(argv[i + 2]), atoi(argv[i + 3]),
                                      atoi(argv[i + 4]), atoi(argv[i + 5]));
            printf(ms < 0 ? "%s none\n" : "%s %.2f\n", name ? name : step, ms);
            name = NULL;
            MinChanged = 1;
            i += 6;
        } else {
            fprintf(stderr, "input-latency: bad step at \"%s\"\n", step);
            return 2;
        }
        fflush(stdout);
    }
    XCloseDisplay(D);
    return 0;
}
