// xshot: saves a part of an X screen as PNG, for the end-to-end tests and the demo.
//   xshot OUT.png                 the whole screen
//   xshot OUT.png WINDOW-ID       one top-level window as it shows on the screen
//   xshot --wait-wm               waits (up to 10 s) until a window manager manages new windows
// The display is taken from $DISPLAY. Exit status 0 on success.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include "xserver.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: xshot OUT.png [WINDOW-ID] | xshot --wait-wm\n");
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
    Window root = DefaultRootWindow(dpy);
    int sw = DisplayWidth(dpy, DefaultScreen(dpy)), sh = DisplayHeight(dpy, DefaultScreen(dpy));
    int x = 0, y = 0, w = sw, h = sh;
    if (argc > 2) {
        Window win = (Window)strtoul(argv[2], nullptr, 0);
        XWindowAttributes wa;
        Window child;
        if (!XGetWindowAttributes(dpy, win, &wa) ||
            !XTranslateCoordinates(dpy, win, root, 0, 0, &x, &y, &child)) {
            fprintf(stderr, "xshot: no such window\n");
            return 1;
        }
        w = wa.width;
        h = wa.height;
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
