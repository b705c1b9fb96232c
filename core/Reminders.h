#pragma once

#include "core/NotificationCentre.h"
#include "core/Preferences.h"
#include "core/ReminderTimer.h"
#include "core/VeskaError.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace veska {

/// The notification centre failed to keep a schedule (an add or the writing of its state). Everything
/// this schedule had added is gone again; the caller can tell this apart from a refused check.
class ReminderScheduleError : public VeskaError {
public:
    using VeskaError::VeskaError;
};

/// Weekly reminders: the rules that turn the reminder settings into scheduled requests, and the
/// calendar arithmetic that says when a weekly reminder is due. Weekdays run 1 = Sunday … 7 = Saturday.
namespace Reminders {

inline constexpr const char* idPrefix = "veska-reminder-";
inline constexpr const char* title = "Orlenby \u00B7 A quiet moment";
inline constexpr const char* body = "Take a gentle pause when you are ready.";
inline constexpr const char* refusedSchedule = "Choose a day and a time outside quiet hours.";
inline constexpr const char* notAllowed =
    "Notifications are not allowed. Enable them in system settings or turn this reminder off.";
/// How late a due reminder may still be shown; one later than this (the machine slept, the clock was
/// set forward, the application was closed) is skipped, never shown in a burst.
inline constexpr qint64 graceSeconds = 120;

/// "veska-reminder-1" … "veska-reminder-7", in that order.
QStringList allIds();

/// The hour and minute of a reminder time: the text split at every ":" with the empty pieces dropped
/// must leave two whole numbers, hour 0–23 and minute 0–59 ("12::30" passes, "7" and "24:00" do not).
std::optional<std::pair<int, int>> parseTime(const QString& time);

/// Throws VeskaError "Choose a day and a time outside quiet hours." unless the time reads, a day is
/// chosen and the time lies outside the quiet hours.
void validate(const Preferences& preferences);

/// Applies the reminder settings to `centre` (which must outlive the call). Off: every reminder is
/// forgotten and taken off the screen, nothing is asked. On: the settings are checked, permission is
/// asked, the old schedule is forgotten and one reminder per chosen day is added, in list order, each
/// awaited. A failed add forgets all seven again and throws a ReminderScheduleError with its text.
///
/// With a `timer` (which must outlive the call too) whose service manager answers, the schedule is
/// also installed as the timer, so reminders come while the application is closed; turning off removes
/// it. Without a manager any timer left from an earlier session is removed, so the running
/// application shows the reminders. A timer that cannot be installed fails the call like an add.
QCoro::Task<void> apply(Preferences preferences, NotificationCentre& centre, ReminderTimer* timer = nullptr);

/// Whether a reminder of `schedule` is due at `now` in `zone`: one of its instants lies at most
/// `graceSeconds` before `now` (or at it), and the wall clock then is outside the quiet hours
/// `quietStart`–`quietEnd` ("HH:mm"; equal bounds mean none).
bool dueNow(const std::vector<ReminderRequest>& schedule, const QString& quietStart, const QString& quietEnd,
            const QDateTime& now, const QTimeZone& zone);

/// Qt's weekday (Monday = 1 … Sunday = 7) of a reminder weekday (Sunday = 1 … Saturday = 7).
int qtDayOfWeek(int weekday);

/// The instant at which the wall clock of `zone` shows `time` on `date`. A time that the clock skips
/// (a spring-forward gap) gives the instant it would have had before the change, which the clock shows
/// shifted by the gap (02:30 becomes 03:30); a time shown twice (autumn) gives the first.
QDateTime wallClockInstant(const QDate& date, const QTime& time, const QTimeZone& zone);

/// The first instant after `now` at which the reminder of `weekday` at `hour`:`minute` fires in `zone`.
QDateTime nextFire(const QDateTime& now, int weekday, int hour, int minute, const QTimeZone& zone);

/// The instants of that reminder in (`last`, `now`] that are at most `graceSeconds` late at `now`, in
/// time order; empty when `now` is not after `last`.
std::vector<QDateTime> dueBetween(const QDateTime& last, const QDateTime& now, int weekday, int hour,
                                  int minute, const QTimeZone& zone);

} // namespace Reminders

} // namespace veska
