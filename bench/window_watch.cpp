// Starts a program, waits until it maps a top-level window of its own, and
// prints how long that took and how much memory the program had used, then
// closes the window as a user would and waits for the program to end.
//
//   window_watch [--timeout MS] [--settle MS] -- PROGRAM [ARGUMENTS...]
//
// One line on standard output:
//   map_ms=<start to map> hwm_map_kb=<peak RSS at the map>
//   hwm_kb=<peak RSS after settling> maxrss_kb=<peak RSS of the whole run>
// The clock starts just before the program is spawned. The window is the
// first one mapped under the root whose _NET_WM_PID is the program's, so
// the title does not matter. Without a window manager nothing reparents,
// so the map is the moment the window becomes viewable.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// VmHWM of /proc/<pid>/status in kB, -1 when it cannot be read.
long PeakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

long WindowPid(Display* display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data)
    {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // a window may be gone by the time its property is read
}

[[noreturn]] void Usage()
{
    std::fprintf(stderr, "usage: window_watch [--timeout MS] [--settle MS] -- PROGRAM [ARGUMENTS...]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    int timeoutMs = 20000;
    int settleMs = 500;
    int first = 1;
    for (; first < argc; ++first)
    {
        const std::string arg = argv[first];
        if (arg == "--")
        {
            ++first;
            break;
        }
        if (first + 1 >= argc)
            Usage();
        if (arg == "--timeout")
            timeoutMs = std::atoi(argv[++first]);
        else if (arg == "--settle")
            settleMs = std::atoi(argv[++first]);
        else
            Usage();
    }
    if (first >= argc)
        Usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "window_watch: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False); // watching before the program can map anything

    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[first], nullptr, nullptr, argv + first, environ) != 0)
    {
        std::fprintf(stderr, "window_watch: cannot start %s\n", argv[first]);
        return 2;
    }

    Window window = None;
    double mapMs = -1;
    bool ended = false;
    int status = 0;
    struct rusage usage = {};
    const int fd = ConnectionNumber(display);
    while (window == None && MillisecondsSince(start) < timeoutMs)
    {
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root &&
                WindowPid(display, event.xmap.window, pidAtom) == pid)
            {
                mapMs = MillisecondsSince(start);
                window = event.xmap.window;
                break;
            }
        }
        if (window != None)
            break;
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
        {
            ended = true;
            break;
        }
        struct pollfd readable = {fd, POLLIN, 0};
        poll(&readable, 1, 5);
    }
    const long hwmAtMap = window != None ? PeakResidentKb(pid) : -1;

    long hwm = -1;
    if (window != None)
    {
        // Let it draw and settle before the peak is read.
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        hwm = PeakResidentKb(pid);

        XEvent close = {};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = protocols;
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(deleteWindow);
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &close);
        XFlush(display);
    }

    bool closed = ended;
    const Clock::time_point closing = Clock::now();
    while (!ended && MillisecondsSince(closing) < 5000)
    {
        if (wait4(pid, &status, WNOHANG, &usage) == pid)
        {
            ended = closed = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended)
    {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
    }
    XCloseDisplay(display);

    if (window == None)
    {
        std::fprintf(stderr, "window_watch: %s mapped no window\n", argv[first]);
        return 1;
    }
    std::printf("map_ms=%.2f hwm_map_kb=%ld hwm_kb=%ld maxrss_kb=%ld\n", mapMs, hwmAtMap, hwm, usage.ru_maxrss);
    if (!closed)
    {
        std::fprintf(stderr, "window_watch: %s did not end when its window was closed\n", argv[first]);
        return 1;
    }
    return 0;
}
