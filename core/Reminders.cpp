#include "core/Reminders.h"

#include "core/Codec.h"
#include "core/Logging.h"
#include "core/TextRules.h"

#include <algorithm>
#include <exception>

namespace veska::Reminders {

QStringList allIds()
{
    QStringList ids;
    for (int day = 1; day <= 7; ++day) {
        ids.append(QString::fromLatin1(idPrefix) + QString::number(day));
    }
    return ids;
}

std::optional<std::pair<int, int>> parseTime(const QString& time)
{
    const QStringList pieces = time.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (pieces.size() != 2) {
        return std::nullopt;
    }
    const auto hour = TextRules::wholeNumber(pieces[0]);
    const auto minute = TextRules::wholeNumber(pieces[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) {
        return std::nullopt;
    }
    return std::make_pair(int(*hour), int(*minute));
}

void validate(const Preferences& preferences)
{
    if (!parseTime(preferences.reminderTime) || preferences.reminderDays.empty() ||
        Codec::inTimeWindow(preferences.reminderTime, preferences.quietStart, preferences.quietEnd)) {
        throw VeskaError(refusedSchedule);
    }
}

QCoro::Task<void> apply(Preferences preferences, NotificationCentre& centre, ReminderTimer* timer)
{
    const QStringList ids = allIds();
    if (!preferences.reminderEnabled) {
        // Every removal is made even when an earlier one could not be kept for the next start: what
        // is on the screen goes either way. The scheduled set goes first, so a timer that fires
        // meanwhile finds nothing to show.
        std::exception_ptr failure;
        try {
            centre.removePending(ids);
        } catch (const VeskaError&) {
            failure = std::current_exception();
        }
        try {
            centre.removeDelivered(ids);
        } catch (const VeskaError&) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
        if (timer) {
            try {
                co_await timer->remove();
            } catch (const VeskaError&) {
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return;
    }

    validate(preferences);
    const auto [hour, minute] = *parseTime(preferences.reminderTime);

    if (!co_await centre.requestAuthorization()) {
        throw VeskaError(notAllowed);
    }
    const bool useTimer = timer && co_await timer->available();

    QString failure;
    try {
        centre.removePending(ids);
        for (const qint64 day : preferences.reminderDays) {
            ReminderRequest request;
            request.id = QString::fromLatin1(idPrefix) + QString::number(day);
            request.title = QString::fromUtf8(title);
            request.body = QString::fromUtf8(body);
            request.weekday = int(day);
            request.hour = hour;
            request.minute = minute;
            co_await centre.add(std::move(request));
        }
        if (useTimer) {
            co_await timer->install(preferences.reminderDays, hour, minute);
        } else if (timer) {
            // A timer of another session would keep the running scheduler standing down.
            timer->removeFiles();
        }
        co_return;
    } catch (const VeskaError& e) {
        failure = e.message();
    }
    // Nothing of a half-made schedule stays: the requests this call added go too, and so does the
    // timer, so that no reminder comes from a schedule the settings do not hold.
    try {
        centre.removePending(ids);
    } catch (const VeskaError& e) {
        // The scheduled set is already empty; the first failure is the one to report.
        qCWarning(lcReminders) << "The half-made schedule could not be taken back:" << e.message();
    }
    if (useTimer) {
        try {
            co_await timer->remove();
        } catch (const VeskaError& e) {
            qCWarning(lcReminders) << "The half-made reminder timer could not be taken back:" << e.message();
        }
    }
    throw ReminderScheduleError(failure);
}

bool dueNow(const std::vector<ReminderRequest>& schedule, const QString& quietStart, const QString& quietEnd,
            const QDateTime& now, const QTimeZone& zone)
{
    const QString clock = now.toTimeZone(zone).time().toString(QStringLiteral("HH:mm"));
    if (Codec::inTimeWindow(clock, quietStart, quietEnd)) {
        return false;
    }
    // The instant itself counts: a timer fires on the second.
    const QDateTime since = now.addSecs(-graceSeconds).addMSecs(-1);
    return std::any_of(schedule.begin(), schedule.end(), [&](const ReminderRequest& r) {
        return !dueBetween(since, now, r.weekday, r.hour, r.minute, zone).empty();
    });
}

int qtDayOfWeek(int weekday)
{
    return weekday == 1 ? 7 : weekday - 1;
}

QDateTime wallClockInstant(const QDate& date, const QTime& time, const QTimeZone& zone)
{
    // The wall-clock numbers read as UTC; the real instant is that minus the zone's offset. Any change
    // of offset on this date lies between the offsets in force a day either side of it.
    const QDateTime asUtc(date, time, Qt::UTC);
    const int before = zone.offsetFromUtc(asUtc.addDays(-1));
    const int after = zone.offsetFromUtc(asUtc.addDays(1));
    std::optional<QDateTime> first;
    for (const int offset : {before, after}) {
        const QDateTime candidate = asUtc.addSecs(-offset);
        const QDateTime shown = candidate.toTimeZone(zone);
        if (shown.date() == date && shown.time() == time && (!first || candidate < *first)) {
            first = candidate;
        }
    }
    if (first) {
        return *first;
    }
    // In a gap: the clock jumps over this time, and the instant with the old offset is shown after
    // the jump, shifted by its length.
    return asUtc.addSecs(-before);
}

namespace {

bool isWeekday(const QDate& date, int weekday)
{
    return date.dayOfWeek() == qtDayOfWeek(weekday);
}

} // namespace

QDateTime nextFire(const QDateTime& now, int weekday, int hour, int minute, const QTimeZone& zone)
{
    const QDate today = now.toTimeZone(zone).date();
    const QTime time(hour, minute);
    // Eight days always hold the next one: today's may already have passed.
    for (int i = 0; i <= 8; ++i) {
        const QDate date = today.addDays(i);
        if (isWeekday(date, weekday)) {
            const QDateTime fire = wallClockInstant(date, time, zone);
            if (fire > now) {
                return fire.toUTC();
            }
        }
    }
    return {};
}

std::vector<QDateTime> dueBetween(const QDateTime& last, const QDateTime& now, int weekday, int hour,
                                  int minute, const QTimeZone& zone)
{
    std::vector<QDateTime> due;
    if (!(now > last)) {
        return due;
    }
    // Only instants within the grace period can be due, so no older day needs looking at.
    const QDateTime oldest = now.addSecs(-graceSeconds);
    const QDateTime from = std::max(last, oldest);
    const QTime time(hour, minute);
    const QDate end = now.toTimeZone(zone).date();
    for (QDate date = from.toTimeZone(zone).date().addDays(-1); date <= end; date = date.addDays(1)) {
        if (!isWeekday(date, weekday)) {
            continue;
        }
        const QDateTime fire = wallClockInstant(date, time, zone);
        if (fire > last && fire >= oldest && fire <= now) {
            due.push_back(fire.toUTC());
        }
    }
    return due;
}

} // namespace veska::Reminders
