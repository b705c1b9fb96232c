#pragma once

#include "core/Clock.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace veska {

/// One weekly reminder: shown every week on `weekday` (1 = Sunday … 7 = Saturday) at `hour`:`minute` by
/// the wall clock of the zone in force at the time.
struct ReminderRequest {
    QString id;
    QString title;
    QString body;
    int weekday = 1;
    int hour = 0;
    int minute = 0;

    friend bool operator==(const ReminderRequest&, const ReminderRequest&) = default;
};

/// Where weekly reminders are scheduled and shown. The reminder rules speak to the desktop only through
/// this; the application makes the desktop's implementation at start-up, tests hand in a fake.
class NotificationCentre {
public:
    virtual ~NotificationCentre() = default;

    /// Whether reminders may be shown. Throws VeskaError when the question cannot be asked at all.
    virtual QCoro::Task<bool> requestAuthorization() = 0;
    /// Forgets the scheduled reminders with these ids. What is scheduled stops at once; throws
    /// VeskaError when that could not also be kept for the next start.
    virtual void removePending(const QStringList& ids) = 0;
    /// Takes the shown reminders with these ids off the screen. Throws VeskaError when that could not
    /// be kept for the next start.
    virtual void removeDelivered(const QStringList& ids) = 0;
    /// Schedules one reminder, replacing a scheduled one with the same id. Throws VeskaError on failure.
    virtual QCoro::Task<void> add(ReminderRequest request) = 0;
    /// What is scheduled now, in the order it was added.
    virtual std::vector<ReminderRequest> pending() const = 0;
};

/// Makes the centre of a start: it keeps its state in `storageFolder` and reads the time from `clock`.
using NotificationCentreFactory =
    std::function<std::unique_ptr<NotificationCentre>(const QString& storageFolder, Clock clock)>;

} // namespace veska
