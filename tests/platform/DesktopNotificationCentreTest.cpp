/*
 * Checks how scheduled reminders are kept in a file, shown at their time and closed again over
 * D-Bus. Time does not pass by itself here: a test sets the fixture's clock, calls check() and
 * looks at what the centre did. The offline tests use a bus that cannot be reached and look at
 * errors and the file, while the others read back the calls that a mock notification daemon
 * received. Restarts are played by destroying one centre and making another on the same folder.
 */
#include "platform/DesktopNotificationCentre.h"

#include "core/Reminders.h"
#include "core/VeskaError.h"
#include "support/DbusMock.h"
#include "support/ReminderOutcome.h"
#include "support/TestSupport.h"

#include <QCoro/QCoroTask>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using namespace veska;
using veska::test::applyReminders;
using veska::test::DbusMock;
using veska::test::FixedClock;
using veska::test::outcomeOf;
using veska::test::TempDir;
using Outcome = veska::test::ReminderOutcome;

namespace {

const QString notifications = QStringLiteral("org.freedesktop.Notifications");
const QString notificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// Turns a thrown VeskaError into a returned message, so a test can compare it after waitFor. An
// empty result means that no error was thrown, not that permission was given: that answer is in
// `granted`, which stays as it was on failure. Both references must outlive the task.
QCoro::Task<std::optional<QString>> authorisationOf(DesktopNotificationCentre& centre, bool& granted)
{
    try {
        granted = co_await centre.requestAuthorization();
    } catch (const VeskaError& e) {
        co_return e.message();
    }
    co_return std::nullopt;
}

// Day 2 is Monday, the same number that appears in the id veska-reminder-2 and as the request's
// weekday. With `on` false the time and day stay filled in, so turning off differs from turning on
// by the flag alone.
Preferences mondayMorning(bool on = true)
{
    Preferences p;
    p.reminderEnabled = on;
    p.reminderTime = QStringLiteral("08:30");
    p.reminderDays = {2};
    return p;
}

// A bus that is never there: nothing of the person's session is reached.
QDBusConnection noBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/orlenby-test-bus"),
                                         QStringLiteral("orlenby-no-bus"));
}

const QTimeZone& berlin()
{
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

// A wall-clock time in Berlin on day `d` of March 2025. The 17th and the 24th are both Mondays,
// and both fall before summer time begins on the 30th, so a week between them is exactly seven
// days.
QDateTime local(int d, int h, int m, int s = 0)
{
    return QDateTime(QDate(2025, 3, d), QTime(h, m, s), berlin());
}

// A centre on a folder of its own, with the clock and the zone in the test's hands.
class CentreFixture : public ::testing::Test {
protected:
    // The folder is read when this is called, so a test that wants another one must set it first.
    // The zone is read through the fixture each time the centre asks, so a later change reaches a
    // centre that already exists. The centre must not outlive the fixture, whose `this` the
    // callback holds.
    std::unique_ptr<DesktopNotificationCentre> make(QDBusConnection bus)
    {
        return std::make_unique<DesktopNotificationCentre>(
            folder, clock.fn(), [this] { return zone; }, std::move(bus));
    }
    QString file() const { return folder + QStringLiteral("/reminders.json"); }

    TempDir dir;
    // Must stay below `dir`: members are initialised in order of declaration, and this one reads
    // its path.
    QString folder = dir.path();
    // Starts half an hour before the 08:30 reminder, so a fresh centre has it still ahead.
    FixedClock clock{local(17, 8, 0)};
    // The zone in force; a test may move the machine to another.
    QTimeZone zone = berlin();
};

} // namespace

using DesktopNotificationCentre_Offline = CentreFixture;

TEST_F(DesktopNotificationCentre_Offline, WithoutASessionBusAskingPermissionIsAnErrorOfItsOwn)
{
    auto centre = make(noBus());
    bool granted = true;
    const auto failure = QCoro::waitFor(authorisationOf(*centre, granted));
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, QStringLiteral("Reminders need the desktop session bus, and none is running."));
    const Outcome out = applyReminders(*centre, mondayMorning());
    // Applying the reminders must fail with the same sentence as asking for permission directly.
    EXPECT_EQ(out.message, *failure);
    // A reminder that comes due with nothing to show it on is let go quietly.
    centre->check();
}

TEST_F(DesktopNotificationCentre_Offline, TheScheduleSurvivesANewCentreAndIsKeptOwnerOnly)
{
    auto first = make(noBus());
    const ReminderRequest monday{
        QStringLiteral("veska-reminder-2"), QStringLiteral("t"), QStringLiteral("b"), 2, 8, 30};
    // Adding works without a bus, since keeping the schedule needs only the file. The first centre
    // is destroyed before the second is made, so the second can know the request from the disk
    // alone.
    QCoro::waitFor(first->add(monday));
    first.reset();

    auto second = make(noBus());
    ASSERT_EQ(second->pending().size(), 1u);
    EXPECT_EQ(second->pending()[0], monday);
    // Readable and writable by its owner, nothing for the group or others.
    const QFileDevice::Permissions mode = QFile::permissions(file());
    EXPECT_TRUE(mode.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Qt keeps its permission flags in hex digits, with the group in 0x0070 and others in 0x0007,
    // so this mask covers both.
    EXPECT_EQ(int(mode & 0x0077), 0);
}

TEST_F(DesktopNotificationCentre_Offline, ADamagedFileIsLeftAloneFiresNothingAndTheNextScheduleReplacesIt)
{
    const QByteArray damaged = R"({"pending":[{"id":"veska-reminder-2","weekday":2,"hour":8,"minute":30)";
    test::writeFile(file(), damaged);
    // Two kinds of damage: JSON cut off in the middle, and well-formed JSON with a weekday of 9,
    // which no week has. Neither may be loaded, fire or be overwritten by a mere check().
    for (
        const QByteArray& bytes :
        {damaged,
         QByteArray(
             R"({"pending":[{"id":"x","title":"t","body":"b","weekday":9,"hour":8,"minute":30}],"delivered":[]})")}) {
        SCOPED_TRACE(bytes.toStdString());
        test::writeFile(file(), bytes);
        auto centre = make(noBus());
        EXPECT_TRUE(centre->pending().empty());
        clock.set(local(17, 8, 30, 10));
        centre->check();
        EXPECT_EQ(test::readFile(file()), bytes);
        // Back before the due time, so the next centre also starts with 08:30 ahead of it.
        clock.set(local(17, 8, 0));
    }

    // The file still holds the bytes with weekday 9. Turning reminders off is a real change of
    // schedule, so it may replace them, here with two empty lists.
    auto centre = make(noBus());
    EXPECT_TRUE(applyReminders(*centre, mondayMorning(false)).ok);
    EXPECT_EQ(test::readFile(file()), QByteArray(R"({"delivered":[],"pending":[]})"));
}

TEST_F(DesktopNotificationCentre_Offline, AnUnwritableFolderFailsTheAddAndLeavesNothingScheduled)
{
    // This folder is not created, so writing the file must fail. It is set before make(), which
    // hands the path to the centre.
    folder = dir.path() + QStringLiteral("/missing");
    auto centre = make(noBus());
    const ReminderRequest monday{
        QStringLiteral("veska-reminder-2"), QStringLiteral("t"), QStringLiteral("b"), 2, 8, 30};
    const Outcome out = QCoro::waitFor(outcomeOf(centre->add(monday)));
    EXPECT_EQ(out.message, QStringLiteral("Could not write reminders.json; the previous file is preserved."));
    // The request must not stay in memory when it could not be written, or the centre would hold a
    // reminder that a restart forgets.
    EXPECT_TRUE(centre->pending().empty());
    // Turning off still reports that it could not be kept.
    EXPECT_FALSE(applyReminders(*centre, mondayMorning(false)).ok);
}

// Against python-dbusmock's notification daemon in the private session of with-session.sh --no-keyring.
class DesktopNotificationCentreOnBus : public CentreFixture {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so without the private session
        // nothing is sent to the person's own notification service.
        if (qEnvironmentVariable("ORLENBY_PRIVATE_BUS") != QLatin1String("1")) {
            GTEST_SKIP() << "needs the private D-Bus session of with-session.sh";
        }
        // The macro makes SetUp return if a fatal assertion fails inside start(). The capabilities
        // named here include sound, which the sound hint test relies on.
        ASSERT_NO_FATAL_FAILURE(m_daemon.start(QStringLiteral("notification_daemon"), notifications,
                                               QStringLiteral(R"({"capabilities": "body sound"})")));
    }

    void stopDaemon() { m_daemon.stop(); }

    /// The arguments of every call of `method` the daemon received, in order.
    static std::vector<QVariantList> callsOf(const QString& method)
    {
        return DbusMock::argumentsOf(DbusMock::calls(notifications, notificationsPath), method);
    }

    static QString text(const QVariant& v) { return DbusMock::plain(v).toString(); }

    static qint64 number(const QVariant& v) { return DbusMock::plain(v).toLongLong(); }

    DbusMock m_daemon;
};

TEST_F(DesktopNotificationCentreOnBus, PassingMondayMorningShowsOneReminderAndTurningOffClosesItAfterARestart)
{
    auto centre = make(QDBusConnection::sessionBus());
    ASSERT_TRUE(applyReminders(*centre, mondayMorning()).ok);

    clock.set(local(17, 8, 29, 50));
    centre->check();
    // Gives a wrongly sent call time to reach the daemon; without the wait, the check for no calls
    // could pass too early.
    QTest::qWait(300);
    EXPECT_TRUE(callsOf(QStringLiteral("Notify")).empty());

    // The spy must exist before the check() that fires, or it could miss the signal.
    QSignalSpy shown(centre.get(), &DesktopNotificationCentre::shown);
    clock.set(local(17, 8, 30, 20));
    centre->check();
    ASSERT_TRUE(shown.wait(5000));
    // Still within the minute of 08:30 and past the first showing: a second check() must not show
    // the reminder again, which the count of one below proves.
    clock.set(local(17, 8, 30, 50));
    centre->check();
    QTest::qWait(300);

    const auto notifies = callsOf(QStringLiteral("Notify"));
    ASSERT_EQ(notifies.size(), 1u);
    const QVariantList& args = notifies[0];
    // Notify takes eight arguments by the desktop notification standard. Index 0 is the
    // application name, 3 the summary, 4 the body and 6 the hints.
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(text(args[0]), QStringLiteral("Orlenby"));
    EXPECT_EQ(text(args[3]).toUtf8(), QByteArray("Orlenby \xC2\xB7 A quiet moment"));
    EXPECT_EQ(text(args[4]), QStringLiteral("Take a gentle pause when you are ready."));
    // The signal carries the reminder's id first and the daemon's number for the notification
    // second. That number is what a later close must name.
    const uint id = shown.at(0).at(1).toUInt();
    EXPECT_EQ(shown.at(0).at(0).toString(), QStringLiteral("veska-reminder-2"));

    // A restart: the new centre knows the schedule and what was shown from the file alone.
    centre.reset();
    auto restarted = make(QDBusConnection::sessionBus());
    ASSERT_EQ(restarted->pending().size(), 1u);
    EXPECT_EQ(restarted->pending()[0].id, QStringLiteral("veska-reminder-2"));
    EXPECT_EQ(restarted->delivered().value(QStringLiteral("veska-reminder-2")), QList<uint>{id});

    ASSERT_TRUE(applyReminders(*restarted, mondayMorning(false)).ok);
    EXPECT_TRUE(restarted->pending().empty());
    // The close may reach the daemon after applyReminders has returned, so the test waits for it
    // to appear among the received calls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !callsOf(QStringLiteral("CloseNotification")).empty(); }, 5000));
    const auto closes = callsOf(QStringLiteral("CloseNotification"));
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(number(closes[0].at(0)), qint64(id));

    // Nothing fires a week later.
    clock.set(local(24, 8, 30, 10));
    restarted->check();
    QTest::qWait(300);
    EXPECT_EQ(callsOf(QStringLiteral("Notify")).size(), 1u);
}

TEST_F(DesktopNotificationCentreOnBus, AServiceThatOffersSoundGetsTheSoundHint)
{
    auto centre = make(QDBusConnection::sessionBus());
    ASSERT_TRUE(applyReminders(*centre, mondayMorning()).ok);
    QSignalSpy shown(centre.get(), &DesktopNotificationCentre::shown);
    clock.set(local(17, 8, 30, 5));
    centre->check();
    ASSERT_TRUE(shown.wait(5000));
    const auto notifies = callsOf(QStringLiteral("Notify"));
    ASSERT_EQ(notifies.size(), 1u);
    // The hints are a D-Bus map that arrives still packed, so they are streamed into a QVariantMap
    // before a key can be looked up.
    const QDBusArgument hints = notifies[0].at(6).value<QDBusArgument>();
    QVariantMap map;
    hints >> map;
    EXPECT_EQ(map.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
}

TEST_F(DesktopNotificationCentreOnBus, WhileAnotherSchedulerShowsThemNothingComesFromHereNorAfterwards)
{
    auto centre = make(QDBusConnection::sessionBus());
    ASSERT_TRUE(applyReminders(*centre, mondayMorning()).ok);
    bool timerInstalled = true;
    // Captured by reference, so changing the variable below changes the centre's next answer
    // without installing a new callback.
    centre->setStandDown([&timerInstalled] { return timerInstalled; });

    clock.set(local(17, 8, 30, 10));
    centre->check();
    QTest::qWait(300);
    EXPECT_TRUE(callsOf(QStringLiteral("Notify")).empty());

    // The timer goes: what came due meanwhile is not made up for, the next one comes from here.
    timerInstalled = false;
    // Still the minute of 08:30, but the reminder already came due at 08:30:10 while the centre
    // stood down, so it counts as dealt with.
    clock.set(local(17, 8, 30, 40));
    centre->check();
    QTest::qWait(300);
    EXPECT_TRUE(callsOf(QStringLiteral("Notify")).empty());
    QSignalSpy shown(centre.get(), &DesktopNotificationCentre::shown);
    // One check() just before the time and one just after take the centre across the next Monday's
    // due moment.
    clock.set(local(24, 8, 29, 50));
    centre->check();
    clock.set(local(24, 8, 30, 5));
    centre->check();
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(callsOf(QStringLiteral("Notify")).size(), 1u);
}

TEST_F(DesktopNotificationCentreOnBus, TurningOffAlsoClosesWhatTheTimersRunShowed)
{
    auto centre = make(QDBusConnection::sessionBus());
    ASSERT_TRUE(applyReminders(*centre, mondayMorning()).ok);
    // Another process shows the reminder and notes it; this centre's own writes keep the note.
    const uint shown =
        DesktopNotificationCentre::showNow(QDBusConnection::sessionBus(), QString::fromUtf8(Reminders::title),
                                           QString::fromUtf8(Reminders::body));
    ASSERT_GT(shown, 0u);
    DesktopNotificationCentre::recordShownElsewhere(folder, shown);
    // Applies the same schedule once more after the note was made. If this write lost the note,
    // the turn-off below would have no number to close.
    ASSERT_TRUE(applyReminders(*centre, mondayMorning()).ok);

    ASSERT_TRUE(applyReminders(*centre, mondayMorning(false)).ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !callsOf(QStringLiteral("CloseNotification")).empty(); }, 5000));
    const auto closes = callsOf(QStringLiteral("CloseNotification"));
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(number(closes[0].at(0)), qint64(shown));
    // The note goes once the notification it names has been closed.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/reminders-shown.json")));
}

TEST_F(DesktopNotificationCentreOnBus, WithoutTheServiceRemindersAreRefusedAndAVanishedOneIsLetGo)
{
    auto centre = make(QDBusConnection::sessionBus());
    bool granted = false;
    // False here means an empty optional, so no error was thrown.
    EXPECT_FALSE(QCoro::waitFor(authorisationOf(*centre, granted)));
    EXPECT_TRUE(granted);
    ASSERT_TRUE(applyReminders(*centre, mondayMorning()).ok);

    stopDaemon();
    // Waits until the bus itself has dropped the name, so that check() below really meets a
    // missing service.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(notifications).value(); },
        5000));

    clock.set(local(17, 8, 30, 5));
    centre->check();
    QTest::qWait(500);
    // The reminder that could not be shown is not noted as delivered, yet the weekly schedule
    // stays.
    EXPECT_TRUE(centre->delivered().isEmpty());
    EXPECT_EQ(centre->pending().size(), 1u);

    const Outcome out = applyReminders(*centre, mondayMorning());
    EXPECT_EQ(
        out.message,
        QStringLiteral(
            "Notifications are not allowed. Enable them in system settings or turn this reminder off."));
    // A refused change leaves the earlier schedule in place.
    EXPECT_EQ(centre->pending().size(), 1u);
}

TEST_F(DesktopNotificationCentreOnBus, AfterAChangeOfZoneTheReminderFollowsTheNewWallClock)
{
    auto centre = make(QDBusConnection::sessionBus());
    ASSERT_TRUE(applyReminders(*centre, mondayMorning()).ok);
    const QTimeZone newYork("America/New_York");
    // Changed after the schedule was applied. A request holds a weekday, hour and minute rather
    // than an instant, so the due time has to be worked out again in the new zone.
    zone = newYork;

    // 08:30 in Berlin is 02:30 in New York: nothing yet.
    clock.set(local(17, 8, 30, 10));
    centre->check();
    QTest::qWait(300);
    EXPECT_TRUE(callsOf(QStringLiteral("Notify")).empty());

    QSignalSpy shown(centre.get(), &DesktopNotificationCentre::shown);
    clock.set(QDateTime(QDate(2025, 3, 17), QTime(8, 30, 10), newYork));
    centre->check();
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(callsOf(QStringLiteral("Notify")).size(), 1u);
}
