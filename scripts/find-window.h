/* The game's window, "Vargolex III", found by its name below a window of
 * the X server: for the measuring and comparing scripts' small programs. */
#pragma once

#include <X11/Xlib.h>
#include <string.h>

static Window FindWindow(Display* d, Window w) {
    char* name = NULL;
    if (XFetchName(d, w, &name) && name != NULL) {
        const int match = strcmp(name, "Vargolex III") == 0;
        XFree(name);
        if (match) {
            return w;
        }
    }
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && found == 0; ++i) {
            found = FindWindow(d, children[i]);
        }
        if (children != NULL) {
            XFree(children);
        }
    }
    return found;
}
