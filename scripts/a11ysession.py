"""What the checks that read the real program as assistive technology does share: a private X
server, session bus and accessibility bus, the processes started for them, keys sent through the
X server, and waits with deadlines.
"""

import os
import shutil
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, os.environ.get("TALLIX_BUILD_DIR", "build"), "app",
                       "tallix-computer")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# Generous: the machine that runs the checks may be busy with others.
WAIT = 30.0

# The name of the check that uses this module, for its messages.
name = "check"
failures = []


def fail(message):
    failures.append(message)
    print(name + ": FAIL: " + message, file=sys.stderr)


def die(message):
    print(name + ": " + message, file=sys.stderr)
    sys.exit(1)


class Processes:
    """The processes started here, each in a session of its own so that its children end too."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        process = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.started.append(process)
        return process

    def end(self, process):
        # The process first, so that it can end and collect its own children; then whatever
        # is left of its session.
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=5)
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def end_all(self):
        for process in reversed(self.started):
            self.end(process)


def read_line(stream, what, deadline):
    """A line that a starting process writes to a pipe, or dies at the deadline."""
    import selectors
    selector = selectors.DefaultSelector()
    selector.register(stream, selectors.EVENT_READ)
    line = b""
    while not line.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not selector.select(left):
            die(what + " did not start")
        chunk = os.read(stream.fileno(), 256)
        if not chunk:
            die(what + " ended before it was ready")
        line += chunk
    return line.decode().strip()


def xdotool(*args, output=False, may_fail=False):
    """Runs xdotool; its output when asked for. A failure (unless it may fail, as a search that
    finds nothing does), or no end by the deadline, ends the check."""
    try:
        done = subprocess.run(["xdotool"] + list(args), capture_output=True, text=True,
                              timeout=WAIT)
    except subprocess.TimeoutExpired:
        die("xdotool %s did not end within %d s" % (" ".join(args), WAIT))
    if done.returncode != 0 and not may_fail:
        die("xdotool %s failed: %s" % (" ".join(args), done.stderr.strip()))
    return done.stdout.split() if output else None


def until(condition, what, timeout=WAIT, step=0.05, pump=None):
    """Polls condition until it holds and returns its value; a failure at the deadline, unless
    what is None."""
    deadline = time.monotonic() + timeout
    while True:
        if pump:
            pump()
        try:
            value = condition()
        except Exception:  # the tree may change under a query: ask again
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            if what is not None:
                fail(what)
            return None
        time.sleep(step)


def start_environment(processes, work):
    for tool in ("Xvfb", "xdotool", "dbus-daemon"):
        if not shutil.which(tool):
            die(tool + " is missing (scripts/setup.sh installs it)")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        die(BUS_LAUNCHER + " is missing (at-spi2-core; scripts/setup.sh installs it)")
    if not os.access(PROGRAM, os.X_OK):
        die(PROGRAM + " is not built")

    env = dict(os.environ)
    for name in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        env.pop(name, None)
    # Folders of its own for everything a session keeps, so that nothing of the user's desktop
    # (settings, a running screen reader's state) reaches the checks, nor theirs the user's.
    env.update(HOME=os.path.join(work, "home"), XDG_RUNTIME_DIR=os.path.join(work, "run"),
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_CACHE_HOME=os.path.join(work, "cache"),
               XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_STATE_HOME=os.path.join(work, "state"))
    for folder in ("home", "run", "config", "cache", "data", "state"):
        os.makedirs(os.path.join(work, folder), mode=0o700)

    deadline = time.monotonic() + WAIT
    read_end, write_end = os.pipe()
    processes.start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp"], pass_fds=(write_end,), env=env,
                    stderr=open(os.path.join(work, "xvfb.log"), "wb"))
    os.close(write_end)
    with os.fdopen(read_end, "rb", buffering=0) as display:
        env["DISPLAY"] = ":" + read_line(display, "Xvfb", deadline)

    bus = processes.start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          env=env, stdout=subprocess.PIPE,
                          stderr=open(os.path.join(work, "dbus.log"), "wb"))
    env["DBUS_SESSION_BUS_ADDRESS"] = read_line(bus.stdout, "the session bus", deadline)
    processes.start([BUS_LAUNCHER, "--launch-immediately"], env=env,
                    stderr=open(os.path.join(work, "at-spi.log"), "wb"))
    # This process reads the tree over the same buses.
    os.environ.clear()
    os.environ.update(env)
    # The program finds the accessibility bus through the session bus: wait until it is there,
    # so that the program does not start a second one.
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def accessibility_bus():
        reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameHasOwner",
                                  GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0]

    if not until(accessibility_bus, "the accessibility bus did not start"):
        die("no accessibility bus")
    return env


def node_name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def walk(node, depth=0):
    yield node, depth
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def find(root, role, name=None):
    for node, _ in walk(root):
        if node.getRoleName() == role and (name is None or node_name(node) == name):
            return node
    return None
