// Watches one window for a while and says what a player would have seen of it.
//
//   watchwindow WINDOW MS
//
// For MS milliseconds: every unmap and destroy of the window, and every picture drawn into it
// (XDAMAGE), read back and told blank when all its pixels are one colour (a black frame, or a
// window not yet drawn). Prints "frames N blank N unmapped N destroyed N" and ends with status 0;
// 2 when the window cannot be watched.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kWaitMs = 20;   // the longest wait for an X event before the clock is looked at

long long NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// A window that goes while it is read is counted by its destroy event, not here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Whether the window's picture is one colour; false when it cannot be read.
bool Blank(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return false;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool same = true;
    for (int y = 0; y < image->height && same; y++)
        for (int x = 0; x < image->width && same; x++) same = XGetPixel(image, x, y) == first;
    XDestroyImage(image);
    return same;
}
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: watchwindow WINDOW MS\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const long long until = NowMs() + std::atoll(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "watchwindow: no X display\n");
        return 2;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "watchwindow: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    XSelectInput(display, window, StructureNotifyMask);
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    int frames = 0, blank = 0, unmapped = 0, destroyed = 0;
    while (NowMs() < until) {
        if (XPending(display) == 0) {
            pollfd connection = {ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, kWaitMs);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == UnmapNotify) unmapped++;
        if (event.type == DestroyNotify) destroyed++;
        if (event.type == damageEvent + XDamageNotify) {
            XDamageSubtract(display, damage, None, None);
            frames++;
            if (Blank(display, window)) blank++;
        }
    }
    std::printf("frames %d blank %d unmapped %d destroyed %d\n", frames, blank, unmapped, destroyed);
    XCloseDisplay(display);
    return 0;
}
