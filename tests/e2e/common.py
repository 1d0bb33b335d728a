"""What the end-to-end roads of every platform share: children that die
with the test, bounded waits, real database files and a display of the
run's own (Xvfb)."""

import ctypes
import os
import select
import signal
import struct
import subprocess
import time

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
