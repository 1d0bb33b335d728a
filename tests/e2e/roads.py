#!/usr/bin/env python3
"""The launcher's main roads, driven from outside through its windows.

Run with the paths that the build knows (ctest does this); the run starts
its own display and session bus:

    python3 roads.py --program build/toolhub --catalogs build/lang \\
        --key-file <file holding the scrambling key> \\
        --artifacts build/artifacts [Roads.test_<road> ...]
"""

import argparse
import os
import sys
import time
import unittest
import warnings

import common
import harness
from common import database_bytes, read_bytes, wait_until
from harness import Launcher, shell_quote, write_script

# Below the TIMEOUT that ctest gives each road, so that a road that hangs
# fails here, with its clean-up and the program's output.
ROAD_BUDGET_SECONDS = 60


class Roads(unittest.TestCase):
    def setUp(self):
        common.limit_road(ROAD_BUDGET_SECONDS)
        # pyatspi calls parts of its own library that are deprecated.
        warnings.filterwarnings("ignore", category=DeprecationWarning, module=r"pyatspi\b")
        self.launcher = self.enterContext(Launcher())

    def tearDown(self):
        common.limit_road(0)

    def database(self, version):
        return database_bytes(version, common.sqlite_file_bytes(self.launcher.root), harness.Options.key)

    def wait_for_version(self, version):
        expected = f"Current Version: {version}"
        wait_until(lambda: self.launcher.version_label() == expected, 10, repr(expected))

    def answer(self, box, button):
        self.launcher.click(self.launcher.wait_for("push button", button, within=box))

    # -------------------------------------------------------------------------

    def test_tool_launch(self):
        """A tool button starts that tool, and the launcher ends."""
        launcher = self.launcher
        launcher.install_tools()
        launcher.start()

        # This button opens no dialog, so the button's own action will do.
        button = launcher.wait_for("push button", "Start TraceBrowse", launcher.main_window())
        button.queryAction().doAction(0)

        self.assertEqual(launcher.wait_for_exit(10), 0)
        marker = launcher.path("TraceBrowse.exe.started")
        started = wait_until(lambda: os.path.exists(marker) and read_bytes(marker), 10, "TraceBrowse to start")
        # No arguments, and the launcher's own working directory.
        self.assertEqual(started.decode(), f"0\n{launcher.root}\n")
        for other in ("TraceSetup", "ParamEditor", "FieldLink"):
            self.assertFalse(os.path.exists(launcher.path(other + ".exe.started")), other)

    def test_command_line_install(self):
        """A database file named on the command line is installed after Yes."""
        launcher = self.launcher
        candidate = os.path.join(launcher.root, "new database.veskdb")
        with open(candidate, "wb") as file:
            file.write(self.database(7))
        launcher.start(candidate)

        question = launcher.wait_for_message_box("Install Database", "Do you want to install the new database file?")
        # The window stands behind the question, still showing no database.
        self.assertEqual(launcher.version_label(), "Current Version: -1")
        self.answer(question, "Yes")

        done = launcher.wait_for_message_box("Install Database", "The database file was installed successfully")
        self.answer(done, "OK")

        self.wait_for_version(7)
        self.assertEqual(read_bytes(launcher.path("vars.veskdb")), read_bytes(candidate))

    def test_outdated_escape(self):
        """Escape on the question about an older database keeps the newer one."""
        launcher = self.launcher
        installed = self.database(5)
        with open(launcher.path("vars.veskdb"), "wb") as file:
            file.write(installed)
        candidate = os.path.join(launcher.root, "old database.veskdb")
        with open(candidate, "wb") as file:
            file.write(self.database(3))
        launcher.start(candidate)

        question = launcher.wait_for_message_box("Install Database", "Do you want to install the new database file?")
        self.answer(question, "Yes")
        outdated = launcher.wait_for_message_box(
            "Install Database", "It seems you are trying to install an outdated database file.\n\nDo you want to continue?"
        )
        launcher.press_key(outdated, "Escape")

        wait_until(lambda: not launcher.find_all("alert"), 10, "the question to close")
        # Nothing follows it: no box about an installation, and the newer
        # database stays.
        time.sleep(1)
        self.assertEqual(launcher.find_all("alert"), [])
        self.assertIsNone(launcher.process.poll(), "the launcher keeps running")
        self.assertEqual(launcher.version_label(), "Current Version: 5")
        self.assertEqual(read_bytes(launcher.path("vars.veskdb")), installed)

    def test_update(self):
        """An update installs the database that the updater fetched."""
        launcher = self.launcher
        with open(launcher.path("vars.veskdb"), "wb") as file:
            file.write(self.database(3))
        fetched = os.path.join(launcher.root, "fetched.veskdb")
        with open(fetched, "wb") as file:
            file.write(self.database(9))
        arguments = os.path.join(launcher.root, "updater arguments")
        write_script(
            launcher.path("varsfetch.exe"),
            f'printf "%s\\n" "$@" > {shell_quote(arguments)}\n'
            f'cp {shell_quote(fetched)} "$(dirname "$0")/varsnew.veskdb"\n'
            "exit 1\n",
        )
        launcher.start()
        main = launcher.main_window()
        self.wait_for_version(3)

        launcher.click(launcher.wait_for("push button", "Update Database", main))

        done = launcher.wait_for_message_box("Install Database", "The database file was installed successfully")
        # Installed version, then the default proxy: no server, port 8080.
        self.assertEqual(read_bytes(arguments).decode(), "3\n\n8080\n")
        self.answer(done, "OK")

        self.wait_for_version(9)
        self.assertEqual(read_bytes(launcher.path("vars.veskdb")), read_bytes(fetched))
        self.assertEqual(read_bytes(launcher.path("varsnew.veskdb")), read_bytes(fetched))

    def test_proxy_settings(self):
        """The proxy settings typed into the dialog are stored on OK."""
        launcher = self.launcher
        launcher.start()
        launcher.click(launcher.wait_for("push button", "Proxy Settings", launcher.main_window()))
        dialog = launcher.wait_for("frame", "Proxy Settings")

        server, port, user = launcher.wait_for_all("text", within=dialog, count=3)
        launcher.type_into(server, "proxy.example.net")
        launcher.type_into(port, "3128")

        launcher.click(launcher.wait_for("combo box", within=dialog))
        launcher.click(launcher.wait_for("menu item", "Store password (plaintext)", within=dialog))
        password = launcher.wait_for("password text", within=dialog)
        wait_until(lambda: launcher.is_enabled(user) and launcher.is_enabled(password), 5, "the credential fields")
        launcher.type_into(user, "field service")
        launcher.type_into(password, "p@ss w%rd")

        launcher.click(launcher.wait_for("push button", "OK", within=dialog))

        expected = b"1\r\n1\r\n0\r\nproxy.example.net\r\n3128\r\n2\r\nfield service\r\np@ss w%rd\r\n"
        pref = launcher.path("pref.set")
        wait_until(lambda: not launcher.find("frame", "Proxy Settings"), 10, "the dialog to close")
        wait_until(lambda: os.path.exists(pref) and read_bytes(pref) == expected, 10, f"pref.set to hold {expected!r}")

    def test_screenshot(self):
        """The main window with every tool and a database, as a picture."""
        launcher = self.launcher
        launcher.install_tools()
        with open(launcher.path("vars.veskdb"), "wb") as file:
            file.write(self.database(42))
        launcher.start()
        main = launcher.main_window()
        for tool in common.SUITE_TOOLS:
            launcher.wait_for("push button", f"Start {tool}", main)
        self.wait_for_version(42)

        (window,) = launcher.windows_titled("VESK Applications")
        width, height = launcher.window_geometry(window)[2:]
        pixels = launcher.settled_capture(window)
        common.save_screenshot(pixels, width, height, harness.Options.artifacts)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built program")
    parser.add_argument("--catalogs", required=True, help="the folder of the built message catalogs")
    parser.add_argument("--key-file", required=True, help="a file holding exactly the 50-character scrambling key")
    parser.add_argument("--artifacts", required=True, help="where screenshots are left")
    parser.add_argument("--in-session", action="store_true", help=argparse.SUPPRESS)
    options, rest = parser.parse_known_args()

    if not options.in_session:
        # Everything below runs again on a display and a session bus of its
        # own; each road gives up by itself within its budget.
        sys.exit(harness.run_in_session([sys.executable, *sys.argv, "--in-session"], timeout=10 * 60))

    common.die_with_parent()
    key = read_bytes(options.key_file)
    if len(key) != 50:
        parser.error(f"the key file holds {len(key)} bytes, not 50")
    harness.Options.program = os.path.abspath(options.program)
    harness.Options.catalogs = os.path.abspath(options.catalogs)
    harness.Options.key = key
    harness.Options.artifacts = os.path.abspath(options.artifacts)

    common.run_roads(__name__, rest)


if __name__ == "__main__":
    main()
