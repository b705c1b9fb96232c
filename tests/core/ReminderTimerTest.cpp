/*
 * Exercises the systemd timer that shows reminders, from the preferences a user saves down to the
 * instants at which the unit would fire. The fixture tests run preferences through applyReminders
 * against a fake manager and a fake centre, then compare three results that must agree: the
 * manager calls, the unit files on disk and the pending identifiers. The ReminderUnits and
 * ReminderDue tests check the text and time rules directly, with no manager. The last group hands
 * the generated text to the real systemd-analyze and skips itself where that tool is not
 * installed. Times are pinned to Europe/Berlin so that the yearly clock changes fall on known
 * dates.
 */
#include "core/ReminderTimer.h"

#include "core/Reminders.h"
#include "support/FakeNotificationCentre.h"
#include "support/FakeUserManager.h"
#include "support/ReminderOutcome.h"
#include "support/TestSupport.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace veska;
using veska::test::FakeNotificationCentre;
using veska::test::FakeUserManager;
using veska::test::FixedClock;
using veska::test::TempDir;
using Outcome = veska::test::ReminderOutcome;

namespace {

// Built on first use and shared afterwards. Callers that need their own zone object, such as the
// timer's zone callback, copy it.
const QTimeZone& berlin()
{
    static const QTimeZone zone("Europe/Berlin");
    return zone;
}

// Reads the numbers as Berlin wall time, so the UTC instant depends on the date: 08:30 is 07:30
// UTC on 17 March 2025 but 06:30 UTC after 30 March.
QDateTime local(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), berlin());
}

// Days are numbered from Sunday as 1, so 2 is Monday, 6 is Friday and 7 is Saturday. Preferences
// not set here keep their defaults, including the quiet hours that a chosen time is checked
// against.
Preferences reminders(bool on, const QString& time, std::vector<qint64> days)
{
    Preferences p;
    p.reminderEnabled = on;
    p.reminderTime = time;
    p.reminderDays = std::move(days);
    return p;
}

const QString timerUnit = QStringLiteral("orlenby-reminder.timer");

// A unit folder of its own, a fake manager and a centre that only remembers.
class ReminderTimerFixture : public ::testing::Test {
protected:
    // Takes the whole route a saved preference takes, so one call can touch the centre, the unit
    // files and the manager. Tests after a second change clear manager.calls first, to see that
    // change alone.
    Outcome apply(const Preferences& p) { return test::applyReminders(centre, p, &timer); }
    QString text(const QString& path) const { return QString::fromUtf8(test::readFile(path)); }

    // The order of these members matters: they are initialised from top to bottom, folder reads
    // dir, and timer is built from folder, manager and clock. Moving timer up would hand it
    // members that are not constructed yet.
    TempDir dir;
    QString folder = dir.path() + QStringLiteral("/config/systemd/user");
    FakeUserManager manager;
    FakeNotificationCentre centre;
    // A fixed Friday morning, so the generated text cannot vary with the day the tests run.
    FixedClock clock{local(2025, 3, 14, 9, 0)};
    ReminderTimer timer{folder, QStringLiteral("/usr/bin/orlenby"), manager, clock.fn(),
                        [] { return berlin(); }};
};

// Returns what follows each "OnCalendar=" in file order, without sorting, so callers can also
// check the order of the lines. The 11 passed to mid is the length of that prefix.
QStringList calendarLines(const QString& unit)
{
    QStringList lines;
    for (const QString& line : unit.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("OnCalendar="))) {
            lines.append(line.mid(11));
        }
    }
    return lines;
}

} // namespace

TEST_F(ReminderTimerFixture, OnWritesBothUnitsThenReloadsEnablesAndStartsTheTimer)
{
    // The days are deliberately out of order. Both the identifiers and the calendar lines are
    // expected to keep 6, 2, 4, that is Fri, Mon, Wed.
    const Outcome out = apply(reminders(true, QStringLiteral("08:30"), {6, 2, 4}));
    ASSERT_TRUE(out.ok) << out.message.toStdString();

    // The order is part of the contract: the manager has to reload before it can know a newly
    // written unit, and only then can that unit be enabled and started.
    EXPECT_EQ(manager.calls, QStringList({QStringLiteral("reload"), QStringLiteral("enable ") + timerUnit,
                                          QStringLiteral("start ") + timerUnit}));
    // The seven identifiers still name the scheduled set the timer's run reads.
    EXPECT_EQ(centre.pendingIds(),
              QStringList({QStringLiteral("veska-reminder-6"), QStringLiteral("veska-reminder-2"),
                           QStringLiteral("veska-reminder-4")}));
    EXPECT_TRUE(timer.installed());
    const QString unit = text(timer.timerPath());
    EXPECT_EQ(calendarLines(unit),
              QStringList({QStringLiteral("Fri *-*-* 08:30:00"), QStringLiteral("Mon *-*-* 08:30:00"),
                           QStringLiteral("Wed *-*-* 08:30:00")}));
    // The newlines on both sides make each check match a whole line, so a longer value or a
    // commented-out setting would not pass.
    EXPECT_TRUE(unit.contains(QLatin1String("\nPersistent=false\n")));
    EXPECT_TRUE(unit.contains(QLatin1String("\nWantedBy=timers.target\n")));
    EXPECT_TRUE(
        text(timer.servicePath()).contains(QLatin1String("\nExecStart=\"/usr/bin/orlenby\" --remind\n")));
    // Neither the group nor others may read the timer file. The mask leaves the owner's bits out
    // of the comparison.
    EXPECT_EQ(QFileInfo(timer.timerPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(ReminderTimerFixture, OffStopsDisablesRemovesTheFilesAndReloads)
{
    ASSERT_TRUE(apply(reminders(true, QStringLiteral("08:30"), {2})).ok);
    // Forgets the calls made while turning on, so the exact list below holds only those of turning
    // off.
    manager.calls.clear();

    const Outcome out = apply(reminders(false, QStringLiteral("08:30"), {2}));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    // Stop and disable name the unit, so they come while the manager still knows it. The reload
    // comes last, so that the manager forgets the removed files.
    EXPECT_EQ(manager.calls, QStringList({QStringLiteral("stop ") + timerUnit,
                                          QStringLiteral("disable ") + timerUnit, QStringLiteral("reload")}));
    EXPECT_FALSE(QFileInfo::exists(timer.timerPath()));
    EXPECT_FALSE(QFileInfo::exists(timer.servicePath()));
    EXPECT_TRUE(centre.pendingIds().isEmpty());

    // Off again, with a manager that knows no such unit any more: still no error.
    manager.refuse = QStringLiteral("stop");
    EXPECT_TRUE(apply(reminders(false, QStringLiteral("08:30"), {2})).ok);
}

TEST_F(ReminderTimerFixture, ARefusingManagerFailsTheScheduleAndLeavesNothingBehind)
{
    // Each round refuses a different step of the install, so the failure comes with more and more
    // already done. The rounds can share one folder because each must end with both files gone.
    for (const char* step : {"reload", "enable", "start"}) {
        SCOPED_TRACE(step);
        manager.calls.clear();
        manager.refuse = QString::fromLatin1(step);
        const Outcome out = apply(reminders(true, QStringLiteral("08:30"), {2, 4}));
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.scheduleFailure);
        // The manager's own words reach the caller unchanged, and scheduleFailure marks this as a
        // failure to schedule, not a rejected choice of day or time.
        EXPECT_EQ(out.message, manager.refusal);
        EXPECT_TRUE(centre.pendingIds().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(timer.timerPath()));
        EXPECT_FALSE(QFileInfo::exists(timer.servicePath()));
        // The taking back ends with the manager reading its units again.
        EXPECT_TRUE(manager.calls.contains(QStringLiteral("disable ") + timerUnit));
    }
}

TEST_F(ReminderTimerFixture, WithoutAManagerTheRunningSchedulerKeepsTheRemindersAndAnOldTimerGoes)
{
    ASSERT_TRUE(apply(reminders(true, QStringLiteral("08:30"), {2})).ok);
    // From here the manager is not available at all, which is different from refusing a step: the
    // change must still succeed, without a single call to it.
    manager.answers = false;
    manager.calls.clear();

    const Outcome out = apply(reminders(true, QStringLiteral("19:00"), {3}));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_TRUE(manager.calls.isEmpty());
    EXPECT_FALSE(timer.installed());
    // Day 3 has taken the place of day 2 in the centre. The old timer files must be gone, or the
    // 08:30 Monday schedule would live on beside the new one.
    EXPECT_EQ(centre.pendingIds(), QStringList(QStringLiteral("veska-reminder-3")));
}

TEST_F(ReminderTimerFixture, ARefusedTimeTouchesNeitherTheManagerNorTheFiles)
{
    ASSERT_TRUE(apply(reminders(true, QStringLiteral("08:30"), {2})).ok);
    // The bytes are kept so that the check at the end also notices a file rewritten with other
    // content, not just a missing one.
    const QByteArray before = test::readFile(timer.timerPath());
    manager.calls.clear();

    // 22:00 already lies in the default quiet hours. The choice is turned down before any
    // scheduling starts, so scheduleFailure stays false and the earlier timer stays in place.
    const Outcome out = apply(reminders(true, QStringLiteral("22:00"), {2}));
    EXPECT_EQ(out.message, QStringLiteral("Choose a day and a time outside quiet hours."));
    EXPECT_FALSE(out.scheduleFailure);
    EXPECT_TRUE(manager.calls.isEmpty());
    EXPECT_EQ(test::readFile(timer.timerPath()), before);
}

TEST_F(ReminderTimerFixture, ALinkOrAForeignFileAtAUnitsNameIsReplacedNeverWrittenThrough)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString elsewhere = dir.file(QStringLiteral("someone-elses.timer"));
    test::writeFile(elsewhere, "[Timer]\nOnCalendar=daily\n");
    // The link stands at the timer's own path and points at the other file. Opening that path for
    // writing would follow it and overwrite the target, so the link itself has to be replaced.
    ASSERT_TRUE(QFile::link(elsewhere, timer.timerPath()));
    test::writeFile(timer.servicePath(), "\xff\xfe not a unit at all");

    ASSERT_TRUE(apply(reminders(true, QStringLiteral("08:30"), {2})).ok);
    EXPECT_EQ(test::readFile(elsewhere), QByteArray("[Timer]\nOnCalendar=daily\n"));
    EXPECT_FALSE(QFileInfo(timer.timerPath()).isSymLink());
    EXPECT_EQ(calendarLines(text(timer.timerPath())), QStringList(QStringLiteral("Mon *-*-* 08:30:00")));
    EXPECT_TRUE(text(timer.servicePath()).contains(QLatin1String("--remind")));

    // Turning off removes the link itself, never what it points at.
    ASSERT_TRUE(QFile::remove(timer.timerPath()));
    ASSERT_TRUE(QFile::link(elsewhere, timer.timerPath()));
    ASSERT_TRUE(apply(reminders(false, QStringLiteral("08:30"), {2})).ok);
    EXPECT_FALSE(QFileInfo(timer.timerPath()).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
}

TEST_F(ReminderTimerFixture, AnUnwritableFolderFailsTheScheduleWithItsSentence)
{
    const QString blocked = dir.file(QStringLiteral("blocked"));
    // A regular file in the middle of the path makes creating the folder fail for every user.
    // Taking away write permission would not stop a test run as root.
    test::writeFile(blocked, "a file where the folder should be");
    ReminderTimer stuck(blocked + QStringLiteral("/systemd/user"), QStringLiteral("/usr/bin/orlenby"),
                        manager);
    const Outcome out = test::applyReminders(centre, reminders(true, QStringLiteral("08:30"), {2}), &stuck);
    EXPECT_TRUE(out.scheduleFailure);
    EXPECT_EQ(out.message, QStringLiteral("Could not write the reminder timer."));
    EXPECT_TRUE(centre.pendingIds().isEmpty());
    EXPECT_FALSE(manager.calls.contains(QStringLiteral("start ") + timerUnit));
}

TEST(ReminderUnits, TheProgramIsQuotedSoNoCharacterOfItsPathChangesWhatRuns)
{
    // Each accepted path becomes one double-quoted word. A percent sign is doubled because systemd
    // expands specifiers such as %n, while a dollar sign is expected to pass through as it is. A
    // relative or empty path, a quote, a backslash or a line break gives no word; a line break
    // would otherwise begin a new setting in the unit.
    struct Case {
        const char* program;
        const char* word; // null: refused
    } cases[] = {
        {"/usr/bin/orlenby", "\"/usr/bin/orlenby\""},
        {"/opt/My Apps/orlenby", "\"/opt/My Apps/orlenby\""},
        {"/opt/100%n/$HOME/orlenby", "\"/opt/100%%n/$HOME/orlenby\""},
        {"orlenby", nullptr},
        {"", nullptr},
        {"/opt/a\"b/orlenby", nullptr},
        {"/opt/a\\b/orlenby", nullptr},
        {"/opt/a\nExecStart=/bin/rm/orlenby", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const auto word = ReminderUnits::execWord(QString::fromUtf8(c.program));
        if (c.word) {
            ASSERT_TRUE(word);
            EXPECT_EQ(*word, QString::fromUtf8(c.word));
        } else {
            EXPECT_FALSE(word);
        }
    }
    // Where execWord returns nothing, building the whole service text throws, so no unit can be
    // written with a missing program.
    EXPECT_THROW(ReminderUnits::serviceText(QStringLiteral("/opt/a\nb")), VeskaError);
}

TEST(ReminderUnits, ATimeTheSpringChangeSkipsGetsADatedLineEachYearAtTheShiftedTime)
{
    // On 30 March 2025 Berlin's clocks go from 02:00 straight to 03:00, so 02:30 does not exist
    // and is moved by the missing hour to 03:30. Exactly one line per year is expected,
    // shiftedYears in all.
    const QStringList lines = ReminderUnits::shiftedLines({1}, 2, 30, berlin(), local(2025, 3, 1, 0, 0));
    ASSERT_EQ(lines.size(), ReminderUnits::shiftedYears);
    EXPECT_EQ(lines.first(), QStringLiteral("2025-03-30 03:30:00"));
    // Only the Sundays of a change: 2026's falls on 29 March.
    EXPECT_EQ(lines.at(1), QStringLiteral("2026-03-29 03:30:00"));
    // No autumn line (that time is shown twice, the first fires) and none for a time no change skips.
    EXPECT_TRUE(ReminderUnits::shiftedLines({1, 2, 3, 4, 5, 6, 7}, 8, 30, berlin(), local(2025, 3, 1, 0, 0))
                    .isEmpty());
    // The change falls on a Sunday, so a Monday reminder at the same time needs no extra line. In
    // UTC no time is ever skipped.
    EXPECT_TRUE(ReminderUnits::shiftedLines({2}, 2, 30, berlin(), local(2025, 3, 1, 0, 0)).isEmpty());
    EXPECT_TRUE(ReminderUnits::shiftedLines({1}, 2, 30, QTimeZone::utc(), local(2025, 3, 1, 0, 0)).isEmpty());
}

TEST(ReminderDue, ShowsOnlyWhatIsDueWithinTwoMinutesAndOutsideQuietHours)
{
    const std::vector<ReminderRequest> monday = {
        {QStringLiteral("veska-reminder-2"), QString(), QString(), 2, 8, 30}};
    const std::vector<ReminderRequest> springSunday = {
        {QStringLiteral("veska-reminder-1"), QString(), QString(), 1, 2, 30}};
    const QString none;
    // The window is closed at both ends: 08:30:00 and 08:32:00 are due, 08:32:01 is not, and
    // nothing is due early. Quiet hours include their start but not their end, so 08:30 is silent
    // between 08:00 and 09:00 but shown when quiet ends at 08:30. Empty bounds mean no quiet hours
    // in these rows.
    struct Case {
        const char* what;
        std::vector<ReminderRequest> schedule;
        QDateTime now;
        QString quietStart;
        QString quietEnd;
        bool due;
    } cases[] = {
        {"on the second", monday, local(2025, 3, 17, 8, 30), none, none, true},
        {"two minutes late", monday, local(2025, 3, 17, 8, 32), none, none, true},
        {"more than two minutes late", monday, local(2025, 3, 17, 8, 32).addSecs(1), none, none, false},
        {"before its time", monday, local(2025, 3, 17, 8, 29), none, none, false},
        {"another weekday", monday, local(2025, 3, 18, 8, 30), none, none, false},
        {"turned off", {}, local(2025, 3, 17, 8, 30), none, none, false},
        {"inside quiet hours", monday, local(2025, 3, 17, 8, 30), QStringLiteral("08:00"),
         QStringLiteral("09:00"), false},
        {"at the quiet end", monday, local(2025, 3, 17, 8, 30), QStringLiteral("22:00"),
         QStringLiteral("08:30"), true},
        {"the shifted spring time", springSunday, QDateTime(QDate(2025, 3, 30), QTime(1, 30), Qt::UTC), none,
         none, true},
        {"the second 02:30 of autumn", springSunday, QDateTime(QDate(2025, 10, 26), QTime(1, 30), Qt::UTC),
         none, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Reminders::dueNow(c.schedule, c.quietStart, c.quietEnd, c.now, berlin()), c.due);
    }
}

namespace {

// systemd's own reading of calendar lines: the next `count` instants after `base`, in UTC, as the
// manager in the zone Europe/Berlin would fire them. Empty when the tool is missing.
std::vector<QDateTime> systemdElapses(const QString& line, const QDateTime& base, int count)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The zone decides how the line is read, and the C locale keeps the output in the form the
    // pattern below expects, whatever the machine's settings.
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("systemd-analyze"),
               {QStringLiteral("calendar"), QStringLiteral("--iterations=%1").arg(count),
                QStringLiteral("--base-time=@%1").arg(base.toSecsSinceEpoch()), line});
    std::vector<QDateTime> out;
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0) {
        // ADD_FAILURE records the failure without leaving the function, which an ASSERT cannot do
        // in one that returns a value. Callers get an empty list and must check its size before
        // indexing.
        ADD_FAILURE() << "systemd-analyze refused " << line.toStdString() << ": "
                      << tool.readAllStandardError().toStdString();
        return out;
    }
    static const QRegularExpression utc(QStringLiteral(R"(\(in UTC\): \w+ (\S+ \S+) UTC)"));
    auto it = utc.globalMatch(QString::fromUtf8(tool.readAllStandardOutput()));
    while (it.hasNext()) {
        QDateTime t = QDateTime::fromString(it.next().captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The parsed value carries no zone of its own. setTimeZone labels it as UTC without moving
        // the clock reading, so 01:30:00 stays 01:30:00.
        t.setTimeZone(QTimeZone::utc());
        out.push_back(t);
    }
    return out;
}

bool haveSystemdAnalyze()
{
    return !QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty();
}

// The instants the timer `unit` fires after `base`, up to `until`, as systemd reads each of its lines.
std::vector<QDateTime> firings(const QString& unit, const QDateTime& base, const QDateTime& until)
{
    std::vector<QDateTime> all;
    for (const QString& line : calendarLines(unit)) {
        // Three instants per line are enough only while the window up to until holds no more than
        // three firings of one line. The windows used here are under ten days, and a weekly line
        // fires at most twice in that time.
        for (const QDateTime& t : systemdElapses(line, base, 3)) {
            if (t <= until) {
                all.push_back(t);
            }
        }
    }
    // Instants are gathered line by line, so a dated line placed after the weekly one would
    // otherwise come out of order.
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace

TEST(ReminderUnitsBySystemd, EveryDaysLineFiresOnThatDayAtThatLocalTime)
{
    if (!haveSystemdAnalyze()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    // The week of the spring change, so each line also crosses a change of offset; 07:00 is the end of
    // the default quiet hours, the earliest time they allow.
    const QDateTime base = local(2025, 3, 26, 0, 0);
    // 21:59 is the last minute before the default quiet hours begin at 22:00, so the times cover
    // both edges and an ordinary one.
    for (const auto& [hour, minute] : {std::pair{8, 30}, std::pair{7, 0}, std::pair{21, 59}}) {
        const QString unit = ReminderUnits::timerText({1, 2, 3, 4, 5, 6, 7}, hour, minute, berlin(), base);
        const QStringList lines = calendarLines(unit);
        // None of these times is skipped by a clock change, so there are seven weekly lines and no
        // dated ones, and day n stands at index n - 1.
        ASSERT_EQ(lines.size(), 7);
        for (int day = 1; day <= 7; ++day) {
            SCOPED_TRACE(lines.at(day - 1).toStdString());
            const auto elapses = systemdElapses(lines.at(day - 1), base, 2);
            ASSERT_EQ(elapses.size(), 2u);
            // systemd and nextFire must name the same instants, since one starts the run and the
            // other is the program's own reckoning. For Wednesday at 08:30 these are 26 March
            // 07:30 UTC and 2 April 06:30 UTC: the same wall time with another offset. Passing
            // first back in must give the following week, not first again.
            const QDateTime first = Reminders::nextFire(base, day, hour, minute, berlin());
            EXPECT_EQ(elapses[0], first);
            EXPECT_EQ(elapses[1], Reminders::nextFire(first, day, hour, minute, berlin()));
            EXPECT_EQ(elapses[0].toTimeZone(berlin()).time(), QTime(hour, minute));
        }
    }
}

TEST(ReminderUnitsBySystemd, TheSpringChangeFiresOnceAtTheShiftedTimeAndAutumnOnceAtTheFirst)
{
    if (!haveSystemdAnalyze()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    const QDateTime base = local(2025, 3, 29, 12, 0);
    const QString unit = ReminderUnits::timerText({1}, 2, 30, berlin(), base);
    // The weekly line alone lets 30 March pass; with the dated line it comes once, at 03:30 summer time.
    const auto weekly = systemdElapses(QStringLiteral("Sun *-*-* 02:30:00"), base, 1);
    ASSERT_EQ(weekly.size(), 1u);
    EXPECT_EQ(weekly[0].date(), QDate(2025, 4, 6));
    // The weekly line gives 6, 13 and 20 April, of which only the 6th lies before the limit. The
    // dated line adds 30 March at 01:30 UTC, which makes two.
    const auto spring = firings(unit, base, local(2025, 4, 7, 0, 0));
    ASSERT_EQ(spring.size(), 2u);
    EXPECT_EQ(spring[0], QDateTime(QDate(2025, 3, 30), QTime(1, 30), Qt::UTC));
    EXPECT_EQ(spring[0], Reminders::nextFire(base, 1, 2, 30, berlin()));
    EXPECT_EQ(spring[1].date(), QDate(2025, 4, 6));

    // 02:30 is shown twice on 26 October: the manager fires the first, summer-time one only.
    const QDateTime autumnBase = local(2025, 10, 25, 12, 0);
    // The weekly line's next firing after 26 October is 2 November, past the limit, so a second
    // entry could only come from the repeated hour.
    const auto autumn = firings(ReminderUnits::timerText({1}, 2, 30, berlin(), autumnBase), autumnBase,
                                local(2025, 11, 1, 0, 0));
    ASSERT_EQ(autumn.size(), 1u);
    EXPECT_EQ(autumn[0], QDateTime(QDate(2025, 10, 26), QTime(0, 30), Qt::UTC));
}

TEST(ReminderUnitsBySystemd, TheWrittenUnitsPassTheManagersOwnCheck)
{
    if (!haveSystemdAnalyze()) {
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    // A program whose path holds a space, a "%" and a "$" is still the one that runs.
    TempDir dir;
    const QString programFolder = dir.path() + QStringLiteral("/My 100% $apps");
    ASSERT_TRUE(QDir().mkpath(programFolder));
    const QString program = programFolder + QStringLiteral("/orlenby");
    // The check looks for the program named in ExecStart and wants it executable. QFile::copy
    // carries the permissions over, so the copy qualifies.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), program));
    FakeUserManager manager;
    ReminderTimer timer(dir.path() + QStringLiteral("/units"), program, manager, systemClock(),
                        [] { return berlin(); });
    // waitFor runs the coroutine to its end and passes on its exception, so a failed install stops
    // the test before the files are read.
    ASSERT_NO_THROW(QCoro::waitFor(timer.install({2, 4, 6}, 8, 30)));

    QProcess tool;
    // Complaints go to standard error, so both channels are merged to have them in the text
    // searched below.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.setWorkingDirectory(timer.unitFolder());
    tool.start(QStringLiteral("systemd-analyze"),
               {QStringLiteral("verify"), timer.timerPath(), timer.servicePath()});
    ASSERT_TRUE(tool.waitForFinished(20000));
    const QString said = QString::fromUtf8(tool.readAll());
    EXPECT_EQ(tool.exitCode(), 0) << said.toStdString();
    // A zero exit code is not enough, because the tool can print warnings and still succeed. Only
    // the reminder units' own name is searched for, so remarks about other units on the machine do
    // not fail the test.
    EXPECT_FALSE(said.contains(QLatin1String("orlenby-reminder"))) << said.toStdString();
}
