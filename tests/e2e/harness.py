"""Drives the built launcher from outside, as a user would.

Each test copies the program into a fresh executable directory whose path
holds a blank and starts it there; it then reads the program's windows
through the accessibility bus (AT-SPI) and acts on them with real pointer
clicks and key presses (xdotool).

A run has a display (Xvfb) and a D-Bus session of its own, so that nothing
of it reaches another run's windows or accessibility bus: `run_in_session`
starts both and runs the tests inside them.

Every wait is bounded; everything started here is killed when the test ends,
and also when the process that started it dies (PR_SET_PDEATHSIG).
"""

import os
import subprocess
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

from common import (  # noqa: E402
    SUITE_TOOLS,
    Display,
    Hopeless,
    LauncherFolder,
    capture,
    settled_capture,
    start_process,
    stop_process,
    wait_until,
)

# Calls into the program time out rather than hang: a program that does not
# answer makes the waiting call fail, and the wait around it tries again.
Atspi.set_timeout(2000, 10000)


class Options:
    """What the build tells the tests: where the program and its catalogs
    are, the scrambling key and where to leave artifacts."""

    program = None
    catalogs = None
    key = None
    artifacts = None


# ---------------------------------------------------------------------------
# Files


def write_script(path, body):
    """An executable /bin/sh script standing in for one of the suite's
    programs."""
    with open(path, "w", encoding="utf-8") as script:
        script.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


# ---------------------------------------------------------------------------
# The session


def run_in_session(argv, timeout):
    """Runs `argv` on a display and a D-Bus session bus of its own and gives
    its exit status. The accessibility bus is started through that session
    and follows its display, so it is this run's own as well."""
    display = Display()
    try:
        env = dict(os.environ, DISPLAY=display.name)
        session = start_process(["dbus-run-session", "--", *argv], env=env)
        try:
            return session.wait(timeout)
        except subprocess.TimeoutExpired:
            print(f"the tests took longer than {timeout} s", file=sys.stderr)
            return 1
        finally:
            stop_process(session)
    finally:
        display.close()


# ---------------------------------------------------------------------------
# The launcher


class Launcher(LauncherFolder):
    """A copy of the built program in a temporary executable directory, run
    on this run's display. Use as a context manager."""

    def __init__(self):
        super().__init__(Options.program, Options.catalogs, "toolhub")
        # English texts, the accessibility bridge on, X11 rather than any
        # other backend that may be around.
        self.env = dict(os.environ, LANG="C.UTF-8", GDK_BACKEND="x11")
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "NO_AT_BRIDGE"):
            self.env.pop(name, None)
        self.app = None

    def install_tools(self, names=SUITE_TOOLS):
        """Stand-ins for the suite's tools: each records how many arguments
        it got and its working directory, then exits."""
        for name in names:
            write_script(self.path(name + ".exe"), 'printf "%s\\n%s\\n" "$#" "$(pwd)" > "$0.started"\n')

    def start(self, *args):
        """Starts the program with these arguments, from another working
        directory than its own, and waits until it shows on the
        accessibility bus."""
        self.process = start_process(
            [self.program, *args], cwd=self.root, env=self.env, stdout=self.log, stderr=self.log
        )
        self.app = wait_until(self._find_application, 20, "the program on the accessibility bus")
        return self

    def _find_application(self):
        if self.process.poll() is not None:
            raise Hopeless(f"the program ended early with {self.process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    # -- Reading the windows ------------------------------------------------

    def find(self, role, name=None, within=None):
        """The first showing accessible of that role (and name) below
        `within` (the whole program by default), or None. Read afresh from
        the program each time."""
        root = within or self.app
        root.clear_cache()
        return _find(root, role, name)

    def wait_for(self, role, name=None, within=None, timeout=10):
        return wait_until(
            lambda: self.find(role, name, within), timeout, f"a {role} {name!r}" if name else f"a {role}"
        )

    def find_all(self, role, within=None):
        """Every showing accessible of that role below `within` (the whole
        program by default), read afresh."""
        root = within or self.app
        root.clear_cache()
        return _find_all(root, role)

    def wait_for_all(self, role, within, count, timeout=10):
        """Exactly `count` showing accessibles of that role, in tree order."""

        def all_of_them():
            within.clear_cache()
            found = _find_all(within, role)
            return found if len(found) == count else None

        return wait_until(all_of_them, timeout, f"{count} of role {role}")

    def is_enabled(self, accessible):
        return _has_state(accessible, pyatspi.STATE_ENABLED)

    def main_window(self, timeout=10):
        return self.wait_for("frame", "VESK Applications", timeout=timeout)

    def version_label(self):
        label = self.find_by_prefix("label", "Current Version: ", self.main_window())
        return label.name if label else None

    def find_by_prefix(self, role, prefix, within):
        within.clear_cache()
        return _find(within, role, lambda name: name.startswith(prefix))

    def wait_for_message_box(self, caption, text, timeout=10):
        """A message box with that caption (its X window title) and text (its
        first label); the two are tied by the window's place and size."""

        def box():
            for alert in _find_all(self.app, "alert"):
                labels = _find_all(alert, "label")
                if not labels or labels[0].name != text:
                    continue
                extents = extents_of(alert)
                for window in self.windows_titled(caption):
                    if self.window_geometry(window) == extents:
                        return alert
            return None

        def refreshed_box():
            self.app.clear_cache()
            return box()

        try:
            return wait_until(refreshed_box, timeout, f"the message box {caption!r}: {text!r}")
        except AssertionError as error:
            raise AssertionError(f"{error}; showing instead: {self._showing_boxes()}") from None

    def _showing_boxes(self):
        try:
            self.app.clear_cache()
            return [[label.name for label in _find_all(alert, "label")] for alert in _find_all(self.app, "alert")]
        except Exception as error:  # noqa: BLE001 - only for the report
            return repr(error)

    # -- X windows ----------------------------------------------------------

    def xdotool(self, *args, timeout=10):
        result = subprocess.run(
            ["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=timeout
        )
        return result.stdout if result.returncode == 0 else None

    def windows_titled(self, title):
        # search's pattern is a regular expression: match the whole title.
        found = self.xdotool("search", "--onlyvisible", "--name", "^" + _regex_escape(title) + "$")
        return found.split() if found else []

    def window_geometry(self, window):
        shell = self.xdotool("getwindowgeometry", "--shell", window) or ""
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))

    def capture(self, window):
        """The window's pixels as raw RGB bytes."""
        return capture(self.env, "-window", window)

    def settled_capture(self, window, timeout=10):
        return settled_capture(lambda: self.capture(window), timeout)

    # -- Acting -------------------------------------------------------------

    def click(self, accessible):
        """A real pointer click in the middle of the accessible. A button
        that opens a modal dialog must be clicked like this: its own
        accessibility action would not return until the dialog closed."""
        x, y, width, height = extents_of(accessible)
        assert width > 0 and height > 0, f"{accessible.name!r} has no place on the screen"
        if self.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1") is None:
            raise AssertionError(f"xdotool could not click {accessible.name!r}")

    def press_key(self, accessible, key):
        """A real key press for the window that shows the accessible. With no
        window manager the keyboard goes where the pointer is, so the pointer
        moves to the middle of the accessible first."""
        x, y, width, height = extents_of(accessible)
        assert width > 0 and height > 0, f"{accessible.name!r} has no place on the screen"
        if self.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2), "key", key) is None:
            raise AssertionError(f"xdotool could not press {key} on {accessible.name!r}")

    def type_into(self, field, text):
        """Focuses a text field with a click, clears it and types the text
        with key presses."""
        self.click(field)
        wait_until(lambda: _has_state(field, pyatspi.STATE_FOCUSED), 5, "the focus in the field")
        if self.xdotool("key", "ctrl+a", "BackSpace") is None:
            raise AssertionError("xdotool could not clear the field")
        # A password field shows only as many bullets as it holds characters,
        # so count them there.
        masked = field.getRole() == pyatspi.ROLE_PASSWORD_TEXT

        def holds(expected):
            return field.queryText().characterCount == len(expected) if masked else _text_of(field) == expected

        wait_until(lambda: holds(""), 5, "the field to be cleared")
        if self.xdotool("type", "--delay", "5", text) is None:
            raise AssertionError(f"xdotool could not type {text!r}")
        wait_until(lambda: holds(text), 5, f"{text!r} typed into the field")


def extents_of(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (extents.x, extents.y, extents.width, extents.height)


def _has_state(accessible, state):
    accessible.clear_cache()
    return accessible.getState().contains(state)


def _text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def _matches(accessible, role, name):
    if accessible.getRoleName() != role:
        return False
    if name is None:
        return True
    return name(accessible.name) if callable(name) else accessible.name == name


def _find(root, role, name):
    found = _find_all(root, role, name, first_only=True)
    return found[0] if found else None


def _find_all(root, role, name=None, first_only=False):
    """Showing accessibles below `root` in tree order."""
    found = []

    def walk(node):
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                continue
            if _matches(child, role, name):
                found.append(child)
                if first_only:
                    return True
            if walk(child):
                return True
        return False

    walk(root)
    return found


def _regex_escape(text):
    return "".join("\\" + c if c in r".^$*+?()[]{}|\\" else c for c in text)
