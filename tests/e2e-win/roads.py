#!/usr/bin/env python3
"""The launcher's main roads on Windows: toolhub.exe under Wine, driven from
outside through its windows. Run with the paths that the build knows (ctest
does this); each road starts its own display and Wine server:

    python3 roads.py --program build-win/toolhub.exe --catalogs build-win/lang \\
        --standin build-win/tests/standin.exe --winlist build-win/tests/winlist.exe \\
        --prefix build-win/wine-e2e --key-file <file holding the scrambling key> \\
        --artifacts build-win/artifacts [Roads.test_<road> ...]
"""

import argparse
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import common  # noqa: E402
import winsession  # noqa: E402
from common import database_bytes, read_bytes, wait_until  # noqa: E402
from winsession import MAIN_TITLE, Launcher, WineSession, windows_path  # noqa: E402

# Below the TIMEOUT that ctest gives each road, so that a road that hangs
# fails here, with its clean-up and the program's output. The first road
# also makes the Wine prefix.
ROAD_BUDGET_SECONDS = 100


# Roads whose Wine session speaks another language than English.
SESSION_LANGUAGES = {"test_german_session": "de_DE.UTF-8"}


class Roads(unittest.TestCase):
    def setUp(self):
        common.limit_road(ROAD_BUDGET_SECONDS)
        self.session = self.enterContext(WineSession(SESSION_LANGUAGES.get(self._testMethodName, "C.UTF-8")))
        self.launcher = self.enterContext(Launcher(self.session))

    def tearDown(self):
        common.limit_road(0)

    def database(self, version):
        return database_bytes(version, common.sqlite_file_bytes(self.launcher.root), winsession.Options.key)

    def wait_for_version(self, version):
        self.launcher.wait_for_window(MAIN_TITLE, f"Current Version: {version}", timeout=10)

    # -------------------------------------------------------------------------

    def test_tool_launch(self):
        """A tool button starts that tool with no arguments, and the launcher
        ends with exit code 0."""
        launcher = self.launcher
        launcher.install_tools()
        main = launcher.start().main_window()

        self.session.click(main.control("Button", "Start TraceSetup"))

        self.assertEqual(launcher.wait_for_exit(15), 0)
        runs = wait_until(lambda: launcher.runs_of("TraceSetup.exe"), 10, "TraceSetup to start")
        self.assertEqual(len(runs), 1)
        # Its own name only, and the launcher's own working folder.
        self.assertEqual(runs[0]["args"][1:], [])
        self.assertTrue(runs[0]["args"][0].endswith("TraceSetup.exe"), runs[0]["args"][0])
        self.assertEqual(runs[0]["cwd"].lower(), windows_path(launcher.root).lower())
        for other in ("TraceBrowse", "ParamEditor", "FieldLink"):
            self.assertEqual(launcher.runs_of(other + ".exe"), [], other)

    def test_proxy_settings(self):
        """The proxy settings typed into the dialog are stored on OK."""
        launcher, session = self.launcher, self.session
        main = launcher.start().main_window()
        session.click(main.control("Button", "Proxy Settings"))
        dialog = launcher.wait_for_window("Proxy Settings")

        def field_texts():
            return [edit.text for edit in launcher.wait_for_window("Proxy Settings").all_of("Edit")]

        # Server and port on the first row, then user and password.
        server, port, user, password = dialog.all_of("Edit")
        self.assertEqual(field_texts(), ["", "8080", "", ""])
        self.assertFalse(user.enabled or password.enabled)
        session.click(server)
        session.type_text("proxy.example.net")
        session.click(port)
        session.keys("End", "shift+Home", "BackSpace")
        session.type_text("3128")
        wait_until(lambda: field_texts()[:2] == ["proxy.example.net", "3128"], 5, "the server and port typed")

        # The logon type from its list, with the keyboard.
        session.click(dialog.control("ComboBox"))
        session.keys("Down", "Down", "Return")

        def credentials_open():
            shown = launcher.wait_for_window("Proxy Settings")
            fields = shown.all_of("Edit")
            return shown.control("ComboBox", "Store password (plaintext)") and fields[2].enabled and fields[3].enabled

        wait_until(credentials_open, 5, "the stored-password logon with its fields enabled")
        session.click(user)
        session.type_text("field service")
        session.click(password)
        session.type_text("p@ss w%rd")
        wait_until(lambda: field_texts()[2] == "field service", 5, "the user name typed")

        session.click(dialog.control("Button", "OK"))

        launcher.wait_for_gone("Proxy Settings")
        expected = b"1\r\n1\r\n0\r\nproxy.example.net\r\n3128\r\n2\r\nfield service\r\np@ss w%rd\r\n"
        pref = launcher.path("pref.set")
        wait_until(lambda: os.path.exists(pref) and read_bytes(pref) == expected, 10, f"pref.set to hold {expected!r}")

    def test_command_line_install(self):
        """A database file named on the command line is installed after Yes."""
        launcher = self.launcher
        candidate = os.path.join(launcher.root, "new database.veskdb")
        with open(candidate, "wb") as file:
            file.write(self.database(7))
        launcher.start(windows_path(candidate))

        question = launcher.wait_for_window("Install Database", "Do you want to install the new database file?")
        # The window stands behind the question, still showing no database.
        launcher.wait_for_window(MAIN_TITLE, "Current Version: -1", timeout=5)
        launcher.answer(question, "Yes")

        done = launcher.wait_for_window("Install Database", "The database file was installed successfully")
        launcher.answer(done, "OK")

        launcher.wait_for_gone("Install Database")
        self.wait_for_version(7)
        self.assertEqual(read_bytes(launcher.path("vars.veskdb")), read_bytes(candidate))

    def test_german_session(self):
        """In a German session the window speaks German, from the catalog
        beside the program."""
        launcher = self.launcher
        launcher.install_tools(["TraceSetup"])
        launcher.start()

        main = launcher.wait_for_window("VESK-Anwendungen", "Aktuelle Version: -1")
        for label in ("TraceSetup starten", "Proxy-Einstellungen", "Datenbank aktualisieren"):
            self.assertIsNotNone(main.control("Button", label), label)

    def test_screenshot(self):
        """The main window with its title bar, every tool and a database, as
        a picture."""
        launcher = self.launcher
        launcher.install_tools()
        with open(launcher.path("vars.veskdb"), "wb") as file:
            file.write(self.database(42))
        launcher.start()

        main = launcher.wait_for_window(MAIN_TITLE, "Current Version: 42")
        for tool in common.SUITE_TOOLS:
            self.assertIsNotNone(main.control("Button", f"Start {tool}"), tool)
        left, top, right, bottom = main.rect
        pixels = common.settled_capture(lambda: self.session.capture(main.rect))
        common.save_screenshot(pixels, right - left, bottom - top, winsession.Options.artifacts)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built toolhub.exe")
    parser.add_argument("--catalogs", required=True, help="the folder of the built message catalogs")
    parser.add_argument("--standin", required=True, help="the built stand-in for the suite's tools")
    parser.add_argument("--winlist", required=True, help="the built window lister")
    parser.add_argument("--prefix", required=True, help="the Wine prefix of the roads, made when missing")
    parser.add_argument("--key-file", required=True, help="a file holding exactly the 50-character scrambling key")
    parser.add_argument("--artifacts", required=True, help="where screenshots are left")
    options, rest = parser.parse_known_args()

    common.die_with_parent()
    key = read_bytes(options.key_file)
    if len(key) != 50:
        parser.error(f"the key file holds {len(key)} bytes, not 50")
    for name in ("program", "catalogs", "standin", "winlist", "prefix", "artifacts"):
        setattr(winsession.Options, name, os.path.abspath(getattr(options, name)))
    winsession.Options.key = key

    common.run_roads(__name__, rest)


if __name__ == "__main__":
    main()
