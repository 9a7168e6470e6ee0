// SPDX-License-Identifier: MIT
// What the drivers of the built program on a real X display share: the
// display and the program's main window, pings to it (_NET_WM_PING) and the
// longest wait for an answer, real pointer and key events (XTest), places
// in the window's twips, and the program started on N saved entries and
// run once with "Start Converting".
#pragma once

#include "random_numbers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <sys/select.h>
#include <unistd.h>
#include <vector>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace driver {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "window_driver: %s\n", what.c_str());
    std::exit(1);
}

// How long one step may take before the driver gives up on it: far beyond
// any step at ten million entries on a busy machine.
constexpr double StepLimitSeconds = 300;

[[noreturn]] inline void timedOut(const std::string& what) {
    fail("gave up after " + std::to_string(static_cast<int>(StepLimitSeconds)) + " s waiting for " +
         what);
}

// The display, the program's main window, and the pings sent to it.
struct Session {
    Display* x = nullptr;
    Window root = 0;
    Window main = 0, mainFrame = 0; // the frame is the window itself without a manager
    Atom protocols = 0, ping = 0, deleteWindow = 0;
    long pingSent = 0, pingAnswered = 0;
    Clock::time_point pingAt;
    bool pingInBackground = false; // every 100 ms, for worstWait
    double worstWait = 0;

    bool answered() const { return pingAnswered == pingSent; }
};

// A WM_PROTOCOLS message to the window, as the window manager sends it.
inline void sendProtocol(Session& s, Atom protocol, long first, long second) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = s.main;
    e.xclient.message_type = s.protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(protocol);
    e.xclient.data.l[1] = first;
    e.xclient.data.l[2] = second;
    XSendEvent(s.x, s.main, False, NoEventMask, &e);
    XFlush(s.x);
}

inline void sendPing(Session& s) {
    sendProtocol(s, s.ping, ++s.pingSent, static_cast<long>(s.main));
    s.pingAt = Clock::now();
}

// Handles X events until `done` says so, keeping count of the answers;
// `what` is waited for, for the message if it does not come.
inline void waitFor(Session& s, const std::string& what,
                    const std::function<bool(const XEvent&)>& done) {
    const auto start = Clock::now();
    for (;;) {
        while (XPending(s.x)) {
            XEvent e;
            XNextEvent(s.x, &e);
            if (e.type == ClientMessage && e.xclient.message_type == s.protocols &&
                static_cast<Atom>(e.xclient.data.l[0]) == s.ping &&
                e.xclient.data.l[1] == s.pingSent && !s.answered()) {
                s.pingAnswered = s.pingSent;
                s.worstWait = std::max(s.worstWait, secondsSince(s.pingAt));
            }
            if (done(e))
                return;
        }
        if (!s.answered())
            s.worstWait = std::max(s.worstWait, secondsSince(s.pingAt));
        else if (s.pingInBackground && s.main && secondsSince(s.pingAt) > 0.1)
            sendPing(s);
        if (secondsSince(start) > StepLimitSeconds)
            timedOut(what);
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(s.x), &fds);
        timeval tick{0, 1000};
        select(ConnectionNumber(s.x) + 1, &fds, nullptr, nullptr, &tick);
    }
}

// Until the program has handled every event sent before.
inline void roundTrip(Session& s) {
    const char* what = "the program's window to answer a ping";
    if (!s.answered())
        waitFor(s, what, [&](const XEvent&) { return s.answered(); });
    sendPing(s);
    waitFor(s, what, [&](const XEvent&) { return s.answered(); });
}

inline bool isTopLevelMap(const Session& s, const XEvent& e) {
    if (e.type != MapNotify || e.xmap.override_redirect)
        return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(s.x, e.xmap.window, &root, &parent, &children, &count))
        return false;
    if (children)
        XFree(children);
    return parent == s.root;
}

inline std::string nameOf(const Session& s, Window w) {
    char* name = nullptr;
    std::string text;
    if (XFetchName(s.x, w, &name) && name) {
        text = name;
        XFree(name);
    }
    return text;
}

// The program's own window in a top-level one: itself, or the named window
// inside a window manager's frame.
inline Window clientOf(const Session& s, Window w, int depth = 0) {
    if (!nameOf(s, w).empty() || depth == 3)
        return w;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(s.x, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            const Window client = clientOf(s, children[i], depth + 1);
            found = nameOf(s, client).empty() ? 0 : client;
        }
        if (children)
            XFree(children);
    }
    return found ? found : w;
}

// Positions in the window's twips, turned into screen pixels.
struct Place {
    int originX = 0, originY = 0;
    double scale = 1; // pixels per twip
    int x(int twips) const { return originX + static_cast<int>(twips * scale); }
    int y(int twips) const { return originY + static_cast<int>(twips * scale); }
};

inline Place placeOf(const Session& s) {
    XWindowAttributes a{};
    XGetWindowAttributes(s.x, s.main, &a);
    Place p;
    Window child = 0;
    XTranslateCoordinates(s.x, s.main, s.root, 0, 0, &p.originX, &p.originY, &child);
    p.scale = a.width / 8040.0; // the window's width in twips
    return p;
}

// Until the server has let the pointer's buttons go. A window manager
// takes a click on a window first (to focus and raise it) and holds the
// pointer still meanwhile, while keys go on: the click then reaches the
// program only once the manager lets it through, and may come after keys
// sent later. Once the release is through, whatever is sent next comes
// after the click.
inline void untilButtonsUp(Session& s) {
    const auto start = Clock::now();
    for (;;) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        if (!XQueryPointer(s.x, s.root, &root, &child, &rootX, &rootY, &x, &y, &mask))
            fail("the pointer is on another screen");
        if (!(mask & (Button1Mask | Button2Mask | Button3Mask)))
            return;
        if (secondsSince(start) > StepLimitSeconds)
            timedOut("the window manager to let a click through");
        usleep(1000);
    }
}

inline void click(Session& s, int x, int y) {
    XTestFakeMotionEvent(s.x, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(s.x, 1, True, CurrentTime);
    XTestFakeButtonEvent(s.x, 1, False, CurrentTime);
    XSync(s.x, False); // the server has them before the next ping
    untilButtonsUp(s);
}

inline void key(Session& s, KeySym sym, KeySym modifier = NoSymbol) {
    const KeyCode code = XKeysymToKeycode(s.x, sym);
    const KeyCode mod = modifier == NoSymbol ? 0 : XKeysymToKeycode(s.x, modifier);
    if (mod)
        XTestFakeKeyEvent(s.x, mod, True, CurrentTime);
    XTestFakeKeyEvent(s.x, code, True, CurrentTime);
    XTestFakeKeyEvent(s.x, code, False, CurrentTime);
    if (mod)
        XTestFakeKeyEvent(s.x, mod, False, CurrentTime);
    XSync(s.x, False);
}

// The settings file the program restores N entries from, and the same
// numbers as a list file for the command line.
inline void writeInputs(const std::string& dir, const std::vector<QString>& numbers) {
    std::ofstream conf(dir + "/Quillmere.conf", std::ios::binary);
    std::ofstream list(dir + "/numbers.txt", std::ios::binary);
    conf << "[Radixmill]\nZip%20Codes=\"";
    for (const QString& n : numbers) {
        const std::string text = n.toStdString();
        conf << text << ';';
        list << text << '\n';
    }
    conf << "\"\n";
    if (!conf || !list)
        fail("cannot write the inputs");
}

// Standard output, and standard error, go to the files named, if any.
inline pid_t spawn(const std::vector<std::string>& args, const char* output = nullptr,
                   const char* errors = nullptr) {
    const pid_t pid = fork();
    if (pid == 0) {
        if ((output && !std::freopen(output, "w", stdout)) ||
            (errors && !std::freopen(errors, "w", stderr)))
            _exit(127);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
        fail("cannot start the program");
    return pid;
}

// Starts the program; returns once its main window answers.
inline Session openSession() {
    Session s;
    s.x = XOpenDisplay(nullptr);
    if (!s.x)
        fail("no X display (run under xvfb-run -a)");
    s.root = DefaultRootWindow(s.x);
    s.protocols = XInternAtom(s.x, "WM_PROTOCOLS", False);
    s.ping = XInternAtom(s.x, "_NET_WM_PING", False);
    s.deleteWindow = XInternAtom(s.x, "WM_DELETE_WINDOW", False);
    // Maps of top-level windows; the answers to pings come as structure
    // notifications of the root window.
    XSelectInput(s.x, s.root, SubstructureNotifyMask | StructureNotifyMask);
    return s;
}

// The program started (its standard error into the file `errors` names).
// The seconds until the window was mapped, and until it answered, go to
// `shown` and `idle`.
inline pid_t start(Session& s, const std::string& program, double& shown, double& idle,
                   const char* errors = nullptr) {
    const auto begin = Clock::now();
    const pid_t pid = spawn({program}, nullptr, errors);
    waitFor(s, "the program's main window to be mapped", [&](const XEvent& e) {
        if (!isTopLevelMap(s, e))
            return false;
        const Window client = clientOf(s, e.xmap.window);
        if (nameOf(s, client) != "Radixmill")
            return false;
        s.main = client;
        s.mainFrame = e.xmap.window;
        return true;
    });
    shown = secondsSince(begin);
    roundTrip(s);
    idle = secondsSince(begin);
    return pid;
}

// "Start Converting", until "Done." is mapped; then closes the message.
// Returns the seconds until then.
inline double convert(Session& s, const Place& p) {
    XTestFakeMotionEvent(s.x, -1, p.x(4020), p.y(4147), CurrentTime);
    roundTrip(s);
    Window box = 0;
    s.pingInBackground = true;
    const auto begin = Clock::now();
    click(s, p.x(4020), p.y(4147));
    Window frame = 0;
    waitFor(s, "a message (\"Done.\") after the click on \"Start Converting\"",
            [&](const XEvent& e) {
                if (!isTopLevelMap(s, e) || e.xmap.window == s.mainFrame)
                    return false;
                frame = e.xmap.window;
                box = clientOf(s, frame);
                return true;
            });
    const double seconds = secondsSince(begin);
    s.pingInBackground = false;
    roundTrip(s);
    XSetInputFocus(s.x, box, RevertToParent, CurrentTime);
    key(s, XK_Return);
    waitFor(s, "the message to close on Return", [&](const XEvent& e) {
        return e.type == UnmapNotify && (e.xunmap.window == box || e.xunmap.window == frame);
    });
    return seconds;
}

} // namespace driver
