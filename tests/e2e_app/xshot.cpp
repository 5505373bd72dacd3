// xshot: saves a part of an X screen as PNG, for the end-to-end tests and the demo, and answers
// the demo's other questions about the screen with the tests' own code.
//   xshot OUT.png                         the whole screen
//   xshot OUT.png WINDOW-ID               one top-level window as it shows on the screen
//   xshot --wait-wm                       waits (up to 10 s) until a window manager manages new windows
//   xshot --point client|page WINDOW-ID X Y
//                                         prints "X Y": the screen position of a point given in
//                                         dialog units of the main window's client area or page
// The display is taken from $DISPLAY. Exit status 0 on success.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include "e2e_support.h"
#include "xserver.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool WritePng(const char* path, int w, int h, const std::vector<unsigned char>& rgb) {
    FILE* f = fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<unsigned char*>(&rgb[(size_t)y * w * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

int IgnoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// A window's rectangle on the screen.
bool WindowGeometry(Display* dpy, Window win, e2e::Geometry* g) {
    XWindowAttributes wa;
    Window child;
    if (!XGetWindowAttributes(dpy, win, &wa) ||
        !XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &g->x, &g->y, &child))
        return false;
    g->w = wa.width;
    g->h = wa.height;
    return true;
}

// A number given in full, or false.
bool ParseInt(const char* s, long* out) {
    char* end = nullptr;
    errno = 0;
    *out = std::strtol(s, &end, 0);
    return errno == 0 && end != s && *end == '\0';
}

int PrintPoint(Display* dpy, int argc, char** argv) {
    long win = 0, xDu = 0, yDu = 0;
    const std::string area = argc > 2 ? argv[2] : "";
    if (argc != 6 || (area != "client" && area != "page") || !ParseInt(argv[3], &win) ||
        !ParseInt(argv[4], &xDu) || !ParseInt(argv[5], &yDu)) {
        fprintf(stderr, "usage: xshot --point client|page WINDOW-ID X Y\n");
        return 2;
    }
    e2e::Geometry g;
    if (!WindowGeometry(dpy, Window(win), &g)) {
        fprintf(stderr, "xshot: no such window\n");
        return 1;
    }
    const auto [x, y] =
        area == "client" ? e2e::ClientPoint(g, int(xDu), int(yDu)) : e2e::PagePoint(g, int(xDu), int(yDu));
    printf("%d %d\n", x, y);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(
            stderr,
            "usage: xshot OUT.png [WINDOW-ID] | xshot --wait-wm | xshot --point client|page WINDOW-ID X Y\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        fprintf(stderr, "xshot: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    if (std::string(argv[1]) == "--wait-wm") {
        bool ready = xtest::WaitForWindowManager(dpy, 10000);
        XCloseDisplay(dpy);
        if (!ready) fprintf(stderr, "xshot: no window manager manages windows\n");
        return ready ? 0 : 1;
    }
    if (std::string(argv[1]) == "--point") {
        const int status = PrintPoint(dpy, argc, argv);
        XCloseDisplay(dpy);
        return status;
    }
    Window root = DefaultRootWindow(dpy);
    int sw = DisplayWidth(dpy, DefaultScreen(dpy)), sh = DisplayHeight(dpy, DefaultScreen(dpy));
    int x = 0, y = 0, w = sw, h = sh;
    if (argc > 2) {
        e2e::Geometry g;
        if (!WindowGeometry(dpy, (Window)strtoul(argv[2], nullptr, 0), &g)) {
            fprintf(stderr, "xshot: no such window\n");
            return 1;
        }
        x = g.x;
        y = g.y;
        w = g.w;
        h = g.h;
        // Keep the rectangle on the screen: a read past its edge fails.
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (y < 0) {
            h += y;
            y = 0;
        }
        if (x + w > sw) w = sw - x;
        if (y + h > sh) h = sh - y;
        if (w <= 0 || h <= 0) return 1;
    }
    XImage* img = XGetImage(dpy, root, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img) {
        fprintf(stderr, "xshot: cannot read the screen\n");
        return 1;
    }
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            unsigned long p = XGetPixel(img, i, j);
            unsigned char* o = &rgb[((size_t)j * w + i) * 3];
            o[0] = (unsigned char)((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
            o[1] = (unsigned char)((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
            o[2] = (unsigned char)((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
        }
    XDestroyImage(img);
    XCloseDisplay(dpy);
    return WritePng(argv[1], w, h, rgb) ? 0 : 1;
}
