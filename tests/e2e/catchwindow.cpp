// Waits for a mapped top-level window with the given name and prints its id. With a process id
// it also stops that process (SIGSTOP) as soon as the window is there to stay, so a test can act
// on the program's first passes, which run far faster than xdotool can look for a window.
//
//   catchwindow NAME TIMEOUT_MS [PID_TO_STOP]     (DISPLAY from the environment)
//
// sdl12-compat maps a short-lived window (a few ms) before the one it draws into, so a window
// counts only once it has stayed mapped for kSettleMs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/types.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr long kPollNs = 200 * 1000;   // 0.2 ms between looks
constexpr long long kSettleMs = 50;

long long NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// A window manager puts a client inside a frame of its own (and openbox the frame inside one more
// window): a window is looked for this deep below the root.
constexpr int kFrameDepth = 3;

// The first mapped window named `name` at most `depth` levels below `under`, or 0. A window
// that is not mapped yet has no contents to take a picture of.
Window FindNamed(Display* display, Window under, const char* name, int depth)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (depth == 0 || XQueryTree(display, under, &root, &parent, &children, &count) == 0) return 0;
    for (unsigned int i = 0; i < count && found == 0; i++) {
        char* windowName = nullptr;
        if (XFetchName(display, children[i], &windowName) != 0 && windowName != nullptr) {
            XWindowAttributes attributes;
            if (std::strcmp(windowName, name) == 0 && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(windowName);
        }
        if (found == 0) found = FindNamed(display, children[i], name, depth - 1);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// A window that has gone between the query and the name look-up is not an error here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: catchwindow NAME TIMEOUT_MS [PID_TO_STOP]\n");
        return 2;
    }
    const char* name = argv[1];
    const long long deadline = NowMs() + std::atoll(argv[2]);
    const pid_t stopPid = argc == 4 ? static_cast<pid_t>(std::atol(argv[3])) : 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "catchwindow: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const timespec pause = {0, kPollNs};
    Window candidate = 0;
    long long seenSince = 0;
    while (NowMs() <= deadline) {
        const Window window = FindNamed(display, DefaultRootWindow(display), name, kFrameDepth);
        if (window != candidate) {
            candidate = window;
            seenSince = NowMs();
        } else if (window != 0 && NowMs() - seenSince >= kSettleMs) {
            if (stopPid > 0) {
                kill(stopPid, SIGSTOP);
                // Gone between the last look and the stop: let the program go on and look again.
                if (FindNamed(display, DefaultRootWindow(display), name, kFrameDepth) != window) {
                    kill(stopPid, SIGCONT);
                    candidate = 0;
                    continue;
                }
            }
            std::printf("%lu\n", window);
            XCloseDisplay(display);
            return 0;
        }
        nanosleep(&pause, nullptr);
    }
    XCloseDisplay(display);
    std::fprintf(stderr, "catchwindow: no window named \"%s\"\n", name);
    return 1;
}
