#!/usr/bin/python3
"""Walks the real program with the screen reader Orca beside it and fails where a blind user
would not hear what the window shows.

Orca runs on a private X server, session bus and accessibility bus, with folders of its own,
without a speech server: what it would speak is read from its debug log (its "SPEECH OUTPUT"
lines). Keys go through the X server as a user's would. Orca refuses to start beside another
Orca of the same user, even a defunct one, so the check's runs in a process namespace of its own
where one can be made; where none can and another is there, the check is skipped (exit status
77), saying why. The check fails when
  - a Compute that succeeds is not followed by the seven results, each with its caption, in the
    window's reading order, once (the second of two identical Computes too), or the focus moves;
  - opening the calendar popup says more than its month and the current day, or a step says
    more than the new current day with its weekday (a whole week, for one);
  - an invalid date left with Tab is not explained ("'13/45/2000' is not a valid date"), or
    one refused by Compute is explained other than once, by the stop box;
  - choosing a day in the calendar does not say the date written, or says it more than once;
  - the About box is not announced as a dialog with its title and texts, or the focus is not
    back on a link, and said so, once its Copy menu has copied, or more than the link is said
    then;
  - the help window does not say a link's text as a link on Tab (not as selected text), the new
    title on following it, or a line of the page on an arrow key, one screen line at a time
    through a long paragraph;
  - Ctrl+R before a Compute does not say why nothing opens; after a Compute of the second worked
    example, the What If box does not say its sentence as it opens, or a row is not read with
    its column captions; the review sheet is not read line by line with the arrow keys;
  - the page in Chromium (under the same X server, beside the same Orca) does not speak the
    same sentence of results once per Compute, speaks its error box more than once or without
    its title and message, or does not present its About box as a dialog with its texts, whose
    links say their caption and target on Tab and open their own Copy menu by Shift+F10 and
    the menu key, the focus back on the link after Copy;
  - in a new browser session each, the page's first box is not heard when it opens (after a
    Compute from the menu, after printing the sheet, after picking a day in the calendar), or
    is heard again later; its calendar does not say its month and then one day with its weekday
    per key; a refused date is not explained; the link to the case is spelled out instead of
    named; Down on the working section's caption does not read on into the sheet.
Every wait has a deadline; where one passes, the check says what Orca said. With --page only
the page is walked (the program must still be built, for the environment).
TALLIX_BUILD_DIR names the build folder (default: build); the page is the one that
web/build.sh leaves in build-web/site. TALLIX_KEEP_ORCA_LOG names a file to keep Orca's debug
log in.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11ysession
from a11ysession import (PROGRAM, ROOT, WAIT, Processes, die, fail, failures, read_line,
                         start_environment, until, xdotool)

a11ysession.name = "orca-check"

# The results of the window's defaults, as the window reads them.
DEFAULT_RESULTS = ("TIS: 22.67, TIG: 20.50, Dec: 0.00, EPR: 0.00, Your Total: 43.17, "
                   "Points Needed: -43.17, Needed/Test: -21.58")
# What Orca says of the keys that the check presses.
KEY_ECHO = {"F10", "space", "tab", "left alt", "down", "up", "right", "left", "escape", "return",
            "left shift", "shift tab", "F10", "page down", "slash"}
# A date as the calendar names a day.
DAY = re.compile(r"\b(January|February|March|April|May|June|July|August|September|October|"
                 r"November|December) \d{1,2}, \d{4}\b")


class Speech:
    """What Orca has spoken, read from its debug log."""

    # Each entry of the log starts with the time of day.
    ENTRY = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ", re.MULTILINE)
    SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\s*(?:\{.*\}|\[.*\]|None)?\s*\Z",
                        re.DOTALL)

    def __init__(self, path):
        self.path = path
        self.start = 0

    def all(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        said = []
        for entry in self.ENTRY.split(text):
            if entry.startswith("SPEECH OUTPUT: "):
                # An entry ends where the next one, or a block of event details, begins.
                entry = entry.split("\n\n", 1)[0].rstrip("\n")
                spoken = self.SPOKEN.match(entry)
                if spoken:
                    said.append(spoken.group(1).strip())
        return said

    def log_text(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def log_count(self, pattern):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                return len(re.findall(pattern, log.read()))
        except FileNotFoundError:
            return 0

    def press(self, key, modifier=None, shown=None):
        """Presses key, with modifier held when given, one step at a time: Orca holds each key
        press until it has decided whether the key is its own, while other key events pass at
        once, so that the program could see a release before its press (Alt going before the
        key comes opens the menu). Each next step waits until Orca has let the last one go.
        shown is the key's names under the modifier, when it has others (a pattern)."""
        def step(action, name, kind, shown=None):
            seen = r"PROCESS ATSPI_KEY_%s_EVENT: '(?:%s)'" % (kind, shown or re.escape(name))
            before = self.log_count(seen)
            xdotool(action, name)
            until(lambda: self.log_count(seen) > before,
                  "Orca does not see %s %s" % (name, kind.lower()))

        keysym = {"alt": "Alt_L", "shift": "Shift_L", "ctrl": "Control_L"}
        if modifier:
            step("keydown", keysym[modifier], "PRESSED")
        try:
            try:
                step("keydown", key, "PRESSED", shown)
            finally:
                step("keyup", key, "RELEASED", shown)
        finally:
            if modifier:
                xdotool("keyup", keysym[modifier])

    def chord(self, modifier, key, shown=None):
        self.press(key, modifier, shown)

    def mark(self):
        """From now on: what since() returns starts here."""
        self.start = len(self.all())

    def since(self):
        return self.all()[self.start:]

    def wait(self, accept, what, timeout=WAIT):
        """Waits until accept(utterances since the mark) holds; fails with what Orca said at
        the deadline."""
        found = until(lambda: accept(self.since()), None, timeout=timeout, step=0.1)
        if not found:
            fail("%s\n    Orca said: %r" % (what, self.since()))
        return found

    def wait_for(self, text, what, timeout=WAIT):
        """Waits until an utterance since the mark contains text."""
        return self.wait(lambda said: any(text in line for line in said), what, timeout)


def count(said, text):
    return sum(line.count(text) for line in said)


def said_before(said, text):
    """The utterances before the first that contains text."""
    return said[:next((i for i, line in enumerate(said) if text in line), len(said))]


def days(said):
    return [DAY.search(line).group(0) for line in said if DAY.search(line)]


def controls_compute(speech, what, key="Return"):
    """Alt+C, then Return on the menu's first item, Compute (or another key: an item's letter);
    what Orca says next is heard from the mark that this sets."""
    speech.mark()
    speech.chord("alt", "c")
    if not speech.wait_for("Compute", what + " does not open the Controls menu"):
        return False
    speech.mark()
    xdotool("key", key)
    return True


def check_compute(speech):
    """Space on Compute twice: the results each time, once, and the focus stays."""
    speech.mark()
    xdotool("key", "space")
    if not speech.wait_for(DEFAULT_RESULTS, "Compute is not heard with its results"):
        return False
    xdotool("key", "space")
    if not speech.wait(lambda said: count(said, DEFAULT_RESULTS) >= 2,
                       "the second identical Compute is not heard"):
        return False
    # Tab moves on to the first field; whatever Compute made Orca say came before it.
    xdotool("key", "Tab")
    if not speech.wait_for("End of Cycle", "Tab from Compute does not reach End of Cycle"):
        return False
    before_tab = said_before(speech.since(), "End of Cycle")
    if count(before_tab, DEFAULT_RESULTS) != 2:
        fail("two Computes are heard with %d sentences of results, not 2: %r"
             % (count(before_tab, DEFAULT_RESULTS), before_tab))
    moved = [line for line in before_tab
             if line and DEFAULT_RESULTS not in line and line not in KEY_ECHO
             and "Compute" not in line]
    if moved:
        fail("Compute says more than its results (the focus moved?): %r" % moved)
    return True


def check_calendar(speech):
    """Alt+Down in End of Cycle (05/01/2000), Down, Right, Escape: the month and one day each."""
    speech.mark()
    speech.chord("alt", "Down")
    if not speech.wait_for("Monday, May 1, 2000", "opening the calendar does not say its day"):
        return False
    xdotool("key", "Down")
    if not speech.wait_for("Monday, May 8, 2000", "Down in the calendar does not say the day"):
        return False
    xdotool("key", "Right")
    if not speech.wait_for("Tuesday, May 9, 2000", "Right in the calendar does not say the day"):
        return False
    xdotool("key", "Escape")
    if not speech.wait(lambda said: any("End of Cycle" in line for line in said[-3:]),
                       "Escape does not take the calendar away"):
        return False
    said = speech.since()
    if not any("May 2000 dialog" in line for line in said):
        fail("opening the calendar does not say its month: %r" % said)
    heard = days(said)
    if heard != ["May 1, 2000", "May 8, 2000", "May 9, 2000"]:
        fail("the calendar's steps say the days %r, not one day each: %r" % (heard, said))
    return True


def check_invalid_date(speech):
    """In End of Cycle, its month part selected: 13, the separator, 45, then Tab. The focus
    stays, and the reason is heard; the date is then put right again."""
    speech.mark()
    xdotool("key", "1", "3", "slash", "4", "5")
    if not speech.wait_for("5", "typing into End of Cycle is not heard"):
        return False
    speech.mark()
    xdotool("key", "Tab")
    if not speech.wait_for("'13/45/2000' is not a valid date",
                           "Tab out of '13/45/2000' does not say why the focus stays"):
        return False
    if not speech.wait_for("13", "the focus does not come back to the month of End of Cycle"):
        return False
    said = speech.since()
    if count(said, "is not a valid date") != 1:
        fail("the invalid date is explained %d times: %r"
             % (count(said, "is not a valid date"), said))
    speech.mark()
    xdotool("key", "0", "5", "slash", "0", "1", "Tab")
    return bool(speech.wait_for("Date of Service", "Tab out of '05/01/2000' does not move on"))


def check_about_box(speech, window):
    """Help, About: a dialog with its title and texts; Tab to the first link, Shift+F10, Enter on
    Copy: back on the link, and said so; OK closes the box."""
    speech.mark()
    speech.chord("alt", "h")
    if not speech.wait_for("Contents", "Alt+H does not open the Help menu"):
        return False
    speech.mark()
    # The menu opens on its first item, and Up goes round to the last one.
    xdotool("key", "Up", "Return")
    if not speech.wait_for("OK push button", "the About box does not open on its OK button"):
        return False
    said = speech.since()
    box = next((line for line in said if "About Tallix Computer 3.1 dialog" in line), None)
    if box is None:
        fail("the About box is not announced as a dialog with its title: %r" % said)
    else:
        for text in ("Tallix Computer 3.1, Windows 95", "Copyright", "MIT License",
                     "Physical Memory Available to Windows: ", " KB",
                     "System Resources: ", "% Free"):
            if text not in box:
                fail("the About box is announced without '%s': %r" % (text, box))
    speech.mark()
    xdotool("key", "Tab")
    if not speech.wait_for("Home Page link", "Tab in the About box does not reach the link"):
        return False
    speech.mark()
    speech.chord("shift", "F10")
    if not speech.wait_for("Copy", "Shift+F10 on the link does not open its menu"):
        return False
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("Home Page link", "after Copy, Orca is not back on the link"):
        return False
    check_copy_followed_by_the_link_alone(speech.since())
    speech.mark()
    # Shift+Tab back to OK, which closes the box.
    speech.chord("shift", "Tab", "Backtab|ISO_Left_Tab")
    if not speech.wait_for("OK push button", "Shift+Tab from the link does not reach OK"):
        return False
    xdotool("key", "Return")
    # An X server without a window manager gives the window under the box no keyboard focus
    # of itself.
    until(lambda: not xdotool("search", "--onlyvisible", "--name", "^About Tallix", output=True,
                              may_fail=True),
          "OK does not close the About box")
    speech.mark()
    xdotool("windowfocus", "--sync", window)
    return bool(speech.wait_for("Tallix Computer", "the window is not back after the About box"))


def check_help(speech):
    """Help, Contents: Tab into the text, Tab to the first link (its text), Tab to the second,
    Enter (the new title), Down (the page's second line, read from its top)."""
    speech.mark()
    speech.chord("alt", "h")
    if not speech.wait_for("Contents", "Alt+H does not open the Help menu"):
        return False
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("Tallix Computer Help: Contents", "Help, Contents is not heard"):
        return False
    if not speech.wait_for("Contents push button", "the help window does not start on Contents"):
        return False
    speech.mark()
    xdotool("key", "Tab")
    if not speech.wait_for("Help text", "Tab does not reach the help text"):
        return False
    for link in ("The fields of the window", "How the four scores are computed"):
        speech.mark()
        xdotool("key", "Tab")
        if not speech.wait(lambda said: any(line.startswith(link) for line in said),
                           "Tab in the help does not say the link '%s'" % link):
            return False
        check_help_link_heard_as_link(speech, link)
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("Tallix Computer Help: The four scores",
                           "following a link does not say the new page's title"):
        return False
    speech.mark()
    xdotool("key", "Down")
    # From the top of the page: its heading, then the line under it.
    if not speech.wait(lambda said: any(line.startswith("How the four scores are computed")
                                        for line in said),
                       "Down does not read the page's line from its top"):
        return False
    speech.mark()
    xdotool("key", "Down")
    return bool(speech.wait(lambda said: any(line and line not in KEY_ECHO for line in said),
                            "the next Down reads nothing"))


def check_refused_date_at_compute(speech):
    """In Date of Service, its month part selected: 13, the separator, 45, then Controls,
    Compute, and OK on the stop box. Why the date is refused is heard once, in the box, from
    the menu until the calendar opens over the field again (Alt+Down, then Escape)."""
    speech.mark()
    xdotool("key", "1", "3", "slash", "4", "5")
    if not speech.wait_for("5", "typing into Date of Service is not heard"):
        return False
    message = "'13/45/1989' is not a valid date"
    speech.mark()
    speech.chord("alt", "c")
    if not speech.wait_for("Compute", "Alt+C does not open the Controls menu"):
        return False
    xdotool("key", "Return")
    if not speech.wait_for(message, "Compute with '13/45/1989' does not say why it stops"):
        return False
    if not speech.wait_for("OK push button", "the stop box is not heard with its OK button"):
        return False
    xdotool("key", "Return")
    if not speech.wait_for("Date of Service", "OK does not take the focus back to the field"):
        return False
    # The popup is shown after whatever the closing of the box made the program report.
    speech.chord("alt", "Down")
    if not speech.wait(lambda said: any(" dialog" in line for line in said),
                       "Alt+Down in Date of Service does not open the calendar"):
        return False
    said = speech.since()
    heard = count(said, "is not a valid date")
    if heard != 1:
        fail("one Compute says why '13/45/1989' is refused %d times, not once: %r" % (heard, said))
    speech.mark()
    xdotool("key", "Escape")
    return bool(speech.wait_for("Date of Service", "Escape does not take the calendar away"))


def check_calendar_choice(speech):
    """Alt+Down in Date of Service (no date: the calendar opens on today), Return: the date
    chosen is said once, up to Tab into Date of Rank."""
    speech.mark()
    speech.chord("alt", "Down")
    if not speech.wait(lambda said: days(said), "the calendar does not say its current day"):
        return False
    day = time.strptime(days(speech.since())[0], "%B %d, %Y")
    text = time.strftime("%m/%d/%Y", day)
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for(text, "choosing %s in the calendar does not say it" % text):
        return False
    xdotool("key", "Tab")
    if not speech.wait_for("Date of Rank", "Tab from Date of Service does not reach Date of Rank"):
        return False
    before_tab = said_before(speech.since(), "Date of Rank")
    if count(before_tab, text) != 1:
        fail("choosing a day in the calendar says %s %d times, not once: %r"
             % (text, count(before_tab, text), before_tab))
    return True


def check_copy_followed_by_the_link_alone(said):
    """What Copy in a link's menu is followed by: the link, its caption and target, and
    nothing of the box around it."""
    noise = [line for line in said
             if line and line not in KEY_ECHO and "Home Page" not in line
             and "https://" not in line]
    if noise or count(said, "dialog"):
        fail("Copy in the link's menu is followed by more than the link: %r" % said)


def check_help_link_heard_as_link(speech, link):
    """Tab onto a link of the help says the link as a link, not as a selection of text."""
    said = speech.since()
    if not any(line.startswith(link) and "link" in line[len(link):] for line in said):
        fail("Tab in the help does not say '%s' as a link: %r" % (link, said))
    if any(line in ("selected", "unselected") for line in said):
        fail("Tab in the help says a link as selected text: %r" % said)


def check_help_lines(speech):
    """Back to the contents (Alt+C), Tab to its last link, 'Checking your figures', Enter, then
    Down from the top: each Down reads one screen line of the long first paragraph, never the
    paragraph again."""
    speech.mark()
    # The button's shortcut: the program takes the key before any widget gets it, and Orca
    # never hears of it, so there is nothing to wait for.
    xdotool("key", "alt+c")
    if not speech.wait_for("Tallix Computer Help: Contents", "Alt+C in the help does not go "
                           "back to the contents"):
        return False
    link = "Checking your figures"
    for _ in range(8):
        speech.mark()
        xdotool("key", "Tab")
        if not speech.wait(lambda said: any(line and line not in KEY_ECHO for line in said),
                           "Tab in the help's contents says nothing"):
            return False
        if any(line.startswith(link) for line in speech.since()):
            break
    else:
        fail("Tab in the help's contents does not reach '%s'" % link)
        return False
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("Tallix Computer Help: " + link, "following '%s' is not heard" % link):
        return False
    if not speech.wait_for("Help text", "after '%s', Orca is not back in the text" % link):
        return False
    first, last = "After a Compute", "official score notice"
    lines = []
    for _ in range(16):
        speech.mark()
        xdotool("key", "Down")
        if not speech.wait(lambda said: any(line and line not in KEY_ECHO for line in said),
                           "Down in '%s' reads nothing" % link):
            return False
        lines.append(" ".join(line for line in speech.since() if line not in KEY_ECHO))
        if last in lines[-1]:
            break
    paragraph = [line for line in lines[next((i for i, line in enumerate(lines)
                                              if first in line), len(lines)):]]
    if not paragraph or last not in paragraph[-1]:
        fail("Down does not read '%s' to its end: %r" % (link, lines))
    elif len(paragraph) < 2 or (first in paragraph[-1]) or len(set(paragraph)) != len(paragraph):
        fail("Down reads the paragraph whole, not one line at a time: %r" % paragraph)
    return True


# The exit status of a check that could not run here (test.sh counts it as skipped).
SKIPPED = 77


def skip(reason):
    print("orca-check: skipped: " + reason)
    sys.exit(SKIPPED)


def other_orcas():
    """The processes named orca of this user, live and defunct (a zombie that its parent has not
    collected yet): Orca's own start-up counts both as another Orca and refuses to run."""
    live, defunct = [], []
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                           stdout=subprocess.PIPE, text=True, check=False).stdout.split()
    for pid in found:
        try:
            with open("/proc/%s/stat" % pid) as stat:
                state = stat.read().rsplit(")", 1)[1].split()[0]
        except (OSError, IndexError):
            continue  # ended meanwhile
        (defunct if state == "Z" else live).append(pid)
    return live, defunct


def own_process_namespace():
    """The command that runs a program in a process namespace of its own, with its own /proc:
    there Orca sees no other Orca, and no other Orca of this user sees it, while it reaches the
    check's X server and buses as before. The command, or None and why none can be made."""
    if not shutil.which("unshare"):
        return None, "unshare is missing (util-linux)"
    # Root can make the namespace itself; any other user makes it inside a user namespace of
    # its own, where it keeps its user id (the session bus checks it).
    flags = ["--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.getuid() != 0:
        flags = ["--user", "--map-current-user"] + flags
    command = ["unshare"] + flags + ["--"]
    try:
        tried = subprocess.run(command + ["true"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True, timeout=WAIT)
    except subprocess.TimeoutExpired:
        return None, "unshare did not end"
    if tried.returncode != 0:
        return None, "no process namespace can be made here (%s)" % tried.stderr.strip()
    return command, None


def orca_command():
    """How the check starts its Orca: in a process namespace of its own where one can be made,
    so that a developer's own screen reader, or a defunct Orca left by another program, neither
    stops it nor is ended by it; else as it is, when this user runs no other Orca. Where
    neither can be, the check is skipped, saying why."""
    if not shutil.which("orca"):
        die("orca is missing (scripts/setup.sh installs it)")
    live, defunct = other_orcas()
    namespace, why_not = own_process_namespace()
    others = []
    if live:
        others.append("another Orca of this user is running (process %s)" % ", ".join(live))
    if defunct:
        others.append("a defunct Orca of this user is not yet collected (process %s)"
                      % ", ".join(defunct))
    if namespace:
        if others:
            print("orca-check: %s; the check's Orca runs in a process namespace of its own"
                  % "; ".join(others))
        return namespace + ["orca"]
    if others:
        skip("%s, beside which Orca refuses to start, and %s" % ("; ".join(others), why_not))
    return ["orca"]


def start_orca(processes, env, work, command):
    prefs = os.path.join(work, "orca")
    os.makedirs(prefs)
    # No speech server: what would be spoken is in the debug log all the same, written out
    # line by line so that it can be read while Orca runs.
    with open(os.path.join(prefs, "orca-customizations.py"), "w") as customizations:
        customizations.write("import orca.debug\n"
                             "import orca.settings\n"
                             "orca.settings.speechFactoryModules = []\n"
                             "orca.settings.speechServerFactory = None\n"
                             "if orca.debug.debugFile:\n"
                             "    orca.debug.debugFile.reconfigure(line_buffering=True)\n")
    log = os.path.join(work, "orca-debug.log")
    orca = processes.start(command + ["--user-prefs", prefs, "--debug-file", log], env=env,
                           stdout=open(os.path.join(work, "orca.log"), "wb"),
                           stderr=subprocess.STDOUT)
    speech = Speech(log)
    if not speech.wait_for("Screen reader on", "Orca did not start", timeout=2 * WAIT):
        with open(os.path.join(work, "orca.log"), errors="replace") as output:
            said = output.read().strip()
        die("no screen reader%s%s" % (" (it ended with code %s)" % orca.returncode
                                      if orca.poll() is not None else "",
                                      ": " + said if said else ""))
    return speech


def end_orca(processes):
    """Ends the check's Orca before the rest. In a process namespace of its own Orca is the
    namespace's first process, under unshare, which holds back SIGTERM until Orca has ended: the
    signal goes to the whole process group, Orca ends on it and unshare collects it, so that no
    defunct Orca is left behind."""
    for process in processes.started:
        if process.args[:1] == ["unshare"] and process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                pass  # then killed with the rest


def start_program(processes, env, work, log_name):
    """The program on the X server, its window focused and presented; the process and the
    window, or None where Orca does not present it."""
    program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       QT_ACCESSIBILITY="1")
    program = processes.start([PROGRAM], env=program_env,
                              stdout=open(os.path.join(work, log_name), "wb"),
                              stderr=subprocess.STDOUT)
    window = xdotool("search", "--sync", "--onlyvisible", "--pid", str(program.pid), "--name",
                     "^Tallix Computer$", output=True)[0]
    xdotool("windowfocus", "--sync", window)
    return program, window


def check_desktop(processes, env, work, speech):
    speech.mark()
    program, window = start_program(processes, env, work, "app.log")
    if not speech.wait_for("Tallix Computer frame", "the window is not presented"):
        return
    if (check_compute(speech) and check_calendar(speech) and check_invalid_date(speech)
            and check_refused_date_at_compute(speech)):
        check_calendar_choice(speech)
    check_about_box(speech, window)
    if check_help(speech):
        check_help_lines(speech)
    if program.poll() is not None:
        fail("the program ended with code %s" % program.returncode)


# The second worked example as typed into a fresh window, field by field from Compute on: the
# three dates (the month part is selected as Tab comes to the field, and the separator moves on
# to the next part), the pay grade, the medals, the cutoff, and the ratings of rows A to E
# (Space chooses the focused 5, Right moves on to the next rating and chooses it).
SECOND_EXAMPLE_KEYS = (
    ["Tab", "0", "3", "slash", "3", "1", "slash", "2", "0", "0", "1"],
    ["Tab", "0", "6", "slash", "2", "0", "slash", "1", "9", "8", "5"],
    ["Tab", "0", "9", "slash", "1", "5", "slash", "1", "9", "9", "8"],
    ["Tab", "6"], ["Tab", "1"], ["Tab", "2"], ["Tab", "3"],
    ["Tab", "2", "9", "9", "period", "7", "5"],
    ["Tab", "space"], ["Tab", "space"], ["Tab", "Right"], ["Tab", "space"],
    ["Tab", "Right", "Right"],
)
SECOND_RESULTS = ("TIS: 31.50, TIG: 15.50, Dec: 14.00, EPR: 121.50, Your Total: 182.50, "
                  "Points Needed: 117.25, Needed/Test: 58.63")
WHAT_IF_SENTENCE = ("None of these changes reaches the cutoff: with the best of them, the next "
                    "cycle (03/31/2002), 109.25 points are still needed.")
# How Orca names the keys of Ctrl+R and Ctrl+I: by the control characters that they type.
CTRL_R = "r|\x12"
CTRL_I = "i|\t"
# Rows of the What If box as Orca reads them, each figure after its column's caption.
WHAT_IF_ROWS = (
    ("One more MSM", "TIS 31.50", "TIG 15.50", "Dec 19.00", "EPR 121.50", "Total 187.50",
     "Points Needed 112.25", "Needed/Test 56.13", "Total change +5.00"),
    ("One more CM", "Dec 17.00", "Total 185.50", "Total change +3.00"),
)


def check_desktop_what_if(processes, env, work, speech):
    """A fresh window: Ctrl+R before a Compute says why nothing opens; the second worked
    example typed in and computed; Ctrl+I: the box says its sentence and reads its first row,
    Down the next, each figure with its caption; Escape; Ctrl+R: the sheet's lines one at a
    time on Down."""
    # The windows of the walk before end first: Orca would follow their focus.
    for earlier in list(processes.started):
        if earlier.args[0] == PROGRAM:
            processes.end(earlier)
    speech.mark()
    program, window = start_program(processes, env, work, "app-what-if.log")
    if not speech.wait_for("Compute push button", "the fresh window does not start on Compute"):
        return
    speech.mark()
    speech.chord("ctrl", "r", CTRL_R)
    if not speech.wait_for("there is none yet: press Compute first",
                           "Ctrl+R before a Compute does not say why nothing opens"):
        return
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("Compute", "closing the box does not take the focus back to Compute"):
        return
    for keys in SECOND_EXAMPLE_KEYS:
        speech.mark()
        xdotool("key", *keys)
        if not speech.wait(lambda said: any(line and line not in KEY_ECHO for line in said),
                           "typing %r into the window says nothing" % (keys,)):
            return
    if not controls_compute(speech, "Alt+C"):
        return
    if not speech.wait_for(SECOND_RESULTS, "the second worked example does not compute"):
        return
    if check_what_if_box(speech, window):
        check_sheet_lines(speech, window)
    if program.poll() is not None:
        fail("the program ended with code %s" % program.returncode)


def closed_to(speech, window, title, what):
    """Waits until the box of that title is gone, and gives the window the keyboard focus back,
    which an X server without a window manager does not of itself."""
    until(lambda: not xdotool("search", "--onlyvisible", "--name", title, output=True,
                              may_fail=True), what)
    speech.mark()
    xdotool("windowfocus", "--sync", window)
    return bool(speech.wait_for("Tallix Computer", "the window is not back after " + what))


def check_what_if_box(speech, window):
    speech.mark()
    speech.chord("ctrl", "i", CTRL_I)
    if not speech.wait_for(WHAT_IF_ROWS[0][0], "Ctrl+I does not open the What If box on a row"):
        return False
    if not speech.wait(lambda said: all(part in " ".join(said) for part in WHAT_IF_ROWS[0]),
                       "the first row of the What If box is not read with its captions"):
        return False
    said = speech.since()
    print("orca-check: the What If box opens with: %r" % said)
    if not any("What If dialog" in line for line in said):
        fail("the What If box is not announced as a dialog with its title: %r" % said)
    if not any(WHAT_IF_SENTENCE in line for line in said):
        fail("the What If box does not say its sentence as it opens: %r" % said)
    speech.mark()
    xdotool("key", "Down")
    if not speech.wait(lambda said: all(part in " ".join(said) for part in WHAT_IF_ROWS[1]),
                       "Down in the What If box does not read the next row with its captions"):
        return False
    print("orca-check: Down in the What If box: %r" % speech.since())
    xdotool("key", "Escape")
    return closed_to(speech, window, "^What If$", "Escape in the What If box")


def check_sheet_lines(speech, window):
    speech.mark()
    speech.chord("ctrl", "r", CTRL_R)
    if not speech.wait_for("Tallix Computer: review sheet",
                           "Ctrl+R does not open the sheet on its first line"):
        return
    said = speech.since()
    if any(len(line) > 600 for line in said):
        fail("the sheet is read in one breath as it opens: %r" % said)
    heard = []
    for line in ("Computed on: ", "Inputs as typed", "End of cycle: 03/31/2001",
                 "Date of service: 06/20/1985"):
        speech.mark()
        xdotool("key", "Down")
        if not speech.wait_for(line, "Down in the sheet does not read the line '%s'" % line):
            return
        heard.extend(speech.since())
    print("orca-check: Down in the sheet: %r" % heard)
    if any("Time in service" in line for line in heard):
        fail("Down reads more than one line of the sheet: %r" % heard)
    xdotool("key", "Escape")
    closed_to(speech, window, "^Review Sheet$", "Escape in the sheet")


def check_page(processes, env, work, speech):
    """The page in Chromium beside the same Orca: Compute twice with the defaults (the same
    sentence as the window's), then its error box and its About box."""
    site = os.path.join(ROOT, "build-web", "site")
    if not os.path.exists(os.path.join(site, "index.html")):
        die("the page is not built (web/build.sh)")
    if not shutil.which("chromium"):
        die("chromium is missing (scripts/setup.sh installs it)")
    server = processes.start(["node", os.path.join(ROOT, "web", "serve.js"), site, "0"],
                             stdout=subprocess.PIPE,
                             stderr=open(os.path.join(work, "serve.log"), "wb"))
    address = read_line(server.stdout, "the page's server", time.monotonic() + WAIT)
    url = address.split(" at ", 1)[1]
    for attempt in (1, 2, 3):
        browser = start_page_session(processes, env, work, speech, url, "chromium%d" % attempt)
        if browser is None:
            return
        try:
            heard = check_page_session(speech, last_try=attempt == 3)
        finally:
            processes.end(browser)
        if heard:
            break
    check_page_first_boxes(processes, env, work, speech, url)


def check_page_session(speech, last_try):
    """Compute twice with the defaults (the same sentence as the window's), then the error box
    and the About box. False when the session's first Compute went unheard and this is not the
    last try: in two of three whole runs of test.sh, and in none of a dozen runs of the check
    alone, Orca said nothing after the first Compute of the first browser session (the cause is
    not known), so that session is opened anew, saying so, up to twice; a third silence fails."""
    # The page came up with the focus on Compute (start_page_session).
    results = DEFAULT_RESULTS
    speech.mark()
    xdotool("key", "space")
    if not last_try:
        if not until(lambda: any(results in line for line in speech.since()), None):
            print("orca-check: the first Compute of a new browser session is not heard"
                  " (Orca said %r); the session is opened anew" % speech.since(), flush=True)
            return False
    elif not speech.wait_for(results, "Compute on the page is not heard with its results"):
        return True
    xdotool("key", "space")
    if not speech.wait(lambda said: count(said, results) >= 2,
                       "the second identical Compute on the page is not heard"):
        return True
    # Shift+Tab goes back to the last row of ratings: whatever Compute said came before it.
    speech.chord("shift", "Tab", "Backtab|ISO_Left_Tab")
    if not speech.wait_for("Report J", "Shift+Tab from Compute does not reach the last row"):
        return True
    before = said_before(speech.since(), "Report J")
    if count(before, results) != 2:
        fail("two Computes on the page are heard with %d sentences of results, not 2: %r"
             % (count(before, results), before))
    bare = [line for line in before if re.fullmatch(r"-?\d+\.\d\d", line)]
    if bare:
        fail("the page speaks bare figures: %r" % bare)
    check_page_error_box(speech)
    return True


def check_page_error_box(speech):
    """Shift+Tab back to the pay grade, x, Controls, Compute: the error box once, with its
    title, its message and OK; OK takes the page back without the last results."""
    for _ in range(20):
        speech.mark()
        speech.chord("shift", "Tab", "Backtab|ISO_Left_Tab")
        if not speech.wait(lambda said: any(line and line not in KEY_ECHO for line in said),
                           "Shift+Tab on the page says nothing"):
            return
        if "Pay Grade" in " ".join(speech.since()):
            break
    else:
        fail("Shift+Tab on the page does not reach the pay grade")
        return
    xdotool("key", "x")
    if not controls_compute(speech, "Alt+C on the page"):
        return
    message = "'x' is not a valid integer value."
    if not speech.wait_for("OK", "the page's error box is not heard with its OK button"):
        return
    said = speech.since()
    if count(said, message) != 1 or not any("Tallix Computer 3.1" in line for line in said):
        fail("the page's error box is not heard once with its title and message: %r" % said)
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("Pay Grade", "OK does not take the focus back to the pay grade"):
        return
    # Shift+Tab moves on; nothing of the earlier results may have been said again before it.
    speech.chord("shift", "Tab", "Backtab|ISO_Left_Tab")
    if not speech.wait_for("Date of Rank", "Shift+Tab from the pay grade does not reach the date"):
        return
    if count(speech.since(), DEFAULT_RESULTS):
        fail("closing the page's error box says the last results again: %r" % speech.since())
    check_page_about_box(speech)


def check_page_about_box(speech):
    """Help, About on the page: a dialog with its title and texts; OK closes it."""
    speech.mark()
    speech.chord("alt", "h")
    if not speech.wait_for("Contents", "Alt+H on the page does not open the Help menu"):
        return
    speech.mark()
    xdotool("key", "Up", "Return")
    if not speech.wait_for("OK push button", "the page's About box does not open on OK"):
        return
    said = " ".join(speech.since())
    for text in ("About Tallix Computer 3.1 dialog", "Windows 95", "Copyright", "MIT License"):
        if text not in said:
            fail("the page's About box is announced without '%s': %r" % (text, speech.since()))
    # Tab from OK goes round to the first link, which says its caption and target.
    speech.mark()
    xdotool("key", "Tab")
    if not speech.wait_for("Home Page", "Tab from OK does not reach the page's first link"):
        return
    if not speech.wait_for("https://", "the page's first link does not say its target"):
        return
    # The menu key opens the label's own menu; Enter on Copy, and the focus is back on it.
    for open_menu in (lambda: speech.chord("shift", "F10"), lambda: xdotool("key", "Menu")):
        speech.mark()
        open_menu()
        if not speech.wait_for("Copy", "the page's link does not open its Copy menu"):
            return
        speech.mark()
        xdotool("key", "Return")
        if not speech.wait_for("Home Page", "after Copy, the page is not back on the link"):
            return
    speech.chord("shift", "Tab", "Backtab|ISO_Left_Tab")
    if not speech.wait_for("OK", "Shift+Tab from the page's first link does not reach OK"):
        return

    speech.mark()
    xdotool("key", "Return")
    speech.wait_for("Date of Rank", "OK does not close the page's About box")


# Orca 43 queues the document's busy and load events and can take them out of order: Chromium
# reports busy, not busy and loaded at once, and where Orca handles "busy" last it holds the
# document as still loading and ignores all of it (its log: "WEB: Ignoring because document
# content is being loaded") until the next load. That is Orca's state, not the page's.
BUSY_HANDLED = re.compile(r"Dequeued object:state-changed:busy \[document web \| Tallix Computer\]"
                          r" \((\d),")
LOAD_HANDLED = re.compile(r"Dequeued document:load-complete \[document web \| Tallix Computer\]")


def orca_left_loading(speech, offset):
    """Whether Orca, once it has handled the new document's busy and load events (logged from
    offset on), still holds the document as loading."""
    def handled():
        text = speech.log_text()[offset:]
        busy = list(BUSY_HANDLED.finditer(text))
        loads = list(LOAD_HANDLED.finditer(text))
        return (busy, loads) if len(busy) >= 2 and loads else None
    events = until(handled, None, timeout=10)
    if not events:
        return False
    busy, loads = events
    return busy[-1].group(1) == "1" and busy[-1].start() > loads[-1].start()


def start_page_session(processes, env, work, speech, url, name):
    """A browser session of its own (a fresh profile) on the page, come up with the focus on
    Compute; the browser's process, or None. A session in which Orca took the document's
    events out of order is ended and opened anew, with a fresh profile, up to three times."""
    for attempt in range(1, 4):
        profile = name if attempt == 1 else "%s-%d" % (name, attempt)
        args = ["chromium", "--force-renderer-accessibility",
                "--user-data-dir=" + os.path.join(work, profile), "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-quic", "--window-position=0,0",
                "--window-size=1000,740"]
        if os.getuid() == 0:
            args.append("--no-sandbox")
        speech.mark()
        offset = len(speech.log_text())
        browser = processes.start(args + [url], env=env,
                                  stdout=open(os.path.join(work, profile + ".log"), "wb"),
                                  stderr=subprocess.STDOUT)
        if not speech.wait(lambda said: "Finished loading Tallix Computer" in " ".join(said)
                           and "Compute push button" in " ".join(said),
                           "a new browser session does not come up on the page's Compute",
                           timeout=3 * WAIT):
            processes.end(browser)
            return None
        if not orca_left_loading(speech, offset):
            # Orca reads the page once it has loaded, down to the results' status region; a key
            # pressed while it reads can go unheard, so the walk starts after it (where it reads
            # no such region, the walk starts all the same).
            until(lambda: "statusbar" in speech.since(), None, timeout=10)
            return browser
        print("orca-check: Orca took the new page's busy and load events out of order and holds"
              " it as loading; the browser session is opened anew", flush=True)
        processes.end(browser)
    fail("Orca held the page as loading in three browser sessions in a row")
    return None


def shift_tab_to(speech, text, what, limit=25):
    """Shift+Tab until Orca says text. A date field's "opens dialog", which Orca says after the
    field, is no answer to the next Shift+Tab."""
    for _ in range(limit):
        speech.mark()
        speech.chord("shift", "Tab", "Backtab|ISO_Left_Tab")
        if not speech.wait(lambda said: any(line and line not in KEY_ECHO and line != "opens dialog"
                                            for line in said),
                           "Shift+Tab on the page says nothing"):
            return False
        if text in " ".join(speech.since()):
            return True
    fail("Shift+Tab on the page does not reach " + what)
    return False


def compute_on_page(speech, results=DEFAULT_RESULTS):
    """Space on Compute: its results heard."""
    speech.mark()
    xdotool("key", "space")
    return bool(speech.wait_for(results, "Compute on the page is not heard with its results"))


def failing_compute_heard(speech):
    """In the pay grade: Ctrl+A, x, Alt+C, Enter. The error box is heard as it opens, once,
    with its title, message and OK; after OK, 6 and Alt+C Enter give the results and not the
    box again."""
    message = "'x' is not a valid integer value."
    speech.chord("ctrl", "a")
    xdotool("key", "x")
    if not controls_compute(speech, "Alt+C on the page"):
        return False
    if not speech.wait(lambda said: any("OK push button" in line for line in said),
                       "the page's first box is not heard when it opens"):
        return False
    said = speech.since()
    if count(said, message) != 1 or not any("Tallix Computer 3.1 dialog" in line for line in said):
        fail("the page's first box is not heard once with its title and message: %r" % said)
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("Pay Grade", "OK does not take the focus back to the pay grade"):
        return False
    xdotool("key", "BackSpace", "6")
    if not controls_compute(speech, "Alt+C on the page"):
        return False
    if not speech.wait_for("Points Needed", "the Compute after the box is not heard"):
        return False
    if count(speech.since(), "is not a valid integer value"):
        fail("the page's box is heard again after it closed: %r" % speech.since())
    return True


def check_page_first_box_after_menu_compute(speech):
    """Compute twice, Shift+Tab to the cutoff, 300, Alt+C Enter; Shift+Tab to the pay grade and
    the failing Compute."""
    results = "TIS: 22.67, TIG: 20.50, Dec: 0.00, EPR: 0.00, Your Total: 43.17, Points Needed: 256.83"
    if not (compute_on_page(speech) and compute_on_page(speech)):
        return
    if not shift_tab_to(speech, "Appox Cutoff", "the cutoff"):
        return
    xdotool("key", "3", "0", "0")
    if not controls_compute(speech, "Alt+C on the page"):
        return
    if not speech.wait_for(results, "Controls, Compute on the page is not heard"):
        return
    if shift_tab_to(speech, "Pay Grade", "the pay grade"):
        failing_compute_heard(speech)


def check_page_first_box_after_print(speech):
    """Compute; Tab to the working section's caption, Down (the sheet's title, then its next
    line), Tab on to the link to the case (its name, not its address); Controls, Review Sheet…,
    Escape out of the browser's print; then the failing Compute."""
    if not compute_on_page(speech):
        return
    speech.mark()
    xdotool("key", "Tab")
    if not speech.wait_for("How these figures came about", "Tab from Compute does not reach the sheet"):
        return
    speech.mark()
    xdotool("key", "Down")
    if not speech.wait_for("review sheet heading", "Down on the section's caption does not read the sheet"):
        return
    speech.mark()
    xdotool("key", "Down")
    if not speech.wait(lambda said: any(line and line not in KEY_ECHO for line in said),
                       "the next Down in the sheet reads nothing"):
        return
    # The link to the case, by Tab from the caption.
    speech.mark()
    speech.chord("shift", "Tab", "Backtab|ISO_Left_Tab")
    if not speech.wait_for("How these figures came about", "Shift+Tab does not go back to the caption"):
        return
    speech.mark()
    xdotool("key", "Tab")
    if not speech.wait_for("This case on the page link", "the link to the case is not named"):
        return
    if any("http" in line for line in speech.since()):
        fail("the link to the case is spelled out: %r" % speech.since())
    if not controls_compute(speech, "Alt+C on the page", "r"):
        return
    if not speech.wait_for("Save", "Review Sheet… does not open the browser's print"):
        return
    speech.mark()
    xdotool("key", "Escape")
    until(lambda: "This case on the page" in " ".join(speech.since())
          or "How these figures" in " ".join(speech.since()), None, timeout=5)
    if shift_tab_to(speech, "Pay Grade", "the pay grade", limit=30):
        failing_compute_heard(speech)


def check_page_first_box_after_calendar(speech):
    """Compute; Shift+Tab to End of Cycle; its calendar: the month and the day with its weekday,
    then each key's new day only; Enter picks it. 13/45/2000 and Tab: why the focus stays. Then
    Help, About, the first box: heard as it opens; its link's Copy menu; OK."""
    if not compute_on_page(speech):
        return
    if not shift_tab_to(speech, "End of Cycle", "End of Cycle"):
        return
    speech.mark()
    speech.chord("alt", "Down")
    if not speech.wait_for("Monday, May 1, 2000", "opening the page's calendar does not say its day"):
        return
    for key, day in (("Down", "Monday, May 8, 2000"), ("Right", "Tuesday, May 9, 2000"),
                     ("Page_Down", "Friday, June 9, 2000")):
        xdotool("key", key)
        if not speech.wait_for(day, "%s in the page's calendar does not say the day" % key):
            return
    said = speech.since()
    if not any("May 2000 dialog" in line for line in said):
        fail("opening the page's calendar does not say its month: %r" % said)
    # Orca may present the list again with the new day as it takes in the list's new option:
    # the same day twice running is one day heard.
    heard = [day for i, day in enumerate(days(said)) if i == 0 or day != days(said)[i - 1]]
    if heard != ["May 1, 2000", "May 8, 2000", "May 9, 2000", "June 9, 2000"]:
        fail("the page's calendar says the days %r, not one day each: %r" % (heard, said))
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("06/09/2000", "Enter in the page's calendar does not write the day"):
        return
    # A refused date: the field keeps the focus and says why, once.
    speech.mark()
    xdotool("key", "Tab")
    speech.chord("shift", "Tab", "Backtab|ISO_Left_Tab")
    if not speech.wait_for("End of Cycle", "Shift+Tab does not come back to End of Cycle"):
        return
    xdotool("key", "1", "3", "slash", "4", "5")
    speech.mark()
    xdotool("key", "Tab")
    if not speech.wait_for("'13/45/2000' is not a valid date.",
                           "Tab out of '13/45/2000' on the page does not say why the focus stays"):
        return
    if count(speech.since(), "is not a valid date") != 1:
        fail("the page explains the invalid date %d times: %r"
             % (count(speech.since(), "is not a valid date"), speech.since()))
    xdotool("key", "0", "5", "slash", "0", "1")
    speech.mark()
    speech.chord("alt", "h")
    if not speech.wait_for("Contents", "Alt+H on the page does not open the Help menu"):
        return
    speech.mark()
    xdotool("key", "Up", "Return")
    if not speech.wait(lambda said: any("OK push button" in line for line in said),
                       "the page's About box, the first box, is not heard when it opens"):
        return
    if not any("About Tallix Computer 3.1 dialog" in line for line in speech.since()):
        fail("the page's first About box is not heard with its title: %r" % speech.since())
    speech.mark()
    xdotool("key", "Tab")
    if not speech.wait_for("Home Page", "Tab from OK does not reach the page's first link"):
        return
    speech.mark()
    speech.chord("shift", "F10")
    if not speech.wait_for("Copy", "Shift+F10 on the page's link does not open its menu"):
        return
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("Home Page", "after Copy, the page is not back on the link"):
        return
    speech.chord("shift", "Tab", "Backtab|ISO_Left_Tab")
    speech.mark()
    xdotool("key", "Return")
    if not speech.wait_for("End of Cycle", "OK does not close the page's About box"):
        return
    if count(speech.since(), "About Tallix Computer 3.1 dialog"):
        fail("the page's About box is heard again after it closed: %r" % speech.since())


def check_page_first_boxes(processes, env, work, speech, url):
    """Each walk in a browser session of its own, so that its box is the session's first."""
    walks = (check_page_first_box_after_menu_compute, check_page_first_box_after_print,
             check_page_first_box_after_calendar)
    for number, walk in enumerate(walks, 1):
        browser = start_page_session(processes, env, work, speech, url, "session%d" % number)
        if browser is None:
            return
        try:
            walk(speech)
        finally:
            processes.end(browser)


def main():
    signal.signal(signal.SIGALRM, lambda *_: die("the whole check took too long"))
    signal.alarm(900)
    for tool in ("Xvfb", "xdotool", "dbus-daemon"):
        if not shutil.which(tool):
            die(tool + " is missing (scripts/setup.sh installs it)")
    command = orca_command()
    processes = Processes()
    work = tempfile.mkdtemp(prefix="orca-check.")
    try:
        env = start_environment(processes, work)
        speech = start_orca(processes, env, work, command)
        if "--page" not in sys.argv[1:]:
            check_desktop(processes, env, work, speech)
            check_desktop_what_if(processes, env, work, speech)
        check_page(processes, env, work, speech)
    finally:
        end_orca(processes)
        processes.end_all()
        if os.environ.get("TALLIX_KEEP_ORCA_LOG"):
            shutil.copy(os.path.join(work, "orca-debug.log"), os.environ["TALLIX_KEEP_ORCA_LOG"])
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        die("%d failure(s)" % len(failures))
    print("orca-check: Orca hears what the window and the page show")


if __name__ == "__main__":
    main()
