#include "core/Reminders.h"

#include "support/FakeNotificationCentre.h"
#include "support/ReminderOutcome.h"
#include "support/TestSupport.h"

#include <QCoro/QCoroTask>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace veska;
using veska::test::applyReminders;
using veska::test::FakeNotificationCentre;
using Outcome = veska::test::ReminderOutcome;

namespace {

Preferences reminders(bool on, const QString& time, std::vector<qint64> days,
                      const QString& quietStart = QStringLiteral("22:00"),
                      const QString& quietEnd = QStringLiteral("07:00"))
{
    Preferences p;
    p.reminderEnabled = on;
    p.reminderTime = time;
    p.reminderDays = std::move(days);
    p.quietStart = quietStart;
    p.quietEnd = quietEnd;
    return p;
}

ReminderRequest earlierSunday()
{
    return {QStringLiteral("veska-reminder-1"),
            QString::fromUtf8(Reminders::title),
            QString::fromUtf8(Reminders::body),
            1,
            19,
            0};
}

const QStringList sevenIds = {QStringLiteral("veska-reminder-1"), QStringLiteral("veska-reminder-2"),
                              QStringLiteral("veska-reminder-3"), QStringLiteral("veska-reminder-4"),
                              QStringLiteral("veska-reminder-5"), QStringLiteral("veska-reminder-6"),
                              QStringLiteral("veska-reminder-7")};

} // namespace

TEST(Reminders, OffRemovesAllSevenPendingAndShownWithoutAskingPermission)
{
    FakeNotificationCentre centre;
    centre.preload(earlierSunday());
    centre.preloadDelivered({QStringLiteral("veska-reminder-1")});
    centre.granted = false;

    const Outcome out = applyReminders(centre, reminders(false, QStringLiteral("not a time"), {}));

    EXPECT_TRUE(out.ok) << out.message.toStdString();
    ASSERT_EQ(centre.callNames(),
              (QStringList{QStringLiteral("removePending"), QStringLiteral("removeDelivered")}));
    EXPECT_EQ(centre.calls()[0].ids, sevenIds);
    EXPECT_EQ(centre.calls()[1].ids, sevenIds);
    EXPECT_TRUE(centre.pending().empty());
    EXPECT_TRUE(centre.delivered().isEmpty());
}

TEST(Reminders, OnSchedulesExactlyTheChosenDaysAndDropsAnEarlierDay)
{
    FakeNotificationCentre centre;
    centre.preload(earlierSunday());
    centre.preloadDelivered({QStringLiteral("veska-reminder-1")});

    const Outcome out = applyReminders(centre, reminders(true, QStringLiteral("08:30"), {2, 4, 6}));

    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(centre.callNames(),
              (QStringList{QStringLiteral("authorise"), QStringLiteral("removePending"),
                           QStringLiteral("add"), QStringLiteral("add"), QStringLiteral("add")}));
    EXPECT_EQ(centre.calls()[1].ids, sevenIds);
    EXPECT_EQ(centre.pendingIds(),
              (QStringList{QStringLiteral("veska-reminder-2"), QStringLiteral("veska-reminder-4"),
                           QStringLiteral("veska-reminder-6")}));
    for (const ReminderRequest& r : centre.pending()) {
        SCOPED_TRACE(r.id.toStdString());
        EXPECT_EQ(r.id, QStringLiteral("veska-reminder-") + QString::number(r.weekday));
        EXPECT_EQ(r.hour, 8);
        EXPECT_EQ(r.minute, 30);
        EXPECT_EQ(r.title.toUtf8(), QByteArray("Orlenby \xC2\xB7 A quiet moment"));
        EXPECT_EQ(r.body, QStringLiteral("Take a gentle pause when you are ready."));
    }
    // What is on the screen stays: a new schedule is no reason to take a shown reminder away.
    EXPECT_EQ(centre.delivered(), QStringList{QStringLiteral("veska-reminder-1")});
}

TEST(Reminders, RefusesTimesInsideQuietHoursOrNotReadableBeforeAskingAnything)
{
    struct Case {
        const char* time;
        const char* quietStart;
        const char* quietEnd;
        bool accepted;
    } cases[] = {
        {"22:00", "22:00", "07:00", false},   {"23:30", "22:00", "07:00", false},
        {"06:59", "22:00", "07:00", false},   {"07:00", "22:00", "07:00", true},
        {"21:59", "22:00", "07:00", true},    {"13:00", "13:00", "13:00", true},
        {"00:00", "13:00", "13:00", true},    {"23:59", "13:00", "13:00", true},
        {"12:30", "12:00", "13:00", false},   {"13:00", "12:00", "13:00", true},
        {"24:00", "13:00", "13:00", false},   {"12:60", "13:00", "13:00", false},
        {"7", "13:00", "13:00", false},       {"12:30:15", "13:00", "13:00", false},
        {"08:30\n", "13:00", "13:00", false}, {"", "13:00", "13:00", false},
        {"-1:30", "13:00", "13:00", false},   {"12::30", "13:00", "13:00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("time \"") + c.time + "\" quiet " + c.quietStart + "-" + c.quietEnd);
        FakeNotificationCentre centre;
        centre.preload(earlierSunday());

        const Outcome out =
            applyReminders(centre, reminders(true, QString::fromUtf8(c.time), {2},
                                             QString::fromUtf8(c.quietStart), QString::fromUtf8(c.quietEnd)));

        EXPECT_EQ(out.ok, c.accepted) << out.message.toStdString();
        if (!c.accepted) {
            EXPECT_FALSE(out.scheduleFailure);
            EXPECT_EQ(out.message, QStringLiteral("Choose a day and a time outside quiet hours."));
            EXPECT_TRUE(centre.calls().empty());
            EXPECT_EQ(centre.pendingIds(), QStringList{QStringLiteral("veska-reminder-1")});
        }
    }
}

TEST(Reminders, NoDayChosenIsRefusedAndTheEarlierScheduleStays)
{
    FakeNotificationCentre centre;
    centre.preload(earlierSunday());

    const Outcome out = applyReminders(centre, reminders(true, QStringLiteral("08:30"), {}));

    EXPECT_EQ(out.message, QStringLiteral("Choose a day and a time outside quiet hours."));
    EXPECT_TRUE(centre.calls().empty());
    EXPECT_EQ(centre.pendingIds(), QStringList{QStringLiteral("veska-reminder-1")});
}

TEST(Reminders, RefusedOrFailedPermissionChangesNothing)
{
    FakeNotificationCentre refused;
    refused.preload(earlierSunday());
    refused.granted = false;
    const Outcome no = applyReminders(refused, reminders(true, QStringLiteral("08:30"), {2}));
    EXPECT_EQ(
        no.message,
        QStringLiteral(
            "Notifications are not allowed. Enable them in system settings or turn this reminder off."));
    EXPECT_FALSE(no.scheduleFailure);
    EXPECT_EQ(refused.callNames(), QStringList{QStringLiteral("authorise")});
    EXPECT_EQ(refused.pendingIds(), QStringList{QStringLiteral("veska-reminder-1")});

    FakeNotificationCentre failing;
    failing.preload(earlierSunday());
    failing.authorisationError = QStringLiteral("The desktop said no in its own words.");
    const Outcome error = applyReminders(failing, reminders(true, QStringLiteral("08:30"), {2}));
    EXPECT_EQ(error.message, QStringLiteral("The desktop said no in its own words."));
    EXPECT_FALSE(error.scheduleFailure);
    EXPECT_EQ(failing.pendingIds(), QStringList{QStringLiteral("veska-reminder-1")});
}

TEST(Reminders, AFailedAddLeavesNothingPendingAndPassesTheCentresTextOn)
{
    FakeNotificationCentre centre;
    centre.preload(earlierSunday());
    centre.failAdd = 2;
    centre.addErrorText = QStringLiteral("Too many notifications are waiting.");

    const Outcome out = applyReminders(centre, reminders(true, QStringLiteral("08:30"), {2, 4, 6}));

    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.scheduleFailure);
    EXPECT_EQ(out.message, QStringLiteral("Too many notifications are waiting."));
    EXPECT_TRUE(centre.pending().empty());
    EXPECT_EQ(centre.callNames(),
              (QStringList{QStringLiteral("authorise"), QStringLiteral("removePending"),
                           QStringLiteral("add"), QStringLiteral("add"), QStringLiteral("removePending")}));
    EXPECT_EQ(centre.calls().back().ids, sevenIds);
}

// The calendar arithmetic, in a zone with daylight saving: Berlin changes on 2025-03-30 (02:00 -> 03:00)
// and on 2025-10-26 (03:00 -> 02:00), both Sundays.
class ReminderCalendar : public ::testing::Test {
protected:
    const QTimeZone berlin{"Europe/Berlin"};

    QDateTime local(int y, int m, int d, int h, int min, int s = 0) const
    {
        return QDateTime(QDate(y, m, d), QTime(h, min, s), berlin);
    }

    /// Every instant shown when the clock is looked at every 30 seconds from `from` to `to`.
    std::vector<QDateTime> tick(const QDateTime& from, const QDateTime& to, int weekday, int hour,
                                int minute) const
    {
        std::vector<QDateTime> shown;
        for (QDateTime last = from, now = from.addSecs(30); now <= to; last = now, now = now.addSecs(30)) {
            for (const QDateTime& t : Reminders::dueBetween(last, now, weekday, hour, minute, berlin)) {
                shown.push_back(t);
            }
        }
        return shown;
    }
};

TEST_F(ReminderCalendar, WeekdaysCountFromSunday)
{
    EXPECT_EQ(Reminders::qtDayOfWeek(1), Qt::Sunday);
    EXPECT_EQ(Reminders::qtDayOfWeek(2), Qt::Monday);
    EXPECT_EQ(Reminders::qtDayOfWeek(7), Qt::Saturday);
}

TEST_F(ReminderCalendar, NextMondayMorningFromSundayNoon)
{
    ASSERT_TRUE(berlin.isValid());
    const QDateTime fire = Reminders::nextFire(local(2025, 3, 16, 12, 0), 2, 8, 30, berlin);
    EXPECT_EQ(fire, local(2025, 3, 17, 8, 30));
    EXPECT_EQ(fire.toTimeZone(berlin).date().dayOfWeek(), Qt::Monday);
    // At the very instant the next one is a week later; a minute before it is that instant.
    EXPECT_EQ(Reminders::nextFire(local(2025, 3, 17, 8, 30), 2, 8, 30, berlin), local(2025, 3, 24, 8, 30));
    EXPECT_EQ(Reminders::nextFire(local(2025, 3, 17, 8, 29), 2, 8, 30, berlin), local(2025, 3, 17, 8, 30));
}

TEST_F(ReminderCalendar, ATimeSkippedInSpringFiresOnceAtTheShiftedTime)
{
    const QDateTime expected(QDate(2025, 3, 30), QTime(1, 30), Qt::UTC);
    EXPECT_EQ(expected.toTimeZone(berlin).time(), QTime(3, 30));
    EXPECT_EQ(Reminders::nextFire(local(2025, 3, 29, 12, 0), 1, 2, 30, berlin), expected);

    const auto shown = tick(local(2025, 3, 29, 23, 0), local(2025, 3, 30, 6, 0), 1, 2, 30);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], expected);
}

TEST_F(ReminderCalendar, ATimeShownTwiceInAutumnFiresOnceAtTheFirst)
{
    // 02:30 summer time, an hour before the second 02:30.
    const QDateTime first(QDate(2025, 10, 26), QTime(0, 30), Qt::UTC);
    EXPECT_EQ(Reminders::nextFire(local(2025, 10, 25, 12, 0), 1, 2, 30, berlin), first);

    const auto shown =
        tick(local(2025, 10, 25, 23, 0), QDateTime(QDate(2025, 10, 26), QTime(5, 0), Qt::UTC), 1, 2, 30);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], first);
}

TEST_F(ReminderCalendar, EveryDayFiresOnceAWeekAcrossAChangeOfOffset)
{
    // The week of the spring change, every day at 08:30 by the wall clock.
    std::vector<QDateTime> all;
    for (int day = 1; day <= 7; ++day) {
        for (const QDateTime& t : tick(local(2025, 3, 26, 0, 0), local(2025, 4, 2, 0, 0), day, 8, 30)) {
            all.push_back(t);
            EXPECT_EQ(t.toTimeZone(berlin).time(), QTime(8, 30));
            EXPECT_EQ(t.toTimeZone(berlin).date().dayOfWeek(), Reminders::qtDayOfWeek(day));
        }
    }
    EXPECT_EQ(all.size(), 7u);
}

TEST_F(ReminderCalendar, WhatIsMoreThanTwoMinutesLateIsSkipped)
{
    struct Case {
        const char* what;
        QDateTime last;
        QDateTime now;
        bool shown;
    } cases[] = {
        {"clock set forward by 3 hours", local(2025, 3, 17, 7, 0), local(2025, 3, 17, 10, 0), false},
        {"woken 90 s after", local(2025, 3, 17, 7, 0), local(2025, 3, 17, 8, 31, 30), true},
        {"exactly 2 minutes late", local(2025, 3, 17, 8, 0), local(2025, 3, 17, 8, 32), true},
        {"2 minutes and a second late", local(2025, 3, 17, 8, 0), local(2025, 3, 17, 8, 32, 1), false},
        {"due at the look itself", local(2025, 3, 17, 8, 29, 30), local(2025, 3, 17, 8, 30), true},
        {"due at the last look", local(2025, 3, 17, 8, 30), local(2025, 3, 17, 8, 30, 30), false},
        {"clock set back", local(2025, 3, 17, 8, 31), local(2025, 3, 17, 8, 29), false},
        {"a week asleep", local(2025, 3, 10, 8, 0), local(2025, 3, 17, 8, 31), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto due = Reminders::dueBetween(c.last, c.now, 2, 8, 30, berlin);
        ASSERT_EQ(due.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(due[0], local(2025, 3, 17, 8, 30));
        }
    }
}
