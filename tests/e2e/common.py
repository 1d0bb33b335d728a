"""What the end-to-end roads of every platform share: children that die
with the test, bounded waits, real database files, a display of the run's
own (Xvfb), the launcher's folder and the screenshot."""

import ctypes
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

SUITE_TOOLS = ("TraceSetup", "TraceBrowse", "ParamEditor", "FieldLink")
SCREEN = "1024x768x24"


def die_with_parent():
    """Ends the calling process when the one that started it ends."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def start_process(args, **kwargs):
    """A child that cannot outlive this test process."""
    return subprocess.Popen(args, preexec_fn=die_with_parent, **kwargs)


def stop_process(process, grace=3.0):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(grace)


class Hopeless(AssertionError):
    """Waiting longer cannot help: the program has ended, say."""


def wait_until(condition, timeout, what, interval=0.1):
    """Polls `condition` until it gives a true value and returns that value.

    An exception from the condition counts as "not yet" (an accessible that
    went away, a window not mapped yet), except `Hopeless`; the last one is
    reported when time runs out."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Hopeless:
            raise
        except Exception as error:  # noqa: BLE001 - reported below
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise AssertionError(f"timed out after {timeout} s waiting for {what}{detail}")
        time.sleep(interval)


# ---------------------------------------------------------------------------
# Files


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def sqlite_file_bytes(folder):
    """The bytes of a real SQLite 3 database made by the sqlite3 tool."""
    path = os.path.join(folder, "fixture.sqlite")
    subprocess.run(
        [
            "sqlite3",
            path,
            "CREATE TABLE vars(id INTEGER PRIMARY KEY, name TEXT, unit TEXT);"
            "INSERT INTO vars(name, unit) VALUES('flow_temperature', 'degC'), ('compressor_speed', 'rpm');",
        ],
        check=True,
        timeout=20,
    )
    data = read_bytes(path)
    os.remove(path)
    return data


def database_bytes(version, body, key):
    """A database file as the suite ships it: the version as a signed 32-bit
    little-endian number, then the SQLite file with each byte k XORed with
    the low three bits of key character k mod 50, moved to the top."""
    scrambled = bytes(byte ^ ((key[k % len(key)] << 5) & 0xFF) for k, byte in enumerate(body))
    return struct.pack("<i", version) + scrambled


# ---------------------------------------------------------------------------
# The display


class Display:
    """An Xvfb server of this run's own, on the first free display number."""

    def __init__(self):
        read_end, write_end = os.pipe()
        try:
            self.server = start_process(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                pass_fds=(write_end,),
            )
        finally:
            os.close(write_end)
        try:
            number = self._read_display_number(read_end, timeout=15)
        except Exception:
            stop_process(self.server)
            raise
        finally:
            os.close(read_end)
        self.name = f":{number}"

    def _read_display_number(self, fd, timeout):
        text = b""
        deadline = time.monotonic() + timeout
        while not text.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([fd], [], [], remaining)[0]:
                raise AssertionError(f"Xvfb gave no display number within {timeout} s")
            chunk = os.read(fd, 64)
            if not chunk:
                raise AssertionError("Xvfb ended before it gave a display number")
            text += chunk
        return int(text)

    def close(self):
        stop_process(self.server)


# ---------------------------------------------------------------------------
# The launcher's folder


class LauncherFolder:
    """A temporary executable directory holding a copy of the built program
    and its catalogs, and a log of the program's output. Use as a context
    manager; a subclass starts the program into `self.process`."""

    def __init__(self, program, catalogs, exe_name):
        self.root = tempfile.mkdtemp(prefix="toolhub-e2e-")
        # A blank in the folder: every path the program builds from it must
        # still come out as one piece.
        self.dir = os.path.join(self.root, "launcher dir")
        os.mkdir(self.dir)
        # Copied, not linked: the program resolves links and would look
        # beside the build's copy.
        self.program = self.path(exe_name)
        shutil.copy2(program, self.program)
        if catalogs and os.path.isdir(catalogs):
            shutil.copytree(catalogs, self.path("lang"))
        self.log_path = os.path.join(self.root, "log.txt")
        self.log = open(self.log_path, "w", encoding="utf-8")
        self.process = None

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        self.close()
        return False

    def path(self, name):
        return os.path.join(self.dir, name)

    def wait_for_exit(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end within {timeout} s") from None

    def close(self):
        stop_process(self.process)
        self.log.close()
        # For the record of a failed run; ctest shows it only then.
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            text = log.read().strip()
        if text:
            print("--- output of the program ---\n" + text, file=sys.stderr)
        shutil.rmtree(self.root, ignore_errors=True)


# ---------------------------------------------------------------------------
# Running the roads


def limit_road(seconds):
    """Makes the calling road fail once it has taken `seconds`, below the
    TIMEOUT that ctest gives it, so that a road that hangs fails with its
    clean-up and the program's output. Undone by limit_road(0)."""

    def out_of_time(signum, frame):
        raise TimeoutError(f"the road took longer than {seconds} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(seconds)


def capture(env, *where):
    """Pixels of the display in `env` as raw RGB bytes; `where` tells
    ImageMagick's import which (a window, or the root window and a crop)."""
    result = subprocess.run(["import", *where, "-depth", "8", "rgb:-"], env=env, capture_output=True, timeout=20)
    if result.returncode != 0:
        raise AssertionError(f"import failed: {result.stderr.decode(errors='replace')}")
    return result.stdout


def settled_capture(capture, timeout=10):
    """A capture taken once the picture has stopped changing: two in a row
    that agree."""
    previous = [None]

    def settled():
        pixels = capture()
        same = pixels == previous[0]
        previous[0] = pixels
        return pixels if same else None

    return wait_until(settled, timeout, "the window to be drawn", interval=0.2)


def save_screenshot(pixels, width, height, folder):
    """Checks that raw RGB pixels show a drawn window and leaves them as
    main-window.png in `folder`."""
    if len(pixels) != width * height * 3:
        raise AssertionError(f"{len(pixels)} bytes for {width}x{height} pixels")
    # Not one flat colour: the window has been drawn.
    colours = len(set(pixels[i : i + 3] for i in range(0, len(pixels), 3)))
    if colours <= 16:
        raise AssertionError(f"only {colours} colours: the window is not drawn")
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "main-window.png")
    subprocess.run(
        ["convert", "-size", f"{width}x{height}", "-depth", "8", "rgb:-", "-strip", target],
        input=pixels,
        check=True,
        timeout=20,
    )
    print(f"\nscreenshot: {target}", file=sys.stderr)


def run_roads(module, rest):
    """Runs the roads of `module` named in `rest` (all by default) and ends
    the process with their outcome."""
    started = time.monotonic()
    program = unittest.main(module=module, argv=[sys.argv[0], "-v", *rest], exit=False)
    print(f"{time.monotonic() - started:.1f} s", file=sys.stderr)
    sys.exit(0 if program.result.wasSuccessful() else 1)
