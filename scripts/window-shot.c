/* Writes what the X server shows of the window "Vargolex III" as a PPM file
 * (the window's own pixels, borders included), for comparing how the window
 * looks between two builds. Build: cc window-shot.c -lX11 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <string.h>

#include "find-window.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: window-shot OUT.ppm\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        return 1;
    }
    const Window w = FindWindow(d, DefaultRootWindow(d));
    XWindowAttributes a;
    if (w == 0 || !XGetWindowAttributes(d, w, &a)) {
        fprintf(stderr, "window-shot: no window\n");
        return 1;
    }
    XImage* image =
        XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (image == NULL) {
        return 1;
    }
    FILE* out = fopen(argv[1], "wb");
    if (out == NULL) {
        return 1;
    }
    fprintf(out, "P6\n%d %d\n255\n", a.width, a.height);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8),
                                          (unsigned char)p};
            fwrite(rgb, 1, 3, out);
        }
    }
    fclose(out);
    XDestroyImage(image);
    return 0;
}
