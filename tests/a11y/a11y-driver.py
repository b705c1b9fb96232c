#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Uses the running application over AT-SPI as a screen reader would, and fails on what such a user
would meet: a process that dies under the walk, a page that cannot be opened, a sidebar that selects
more than one row, a control with no name, a favourite heart without a checked state.

Started by run-a11y.sh inside a throw-away session; it never starts or stops anything itself.
"""

import argparse
import os
import sys
import time

import pyatspi
from gi.repository import GLib

# The roles a screen reader reads as one control; a node of these roles needs a name of its own.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_SCROLL_PANE,
    pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_LINK,
}


class Failure(Exception):
    pass


def log(text):
    print(text, flush=True)


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split(") ", 1)[1][0] not in "ZX"
    except OSError:
        return False


def wait_for(what, predicate, seconds=5.0):
    deadline = time.monotonic() + seconds
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


def actions_of(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    raise Failure(f"{describe(node)} offers no action {name!r} (only {actions_of(node)})")


def describe(node):
    try:
        return f"{node.getRoleName()} {node.name!r}"
    except GLib.Error:
        return "a node that no longer answers"


class Walker:
    """Reads the whole tree at once, depth first, asking a node for its next child only once the
    previous child's whole subtree has been read, as screen readers do."""

    def __init__(self, pid):
        self.pid = pid
        self.nodes = 0
        self.unnamed = {}

    def walk(self, node, path="", skip=None):
        self.nodes = 0
        self._walk(node, path, skip)
        return self.nodes

    def _walk(self, node, path, skip):
        try:
            self._read(node, path)
            count = node.childCount
        except GLib.Error as error:
            self._lost(path, error)
            return
        for i in range(count):
            try:
                child = node.getChildAtIndex(i)
            except GLib.Error as error:
                self._lost(f"{path}/{i}", error)
                return
            if child is None or (skip is not None and skip(child)):
                continue
            self._walk(child, f"{path}/{i}", skip)

    def _lost(self, path, error):
        if not alive(self.pid):
            raise Failure(f"the application died while the walk read {path} ({error.message})")
        # A node that went away between two questions is what a live tree does; the walk goes on.

    def _read(self, node, path):
        self.nodes += 1
        name = node.name or ""
        role = node.getRole()
        states = node.getState()
        if not states.contains(pyatspi.STATE_VISIBLE):
            return
        focusable = states.contains(pyatspi.STATE_FOCUSABLE)
        actions = [a for a in actions_of(node) if a != "SetFocus"]
        if (focusable or actions or role in CONTROL_ROLES) and not name.strip():
            where = f"{path} {node.getRoleName()}"
            parent = node.parent
            if parent is not None and parent.name:
                where += f" in {parent.getRoleName()} {parent.name!r}"
            self.unnamed.setdefault(where, (focusable, actions))


def find_application(pid):
    def found():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except GLib.Error:
                continue
        if not alive(pid):
            raise Failure("the application ended before it showed up on the accessibility bus")
        return None

    return wait_for("the application on the accessibility bus", found, 30)


def main_window(app):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.getRole() == pyatspi.ROLE_FRAME:
            return child
    raise Failure("the application shows no window")


def find(node, predicate, skip=None):
    """The first node depth first that satisfies predicate, or None."""
    try:
        if predicate(node):
            return node
        count = node.childCount
    except GLib.Error:
        return None
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except GLib.Error:
            continue
        if child is None or (skip is not None and skip(child)):
            continue
        hit = find(child, predicate, skip)
        if hit is not None:
            return hit
    return None


def find_all(node, predicate, skip=None):
    hits = []

    def collect(n):
        if predicate(n):
            hits.append(n)
        return False

    find(node, collect, skip)
    return hits


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


class Session:
    def __init__(self, pid, rounds):
        self.pid = pid
        self.rounds = rounds
        self.walker = Walker(pid)
        self.app = find_application(pid)
        self.window = main_window(self.app)
        self.sidebar = wait_for("the sidebar", self._find_sidebar, 10)
        self.pages = [item.name for item in children(self.sidebar)]
        log(f"window {self.window.name!r}; sidebar {self.sidebar.name!r} with pages {self.pages}")

    def _find_sidebar(self):
        def is_sidebar(node):
            return node.getRole() == pyatspi.ROLE_LIST and any(
                child is not None and child.name == "Explore" for child in children(node)
            )

        return find(self.window, is_sidebar)

    def in_sidebar(self, node):
        return node == self.sidebar

    def page_signature(self):
        """The names of what the detail area shows, to tell one page from another."""
        names = []

        def note(node):
            if showing(node) and node.name and node.getRole() != pyatspi.ROLE_FRAME:
                names.append(node.name)
            return len(names) >= 40

        find(self.window, note, skip=lambda n: n == self.sidebar or not showing(n))
        return tuple(names)

    def full_walk(self, label):
        started = time.monotonic()
        count = self.walker.walk(self.window, "window")
        log(f"  walked {count} nodes ({label}) in {time.monotonic() - started:.2f} s")
        if not alive(self.pid):
            raise Failure(f"the application died during the walk ({label})")

    def select_row(self, index):
        """Selects a row as a screen reader does: through the Selection interface where the toolkit's
        bridge has one, else through the list's table interface (Qt 6.4 offers only the latter)."""
        try:
            return self.sidebar.querySelection().selectChild(index)
        except NotImplementedError:
            pass
        try:
            return self.sidebar.queryTable().addRowSelection(index)
        except NotImplementedError:
            raise Failure(f"the sidebar {self.sidebar.name!r} has no selection interface") from None

    def selected_rows(self):
        try:
            selection = self.sidebar.querySelection()
            return [selection.getSelectedChild(i).name for i in range(selection.nSelectedChildren)]
        except NotImplementedError:
            pass
        try:
            table = self.sidebar.queryTable()
            return [self.sidebar.getChildAtIndex(row).name for row in table.getSelectedRows()]
        except NotImplementedError:
            return [row.name for row in children(self.sidebar) if row.getState().contains(pyatspi.STATE_SELECTED)]

    def open_page(self, index, how):
        name = self.pages[index]
        before = self.page_signature()
        if how == "selection":
            if not self.select_row(index):
                raise Failure(f"the sidebar refused to select {name!r} through its selection")
        else:
            row = self.sidebar.getChildAtIndex(index)
            acts = actions_of(row)
            if not acts:
                raise Failure(f"the sidebar row {name!r} offers no action")
            do_action(row, acts[0])
        # Short waits: a page that opens at all opens at once, and a run with every row failing must
        # still end well inside the test's time.
        wait_for(f"{name!r} to be the only selected row", lambda: self.selected_rows() == [name], 2)
        row = self.sidebar.getChildAtIndex(index)
        if not row.getState().contains(pyatspi.STATE_SELECTED):
            raise Failure(f"the sidebar row {name!r} is not in the selected state")
        wait_for(f"the page {name!r} to open", lambda: self.page_signature() != before, 2)
        log(f"opened {name!r} through the sidebar's {how}")

    def card_hearts(self):
        return find_all(
            self.window,
            lambda n: showing(n) and (n.name or "").startswith(("Save ", "Unsave ")),
            skip=lambda n: n == self.sidebar,
        )

    def back(self):
        button = wait_for(
            "the Back button",
            lambda: find(
                self.window,
                lambda n: n.name == "Back" and n.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(n),
                skip=lambda n: n == self.sidebar,
            ),
        )
        do_action(button, "Press")

    def press_cards_and_walk(self):
        for round_ in range(self.rounds):
            hearts = wait_for("practice cards on Explore", self.card_hearts)
            # A different card each round, the last one first.
            heart = hearts[-1 - (round_ % len(hearts))]
            card = heart.parent
            log(f"round {round_ + 1}: pressing card {card.name!r}")
            do_action(card, "Press")
            self.full_walk("at once after the press")
            time.sleep(0.3)
            self.full_walk("with the detail page open")
            self.back()
            time.sleep(0.3)
            self.full_walk("after Back")
            if not self.explore_shown():
                raise Failure("Back did not return to Explore")

    def toggle_favourite(self):
        heart = wait_for("a favourite heart", self.card_hearts)[0]
        states = heart.getState()
        # Qt 6.4 reports no "checkable" state; the role says it.
        checkable_roles = (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_MENU_ITEM)
        if not states.contains(pyatspi.STATE_CHECKABLE) and heart.getRole() not in checkable_roles:
            raise Failure(f"the favourite heart {heart.name!r} is not checkable ({heart.getRoleName()})")
        was = states.contains(pyatspi.STATE_CHECKED)
        acts = [a for a in actions_of(heart) if a != "SetFocus"]
        do_action(heart, acts[0])
        wait_for(
            "the heart's checked state to change",
            lambda: heart.getState().contains(pyatspi.STATE_CHECKED) != was,
        )
        log(f"toggled the favourite: now {heart.name!r}, checked {not was}")
        do_action(heart, acts[0])
        wait_for(
            "the heart's checked state to change back",
            lambda: heart.getState().contains(pyatspi.STATE_CHECKED) == was,
        )

    def soft(self, step, *args):
        """Runs a step whose failure still lets the later steps run; the failure is reported at the end."""
        try:
            step(*args)
            return True
        except Failure as failure:
            if not alive(self.pid):
                raise
            log(f"FAIL (going on): {failure}")
            self.problems.append(str(failure))
            return False

    def explore_shown(self):
        return find(
            self.window,
            lambda n: n.getRole() in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT) and n.name == "Search" and showing(n),
            skip=lambda n: n == self.sidebar or not showing(n),
        )

    def reach_explore(self):
        """Explore through the sidebar; failing that, through Today's link to the whole catalog."""
        if self.soft(self.open_page, self.pages.index("Explore"), "selection") and self.explore_shown():
            return
        self.soft(self.open_page, 0, "selection")
        link = find(
            self.window,
            lambda n: n.name == "All" and n.getRole() == pyatspi.ROLE_PUSH_BUTTON,
            skip=lambda n: n == self.sidebar,
        )
        if link is None:
            raise Failure("neither the sidebar nor Today's catalog link opens Explore")
        do_action(link, "Press")
        wait_for("Explore through Today's catalog link", self.explore_shown)
        log("opened Explore through Today's catalog link")

    def run(self):
        self.problems = []
        self.full_walk("first page")
        # Every page through the selection interface, then through each row's own action.
        order = list(range(1, len(self.pages))) + [0]
        for index in order:
            self.soft(self.open_page, index, "selection")
            self.full_walk(self.pages[index])
        self.reach_explore()
        self.press_cards_and_walk()
        self.soft(self.toggle_favourite)
        self.soft(self.open_page, 0, "selection")
        for index in order:
            self.soft(self.open_page, index, "action")
        self.full_walk("at the end")
        if self.walker.unnamed:
            lines = "\n".join(
                f"  {where}: focusable={f} actions={a}" for where, (f, a) in sorted(self.walker.unnamed.items())
            )
            self.problems.append(f"{len(self.walker.unnamed)} controls have no accessible name:\n{lines}")
        if self.problems:
            raise Failure("\n".join(self.problems))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    try:
        Session(args.pid, args.rounds).run()
    except Failure as failure:
        log(f"FAIL: {failure}")
        return 1
    except GLib.Error as error:
        state = "alive" if alive(args.pid) else "no longer running"
        log(f"FAIL: an accessibility request failed ({error.message}); the application is {state}")
        return 1
    log("PASS: every page opened, walked and named")
    return 0


if __name__ == "__main__":
    sys.exit(main())
