#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real binary's "--remind" run against python-dbusmock's notification daemon.

Runs inside the private D-Bus session and throw-away HOME/XDG folders of with-session.sh --no-keyring.
It writes the scheduled set and the preferences the application would have written, runs
`orlenby --remind` as the service manager's timer would, and checks what reached the notification
service: exactly one Notify with the reminder's title and body when one is due, none when reminders
were turned off, the wall clock is in quiet hours or the timer fired over two minutes late. The mock is
started here and stopped by its pid. Ends with 77 (skipped) outside such a session.
"""
import datetime
import json
import os
import shutil
import subprocess
import sys
import time

if os.environ.get("ORLENBY_PRIVATE_BUS") != "1":
    print("skipped: needs the private D-Bus session of with-session.sh")
    sys.exit(77)

import dbus  # noqa: E402 (only inside the private session)

APP = sys.argv[1]
TITLE = "Orlenby \u00b7 A quiet moment"
BODY = "Take a gentle pause when you are ready."
DATA = os.environ["XDG_DATA_HOME"]
FOLDER = os.path.join(DATA, "Veska")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def weekday(moment):
    # Sunday = 1 … Saturday = 7, as the reminder settings count.
    return moment.isoweekday() % 7 + 1


def schedule(moment):
    return {"delivered": [], "pending": [{
        "id": "veska-reminder-%d" % weekday(moment), "title": TITLE, "body": BODY,
        "weekday": weekday(moment), "hour": moment.hour, "minute": moment.minute}]}


def write_state(pending_at=None, quiet=("00:00", "00:00")):  # equal bounds: no quiet hours
    shutil.rmtree(FOLDER, ignore_errors=True)
    os.makedirs(FOLDER, mode=0o700)
    state = schedule(pending_at) if pending_at else {"delivered": [], "pending": []}
    with open(os.path.join(FOLDER, "reminders.json"), "w") as f:
        json.dump(state, f)
    with open(os.path.join(FOLDER, "preferences.json"), "w") as f:
        json.dump({"server": "", "theme": "Evergreen", "large_text": False, "reduced_motion": False,
                   "voice": False, "language": "en", "quiet_start": quiet[0], "quiet_end": quiet[1],
                   "reminder_enabled": pending_at is not None, "reminder_time": "20:30",
                   "reminder_days": [1, 2, 3, 4, 5, 6, 7]}, f)


def remind():
    env = dict(os.environ)
    # No display of any kind: a run that reached for a window would fail here.
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        env.pop(name, None)
    return subprocess.run([APP, "--remind"], env=env, capture_output=True, text=True, timeout=30)


bus = dbus.SessionBus()
mock = subprocess.Popen(["/usr/bin/python3", "-m", "dbusmock", "--session", "-t", "notification_daemon",
                         "-p", json.dumps({"capabilities": "body sound"})])
try:
    for _ in range(150):
        if bus.name_has_owner("org.freedesktop.Notifications"):
            break
        time.sleep(0.1)
    else:
        print("the mock notification daemon did not appear on the bus")
        sys.exit(1)
    daemon = dbus.Interface(bus.get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications"),
                            "org.freedesktop.DBus.Mock")

    def notifies():
        return [call[1] for call in daemon.GetMethodCalls("Notify")]

    def case(what, expect_shown):
        daemon.ClearCalls()
        run = remind()
        check(run.returncode == 0, "%s: exit status %d (%s)" % (what, run.returncode, run.stderr.strip()))
        calls = notifies()
        check(len(calls) == (1 if expect_shown else 0), "%s: %d Notify calls" % (what, len(calls)))
        return calls

    # Take each case well inside a minute, so "now" and the run's own clock agree on it.
    if datetime.datetime.now().second > 50:
        time.sleep(11)
    now = datetime.datetime.now()

    write_state(pending_at=now)
    calls = case("due now", True)
    if calls:
        args = calls[0]
        check(str(args[0]) == "Orlenby", "app name %r" % str(args[0]))
        check(str(args[3]) == TITLE, "title %r" % str(args[3]))
        check(str(args[4]) == BODY, "body %r" % str(args[4]))
        check(str(args[6].get("sound-name", "")) == "message-new-instant", "sound hint %r" % dict(args[6]))
    # Noted for "Turn reminders off", which closes it.
    with open(os.path.join(FOLDER, "reminders-shown.json")) as f:
        noted = json.load(f)["notifications"]
    check(len(noted) == 1 and noted[0] > 0, "noted as shown: %r" % noted)

    write_state(pending_at=None)
    case("turned off meanwhile", False)

    shutil.rmtree(FOLDER)
    case("never set up", False)
    check(not os.path.exists(FOLDER), "the run made the storage folder")

    hour_before = (now - datetime.timedelta(hours=1)).strftime("%H:%M")
    hour_after = (now + datetime.timedelta(hours=1)).strftime("%H:%M")
    write_state(pending_at=now, quiet=(hour_before, hour_after))
    case("inside quiet hours", False)

    write_state(pending_at=now - datetime.timedelta(minutes=3))
    case("fired three minutes late", False)

    # No notification service at all: the run says so and fails, so the manager records it.
    mock.terminate()
    mock.wait(10)
    for _ in range(50):
        if not bus.name_has_owner("org.freedesktop.Notifications"):
            break
        time.sleep(0.1)
    write_state(pending_at=datetime.datetime.now())
    run = remind()
    check(run.returncode == 1, "without a service: exit status %d" % run.returncode)
    check("no notification service answered" in run.stderr, "without a service: %r" % run.stderr)
finally:
    if mock.poll() is None:
        mock.terminate()
        mock.wait(10)

if failures:
    sys.exit(1)
print("orlenby --remind: all cases passed")
