#pragma once

// A notification centre that only remembers: every call in order, the scheduled set, and switches to
// refuse permission, to fail the permission question or to fail the n-th add.

#include "core/NotificationCentre.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veska::test {

class FakeNotificationCentre : public NotificationCentre {
public:
    /// One call: its name ("authorise", "removePending", "removeDelivered", "add") and its ids.
    struct Call {
        QString name;
        QStringList ids;
    };

    QCoro::Task<bool> requestAuthorization() override;
    void removePending(const QStringList& ids) override;
    void removeDelivered(const QStringList& ids) override;
    QCoro::Task<void> add(ReminderRequest request) override;
    std::vector<ReminderRequest> pending() const override { return m_pending; }

    /// Puts a request in the scheduled set without recording a call (a schedule of an earlier run).
    void preload(ReminderRequest request) { m_pending.push_back(std::move(request)); }
    /// Marks these ids as shown on the screen.
    void preloadDelivered(const QStringList& ids) { m_delivered += ids; }
    QStringList delivered() const { return m_delivered; }
    QStringList pendingIds() const;

    const std::vector<Call>& calls() const { return m_calls; }
    /// The names of the calls, in order.
    QStringList callNames() const;

    bool granted = true;
    /// When set, the permission question fails with this text.
    std::optional<QString> authorisationError;
    /// When set, the add with this number (1 = the first of the whole life of the fake) fails with
    /// `addErrorText`.
    std::optional<int> failAdd;
    QString addErrorText = QStringLiteral("The notification centre is full.");
    /// When set, every add waits this long on the event loop first, so a test can act meanwhile.
    int addDelayMs = 0;

private:
    std::vector<Call> m_calls;
    std::vector<ReminderRequest> m_pending;
    QStringList m_delivered;
    int m_adds = 0;
};

} // namespace veska::test
