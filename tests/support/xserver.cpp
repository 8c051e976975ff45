/*
 * Starts helper programs with time limits and looks at windows on an X display. Spawn starts a
 * child, WaitFor and Reap collect it, and the command, server and ChildProcess code builds on
 * these. XServerTest::SetUp starts a private Xvfb and puts its name into DISPLAY, which child
 * programs inherit and the window functions read, so it has to come before them. Each window
 * function opens a connection of its own, and window ids travel as decimal text.
 */
#include "support/xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Children get this process's environment, including the variables XServerTest::SetUp sets.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// xdotool's own limit, and ours on top should `timeout` itself get stuck.
constexpr const char* XdotoolSeconds = "20";
constexpr std::chrono::milliseconds XdotoolLimit = 25s;
// How long Xvfb may take to report its display, and to stop.
constexpr std::chrono::milliseconds XServerStartLimit = 20s;
constexpr std::chrono::milliseconds XServerStopLimit = 10s;

// A child ended by a signal has no exit code and gives -1, which cannot clash with a real code (0
// to 255).
int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// {"key", "a"} becomes timeout 20 xdotool key a. When `timeout` has to step in its exit code is
// not 0, so the call counts as failed.
std::vector<std::string> TimedXdotool(std::vector<std::string> args) {
    args.insert(args.begin(), {"timeout", XdotoolSeconds, "xdotool"});
    return args;
}

// Reads from a child's pipe until the end of its output, or only up to the
// first line break; false when the deadline passed first.
bool ReadFromChild(int fd, Clock::time_point deadline, bool oneLine, std::string& text) {
    for (;;) {
        // Worked out afresh each round, so neither interrupted calls nor output that trickles in
        // can stretch the deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) {
            return false;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled == 0) {
            return false;
        }
        if (polled < 0) {
            return true; // nothing more to be had from it
        }
        char chunk[256];
        // In line mode one byte is read at a time, so that nothing behind the line break is taken
        // from the pipe.
        const ssize_t got = read(fd, chunk, oneLine ? 1 : sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // This is a true result even when no line break, or nothing at all, was read; a caller
            // that needs text must check for it.
            return true; // the child closed its end
        }
        text.append(chunk, static_cast<std::size_t>(got));
        if (oneLine && text.back() == '\n') {
            text.pop_back();
            return true;
        }
    }
}

} // namespace

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    // With "/usr/bin:/bin" the entries end at 8 and 13; start then becomes 14, past the size, and
    // the loop stops.
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string file = dirs.substr(start, end - start) + "/" + program;
        if (access(file.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Gives the child's pid, or -1 when it could not be started. The caller must collect the child
// with Reap, WaitFor or waitpid, or it stays behind as a zombie.
pid_t Spawn(std::vector<std::string> args, const posix_spawn_file_actions_t* actions) {
    if (args.empty()) {
        return -1;
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
        // The pointers lead into the strings of args, which this function owns until the spawn is
        // done. The list must end with a null pointer.
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Waits without a limit, so it suits a child that has just been killed.
int Reap(pid_t pid) {
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, 0) == pid) {
            return ExitCode(status);
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

// Polls, since waitpid has no time limit of its own. A child that outlasts the limit is killed and
// collected, so on return the pid is used up in any case and must not be signalled again.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return ExitCode(status);
        }
        if (done < 0 && errno != EINTR) {
            return -1; // not (or no longer) our child: nothing to kill
        }
        // Checked after the first look, so a child that has already ended is collected even with a
        // limit of 0.
        if (Clock::now() >= end) {
            break;
        }
        std::this_thread::sleep_for(50ms);
    }
    kill(pid, SIGKILL);
    Reap(pid);
    return -1;
}

bool RunCommand(std::vector<std::string> args, std::chrono::milliseconds limit) {
    const pid_t pid = Spawn(std::move(args));
    return pid > 0 && WaitFor(pid, limit) == 0;
}

bool Xdotool(std::vector<std::string> args) {
    return RunCommand(TimedXdotool(std::move(args)), XdotoolLimit);
}

std::string XdotoolOutput(std::vector<std::string> args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Duplicating onto descriptor 1 drops the close-on-exec mark, so the child keeps this end
    // alone as its standard output.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    const pid_t pid = Spawn(TimedXdotool(std::move(args)), &actions);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the writing end, the read below would never see the end of the
    // output.
    close(fds[1]);
    std::string output;
    if (pid > 0) {
        // Read before waiting: a child with more output than the pipe holds would block and never
        // exit.
        ReadFromChild(fds[0], Clock::now() + XdotoolLimit, false, output);
    }
    close(fds[0]);
    if (pid < 0 || WaitFor(pid, XdotoolLimit) != 0) {
        return {};
    }
    // Removes every line break, not just the last, so several lines would run together: "12\n34\n"
    // gives "1234".
    std::erase(output, '\n');
    return output;
}

bool PrivateXServer::Start(std::string& error, const std::string& screen) {
    int fds[2];
    // Close-on-exec, so no other child keeps the pipe open; the server gets
    // its end as descriptor 3 all the same.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    // With -displayfd, Xvfb picks a free display itself and writes its number and a line break to
    // descriptor 3 once it is ready. Tests running side by side therefore need not agree on
    // numbers.
    pid_ = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // With our copy closed, a server that dies early ends the read at once with an empty number
    // instead of using up the time limit.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        error = "cannot start Xvfb";
        return false;
    }
    std::string number;
    const bool inTime = ReadFromChild(fds[0], Clock::now() + XServerStartLimit, true, number);
    close(fds[0]);
    // Here and below pid_ stays set, so the destructor still stops the server.
    if (!inTime) {
        error = "Xvfb did not report its display in time";
        return false;
    }
    if (number.empty()) {
        error = "Xvfb did not report its display";
        return false;
    }
    display_ = ":" + number;
    return true;
}

PrivateXServer::~PrivateXServer() {
    if (pid_ > 0) {
        // SIGTERM gives the server a chance to tidy up after itself; WaitFor kills it if it does
        // not stop in time.
        kill(pid_, SIGTERM);
        WaitFor(pid_, XServerStopLimit);
    }
}

// An object starts one child: once that has worked, further calls are refused even after the child
// has ended. A failed start leaves pid_ at -1, so it may be tried again.
bool ChildProcess::Start(std::vector<std::string> args, const ChildSetup& setup) {
    if (pid_ > 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they were added, so relative output paths below are taken from
    // Folder.
    if (!setup.Folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, setup.Folder.c_str());
    }
    const int flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (!setup.Stdout.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, setup.Stdout.c_str(), flags, 0644);
    }
    if (!setup.Stderr.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, setup.Stderr.c_str(), flags, 0644);
    }
    pid_ = Spawn(std::move(args), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ended_ = false;
    exitCode_ = -1;
    return pid_ > 0;
}

bool ChildProcess::Ended() {
    // waitpid gives a child's status once, and afterwards the system may reuse its pid, so the
    // first answer is kept and pid_ is not asked about again. A child that never started counts as
    // ended.
    if (ended_ || pid_ <= 0) {
        return true;
    }
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(pid_, &status, WNOHANG);
    } while (done < 0 && errno == EINTR);
    if (done == 0) {
        return false;
    }
    // Its status, or gone without one: either way it is not ours to kill.
    ended_ = true;
    exitCode_ = done == pid_ ? ExitCode(status) : -1;
    return true;
}

bool ChildProcess::Running() {
    return !Ended();
}

// Unlike WaitFor it leaves the child running when the limit passes. The -1 can also mean that the
// child was ended by a signal or never started.
int ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (!Ended()) {
        if (Clock::now() >= end) {
            return -1;
        }
        std::this_thread::sleep_for(50ms);
    }
    return exitCode_;
}

void ChildProcess::Signal(int signal) {
    // A child that has not been collected keeps its pid even if it exits right now, so after this
    // check the signal cannot reach another process.
    if (!Ended()) {
        kill(pid_, signal);
    }
}

ChildProcess::~ChildProcess() {
    if (!Ended()) {
        kill(pid_, SIGKILL);
        Reap(pid_);
    }
}

void XServerTest::SetUp() {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed (Debian packages xvfb, xdotool)";
    }
    std::string error;
    ASSERT_TRUE(server_.Start(error)) << error;
    setenv("DISPLAY", server_.Display().c_str(), 1);
    // SDL's dummy audio driver lets programs under test start on a machine without sound.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

namespace {

// The test's own connection to the display named by DISPLAY.
struct XConnection {
    // Null when the display cannot be opened; each user checks this before anything else.
    Display* D = XOpenDisplay(nullptr);
    ~XConnection() {
        if (D != nullptr) {
            XCloseDisplay(D);
        }
    }
    XConnection() = default;
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
};

} // namespace

// Sends the message a window manager sends for its close button. The program decides what to do
// with it: true means the request was sent, not that the window has closed.
bool AskWindowToClose(const std::string& window) {
    XConnection x;
    if (x.D == nullptr || window.empty()) {
        return false;
    }
    const Window w = std::stoul(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = XInternAtom(x.D, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x.D, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const bool sent = XSendEvent(x.D, w, False, NoEventMask, &event) != 0;
    // Waits until the server has handled the request, before the connection closes on return.
    XSync(x.D, False);
    return sent;
}

namespace {

// A shown window of that name among the root's children (SDL's windows are
// top-level; without a window manager nothing reparents them).
Window ShownWindowNamed(Display* d, const std::string& name, Window besides) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* title = nullptr;
        XWindowAttributes attributes{};
        // The name is asked for only when the window is viewable. The other window is skipped by
        // its id; 0 is no window's id, so it excludes none.
        if (XGetWindowAttributes(d, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && XFetchName(d, children[i], &title) != 0 &&
            title != nullptr) {
            found = name == title && children[i] != besides ? children[i] : 0;
        }
        if (title != nullptr) {
            XFree(title);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// A window that vanished while it was looked at is no fault of the test.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

std::string FindShownWindow(const std::string& name, std::chrono::milliseconds limit,
                            const std::string& besides) {
    XConnection x;
    if (x.D == nullptr) {
        return {};
    }
    // The handler applies to the whole process, and Xlib's default one ends the program on an
    // error, so it is swapped only for the search.
    XErrorHandler old = XSetErrorHandler(IgnoreXErrors);
    const auto end = Clock::now() + limit;
    Window found = 0;
    const Window other = besides.empty() ? 0 : std::stoul(besides);
    // Looks at least once, even with a limit of 0, then every 10 ms.
    while ((found = ShownWindowNamed(x.D, name, other)) == 0 && Clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    // Brings in errors still under way while they are ignored, before the old handler returns.
    XSync(x.D, False);
    XSetErrorHandler(old);
    return found == 0 ? std::string() : std::to_string(found);
}

// Tells whether the program behind the window is handling its events: a toolkit that supports the
// ping sends the same message back to the root window.
bool WindowAnswersPing(const std::string& window, std::chrono::milliseconds limit) {
    XConnection x;
    if (x.D == nullptr || window.empty()) {
        return false;
    }
    const Window w = std::stoul(window);
    const Window root = DefaultRootWindow(x.D);
    // The answer goes to the root window, to whoever watches its children.
    XSelectInput(x.D, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(x.D, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(x.D, "_NET_WM_PING", False);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = 4711; // the time stamp the answer carries back
    event.xclient.data.l[2] = static_cast<long>(w);
    // Sent only after the root's events were selected above, or a quick answer could be missed.
    XSendEvent(x.D, w, False, NoEventMask, &event);
    XFlush(x.D);
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        // Events already in Xlib's queue no longer make the socket readable, so the queue is
        // emptied before each poll.
        while (XPending(x.D) > 0) {
            XEvent answer{};
            XNextEvent(x.D, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                static_cast<Atom>(answer.xclient.data.l[0]) == ping &&
                answer.xclient.data.l[1] == 4711 &&
                static_cast<Window>(answer.xclient.data.l[2]) == w) {
                return true;
            }
        }
        pollfd ready{ConnectionNumber(x.D), POLLIN, 0};
        // Waits in slices of 20 ms, so the deadline is checked even when nothing arrives.
        poll(&ready, 1, 20);
    }
    return false;
}

// The window must be shown and lie within the screen, as XGetImage demands. On failure the
// caller's size and pixels are left as they were.
bool GrabWindow(const std::string& window, int& width, int& height,
                std::vector<std::uint32_t>& pixels) {
    XConnection x;
    if (x.D == nullptr || window.empty()) {
        return false;
    }
    const Window w = std::stoul(window);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x.D, w, &attributes) == 0) {
        return false;
    }
    XImage* image = XGetImage(x.D, w, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    width = attributes.width;
    height = attributes.height;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int px = 0; px < width; ++px) {
            // Stored row by row; the mask keeps the low 24 bits, so whatever lies above them
            // cannot upset a comparison.
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(px)] =
                static_cast<std::uint32_t>(XGetPixel(image, px, y)) & 0xFFFFFFu;
        }
    }
    XDestroyImage(image);
    return true;
}

// True means the window was asked, not that it has hints: those it lacks keep the defaults of a
// fresh WindowHints.
bool ReadWindowHints(const std::string& window, WindowHints& hints) {
    XConnection x;
    if (x.D == nullptr || window.empty()) {
        return false;
    }
    const Window w = std::stoul(window);
    hints = WindowHints{};
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Asks for the first two items alone, the width and height that precede the icon's pixels.
    if (XGetWindowProperty(x.D, w, XInternAtom(x.D, "_NET_WM_ICON", False), 0, 2, False,
                           XA_CARDINAL, &type, &format, &items, &after, &data) == Success &&
        data != nullptr) {
        if (items == 2 && format == 32) {
            // Xlib hands out 32-bit items as an array of long, even where long has 64 bits, so the
            // data must be read as long.
            const auto* values = reinterpret_cast<const long*>(data);
            hints.IconWidth = static_cast<int>(values[0]);
            hints.IconHeight = static_cast<int>(values[1]);
        }
        XFree(data);
    }
    XSizeHints size{};
    long supplied = 0;
    // The minimum size holds a meaning only when the window set its flag.
    if (XGetWMNormalHints(x.D, w, &size, &supplied) != 0 && (size.flags & PMinSize) != 0) {
        hints.MinWidth = size.min_width;
        hints.MinHeight = size.min_height;
    }
    return true;
}
