#pragma once

#include "core/UserManager.h"

#include <QDBusConnection>

namespace veska {

/// The systemd user instance, reached as org.freedesktop.systemd1 on the session bus.
class SystemdUserManager : public UserManager {
public:
    explicit SystemdUserManager(QDBusConnection bus = QDBusConnection::sessionBus());

    /// True when the name has an owner; asking never makes the bus start one.
    QCoro::Task<bool> available() override;
    /// The same question, answered before returning (one short round trip on the bus).
    bool availableNow() const;
    QCoro::Task<void> reload() override;
    QCoro::Task<void> enableUnitFiles(QStringList names) override;
    QCoro::Task<void> disableUnitFiles(QStringList names) override;
    QCoro::Task<void> startUnit(QString name) override;
    QCoro::Task<void> stopUnit(QString name) override;

    static constexpr const char* service = "org.freedesktop.systemd1";
    /// How long one call may take before the manager counts as not answering.
    static constexpr int callTimeout = 15000;

private:
    QCoro::Task<void> call(QString method, QVariantList arguments);

    QDBusConnection m_bus;
};

} // namespace veska
