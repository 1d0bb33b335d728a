"""Drives the Windows build of the launcher under Wine from outside, as a
user would.

A session is an Xvfb display of its own and a Wine server for the roads'
Wine prefix. The prefix shows Windows in a Wine virtual desktop, so that
windows have their title bars (there is no window manager) and the program's
exit code still comes back. The X server then sees that desktop as one
window: the program's own windows, their controls and their texts are read
with `winlist.exe` (built beside the roads), run in the same session, and
acted on with real pointer clicks and key presses (xdotool) at the places it
reports. The desktop fills the display from its top left corner, so Windows
screen positions are display positions.

One session at a time uses the prefix (a lock file beside it); every wait is
bounded, and everything started here ends with the session and when the test
process dies.
"""

import fcntl
import os
import shutil
import subprocess
import tempfile
from dataclasses import dataclass, field

from common import (
    SUITE_TOOLS,
    Display,
    Hopeless,
    LauncherFolder,
    capture,
    read_bytes,
    start_process,
    stop_process,
    wait_until,
)

MAIN_TITLE = "VESK Applications"


class Options:
    """What the build tells the roads."""

    program = None  # toolhub.exe
    catalogs = None
    standin = None  # the stand-in for the suite's tools
    winlist = None
    prefix = None  # the Wine prefix of the roads, made on first use
    key = None
    artifacts = None


def windows_path(path):
    """The name a Windows program gives this file: Wine shows the root of
    the file system as drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# ---------------------------------------------------------------------------
# What winlist.exe reports


@dataclass
class Control:
    kind: str  # its window class: Button, Edit, Static, ComboBox ...
    rect: tuple  # left, top, right, bottom
    enabled: bool
    text: str

    @property
    def label(self):
        """The text without its mnemonic marks ("&Yes" is "Yes")."""
        return self.text.replace("&&", "\0").replace("&", "").replace("\0", "&")


@dataclass
class Window:
    rect: tuple
    title: str
    controls: list = field(default_factory=list)

    def control(self, kind, label=None):
        for control in self.controls:
            if control.kind == kind and (label is None or control.label == label):
                return control
        return None

    def all_of(self, kind):
        """Controls of that class, row by row, left to right."""
        return sorted((c for c in self.controls if c.kind == kind), key=lambda c: (c.rect[1], c.rect[0]))

    def texts(self):
        return [c.text for c in self.controls if c.kind == "Static" and c.text]


def _unhex(field_text):
    return "" if field_text == "-" else bytes.fromhex(field_text).decode("utf-8")


def parse_window_list(text):
    windows = []
    for line in text.splitlines():
        parts = line.split()
        if parts[:1] == ["window"]:
            windows.append(Window(tuple(map(int, parts[1:5])), _unhex(parts[5])))
        elif parts[:1] == ["control"] and windows:
            windows[-1].controls.append(
                Control(_unhex(parts[1]), tuple(map(int, parts[2:6])), parts[6] == "1", _unhex(parts[7]))
            )
    return windows


# ---------------------------------------------------------------------------
# The session


class WineSession:
    """A display, the prefix (locked for this session) and its Wine server.
    Use as a context manager."""

    def __init__(self, language="C.UTF-8"):
        self.display = None
        self.server = None
        self.lock = None
        try:
            self._open(language)
        except BaseException:
            self.close()
            raise

    def _open(self, language):
        os.makedirs(os.path.dirname(Options.prefix), exist_ok=True)
        self.lock = open(Options.prefix + ".lock", "w")
        wait_until(lambda: _try_lock(self.lock), 120, "the Wine prefix to be free", interval=0.5)
        self.display = Display()
        self.env = dict(
            os.environ,
            DISPLAY=self.display.name,
            WINEPREFIX=Options.prefix,
            WINEARCH="win64",
            WINEDEBUG="-all",
            # Without these Wine offers to download its .NET and HTML parts.
            WINEDLLOVERRIDES="mscoree=;mshtml=",
            # The session's language, which Wine takes from the locale that
            # its server starts in: English texts unless a road asks for
            # another.
            LANG=language,
        )
        for name in ("LANGUAGE", "LC_MESSAGES"):
            self.env.pop(name, None)
        self.env["LC_ALL"] = language
        self._prepare_prefix()
        # Kept running, so that each program starts in a fraction of a second.
        self.server = start_process(["wineserver", "-f", "-p"], env=self.env)
        # Wine's background processes and the desktop start with the first
        # program; not in the middle of a road.
        self.windows()

    def _prepare_prefix(self):
        user_registry = os.path.join(Options.prefix, "user.reg")
        if os.path.exists(user_registry) and '"Default"="1024x768"' in read_bytes(user_registry).decode(
            "utf-8", "replace"
        ):
            return
        self._wine_tool(["wineboot", "-i"], timeout=120)
        explorer = "HKCU\\Software\\Wine\\Explorer"
        self._wine_tool(["wine", "reg", "add", explorer, "/v", "Desktop", "/d", "Default", "/f"])
        self._wine_tool(["wine", "reg", "add", explorer + "\\Desktops", "/v", "Default", "/d", "1024x768", "/f"])
        # The registry reaches its files when the server ends.
        self._wine_tool(["wineserver", "-w"], timeout=60)

    def _wine_tool(self, args, timeout=30):
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        result = subprocess.run(args, env=self.env, timeout=timeout, **quiet)
        if result.returncode != 0:
            raise AssertionError(f"{args} failed with {result.returncode}")

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        self.close()
        return False

    def close(self):
        if self.server is not None:
            # Ends every program of the prefix, then the server itself.
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, timeout=20)
            try:
                self.server.wait(10)
            except subprocess.TimeoutExpired:
                stop_process(self.server)
        if self.display is not None:
            self.display.close()
        if self.lock is not None:
            self.lock.close()

    # -- Reading the windows ------------------------------------------------

    def windows(self):
        """The visible top-level windows, the foremost first."""
        # Into a file, not a pipe: the first program of a session starts
        # Wine's own background processes, which inherit its output and
        # would keep a pipe open.
        with tempfile.TemporaryFile() as output:
            result = subprocess.run(
                ["wine", Options.winlist],
                env=self.env,
                stdin=subprocess.DEVNULL,
                stdout=output,
                stderr=subprocess.DEVNULL,
                timeout=20,
            )
            if result.returncode != 0:
                raise AssertionError(f"winlist failed with {result.returncode}")
            output.seek(0)
            return parse_window_list(output.read().decode("utf-8"))

    def window(self, title, text=None):
        """The foremost window of that title (showing that text), or None."""
        for window in self.windows():
            if window.title == title and (text is None or text in window.texts()):
                return window
        return None

    def describe(self):
        """What shows, for a report."""
        try:
            return [(w.title, w.texts()) for w in self.windows() if w.title]
        except Exception as error:  # noqa: BLE001 - only for the report
            return repr(error)

    # -- Acting -------------------------------------------------------------

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=10)
        if result.returncode != 0:
            raise AssertionError(f"xdotool {args} failed: {result.stderr}")
        return result.stdout

    def click(self, control):
        left, top, right, bottom = control.rect
        assert right > left and bottom > top, f"{control} has no place on the screen"
        self.xdotool("mousemove", "--sync", str((left + right) // 2), str((top + bottom) // 2), "click", "1")

    def keys(self, *names):
        """Key presses for the window that has the focus."""
        self.xdotool("key", "--delay", "20", *names)

    def type_text(self, text):
        self.xdotool("type", "--delay", "5", text)

    def capture(self, rect):
        """The pixels of a part of the screen as raw RGB bytes."""
        left, top, right, bottom = rect
        return capture(self.env, "-window", "root", "-crop", f"{right - left}x{bottom - top}+{left}+{top}")


def _try_lock(lock):
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return True
    except BlockingIOError:
        return False


# ---------------------------------------------------------------------------
# The launcher


class Launcher(LauncherFolder):
    """A copy of toolhub.exe in a temporary executable directory, run in a
    Wine session. Use as a context manager."""

    def __init__(self, session):
        super().__init__(Options.program, Options.catalogs, "toolhub.exe")
        self.session = session

    def install_tools(self, names=SUITE_TOOLS):
        """The stand-in under each tool's name: it records how it was
        started and exits with 0."""
        for name in names:
            shutil.copy2(Options.standin, self.path(name + ".exe"))

    def runs_of(self, exe_name):
        """The complete runs a stand-in recorded: its arguments (its own
        name first) and its working folder."""
        record = self.path(exe_name + ".record")
        if not os.path.exists(record):
            return []
        runs, current = [], None
        for line in read_bytes(record).decode("ascii").splitlines():
            word, _, rest = line.partition(" ")
            if word == "run":
                current = {"args": [], "cwd": None}
            elif current is None:
                continue
            elif word == "cwd":
                current["cwd"] = _unhex(rest or "-")
            elif word == "end":
                runs.append(current)
                current = None
            elif word != "env":
                current["args"].append(_unhex(line or "-"))
        return runs

    def start(self, *args):
        """Starts the program with these arguments, from another working
        folder than its own."""
        self.process = start_process(
            ["wine", self.program, *args],
            cwd=self.root,
            env=self.session.env,
            stdin=subprocess.DEVNULL,
            stdout=self.log,
            stderr=self.log,
        )
        return self

    def wait_for_window(self, title, text=None, timeout=20):
        def showing():
            found = self.session.window(title, text)
            if not found and self.process.poll() is not None:
                raise Hopeless(f"the program ended with {self.process.returncode}")
            return found

        what = f"the window {title!r}" + (f" saying {text!r}" if text else "")
        try:
            return wait_until(showing, timeout, what, interval=0.2)
        except AssertionError as error:
            raise AssertionError(f"{error}; showing instead: {self.session.describe()}") from None

    def main_window(self, timeout=20):
        return self.wait_for_window(MAIN_TITLE, timeout=timeout)

    def wait_for_gone(self, title, timeout=10):
        wait_until(lambda: self.session.window(title) is None, timeout, f"the window {title!r} to close", 0.2)

    def answer(self, box, button):
        control = box.control("Button", button)
        assert control, f"no button {button!r} in {box}"
        self.session.click(control)
