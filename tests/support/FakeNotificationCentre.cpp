/*
 * Logs each request, removal and add before acting on it, then edits in-memory lists in place of a
 * real notification service. Failures are thrown after the logging, so a failed call still shows
 * in the log.
 */
#include "support/FakeNotificationCentre.h"

#include "core/VeskaError.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace veska::test {

QCoro::Task<bool> FakeNotificationCentre::requestAuthorization()
{
    m_calls.push_back({QStringLiteral("authorise"), {}});
    if (authorisationError) {
        throw VeskaError(*authorisationError);
    }
    co_return granted;
}

void FakeNotificationCentre::removePending(const QStringList& ids)
{
    m_calls.push_back({QStringLiteral("removePending"), ids});
    std::erase_if(m_pending, [&](const ReminderRequest& r) { return ids.contains(r.id); });
}

void FakeNotificationCentre::removeDelivered(const QStringList& ids)
{
    m_calls.push_back({QStringLiteral("removeDelivered"), ids});
    m_delivered.removeIf([&](const QString& id) { return ids.contains(id); });
}

QCoro::Task<void> FakeNotificationCentre::add(ReminderRequest request)
{
    m_calls.push_back({QStringLiteral("add"), {request.id}});
    if (addDelayMs > 0) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(addDelayMs);
        // Suspends between the logged call and the change to the scheduled set.
        co_await timer;
    }
    // Adds are numbered as they get past the delay, failed ones included: with failAdd at 2 the
    // second throws and schedules nothing, and the third succeeds.
    if (++m_adds == failAdd) {
        throw VeskaError(addErrorText);
    }
    // Adding an id again replaces its request and moves it to the end.
    std::erase_if(m_pending, [&](const ReminderRequest& r) { return r.id == request.id; });
    m_pending.push_back(std::move(request));
}

QStringList FakeNotificationCentre::pendingIds() const
{
    QStringList ids;
    for (const ReminderRequest& r : m_pending) {
        ids.append(r.id);
    }
    return ids;
}

QStringList FakeNotificationCentre::callNames() const
{
    QStringList names;
    for (const Call& c : m_calls) {
        names.append(c.name);
    }
    return names;
}

} // namespace veska::test
