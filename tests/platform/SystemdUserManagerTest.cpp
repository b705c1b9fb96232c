/*
 * Checks that turning the reminder on or off puts the right timer into systemd's user manager and
 * takes it out again. The fixture's tests send preferences through test::applyReminders() to the
 * timer, which talks to the manager over D-Bus, and then read back the calls that a mock manager
 * recorded, in order. The last test does the same with a real user manager and waits for the
 * notification to appear. Both kinds need a session prepared by a script and are skipped when its
 * environment variables are not set.
 */
#include "platform/SystemdUserManager.h"

#include "core/ReminderTimer.h"
#include "core/Reminders.h"
#include "core/VeskaError.h"
#include "platform/DesktopNotificationCentre.h"
#include "support/DbusMock.h"
#include "support/FakeNotificationCentre.h"
#include "support/ReminderOutcome.h"
#include "support/TestSupport.h"

#include <QCoro/QCoroTask>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

using namespace veska;
using veska::test::DbusMock;
using veska::test::FakeNotificationCentre;
using veska::test::MockCall;
using veska::test::TempDir;

namespace {

const QString managerService = QStringLiteral("org.freedesktop.systemd1");
const QString managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
const QString timerUnit = QStringLiteral("orlenby-reminder.timer");

// Days count from Sunday as 1, so {2, 4} means Monday and Wednesday.
Preferences mondayMorning(bool on)
{
    Preferences p;
    p.reminderEnabled = on;
    p.reminderTime = QStringLiteral("08:30");
    p.reminderDays = {2, 4};
    return p;
}

// A string array can arrive still packed as a QDBusArgument, and toStringList() on that gives an
// empty list. It is unpacked with >> in that case; other values are converted directly.
QStringList texts(const QVariant& v)
{
    const QVariant inner = DbusMock::plain(v);
    if (inner.canConvert<QDBusArgument>()) {
        QStringList list;
        inner.value<QDBusArgument>() >> list;
        return list;
    }
    return inner.toStringList();
}

// Against python-dbusmock's systemd template, on the session bus of with-session.sh --no-keyring, with the
// manager methods the template lacks added through its AddMethods. The test starts the mock itself
// and stops it by its process.
class SystemdUserManagerOnBus : public ::testing::Test {
protected:
    // A skip in SetUp() keeps the test body from running, so no mock is started and no call is
    // made on the user's own session bus.
    void SetUp() override
    {
        if (qEnvironmentVariable("ORLENBY_PRIVATE_BUS") != QLatin1String("1")) {
            GTEST_SKIP() << "needs the private D-Bus session of with-session.sh";
        }
    }

    // Called by the tests themselves rather than by SetUp(), because one test needs a bus with no
    // manager on it. With knowsTimer false the timer unit is not registered with the mock.
    void startMock(bool knowsTimer = true)
    {
        // A fatal failure inside start() only leaves start() itself; the macro makes this method
        // return as well.
        ASSERT_NO_FATAL_FAILURE(m_mock.start(QStringLiteral("systemd"), managerService));
        // `in` and `out` are D-Bus signatures, and `code` is Python that the mock runs to set the
        // reply in ret. For example, "asbb" takes a list of strings and two booleans, and
        // "ba(sss)" returns a boolean and a list of string triples, here False and an empty list.
        const struct {
            const char* name;
            const char* in;
            const char* out;
            const char* code;
        } missing[] = {
            {"Reload", "", "", ""},
            {"EnableUnitFiles", "asbb", "ba(sss)", "ret = (False, [])"},
            {"DisableUnitFiles", "asb", "a(sss)", "ret = []"},
        };
        for (const auto& m : missing) {
            QDBusMessage one = QDBusMessage::createMethodCall(
                managerService, managerPath, DbusMock::mockInterface, QStringLiteral("AddMethod"));
            one << managerInterface << QString::fromLatin1(m.name) << QString::fromLatin1(m.in)
                << QString::fromLatin1(m.out) << QString::fromLatin1(m.code);
            const QDBusMessage reply = QDBusConnection::sessionBus().call(one);
            ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        }
        if (knowsTimer) {
            QDBusMessage unit = QDBusMessage::createMethodCall(
                managerService, managerPath, DbusMock::mockInterface, QStringLiteral("AddMockUnit"));
            unit << timerUnit;
            const QDBusMessage reply = QDBusConnection::sessionBus().call(unit);
            ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        }
        clearCalls();
    }

    /// Every call the mock received on the manager, in order; the mock's own set-up is left out.
    static std::vector<MockCall> calls() { return DbusMock::calls(managerService, managerPath); }

    static QStringList methods(const std::vector<MockCall>& list)
    {
        QStringList names;
        for (const MockCall& c : list) {
            names.append(c.method);
        }
        return names;
    }

    static void clearCalls() { DbusMock::clearCalls(managerService, managerPath); }

    // Gives the failure message, which is empty when the preferences were applied.
    QString apply(const Preferences& p) { return test::applyReminders(centre, p, &timer).message; }

    TempDir dir;
    SystemdUserManager manager;
    FakeNotificationCentre centre;
    // Declared after dir and manager because members are built in that order and the timer's
    // initialiser uses both. The unit files go below the temporary folder, away from the user's
    // real units.
    ReminderTimer timer{dir.path() + QStringLiteral("/systemd/user"), QStringLiteral("/usr/bin/orlenby"),
                        manager};
    DbusMock m_mock;
};

} // namespace

// The order matters in both directions. systemd has to reload before it knows newly written unit
// files, so Reload comes ahead of enabling and starting. Turning off stops and disables the timer
// first, and the closing Reload lets the manager forget the files that were removed.
TEST_F(SystemdUserManagerOnBus, OnReloadsEnablesAndStartsTheTimerAndOffUndoesItInTheManagersOrder)
{
    startMock();
    EXPECT_TRUE(QCoro::waitFor(manager.available()));
    EXPECT_TRUE(manager.availableNow());

    ASSERT_EQ(apply(mondayMorning(true)), QString());
    const auto on = calls();
    ASSERT_EQ(methods(on), QStringList({QStringLiteral("Reload"), QStringLiteral("EnableUnitFiles"),
                                        QStringLiteral("StartUnit")}));
    EXPECT_EQ(texts(on[1].args.at(0)), QStringList(timerUnit));
    EXPECT_EQ(DbusMock::plain(on[1].args.at(1)).toBool(), false); // for good, not this boot only
    EXPECT_EQ(DbusMock::plain(on[2].args.at(0)).toString(), timerUnit);
    EXPECT_EQ(DbusMock::plain(on[2].args.at(1)).toString(), QStringLiteral("replace"));
    EXPECT_TRUE(timer.installed());

    clearCalls();
    ASSERT_EQ(apply(mondayMorning(false)), QString());
    const auto off = calls();
    ASSERT_EQ(methods(off), QStringList({QStringLiteral("StopUnit"), QStringLiteral("DisableUnitFiles"),
                                         QStringLiteral("Reload")}));
    EXPECT_EQ(texts(off[1].args.at(0)), QStringList(timerUnit));
    EXPECT_FALSE(QFileInfo::exists(timer.timerPath()));
    EXPECT_FALSE(QFileInfo::exists(timer.servicePath()));
}

TEST_F(SystemdUserManagerOnBus, AManagerThatCannotStartTheTimerFailsTheScheduleAndEverythingIsTakenBack)
{
    startMock(false); // the mock knows no such unit: StartUnit and StopUnit fail
    const QString failure = apply(mondayMorning(true));
    EXPECT_EQ(failure, QStringLiteral("The session's service manager did not take the reminder timer."));
    // The first three calls are the attempt and the last three take it back. StopUnit fails here
    // as well, and the list shows that DisableUnitFiles and Reload still follow it.
    EXPECT_EQ(methods(calls()), QStringList({QStringLiteral("Reload"), QStringLiteral("EnableUnitFiles"),
                                             QStringLiteral("StartUnit"), QStringLiteral("StopUnit"),
                                             QStringLiteral("DisableUnitFiles"), QStringLiteral("Reload")}));
    EXPECT_FALSE(timer.installed());
    EXPECT_TRUE(centre.pendingIds().isEmpty());
}

TEST_F(SystemdUserManagerOnBus, WithNoManagerOnTheBusNoneIsStartedAndTheRunningSchedulerKeepsTheReminders)
{
    // The private session's bus knows a manager it could start (dbus-user-session's file); asking must
    // not try, and must answer at once.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(QCoro::waitFor(manager.available()));
    EXPECT_FALSE(manager.availableNow());
    EXPECT_LT(clock.elapsed(), 2000);
    // A missing manager is not a failure: the message is empty, no timer is installed, and the
    // notification centre holds one pending reminder for each chosen weekday instead.
    ASSERT_EQ(apply(mondayMorning(true)), QString());
    EXPECT_FALSE(timer.installed());
    EXPECT_EQ(centre.pendingIds(),
              QStringList({QStringLiteral("veska-reminder-2"), QStringLiteral("veska-reminder-4")}));
}

namespace {

// Returns the trimmed standard output and ignores the exit code, since is-active and is-enabled
// exit with an error for a unit that is off while still printing its state. If the tool cannot be
// started, the result is empty.
QString systemctl(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments);
    tool.waitForFinished(20000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

/// How many notifications the mock service was asked to show; -1 while it does not answer.
int notifyCount()
{
    bool answered = false;
    const std::vector<MockCall> list =
        DbusMock::calls(QStringLiteral("org.freedesktop.Notifications"),
                        QStringLiteral("/org/freedesktop/Notifications"), &answered);
    // Keeps "no service on the bus" apart from "nothing shown yet". Both are below 1, so the wait
    // for the first notification goes on in either case.
    return answered ? int(DbusMock::argumentsOf(list, QStringLiteral("Notify")).size()) : -1;
}

} // namespace

// Against a real systemd user instance and a mock notification service on its bus, both started by
// tests/e2e/run-user-manager.sh in a private mount namespace with throw-away HOME and XDG folders.
TEST(ReminderTimerWithUserManager, TheManagersTimerShowsTheReminderOnceAndTurningOffTakesItAway)
{
    // The path of the real program is needed because the manager starts it by itself when the
    // timer fires.
    const QString app = qEnvironmentVariable("ORLENBY_APP");
    if (qEnvironmentVariable("ORLENBY_USER_MANAGER") != QLatin1String("1") || app.isEmpty()) {
        GTEST_SKIP() << "needs the private user manager of run-user-manager.sh";
    }
    const QString storage =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Veska");
    ASSERT_TRUE(QDir().mkpath(storage));
    DesktopNotificationCentre centre(storage);
    SystemdUserManager manager;
    ReminderTimer timer(ReminderTimer::defaultUnitFolder(), app, manager);
    // Passed as a function so that the centre can ask for the timer's present state, which changes
    // when the reminder is turned on and off below.
    centre.setStandDown([&timer] { return timer.installed(); });
    ASSERT_TRUE(QCoro::waitFor(manager.available()));

    // Due at the start of the next minute, this weekday (a minute that is about to end would leave
    // the next on another day only at midnight, which the weekday of that minute covers).
    const QDateTime next = QDateTime::currentDateTime().addSecs(60);
    Preferences p;
    p.reminderEnabled = true;
    // Dropping the seconds moves the due time back to the start of that minute: at 10:14:40, next
    // is 10:15:40 and the reminder is set for 10:15, 20 s away. The wait is therefore at most
    // about a minute, and the 80 s limit below leaves time for the program to run.
    p.reminderTime = next.time().toString(QStringLiteral("HH:mm"));
    // Qt counts Monday as 1 and Sunday as 7, while the preferences count Sunday as 1. Monday gives
    // 1 % 7 + 1 = 2 and Sunday gives 7 % 7 + 1 = 1.
    p.reminderDays = {next.date().dayOfWeek() % 7 + 1};
    // Equal ends stand for no quiet hours, so the reminder must appear at whatever time of day the
    // test runs.
    p.quietStart = p.quietEnd = QStringLiteral("00:00");
    ASSERT_EQ(test::applyReminders(centre, p, &timer).message, QString());

    EXPECT_EQ(systemctl({QStringLiteral("is-enabled"), timerUnit}), QStringLiteral("enabled"));
    EXPECT_EQ(systemctl({QStringLiteral("is-active"), timerUnit}), QStringLiteral("active"));
    std::cout << systemctl({QStringLiteral("list-timers"), QStringLiteral("--all"), timerUnit}).toStdString()
              << std::endl;

    // The manager runs "orlenby --remind" at that minute; the running scheduler stands down meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([] { return notifyCount() >= 1; }, 80000))
        << systemctl({QStringLiteral("status"), QStringLiteral("orlenby-reminder.service")}).toStdString()
        << "\nnotification service on the bus: " << (notifyCount() >= 0);
    // The reminder is now due for the scheduler in this process too. It has to stand down because
    // the timer is installed, and the three seconds of running event loop give a second
    // notification time to show up in the count.
    centre.check();
    QTest::qWait(3000);
    EXPECT_EQ(notifyCount(), 1);
    EXPECT_EQ(systemctl({QStringLiteral("show"), QStringLiteral("-p"), QStringLiteral("Result"),
                         QStringLiteral("orlenby-reminder.service")}),
              QStringLiteral("Result=success"))
        << systemctl(
               {QStringLiteral("show"), QStringLiteral("-p"),
                QStringLiteral("ExecMainCode,ExecMainStatus,ExecMainStartTimestamp,ExecMainExitTimestamp"),
                QStringLiteral("orlenby-reminder.service")})
               .toStdString();

    p.reminderEnabled = false;
    ASSERT_EQ(test::applyReminders(centre, p, &timer).message, QString());
    // Compared by what the state must not be, because the word systemctl prints for a unit whose
    // files are gone need not be "inactive" or "disabled".
    EXPECT_NE(systemctl({QStringLiteral("is-active"), timerUnit}), QStringLiteral("active"));
    EXPECT_NE(systemctl({QStringLiteral("is-enabled"), timerUnit}), QStringLiteral("enabled"));
    EXPECT_FALSE(QFileInfo::exists(timer.timerPath()));
    EXPECT_TRUE(centre.pending().empty());
}
