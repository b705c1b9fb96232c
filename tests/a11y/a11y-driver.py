#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Uses the running application over AT-SPI as a screen reader would, and fails on what such a user
would meet: a process that dies under the walk, a page that cannot be opened, a sidebar that selects
more than one row, a control with no name, a favourite heart without a checked state, and an action
that is offered but does nothing: each row of EFFECTS runs one of the user's main actions through
AT-SPI alone (a control's own action, the EditableText and Value interfaces) and checks its effect on
what the page then shows.

Started by run-a11y.sh inside a throw-away session; it never starts or stops anything itself.
"""

import argparse
import os
import re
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

    # ---- The user's main actions and their effects ------------------------------------------------

    def shown(self, name, role=None, seconds=3.0):
        """The showing control called `name` (of `role`), waited for."""
        return wait_for(f"{name!r} to show", lambda: self.find_shown(name, role), seconds)

    def find_shown(self, name, role=None):
        """In any of the application's windows: a dialog may be a window of its own."""

        def hit(n):
            return n.name == name and (role is None or n.getRole() == role) and showing(n)

        for window in children(self.app):
            node = find(window, hit, skip=lambda n: n == self.sidebar or not showing(n))
            if node is not None:
                return node
        return None

    @staticmethod
    def expect_role(node, role, why):
        if node.getRole() != role:
            raise Failure(f"{describe(node)} is not a {str(role).replace('_', ' ')}: {why}")

    def gone(self, name, role=None, seconds=3.0):
        wait_for(f"{name!r} to go", lambda: self.find_shown(name, role) is None, seconds)

    @staticmethod
    def act(node):
        """Runs the control's own action, whatever it is called ("Press", "Toggle"), as a screen reader's
        activation does."""
        acts = [a for a in actions_of(node) if a != "SetFocus"]
        if not acts:
            raise Failure(f"{describe(node)} offers no action")
        do_action(node, acts[0])

    @staticmethod
    def checked(node):
        return node.getState().contains(pyatspi.STATE_CHECKED)

    def go(self, page):
        """Opens `page` from the sidebar afresh (through another page, so that a page pushed on it is gone)."""
        index = self.pages.index(page)
        other = 0 if index != 0 else 1
        if self.selected_rows() != [self.pages[other]]:
            self.open_page(other, "selection")
        self.open_page(index, "selection")

    def practice_count(self):
        pattern = re.compile(r"^\d+ practices?$")
        node = find(self.window, lambda n: bool(pattern.match(n.name or "")) and showing(n),
                    skip=lambda n: n == self.sidebar or not showing(n))
        return node.name if node is not None else None

    def effect_method_chip(self):
        self.go("Explore")
        before = wait_for("the practice count", self.practice_count)
        body = self.shown("Method: Body", pyatspi.ROLE_CHECK_BOX)
        self.act(body)
        wait_for("only \"Method: Body\" to be checked and the list to change",
                 lambda: self.checked(body) and not self.checked(self.shown("Method: All"))
                 and self.practice_count() != before)
        self.act(self.shown("Method: All"))
        wait_for("the whole list again", lambda: self.practice_count() == before)

    def effect_goal_tile(self):
        self.go("Explore")
        before = wait_for("the practice count", self.practice_count)
        relax = self.shown("Relax", pyatspi.ROLE_CHECK_BOX)
        self.act(relax)
        wait_for("\"Relax\" to be checked and the list to change",
                 lambda: self.checked(relax) and self.practice_count() != before)
        self.act(relax)
        wait_for("the whole list again", lambda: not self.checked(relax) and self.practice_count() == before)

    def effect_favourite(self):
        self.go("Explore")
        heart = wait_for("a heart to save", lambda: next(
            (h for h in self.card_hearts() if h.name.startswith("Save ")), None))
        title = heart.name[len("Save "):]
        self.act(heart)
        self.shown("Unsave " + title)
        self.go("Saved")
        self.shown(title, pyatspi.ROLE_PUSH_BUTTON)

    def effect_routine_template(self):
        self.go("Routines")
        template = self.shown("Morning")
        self.act(template)
        self.shown("Play routine", pyatspi.ROLE_PUSH_BUTTON)
        self.gone("No routine yet")
        self.expect_role(template, pyatspi.ROLE_PUSH_BUTTON, "it makes a routine, it chooses nothing")

    def effect_routine_ask(self):
        self.go("Routines")
        routine = self.shown("A quiet morning", pyatspi.ROLE_PUSH_BUTTON)
        self.act(routine)
        self.act(self.shown("Ask me", pyatspi.ROLE_CHECK_BOX))
        # The page is built again from the saved routine: each look finds the chips anew.
        wait_for("only \"Ask me\" to be on", lambda: self.checked(self.shown("Ask me", pyatspi.ROLE_CHECK_BOX))
                 and not self.checked(self.shown("Auto", pyatspi.ROLE_CHECK_BOX)))
        # Saved, not only shown: the routine opened again still asks.
        self.go("Routines")
        self.act(self.shown("A quiet morning", pyatspi.ROLE_PUSH_BUTTON))
        wait_for("\"Ask me\" to stay on after reopening",
                 lambda: self.checked(self.shown("Ask me", pyatspi.ROLE_CHECK_BOX)))

    def effect_body_map(self):
        self.go("Journal")
        jaw = self.shown("Jaw", pyatspi.ROLE_CHECK_BOX)
        self.act(jaw)
        self.shown("Save to my journal", pyatspi.ROLE_PUSH_BUTTON)
        wait_for("\"Jaw\" to be checked", lambda: self.checked(jaw))
        self.act(jaw)
        self.gone("Save to my journal", pyatspi.ROLE_PUSH_BUTTON)

    def effect_journal_hours(self):
        self.go("Journal")
        self.act(self.shown("Add", pyatspi.ROLE_PUSH_BUTTON))
        kind = wait_for("the entry form's first picker", lambda: find(
            self.window, lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX and showing(n),
            skip=lambda n: n == self.sidebar or not showing(n)))
        # The choice by the keyboard, as a screen reader's user makes it: focus, then the next entry.
        announced = kind.name
        # The choice through the picker's list: its "sleep" entry's own action.
        choices = kind.getChildAtIndex(0)
        sleep = next((c for c in children(choices) if c is not None and c.name == "sleep"), None)
        if sleep is None:
            raise Failure(f"the entry type picker lists no \"sleep\" ({[c.name for c in children(choices)]})")
        self.act(sleep)
        hours = self.shown("Sleep hours (optional)", pyatspi.ROLE_TEXT)
        hours.queryEditableText().setTextContents("7.5")
        wait_for("the hours field to hold 7.5", lambda: hours.queryText().getText(0, -1) == "7.5")
        self.act(self.shown("Save entry", pyatspi.ROLE_PUSH_BUTTON))
        self.shown("7.5 h")
        wait_for("the entry's card, named by its type", lambda: find(
            self.window, lambda n: (n.name or "").startswith("Sleep, ") and showing(n),
            skip=lambda n: n == self.sidebar or not showing(n)))
        if announced != "Entry type":
            raise Failure(f"the entry type picker is announced as {announced!r}, not by its label")

    def effect_player(self):
        """A short practice: the audio notice's answer, the imagery chip, a slider's value, then Finish
        and a check-in tile."""
        self.go("Explore")
        self.act(self.shown("Comfortable breathing", pyatspi.ROLE_PUSH_BUTTON))
        self.act(self.shown("Start", pyatspi.ROLE_PUSH_BUTTON))
        self.act(self.shown("Silence", pyatspi.ROLE_PUSH_BUTTON, 5))
        self.gone("Silence", pyatspi.ROLE_PUSH_BUTTON)
        resumed = time.monotonic()
        self.act(self.shown("Imagery", pyatspi.ROLE_PUSH_BUTTON))
        self.shown("Visual setting", pyatspi.ROLE_COMBO_BOX)
        self.act(self.shown("Return to player", pyatspi.ROLE_PUSH_BUTTON))
        self.gone("Visual setting", pyatspi.ROLE_COMBO_BOX)
        self.act(self.shown("Sound mixer", pyatspi.ROLE_CHECK_BOX))
        voice = self.shown("Voice level", pyatspi.ROLE_SLIDER).queryValue()
        # The sheet's every control is named too, its pinned bar and its panel included.
        self.full_walk("the player sheet with its sound panel")
        if (voice.minimumValue, voice.maximumValue) != (0, 100) or not 0 <= voice.currentValue <= 100:
            raise Failure(f"\"Voice level\" reads {voice.currentValue} of {voice.minimumValue}..{voice.maximumValue}, "
                          "not the percent it shows")
        voice.currentValue = 40
        wait_for("\"Voice level\" to read 40", lambda: voice.currentValue == 40)
        self.shown("40")
        # A session is recorded, and checked in, from five seconds on.
        time.sleep(max(0.0, 6.0 - (time.monotonic() - resumed)))
        self.act(self.shown("Finish", pyatspi.ROLE_PUSH_BUTTON))
        self.gone("Finish", pyatspi.ROLE_PUSH_BUTTON)
        clear = self.shown("Clear", pyatspi.ROLE_CHECK_BOX, 5)
        self.act(clear)
        wait_for("only \"Clear\" to be chosen", lambda: self.checked(self.shown("Clear", pyatspi.ROLE_CHECK_BOX))
                 and not self.checked(self.shown("Clearing", pyatspi.ROLE_CHECK_BOX)))
        self.act(self.shown("Keep browsing", pyatspi.ROLE_PUSH_BUTTON))

    EFFECTS = [
        ("an Explore method chip filters the list", effect_method_chip),
        ("an Explore goal tile filters the list", effect_goal_tile),
        ("the favourite heart puts the practice on Saved", effect_favourite),
        ("a routine template makes a routine", effect_routine_template),
        ("a routine's \"Ask me\" is saved", effect_routine_ask),
        ("a body-map area opens its suggestions", effect_body_map),
        ("sleep hours set as text are saved", effect_journal_hours),
        ("the player's notice, imagery, slider and check-in act", effect_player),
    ]

    def run_effects(self):
        failed = []
        started = time.monotonic()
        for label, effect in self.EFFECTS:
            try:
                effect(self)
                log(f"effect PASS: {label}")
            except Failure as failure:
                if not alive(self.pid):
                    raise
                log(f"effect FAIL: {label}: {failure}")
                failed.append(label)
        log(f"effects: {len(self.EFFECTS) - len(failed)} of {len(self.EFFECTS)} passed "
            f"in {time.monotonic() - started:.1f} s")
        if failed:
            self.problems.append("actions without their effect: " + "; ".join(failed))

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
        self.run_effects()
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
    log("PASS: every page opened, walked and named, and every action had its effect")
    return 0


if __name__ == "__main__":
    sys.exit(main())
