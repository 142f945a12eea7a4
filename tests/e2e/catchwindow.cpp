// Waits for a mapped top-level window with the given name and prints its id.
//
//   catchwindow NAME TIMEOUT_MS              a window that has stayed mapped for kSettleMs
//   catchwindow NAME TIMEOUT_MS STOPPED_PID  the program's first drawn window, the program stopped
//
// sdl12-compat maps a short-lived window (under 1 ms) before the one it draws into, so without a
// process a window counts only once it has stayed mapped for kSettleMs.
//
// With a process id, the process must be stopped (SIGSTOP) before its window exists: catchwindow
// watches the X server for new windows, lets the process go on, and stops it again the moment a
// window named NAME is first drawn into (the X server's background paint counts), so a test can
// act on the program's first passes, which run far faster than any look by polling. The window
// that sdl12-compat throws away is never drawn into. This mode looks only at the root's own
// children: it wants an X server without a window manager.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {
constexpr long kPollNs = 200 * 1000;   // 0.2 ms between looks
constexpr long long kSettleMs = 50;
constexpr int kWaitMs = 100;          // the longest wait for an X event before the deadline is looked at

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

// Mapped and captioned `name`.
bool IsNamedAndViewable(Display* display, Window window, const char* name)
{
    char* windowName = nullptr;
    if (XFetchName(display, window, &windowName) == 0 || windowName == nullptr) return false;
    const bool named = std::strcmp(windowName, name) == 0;
    XFree(windowName);
    XWindowAttributes attributes;
    return named && XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The process's state letter from /proc (T when stopped), or 0 when it is gone.
char ProcessState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    const std::string::size_type nameEnd = line.rfind(')');   // the name may hold spaces
    return nameEnd == std::string::npos || nameEnd + 2 >= line.size() ? 0 : line[nameEnd + 2];
}

// Polls for a window that has stayed mapped for kSettleMs.
int CatchSettled(Display* display, const char* name, long long deadline)
{
    const timespec pause = {0, kPollNs};
    Window candidate = 0;
    long long seenSince = 0;
    while (NowMs() <= deadline) {
        const Window window = FindNamed(display, DefaultRootWindow(display), name, kFrameDepth);
        if (window != candidate) {
            candidate = window;
            seenSince = NowMs();
        } else if (window != 0 && NowMs() - seenSince >= kSettleMs) {
            std::printf("%lu\n", window);
            return 0;
        }
        nanosleep(&pause, nullptr);
    }
    std::fprintf(stderr, "catchwindow: no window named \"%s\"\n", name);
    return 1;
}

// Lets the stopped process go on and stops it at the first drawing into a window named `name`.
int CatchFirstDrawn(Display* display, const char* name, long long deadline, pid_t pid)
{
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "catchwindow: the X server has no DAMAGE extension\n");
        return 2;
    }
    const timespec pause = {0, kPollNs};
    // Continued before its own stop, the process would stay stopped for good.
    while (ProcessState(pid) != 'T') {
        if (ProcessState(pid) == 0 || NowMs() > deadline) {
            std::fprintf(stderr, "catchwindow: process %d is not stopped\n", static_cast<int>(pid));
            return 2;
        }
        nanosleep(&pause, nullptr);
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    kill(pid, SIGCONT);
    while (NowMs() <= deadline) {
        if (XPending(display) == 0) {
            pollfd connection = {ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, kWaitMs);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush(display);
        } else if (event.type == damageEvent + XDamageNotify) {
            const Window window = reinterpret_cast<XDamageNotifyEvent&>(event).drawable;
            kill(pid, SIGSTOP);
            if (IsNamedAndViewable(display, window, name)) {
                std::printf("%lu\n", window);
                return 0;
            }
            kill(pid, SIGCONT);
        }
    }
    kill(pid, SIGCONT);
    std::fprintf(stderr, "catchwindow: no window named \"%s\" was drawn into\n", name);
    return 1;
}
}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: catchwindow NAME TIMEOUT_MS [STOPPED_PID]\n");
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
    const int status = stopPid > 0 ? CatchFirstDrawn(display, name, deadline, stopPid) : CatchSettled(display, name, deadline);
    XCloseDisplay(display);
    return status;
}
