#pragma once

#include "core/Reminders.h"
#include "core/VeskaError.h"

#include <QCoro/QCoroTask>

namespace veska::test {

/// How an awaited reminder call ended: its sentence, and whether the centre failed to keep the schedule
/// (as opposed to a refused check).
struct ReminderOutcome {
    bool ok = true;
    bool scheduleFailure = false;
    QString message;
};

inline QCoro::Task<ReminderOutcome> outcomeOf(QCoro::Task<void> task)
{
    ReminderOutcome out;
    try {
        co_await std::move(task);
    } catch (const ReminderScheduleError& e) {
        out = {false, true, e.message()};
    } catch (const VeskaError& e) {
        out = {false, false, e.message()};
    }
    co_return out;
}

/// Applies `preferences` to `centre` (and `timer`, when given) and waits for the outcome.
inline ReminderOutcome applyReminders(NotificationCentre& centre, const Preferences& preferences,
                                      ReminderTimer* timer = nullptr)
{
    return QCoro::waitFor(outcomeOf(Reminders::apply(preferences, centre, timer)));
}

} // namespace veska::test
