#!/usr/bin/python3
"""The cost of a huge paste into a plain edit of the real program, with a screen reader's bus.

    bench/huge-text.py [MIB ...]     sizes of the paste in MiB (default: 1 10)

Under its own Xvfb, session bus and accessibility bus (those of the accessibility checks,
scripts/a11ysession.py), for each size: the program starts, the grade field PG takes the focus by a click, a clipboard owner
offers a text of that size and Ctrl+V pastes it. Then, with the focus still in the field:
  - the time until the field's text, read over AT-SPI, has the length it keeps (the pasted
    length, or one character past the longest text that the engine reads, 10,000);
  - the program's share of a core over 5 s of idling (the caret blinks);
  - its resident and peak memory against the size of the text;
  - the time of a few requests that a screen reader makes of the field.
TALLIX_BUILD_DIR names the build folder (default: build).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import a11ysession as check  # noqa: E402

# Offers one text on the clipboard until it is ended; says "ready" once it owns the clipboard.
CLIPBOARD_OWNER = r"""
import sys
import gi
gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk
size = int(sys.argv[1])
text = ("1234567890" * (size // 10 + 1))[:size]
clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
clipboard.set_text(text, len(text.encode()))
clipboard.store()
print("ready", flush=True)
Gtk.main()
"""

IDLE_SECONDS = 5.0
# The edit keeps at most one character past the longest text that the engine reads.
MAX_KEPT = 10001


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def memory_kib(pid):
    values = {}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "VmHWM"):
                values[name] = int(value.split()[0])
    return values["VmRSS"], values["VmHWM"]


def timed(request):
    start = time.monotonic()
    value = request()
    return time.monotonic() - start, value


def measure(pyatspi, env, work, size):
    processes = check.Processes()
    try:
        program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1")
        program = processes.start([check.PROGRAM], env=program_env,
                                  stdout=open(os.path.join(work, "app.log"), "wb"),
                                  stderr=subprocess.STDOUT)
        window = check.xdotool("search", "--sync", "--onlyvisible", "--pid", str(program.pid),
                               "--name", "^Tallix Computer$", output=True)[0]

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and check.node_name(app) == "tallix-computer" \
                        and check.find(app, "frame", "Tallix Computer"):
                    return app
            return None

        app = check.until(application, "the program is not on the accessibility bus")
        field = check.find(app, "text", "Current pay grade, E-")
        extents = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        owner = processes.start(["/usr/bin/python3", "-c", CLIPBOARD_OWNER, str(size)], env=env,
                                stdout=subprocess.PIPE)
        check.read_line(owner.stdout, "the clipboard owner", time.monotonic() + check.WAIT)
        check.xdotool("windowfocus", "--sync", window)
        check.xdotool("mousemove", str(extents.x + extents.width // 2),
                      str(extents.y + extents.height // 2), "click", "1")
        check.xdotool("key", "--clearmodifiers", "ctrl+a", "ctrl+v")
        start = time.monotonic()
        text = field.queryText()
        kept = min(size, MAX_KEPT)
        if not check.until(lambda: text.characterCount == kept, "the paste did not arrive",
                           timeout=120, step=0.5):
            sys.exit("huge-text: the paste did not arrive: %d characters" % text.characterCount)
        pasted = time.monotonic() - start
        # Idle, the focus in the field.
        time.sleep(1.0)
        # HUGE_TEXT_HOLD=S keeps it idle S seconds more first, for a profiler to attach.
        hold = float(os.environ.get("HUGE_TEXT_HOLD", "0"))
        if hold:
            print("huge-text: program %d idle for %.0f s" % (program.pid, hold), flush=True)
            time.sleep(hold)
        before = cpu_seconds(program.pid)
        time.sleep(IDLE_SECONDS)
        idle = (cpu_seconds(program.pid) - before) / IDLE_SECONDS
        rss, hwm = memory_kib(program.pid)
        requests = [
            ("name", lambda: field.name),
            ("character count", lambda: text.characterCount),
            ("caret offset", lambda: text.caretOffset),
            ("text 0-20", lambda: text.getText(0, 20)),
            ("line at caret", lambda: text.getTextAtOffset(text.caretOffset,
                                                           pyatspi.TEXT_BOUNDARY_LINE_START)),
            ("extents", lambda: field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)),
        ]
        answers = [(name, timed(request)[0]) for name, request in requests]
        if program.poll() is not None:
            sys.exit("huge-text: the program ended with code %s" % program.returncode)
        return pasted, idle, rss, hwm, answers
    finally:
        processes.end_all()


def main():
    sizes = [int(float(arg) * 1024 * 1024) for arg in sys.argv[1:]] or [1 << 20, 10 << 20]
    import gi
    gi.require_version("Atspi", "2.0")
    gi.require_version("Gio", "2.0")
    environment = check.Processes()
    work = tempfile.mkdtemp(prefix="huge-text.")
    try:
        env = check.start_environment(environment, work)
        import pyatspi
        for size in sizes:
            pasted, idle, rss, hwm, answers = measure(pyatspi, env, work, size)
            mib = size / (1 << 20)
            print("paste of %.1f MiB into PG: read back (%d characters kept) after %.2f s"
                  % (mib, min(size, MAX_KEPT), pasted))
            print("  idle with the focus in it: %.1f %% of a core" % (idle * 100))
            print("  memory: %.0f MiB resident, %.0f MiB peak (%.1f and %.1f times the text)"
                  % (rss / 1024, hwm / 1024, rss * 1024 / size, hwm * 1024 / size))
            print("  requests: " + ", ".join("%s %.3f s" % answer for answer in answers))
    finally:
        environment.end_all()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
