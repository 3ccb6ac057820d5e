#!/usr/bin/python3
"""Reads the real program's accessibility tree as a screen reader does, over AT-SPI, under Xvfb.

Starts its own X server, session bus and accessibility bus, then the program, and fails when
  - a control that a user reaches (text, button, radio button, link, menu item) has no name, or
    a named control of the design has another role than its kind;
  - an edit's text is read short (a screen reader cuts it out of the text's attribute runs);
  - drawn decoration (a line, a frame) takes a name, or a result is read twice (its caption
    beside the value that already speaks it);
  - the calendar popup that Alt+Down opens in a date field is not among the program's windows,
    named by its month, with its days as a table whose current day is selected and named by
    its full date, and its step buttons as named push buttons that press;
  - the About box's links are not links with their targets as description, or the help window
    is not a window with its title whose text area has a name and reads no marker characters,
    and whose worked example reads its figures as a table;
  - Tab into a plain edit is reported to a screen reader in the wrong order: its selection or
    caret before its focus (read then as news of a field not yet presented, or hiding the
    presentation altogether), or a "Text unselected." for the field left behind; or a click
    into an edit does not report the caret it places.
Every wait has a deadline, and every process started here is ended here.
TALLIX_BUILD_DIR names the build folder (default: build).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import a11ysession
from a11ysession import (PROGRAM, WAIT, Processes, die, fail, failures, find, node_name,
                         start_environment, until, walk, xdotool)

a11ysession.name = "atspi-check"


def check_text_read_whole(node, name):
    """The text as a screen reader cuts it from the attribute runs: the runs from each offset
    on, joined from the first one's start to the last one's end."""
    text = node.queryText()
    count = text.characterCount
    first, last, offset = None, 0, 0
    while offset < count:
        _, start, end = text.getAttributeRun(offset, False)
        if first is None:
            first = max(start, offset)
        last = end
        offset = max(end, offset + 1)
    whole = text.getText(0, -1)
    read = text.getText(first, last) if first is not None else ""
    if read != whole:
        fail("'%s' reads its text '%s' as '%s'" % (name, whole, read))


def check_window(pyatspi, frame):
    reached = {"text", "push button", "radio button", "link", "menu item", "check box",
               "combo box", "spin button", "toggle button", "page tab"}
    designed = {
        "End of Cycle (MM/DD/YYYY)": "text",
        "Date of Service (MM/DD/YYYY)": "text",
        "Date of Rank (MM/DD/YYYY)": "text",
        "Current pay grade, E-": "text",
        "Number of MSM": "text",
        "Number of CM": "text",
        "Number of AM": "text",
        "Approximate cutoff": "text",
        "Compute": "push button",
        "Open calendar": "push button",
        "Report A, most recent: rating 5": "radio button",
        "Report J, oldest: N/A": "radio button",
        "EPR's (Last 5 years only)": "panel",
        "Results": "panel",
    }
    roles = {}
    for node, _ in walk(frame):
        role = node.getRoleName()
        name = node_name(node)
        states = node.getState()
        if (role in reached or states.contains(pyatspi.STATE_FOCUSABLE)) and not name.strip():
            fail("a %s without a name" % role)
        if role == "separator" and name:
            fail("decoration named '%s'" % name)
        roles.setdefault(name, set()).add(role)
        if role == "text":
            check_text_read_whole(node, name)
        parent = node.parent
        if role in ("filler", "separator") and parent is not None and name \
                and name == node_name(parent):
            fail("a %s inside '%s' takes the group's name" % (role, name))
    for name, role in sorted(designed.items()):
        if role not in roles.get(name, ()):
            fail("'%s' is no %s in the window (%s)" % (name, role,
                                                      ", ".join(sorted(roles.get(name, ())))
                                                      or "not there"))

    results = find(frame, "panel", "Results")
    if results:
        names = [node_name(results.getChildAtIndex(i)) for i in range(results.childCount)]
        if len(names) != 7:
            fail("the results read as %d items, not 7: %s" % (len(names), names))
        for name in names:
            if any(other != name and other.startswith(name) for other in names):
                fail("the result '%s' is read twice" % name)


def focused_object(pyatspi, app):
    for node, _ in walk(app):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def check_focus_reports(pyatspi, GLib, app, window):
    """Tab from Compute through the edits: each reports its focus before anything else, and the
    edit left behind drops its selection without a report."""
    dates = ["End of Cycle (MM/DD/YYYY)", "Date of Service (MM/DD/YYYY)",
             "Date of Rank (MM/DD/YYYY)"]
    plain = ["Current pay grade, E-", "Number of MSM", "Number of CM", "Number of AM",
             "Approximate cutoff"]
    events = []

    def record(event):
        try:
            events.append((event.type, node_name(event.source), event.detail1))
        except Exception:
            pass

    kinds = ["object:state-changed:focused", "object:text-selection-changed",
             "object:text-caret-moved"]
    pyatspi.Registry.registerEventListener(record, *kinds)
    context = GLib.MainContext.default()

    def pump():
        while context.iteration(False):
            pass

    try:
        xdotool("windowfocus", "--sync", window)
        if not until(lambda: node_name(focused_object(pyatspi, app)) == "Compute",
                     "Compute does not have the focus at start", pump=pump):
            return
        previous = "Compute"
        for _ in range(12):
            events.clear()
            xdotool("key", "Tab")
            entered = until(lambda: next((name for kind, name, on in events
                                          if kind == kinds[0] and on and name != previous),
                                         None),
                            "no focus report after Tab from '%s'" % previous, pump=pump)
            if not entered:
                return
            # The reports that belong to this step have come once the next one is quiet.
            quiet_until = time.monotonic() + 0.5
            while time.monotonic() < quiet_until:
                pump()
                time.sleep(0.02)
            if entered in dates + plain:
                first = next(kind for kind, name, _ in events if name == entered)
                if first != kinds[0]:
                    fail("Tab into '%s' reports %s before its focus" % (entered, first))
            if previous in dates + plain and any(kind == kinds[1] and name == previous
                                         for kind, name, _ in events):
                fail("Tab out of '%s' reports its selection dropped" % previous)
            previous = entered
            if entered == plain[-1]:
                return
        fail("Tab did not reach '%s'" % plain[-1])
    finally:
        pyatspi.Registry.deregisterEventListener(record, *kinds)


def check_click_reports(pyatspi, GLib, app, window):
    """A click into an edit places the caret, and that is reported as ever."""
    field = find(app, "text", "Current pay grade, E-")
    if not field:
        return
    events = []

    def record(event):
        events.append((event.type, node_name(event.source)))

    pyatspi.Registry.registerEventListener(record, "object:text-caret-moved")
    context = GLib.MainContext.default()
    try:
        xdotool("windowfocus", "--sync", window)
        box = field.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        # At the left edge of the text "5": the caret goes before it.
        xdotool("mousemove", "--sync", str(box.x + 3), str(box.y + box.height // 2), "click", "1")
        until(lambda: ("object:text-caret-moved", node_name(field)) in events,
              "a click into '%s' reports no caret" % node_name(field),
              pump=lambda: context.iteration(False))
    finally:
        pyatspi.Registry.deregisterEventListener(record, "object:text-caret-moved")


def check_calendar_popup(pyatspi, app, window):
    """Alt+Down in the end-of-cycle field: the popup among the program's windows, its days a
    table whose current day, the field's date, is selected and named by its full date."""
    xdotool("windowfocus", "--sync", window)
    field = find(app, "text", "End of Cycle (MM/DD/YYYY)")
    if not field:
        return
    field.queryComponent().grabFocus()
    if not until(lambda: field.getState().contains(pyatspi.STATE_FOCUSED),
                 "the end-of-cycle field does not take the focus"):
        return
    xdotool("key", "--clearmodifiers", "alt+Down")

    def shown_popup():
        for index in range(app.childCount):
            popup = app.getChildAtIndex(index)
            if popup is not None and node_name(popup) == "May 2000" \
                    and popup.getState().contains(pyatspi.STATE_SHOWING):
                return popup
        return None

    popup = until(shown_popup, "no popup 'May 2000' among the program's windows")
    if not popup:
        return
    if popup.getRoleName() not in ("dialog", "window", "frame"):
        fail("the popup is a %s, not a window" % popup.getRoleName())
    grid = find(popup, "table")
    if not grid:
        fail("the popup's days are not a table")
    else:
        table = grid.queryTable()
        if (table.nRows, table.nColumns) != (6, 7):
            fail("the popup's table has %d rows and %d columns, not 6 and 7"
                 % (table.nRows, table.nColumns))
        selected = [node_name(node) for node, _ in walk(grid)
                    if node.getRoleName() == "table cell"
                    and node.getState().contains(pyatspi.STATE_SELECTED)]
        if selected != ["May 1, 2000"]:
            fail("the popup's selected cells are %s, not 'May 1, 2000'" % selected)
        unnamed = [node for node, _ in walk(grid) if node.getRoleName() == "table cell"
                   and node.getState().contains(pyatspi.STATE_SHOWING) and not node_name(node)]
        if unnamed:
            fail("%d days of the popup have no name" % len(unnamed))
    buttons = [node for node, _ in walk(popup) if node.getRoleName() == "push button"]
    if len(buttons) < 2 or not all(node_name(button) for button in buttons):
        fail("the popup's step buttons are not named push buttons: %s"
             % [node_name(button) for button in buttons])
    for button in buttons:
        try:
            if button.queryAction().nActions < 1:
                fail("the popup's button '%s' has no action" % node_name(button))
        except NotImplementedError:
            fail("the popup's button '%s' has no action" % node_name(button))
    xdotool("key", "Escape")
    until(lambda: not shown_popup(), "the popup did not close on Escape")


def choose_from_help_menu(pyatspi, app, window, item, keys):
    """Opens the Help menu of the main window by its access key and chooses item with keys."""
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--clearmodifiers", "alt+h")
    if not until(lambda: find(app, "menu item", item).getState().contains(pyatspi.STATE_SHOWING),
                 "the Help menu did not open"):
        return False
    xdotool("key", *keys)
    return True


def check_about_box(pyatspi, app, window):
    # The menu opens on its first item and Up goes round to the last one.
    if not choose_from_help_menu(pyatspi, app, window, "About", ["Up", "Return"]):
        return

    def shown_box():
        box = find(app, "dialog", "About Tallix Computer 3.1")
        return box if box and box.getState().contains(pyatspi.STATE_SHOWING) else None

    box = until(shown_box, "the About box did not open")
    if not box:
        return
    links = {node_name(node): node for node, _ in walk(box) if node.getRoleName() == "link"}
    for caption, scheme in (("Home Page", "http"), ("E-Mail", "mailto:")):
        link = links.get(caption)
        if not link:
            fail("the About box has no link '%s' (links: %s)" % (caption, sorted(links)))
            continue
        if not (link.description or "").startswith(scheme):
            fail("the link '%s' describes its target as '%s'" % (caption, link.description))
        if not link.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail("the link '%s' cannot take the focus" % caption)
    # An X server without a window manager gives the new box no keyboard focus of itself.
    found = xdotool("search", "--sync", "--onlyvisible", "--name", "^About Tallix Computer 3.1$",
                    output=True)
    xdotool("windowfocus", "--sync", found[0])
    xdotool("key", "Return")
    until(lambda: not shown_box(), "the About box did not close on Enter")


def check_help(pyatspi, app, window):
    if not choose_from_help_menu(pyatspi, app, window, "Contents", ["Return"]):
        return
    title = "Tallix Computer Help: Contents"
    help_window = until(lambda: next((app.getChildAtIndex(i) for i in range(app.childCount)
                                      if node_name(app.getChildAtIndex(i)) == title), None),
                        "the help window is not among the program's windows")
    if not help_window:
        return
    if help_window.getRoleName() != "frame":
        fail("the help window is a %s, not a frame" % help_window.getRoleName())
    texts = [node for node, _ in walk(help_window) if node.getRoleName() == "text"]
    if len(texts) != 1:
        fail("the help window has %d text areas, not 1" % len(texts))
        return
    area = texts[0]
    if not node_name(area):
        fail("the help text area has no name")
    text = area.queryText().getText(0, -1)
    if "Topics" not in text:
        fail("the help text area does not read the contents page")
    marks = sorted({"U+%04X" % ord(c) for c in text if not (c.isprintable() or c in "\n\t")})
    if marks:
        fail("the help text reads marker characters: %s" % ", ".join(marks))
    check_text_read_whole(area, node_name(area))

    # The worked example, the fourth link of the contents: its figures as a table.
    area.queryComponent().grabFocus()
    if not until(lambda: area.getState().contains(pyatspi.STATE_FOCUSED),
                 "the help text does not take the focus"):
        return
    xdotool("key", "Tab", "Tab", "Tab", "Tab", "Return")
    example = "Tallix Computer Help: A worked example"
    if not until(lambda: node_name(help_window) == example,
                 "the worked example did not open from the contents"):
        return
    table = until(lambda: find(area, "table"), "the worked example's figures are no table")
    if table:
        cells = table.queryTable()
        if (cells.nRows, cells.nColumns) != (7, 2):
            fail("the worked example's table has %d rows and %d columns, not 7 and 2"
                 % (cells.nRows, cells.nColumns))
        elif node_name(cells.getAccessibleAt(0, 1)) != "03/31/2001":
            fail("the worked example's first figure reads '%s'"
                 % node_name(cells.getAccessibleAt(0, 1)))
    text = area.queryText().getText(0, -1)
    if "End of Cycle\t03/31/2001\n" not in text:
        fail("the worked example's first row does not read as a line of its own")


def main():
    signal.signal(signal.SIGALRM, lambda *_: die("the whole check took too long"))
    signal.alarm(240)
    try:
        import importlib.util
        import gi
        gi.require_version("Atspi", "2.0")
        gi.require_version("Gio", "2.0")
        if importlib.util.find_spec("pyatspi") is None:
            raise ImportError("no module pyatspi")
    except (ImportError, ValueError) as error:
        die("python3-pyatspi is missing (scripts/setup.sh installs it): %s" % error)
    processes = Processes()
    work = tempfile.mkdtemp(prefix="atspi-check.")
    try:
        env = start_environment(processes, work)
        # Only now: the client joins the accessibility bus of the environment it starts in.
        from gi.repository import GLib
        import pyatspi

        program_env = dict(env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_ACCESSIBILITY="1")
        program = processes.start([PROGRAM], env=program_env,
                                  stdout=open(os.path.join(work, "app.log"), "wb"),
                                  stderr=subprocess.STDOUT)
        window = xdotool("search", "--sync", "--onlyvisible", "--pid", str(program.pid), "--name",
                         "^Tallix Computer$", output=True)[0]

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                app = desktop.getChildAtIndex(index)
                if app is not None and node_name(app) == "tallix-computer" \
                        and find(app, "frame", "Tallix Computer"):
                    return app
            return None

        app = until(application, "the program is not on the accessibility bus")
        if app:
            frame = find(app, "frame", "Tallix Computer")
            check_window(pyatspi, frame)
            check_focus_reports(pyatspi, GLib, app, window)
            check_click_reports(pyatspi, GLib, app, window)
            check_calendar_popup(pyatspi, app, window)
            check_about_box(pyatspi, app, window)
            check_help(pyatspi, app, window)
        if program.poll() is not None:
            fail("the program ended with code %s" % program.returncode)
    finally:
        processes.end_all()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        die("%d failure(s)" % len(failures))
    print("atspi-check: the window, its focus reports, the calendar popup, the About box and "
          "the help read as designed")


if __name__ == "__main__":
    main()
