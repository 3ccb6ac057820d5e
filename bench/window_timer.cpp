// Starts a program under the X display of $DISPLAY and reports, one "key value" a line:
//   map_us     microseconds from just before the start to the MapNotify of its first
//              top-level window
//   paint_us   ... to the first drawing into that window (a DAMAGE report)
//   hwm_kb     the program's peak resident memory (VmHWM) one second after the map
//   click_us   with --clicks N, N times: microseconds from the release of a mouse button over
//              a push button to the first drawing into a rectangle of the window (the labels
//              that the click rewrites)
// It waits on X events only (no sleeping and looking again), and ends the program with SIGTERM.
//
//   window-timer [--clicks N --client-height H --button X,Y --toggle X,Y --toggle X,Y
//                 --watch X,Y,W,H] -- program [args...]
//
// Click positions are in the window's client area, which lies at the bottom of the X window
// (above it only the menu bar, H being the client height). Before each timed click one of the
// toggles is clicked, in turn, so that every click has new results to show.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Point
{
    int x = 0;
    int y = 0;
};

struct Rect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool intersects(const xcb_rectangle_t &r) const
    {
        return r.x < x + w && x < r.x + r.width && r.y < y + h && y < r.y + r.height;
    }
};

struct Options
{
    int clicks = 0;
    int clientHeight = 0;
    Point button;
    std::vector<Point> toggles;
    Rect watch;
    char **program = nullptr;
};

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "window-timer: %s\n", message.c_str());
    std::exit(1);
}

// Written to by the SIGCHLD handler, so that waiting for X events also wakes when the program
// ends (before its window appears, say).
int childPipe[2] = {-1, -1};

extern "C" void onChildExit(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(childPipe[1], &byte, 1);
    errno = saved;
}

void watchChildren()
{
    if (pipe2(childPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        fail(std::string("pipe: ") + std::strerror(errno));
    struct sigaction action = {};
    action.sa_handler = onChildExit;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, nullptr);
}

std::vector<int> numbers(const char *text, std::size_t count)
{
    std::vector<int> out;
    const char *p = text;
    while (out.size() < count) {
        char *end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p)
            fail(std::string("bad numbers: ") + text);
        out.push_back(static_cast<int>(v));
        p = end;
        if (*p == ',')
            ++p;
    }
    if (*p != '\0')
        fail(std::string("bad numbers: ") + text);
    return out;
}

Options parse(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            if (i + 1 >= argc)
                break;
            o.program = argv + i + 1;
            return o;
        }
        if (i + 1 >= argc)
            fail("missing value after " + arg);
        const char *value = argv[++i];
        if (arg == "--clicks") {
            o.clicks = numbers(value, 1)[0];
        } else if (arg == "--client-height") {
            o.clientHeight = numbers(value, 1)[0];
        } else if (arg == "--button") {
            const auto v = numbers(value, 2);
            o.button = {v[0], v[1]};
        } else if (arg == "--toggle") {
            const auto v = numbers(value, 2);
            o.toggles.push_back({v[0], v[1]});
        } else if (arg == "--watch") {
            const auto v = numbers(value, 4);
            o.watch = {v[0], v[1], v[2], v[3]};
        } else {
            fail("unknown option " + arg);
        }
    }
    fail("usage: window-timer [options] -- program [args...]");
}

long microsecondsSince(Clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

class Display
{
public:
    Display()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c))
            fail("cannot open the display");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;

        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_c, &xcb_damage_id);
        if (!damage || !damage->present)
            fail("the X server has no DAMAGE extension");
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            m_c, xcb_damage_query_version(m_c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(m_c, &xcb_test_id);
        m_hasTest = test && test->present;

        // Creation and mapping of every top-level window come to us through the root.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~Display() { xcb_disconnect(m_c); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    xcb_connection_t *connection() const { return m_c; }
    xcb_window_t root() const { return m_root; }
    std::uint8_t damageEvent() const { return m_damageEvent; }
    bool hasTest() const { return m_hasTest; }

    // A round trip: every request sent so far has been handled by the server.
    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    // The next event, waiting at most timeoutMs for it (nullptr on time-out).
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> next(int timeoutMs)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (xcb_generic_event_t *e = xcb_poll_for_event(m_c))
                return {e, &std::free};
            if (xcb_connection_has_error(m_c))
                fail("the display connection broke");
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return {nullptr, &std::free};
            pollfd fds[2] = {{xcb_get_file_descriptor(m_c), POLLIN, 0}, {childPipe[0], POLLIN, 0}};
            ::poll(fds, childPipe[0] >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
            if (fds[1].revents & POLLIN)
                return {nullptr, &std::free}; // the program ended: the caller looks
        }
    }

    // Drops whatever has arrived so far.
    void drain()
    {
        sync();
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c))
            std::free(e);
    }

    void fakeMouse(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0)
    {
        xcb_test_fake_input(m_c, type, detail, XCB_CURRENT_TIME, m_root, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
        xcb_flush(m_c);
    }

private:
    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    std::uint8_t m_damageEvent = 0;
    bool m_hasTest = false;
};

pid_t start(char **program)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        execvp(program[0], program);
        std::fprintf(stderr, "window-timer: cannot start %s: %s\n", program[0],
                     std::strerror(errno));
        _exit(127);
    }
    return pid;
}

long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Window
{
    xcb_window_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Waits for the first top-level window to be mapped and drawn into; prints both times.
Window timeStart(Display &d, Clock::time_point started, pid_t pid)
{
    Window w;
    bool painted = false;
    while (!painted) {
        auto e = d.next(30000);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            fail("the program ended before its window appeared");
        if (!e)
            fail("no window appeared within 30 s");
        const std::uint8_t type = e->response_type & 0x7F;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *c = reinterpret_cast<xcb_create_notify_event_t *>(e.get());
            if (c->parent == d.root() && !c->override_redirect)
                xcb_damage_create(d.connection(), xcb_generate_id(d.connection()), c->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(d.connection());
        } else if (type == XCB_MAP_NOTIFY && w.id == 0) {
            const auto *m = reinterpret_cast<xcb_map_notify_event_t *>(e.get());
            if (m->event != d.root() || m->override_redirect)
                continue;
            std::printf("map_us %ld\n", microsecondsSince(started));
            w.id = m->window;
        } else if (type == d.damageEvent() && w.id != 0) {
            const auto *n = reinterpret_cast<xcb_damage_notify_event_t *>(e.get());
            if (n->drawable != w.id)
                continue;
            std::printf("paint_us %ld\n", microsecondsSince(started));
            painted = true;
        }
    }
    auto *g
        = xcb_get_geometry_reply(d.connection(), xcb_get_geometry(d.connection(), w.id), nullptr);
    if (!g)
        fail("the window went away");
    w.x = g->x;
    w.y = g->y;
    w.width = g->width;
    w.height = g->height;
    std::free(g);
    return w;
}

// Waits for a drawing into the window that touches area; false on time-out.
bool waitForDrawing(Display &d, const Window &w, const Rect &area, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        auto e = d.next(static_cast<int>(left.count()));
        if (!e)
            return false;
        if ((e->response_type & 0x7F) != d.damageEvent())
            continue;
        const auto *n = reinterpret_cast<xcb_damage_notify_event_t *>(e.get());
        if (n->drawable == w.id && area.intersects(n->area))
            return true;
    }
}

void click(Display &d, const Window &w, Point p, std::uint8_t type)
{
    d.fakeMouse(XCB_MOTION_NOTIFY, 0, w.x + p.x, w.y + p.y);
    d.fakeMouse(type, 1);
}

void timeClicks(Display &d, const Window &w, const Options &o)
{
    if (!d.hasTest())
        fail("the X server has no XTEST extension");
    const int top = w.height - o.clientHeight; // the menu bar above the client area
    auto inWindow = [top](Point p) { return Point {p.x, p.y + top}; };
    auto around = [](Point p) { return Rect {p.x - 4, p.y - 4, 9, 9}; };
    const Point button = inWindow(o.button);
    const Rect watch {o.watch.x, o.watch.y + top, o.watch.w, o.watch.h};
    for (int i = 0; i < o.clicks; ++i) {
        const Point toggle = inWindow(o.toggles[static_cast<std::size_t>(i) % o.toggles.size()]);
        click(d, w, toggle, XCB_BUTTON_PRESS);
        click(d, w, toggle, XCB_BUTTON_RELEASE);
        if (!waitForDrawing(d, w, around(toggle), 5000))
            fail("the toggle did not redraw");
        click(d, w, button, XCB_BUTTON_PRESS);
        if (!waitForDrawing(d, w, around(button), 5000))
            fail("the button did not redraw when pressed");
        d.drain();
        const auto released = Clock::now();
        click(d, w, button, XCB_BUTTON_RELEASE);
        if (!waitForDrawing(d, w, watch, 5000))
            fail("the watched labels did not redraw after the click");
        std::printf("click_us %ld\n", microsecondsSince(released));
        std::fflush(stdout);
        d.drain();
    }
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    if (o.clicks > 0 && (o.toggles.empty() || o.clientHeight <= 0 || o.watch.w <= 0))
        fail("--clicks needs --client-height, --button, --toggle and --watch");
    watchChildren();
    Display d;
    const auto started = Clock::now();
    const pid_t pid = start(o.program);
    const Window w = timeStart(d, started, pid);
    std::fflush(stdout);

    // One second after the window appears, as the program sits idle.
    ::poll(nullptr, 0, 1000);
    std::printf("hwm_kb %ld\n", peakResidentKb(pid));
    std::fflush(stdout);

    if (o.clicks > 0)
        timeClicks(d, w, o);

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}
