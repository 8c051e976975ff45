/* Starts a program and reports, on standard output, its process id and how
 * many milliseconds after the start its window "Vargolex III" first showed
 * something of its own: a pixel that differs from the root window's (Xvfb's
 * patterned background, taken before the start). The program goes on
 * running; used by measure-window.sh. Build: cc first-frame.c -lX11 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "find-window.h"

static double NowMs(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static int Ignore(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: first-frame TIMEOUT_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const double limit = atof(argv[1]);
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "first-frame: no display\n");
        return 1;
    }
    XSetErrorHandler(Ignore);
    const Window rootWindow = DefaultRootWindow(d);
    XWindowAttributes r;
    XGetWindowAttributes(d, rootWindow, &r);
    XImage* root =
        XGetImage(d, rootWindow, 0, 0, (unsigned)r.width, (unsigned)r.height, AllPlanes, ZPixmap);
    if (root == NULL) {
        return 1;
    }
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    printf("pid %d\n", (int)pid);
    fflush(stdout);
    while (NowMs() - start < limit) {
        const Window w = FindWindow(d, DefaultRootWindow(d));
        XWindowAttributes a;
        if (w != 0 && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) {
            /* Every eighth row, one row a request: a whole window of a
             * large scale takes longer to fetch than the frame takes to come. */
            int lit = 0;
            int left = 0, top = 0;
            Window child;
            XTranslateCoordinates(d, w, rootWindow, 0, 0, &left, &top, &child);
            for (int y = 0; y < a.height && !lit; y += 8) {
                XImage* image = XGetImage(d, w, 0, y, (unsigned)a.width, 1, AllPlanes, ZPixmap);
                if (image == NULL) {
                    break;
                }
                for (int x = 0; x < a.width && !lit; ++x) {
                    const int rx = left + x, ry = top + y;
                    if (rx >= 0 && ry >= 0 && rx < r.width && ry < r.height) {
                        lit = (XGetPixel(image, x, 0) & 0xFFFFFF) !=
                              (XGetPixel(root, rx, ry) & 0xFFFFFF);
                    }
                }
                XDestroyImage(image);
            }
            if (lit) {
                printf("first-frame-ms %.1f\n", NowMs() - start);
                return 0;
            }
        }
        const struct timespec pause = {0, 1000000};
        nanosleep(&pause, NULL);
    }
    printf("first-frame-ms none\n");
    return 0;
}
