// Minimises or restores a top-level window the way a window manager does: WM_STATE, which the
// toolkit reads as the window's minimised state, then unmap or map.
//   bench_idle_iconify WINDOW_ID iconic|normal
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3 || (strcmp(argv[2], "iconic") != 0 && strcmp(argv[2], "normal") != 0)) {
        fprintf(stderr, "usage: %s WINDOW_ID iconic|normal\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no display\n");
        return 1;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const int iconic = strcmp(argv[2], "iconic") == 0;
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // IconicState 3, NormalState 1; no icon window.
    const long data[2] = {iconic ? 3 : 1, None};
    XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace, (const unsigned char *)data, 2);
    if (iconic)
        XUnmapWindow(display, window);
    else
        XMapWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
