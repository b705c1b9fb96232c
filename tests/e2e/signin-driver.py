#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Signs in over the settings screen of the running application as a screen-reader user would: opens
"Settings" from the sidebar, enters the server address, saves it, enters the e-mail and password, presses
"Sign in" and waits for the alert "Sync complete.". Then the account's name and e-mail must be shown,
the password field must be empty, no file of the throw-away profile may hold the password, and the
server must have seen the sign-in and the sync. With --untrusted (the stand-in's CA is not in the system
store) the sign-in must end with the certificate sentence, leave the screen a guest's and reach no action
of the server. With --dropped the server signs in but closes the connection before its reply: the sign-in
must end with the lost-connection sentence, and the server must have seen the request once.

The account is registered over the server's own API first. Started by run-a11y.sh (through run-signin.sh)
inside a throw-away session; it never starts or stops anything itself.
"""

import argparse
import importlib.util
import json
import os
import ssl
import sys
import urllib.error
import urllib.request

import pyatspi
from gi.repository import GLib

_spec = importlib.util.spec_from_file_location(
    "a11y_driver", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y", "a11y-driver.py")
)
a11y = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(a11y)
Failure, log, find, wait_for, do_action, showing = (
    a11y.Failure,
    a11y.log,
    a11y.find,
    a11y.wait_for,
    a11y.do_action,
    a11y.showing,
)

UNTRUSTED = (
    "The server's certificate could not be verified. A private certificate authority must be added to "
    "this computer's trusted certificates."
)
LOST = "The connection to the server was lost. Check your connection and try again."

NAME = "Aino Järvinen"
EMAIL = "aino@example.org"
PASSWORD = "calm-waters-2026"

# Generous: a run on a busy machine is slow, and every wait ends as soon as its condition holds.
WAIT = 30

ENTRY_ROLES = (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)


class Server:
    """The stand-in, reached with its own CA; only this driver trusts that CA this way."""

    def __init__(self, root, ca):
        self.root = root
        self.context = ssl.create_default_context(cafile=ca)

    def _post(self, url, body, headers):
        request = urllib.request.Request(
            url, data=json.dumps(body).encode(), method="POST", headers={"Content-Type": "application/json", **headers}
        )
        try:
            with urllib.request.urlopen(request, context=self.context, timeout=WAIT) as reply:
                envelope = json.load(reply)
        except urllib.error.HTTPError as error:
            envelope = json.load(error)
        if not envelope.get("ok"):
            raise Failure(f"the server refused {url}: {envelope.get('error')}")
        return envelope["data"]

    def register(self):
        self._post(
            f"{self.root}/api/index.php?action=register",
            {"email": EMAIL, "password": PASSWORD, "name": NAME},
            {"X-Veska-Client": "macos"},
        )

    def force(self, action, reply):
        origin = self.root.split("/", 3)
        self._post(f"{origin[0]}//{origin[2]}/__control", {"command": "force", "action": action, "reply": reply}, {})

    def counts(self):
        origin = self.root.split("/", 3)
        return self._post(f"{origin[0]}//{origin[2]}/__control", {"command": "log"}, {})["counts"]


class SignIn:
    def __init__(self, pid, server, untrusted, dropped):
        self.pid = pid
        self.server = server
        self.untrusted = untrusted
        self.dropped = dropped
        self.app = a11y.find_application(pid)
        self.window = a11y.main_window(self.app)

    def control(self, name, roles):
        """The showing control of one of `roles` with this accessible name, anywhere in the window."""
        return wait_for(
            f"{name!r} on the screen",
            lambda: find(
                self.window,
                lambda n: n.name == name and n.getRole() in roles and showing(n),
                skip=lambda n: not showing(n),
            ),
            WAIT,
        )

    def press(self, name):
        button = self.control(name, (pyatspi.ROLE_PUSH_BUTTON,))
        # A button is disabled while the application is busy; a press then would be lost.
        wait_for(f"{name!r} to be enabled", lambda: button.getState().contains(pyatspi.STATE_ENABLED), WAIT)
        do_action(button, "Press")
        log(f"pressed {name!r}")

    def enter(self, name, text):
        field = self.control(name, ENTRY_ROLES)
        if not field.queryEditableText().setTextContents(text):
            raise Failure(f"the field {name!r} did not take the text")
        wait_for(f"the field {name!r} to hold the text", lambda: field.queryText().characterCount == len(text), WAIT)
        log(f"entered {len(text)} characters in {name!r}")

    def open_settings(self):
        sidebar = wait_for(
            "the sidebar",
            lambda: find(
                self.window,
                lambda n: n.getRole() == pyatspi.ROLE_LIST
                and any(c is not None and c.name == "Settings" for c in a11y.children(n)),
            ),
            WAIT,
        )
        index = [row.name for row in a11y.children(sidebar)].index("Settings")
        try:
            selected = sidebar.querySelection().selectChild(index)
        except NotImplementedError:
            selected = sidebar.queryTable().addRowSelection(index)
        if not selected:
            raise Failure("the sidebar refused to select 'Settings'")
        self.control("HTTPS installation root", ENTRY_ROLES)
        log("opened 'Settings' through the sidebar")

    def alert_text(self):
        """The texts of the application's open alert, or None while none is open."""
        for i in range(self.app.childCount):
            top = self.app.getChildAtIndex(i)
            if top is None or top == self.window or not showing(top):
                continue
            texts = []
            find(top, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name and texts.append(n.name))
            if texts:
                return texts
        return None

    def run(self):
        self.server.register()
        log(f"registered {EMAIL} on the server")
        if self.dropped:
            self.server.force("login", {"kind": "dropped"})
            log("the server will drop the connection of the next sign-in before its reply")
        self.open_settings()
        self.enter("HTTPS installation root", self.server.root)
        self.press("Save server URL")
        self.enter("Email", EMAIL)
        self.enter("Password", PASSWORD)
        self.press("Sign in")

        def finished():
            # The first sentence is the last: a sign-in that fails shows its own in place of the sync's.
            texts = self.alert_text()
            if texts:
                return texts
            if not a11y.alive(self.pid):
                raise Failure("the application died during the sign-in")
            return None

        texts = wait_for("the alert after 'Sign in'", finished, WAIT)
        if self.untrusted:
            self.refused(texts)
            return
        if self.dropped:
            self.lost(texts)
            return
        if "Sync complete." not in texts:
            raise Failure(f"the sign-in ended with {texts} in place of 'Sync complete.'")
        log("the alert says 'Sync complete.'")

        self.control(NAME, (pyatspi.ROLE_LABEL,))
        self.control(EMAIL, (pyatspi.ROLE_LABEL,))
        log(f"the screen shows {NAME!r} and {EMAIL!r}")
        password = find(self.window, lambda n: n.name == "Password" and n.getRole() in ENTRY_ROLES)
        if password is None:
            raise Failure("the password field is gone from the settings screen")
        if password.queryText().characterCount != 0:
            raise Failure("the password field still holds text after the sign-in")
        log("the password field is empty")
        self.password_stored_nowhere()

        # A sync with nothing to send only lists the server's records.
        counts = self.server.counts()
        syncing = {action: counts[action] for action in ("items", "items-basic", "sync") if action in counts}
        if counts.get("login") != 1 or not syncing:
            raise Failure(f"the server saw {counts} in place of one sign-in and a sync")
        log(f"the server saw one sign-in, then {syncing}")

    def password_stored_nowhere(self):
        folders = {os.environ[v] for v in ("HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME")}
        secret = PASSWORD.encode()
        read = 0
        for folder in folders:
            for parent, _, files in os.walk(folder):
                for name in files:
                    path = os.path.join(parent, name)
                    try:
                        with open(path, "rb") as f:
                            if secret in f.read():
                                raise Failure(f"the file {path} holds the password")
                    except OSError:
                        continue
                    read += 1
        log(f"none of the profile's {read} files holds the password")

    def lost(self, texts):
        if LOST not in texts:
            raise Failure(f"the sign-in ended with {texts} in place of the lost-connection sentence")
        log("the alert gives the lost-connection sentence")
        self.control("Sign in", (pyatspi.ROLE_PUSH_BUTTON,))
        log("the screen is still a guest's")
        counts = self.server.counts()
        if counts.get("login") != 1 or "items" in counts or "sync" in counts:
            raise Failure(f"the server saw {counts} in place of one sign-in")
        log(f"the server saw the sign-in once: {counts}")

    def refused(self, texts):
        if UNTRUSTED not in texts:
            raise Failure(f"the sign-in ended with {texts} in place of the certificate sentence")
        log("the alert gives the certificate sentence")
        self.control("Sign in", (pyatspi.ROLE_PUSH_BUTTON,))
        log("the screen is still a guest's")
        counts = self.server.counts()
        if "login" in counts or "items" in counts or "sync" in counts:
            raise Failure(f"the server saw {counts} from a client that must not trust it")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--root", required=True, help="the stand-in's root URL")
    parser.add_argument("--ca", required=True, help="the stand-in's CA certificate")
    parser.add_argument("--untrusted", action="store_true", help="the CA is not in the system store")
    parser.add_argument("--dropped", action="store_true", help="the sign-in's connection drops before its reply")
    args = parser.parse_args()
    try:
        SignIn(args.pid, Server(args.root, args.ca), args.untrusted, args.dropped).run()
    except Failure as failure:
        log(f"FAIL: {failure}")
        return 1
    except GLib.Error as error:
        state = "alive" if a11y.alive(args.pid) else "no longer running"
        log(f"FAIL: an accessibility request failed ({error.message}); the application is {state}")
        return 1
    if args.untrusted:
        log("PASS: refused the untrusted server")
    elif args.dropped:
        log("PASS: the dropped sign-in was sent once and said so")
    else:
        log("PASS: signed in over the settings screen and synced")
    return 0


if __name__ == "__main__":
    sys.exit(main())
