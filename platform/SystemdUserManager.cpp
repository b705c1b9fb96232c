#include "platform/SystemdUserManager.h"

#include "core/Logging.h"
#include "core/VeskaError.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace veska {

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");

} // namespace

SystemdUserManager::SystemdUserManager(QDBusConnection bus) : m_bus(std::move(bus)) {}

QCoro::Task<bool> SystemdUserManager::available()
{
    if (!m_bus.isConnected()) {
        co_return false;
    }
    // NameHasOwner, not a call to the manager itself: a session whose bus knows how to start one
    // would otherwise try to, and wait for it.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QString::fromLatin1(service);
    const QDBusMessage reply = co_await m_bus.asyncCall(ask, callTimeout);
    co_return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        reply.arguments().constFirst().toBool();
}

bool SystemdUserManager::availableNow() const
{
    return m_bus.isConnected() && m_bus.interface() &&
           m_bus.interface()->isServiceRegistered(QString::fromLatin1(service)).value();
}

QCoro::Task<void> SystemdUserManager::call(QString method, QVariantList arguments)
{
    if (!m_bus.isConnected()) {
        throw VeskaError("Reminders need the desktop session bus, and none is running.");
    }
    QDBusMessage message =
        QDBusMessage::createMethodCall(QString::fromLatin1(service), managerPath, managerInterface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = co_await m_bus.asyncCall(message, callTimeout);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // The manager's own text names units and paths in its words; the person gets one sentence.
        qCWarning(lcReminders) << "The service manager refused" << method << ":" << reply.errorName()
                               << reply.errorMessage();
        throw VeskaError("The session's service manager did not take the reminder timer.");
    }
}

QCoro::Task<void> SystemdUserManager::reload()
{
    co_await call(QStringLiteral("Reload"), QVariantList());
}

QCoro::Task<void> SystemdUserManager::enableUnitFiles(QStringList names)
{
    // Not for this boot only, and replacing a link of ours that points somewhere else.
    const QVariantList arguments{names, false, true};
    co_await call(QStringLiteral("EnableUnitFiles"), arguments);
}

QCoro::Task<void> SystemdUserManager::disableUnitFiles(QStringList names)
{
    const QVariantList arguments{names, false};
    co_await call(QStringLiteral("DisableUnitFiles"), arguments);
}

QCoro::Task<void> SystemdUserManager::startUnit(QString name)
{
    const QVariantList arguments{name, QStringLiteral("replace")};
    co_await call(QStringLiteral("StartUnit"), arguments);
}

QCoro::Task<void> SystemdUserManager::stopUnit(QString name)
{
    const QVariantList arguments{name, QStringLiteral("replace")};
    co_await call(QStringLiteral("StopUnit"), arguments);
}

} // namespace veska
