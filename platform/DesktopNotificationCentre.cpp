#include "platform/DesktopNotificationCentre.h"

#include "core/Codec.h"
#include "core/Logging.h"
#include "core/Reminders.h"
#include "core/StorageFiles.h"
#include "core/VeskaError.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>

#include <algorithm>
#include <limits>
#include <optional>

namespace veska {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");

// What "reminders.json" holds: the scheduled set and, per reminder id, the notifications shown for it.
struct StoredReminder {
    QString id;
    QString title;
    QString body;
    int weekday = 1;
    int hour = 0;
    int minute = 0;
};

struct StoredDelivery {
    QString id;
    std::vector<qint64> notifications;
};

struct StoredState {
    std::vector<StoredReminder> pending;
    std::vector<StoredDelivery> delivered;
};

struct ShownElsewhere {
    std::vector<qint64> notifications;
};

void readJson(const JsonReader& r, ShownElsewhere& v)
{
    r.required("notifications", v.notifications);
}

void writeJson(JsonWriter& w, const ShownElsewhere& v)
{
    w.put("notifications", v.notifications);
}

void readJson(const JsonReader& r, StoredReminder& v)
{
    r.required("id", v.id);
    r.required("title", v.title);
    r.required("body", v.body);
    r.required("weekday", v.weekday);
    r.required("hour", v.hour);
    r.required("minute", v.minute);
}

void writeJson(JsonWriter& w, const StoredReminder& v)
{
    w.put("id", v.id);
    w.put("title", v.title);
    w.put("body", v.body);
    w.put("weekday", v.weekday);
    w.put("hour", v.hour);
    w.put("minute", v.minute);
}

void readJson(const JsonReader& r, StoredDelivery& v)
{
    r.required("id", v.id);
    r.required("notifications", v.notifications);
}

void writeJson(JsonWriter& w, const StoredDelivery& v)
{
    w.put("id", v.id);
    w.put("notifications", v.notifications);
}

void readJson(const JsonReader& r, StoredState& v)
{
    r.required("pending", v.pending);
    r.required("delivered", v.delivered);
}

void writeJson(JsonWriter& w, const StoredState& v)
{
    w.put("pending", v.pending);
    w.put("delivered", v.delivered);
}

bool sane(const StoredReminder& r)
{
    return r.weekday >= 1 && r.weekday <= 7 && r.hour >= 0 && r.hour <= 23 && r.minute >= 0 && r.minute <= 59;
}

} // namespace

DesktopNotificationCentre::DesktopNotificationCentre(QString storageFolder, Clock clock, ZoneSource zone,
                                                     QDBusConnection bus, QObject* parent)
    : QObject(parent), m_folder(std::move(storageFolder)), m_clock(std::move(clock)), m_zone(std::move(zone)),
      m_bus(std::move(bus))
{
    if (!m_zone) {
        m_zone = [] { return QTimeZone::systemTimeZone(); };
    }
    load();
    m_lastCheck = m_clock();
    if (m_bus.isConnected()) {
        m_bus.connect(service, objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
                      SLOT(onNotificationClosed(uint, uint)));
    }
    m_timer.setInterval(checkInterval);
    connect(&m_timer, &QTimer::timeout, this, &DesktopNotificationCentre::check);
    m_timer.start();
}

DesktopNotificationCentre::~DesktopNotificationCentre() = default;

NotificationCentreFactory DesktopNotificationCentre::factory(std::function<bool()> standDown)
{
    return [standDown](const QString& storageFolder, Clock clock) -> std::unique_ptr<NotificationCentre> {
        auto centre = std::make_unique<DesktopNotificationCentre>(storageFolder, std::move(clock));
        centre->setStandDown(standDown);
        return centre;
    };
}

QString DesktopNotificationCentre::stateFile() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(fileName));
}

namespace {

struct LoadedState {
    std::vector<ReminderRequest> pending;
    QMap<QString, QList<uint>> delivered;
};

// Nothing when there is no file; throws when there is one that cannot be used (a link among them).
std::optional<LoadedState> readState(const QString& folder, const QString& path)
{
    const auto bytes = StorageFiles::read(folder, path, QStringLiteral("unreadable"));
    if (!bytes) {
        return std::nullopt;
    }
    const StoredState state = Codec::decode<StoredState>(*bytes);
    LoadedState loaded;
    for (const StoredReminder& r : state.pending) {
        if (!sane(r)) {
            throw VeskaError("a reminder outside the week");
        }
        loaded.pending.push_back({r.id, r.title, r.body, r.weekday, r.hour, r.minute});
    }
    for (const StoredDelivery& d : state.delivered) {
        for (const qint64 n : d.notifications) {
            if (n > 0 && n <= qint64(std::numeric_limits<uint>::max())) {
                loaded.delivered[d.id].append(uint(n));
            }
        }
    }
    return loaded;
}

QVariantMap hintsFor(bool sound)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("orlenby"));
    if (sound) {
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    }
    return hints;
}

QDBusMessage notifyCall(const QString& title, const QString& body, bool sound)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, objectPath, interfaceName, QStringLiteral("Notify"));
    call << QStringLiteral("Orlenby") << uint(0) << QString() << title << body << QStringList()
         << hintsFor(sound) << int(-1);
    return call;
}

QDBusMessage capabilitiesCall()
{
    return QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                          QStringLiteral("GetCapabilities"));
}

} // namespace

void DesktopNotificationCentre::load()
{
    try {
        if (auto state = readState(m_folder, stateFile())) {
            m_pending = std::move(state->pending);
            m_delivered = std::move(state->delivered);
        }
    } catch (const std::exception& e) {
        // Left exactly as it is: nothing fires from it, and the next schedule replaces it.
        qCWarning(lcReminders) << "The reminders file could not be read and is ignored:" << e.what();
    }
}

std::vector<ReminderRequest> DesktopNotificationCentre::readSchedule(const QString& storageFolder)
{
    try {
        if (auto state =
                readState(storageFolder, QDir(storageFolder).filePath(QString::fromLatin1(fileName)))) {
            return std::move(state->pending);
        }
    } catch (const std::exception& e) {
        qCWarning(lcReminders) << "The reminders file could not be read and is ignored:" << e.what();
    }
    return {};
}

uint DesktopNotificationCentre::showNow(QDBusConnection bus, const QString& title, const QString& body)
{
    if (!bus.isConnected()) {
        throw VeskaError("Reminders need the desktop session bus, and none is running.");
    }
    const QDBusMessage capabilities = bus.call(capabilitiesCall(), QDBus::Block, 5000);
    const bool sound = capabilities.type() == QDBusMessage::ReplyMessage &&
                       !capabilities.arguments().isEmpty() &&
                       capabilities.arguments().constFirst().toStringList().contains(QStringLiteral("sound"));
    const QDBusMessage reply = bus.call(notifyCall(title, body, sound), QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcReminders) << "A reminder could not be shown:" << reply.errorName();
        throw VeskaError("The reminder could not be shown: no notification service answered.");
    }
    return reply.arguments().isEmpty() ? 0 : reply.arguments().constFirst().toUInt();
}

namespace {

QString shownElsewherePath(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(DesktopNotificationCentre::shownElsewhereFileName));
}

// What other processes showed; nothing from a file that cannot be read (it is only a courtesy).
std::vector<qint64> readShownElsewhere(const QString& folder)
{
    try {
        if (const auto bytes =
                StorageFiles::read(folder, shownElsewherePath(folder), QStringLiteral("unreadable"))) {
            return Codec::decode<ShownElsewhere>(*bytes).notifications;
        }
    } catch (const std::exception& e) {
        qCWarning(lcReminders) << "The reminders shown by the timer could not be read:" << e.what();
    }
    return {};
}

} // namespace

void DesktopNotificationCentre::recordShownElsewhere(const QString& storageFolder, uint notificationId)
{
    ShownElsewhere shown{readShownElsewhere(storageFolder)};
    shown.notifications.push_back(notificationId);
    if (shown.notifications.size() > size_t(shownElsewhereLimit)) {
        shown.notifications.erase(shown.notifications.begin(),
                                  shown.notifications.end() - shownElsewhereLimit);
    }
    StorageFiles::write(
        storageFolder, shownElsewherePath(storageFolder), Codec::encode(shown),
        QStringLiteral("Could not write reminders-shown.json; the previous file is preserved."));
}

void DesktopNotificationCentre::save()
{
    StoredState state;
    for (const ReminderRequest& r : m_pending) {
        state.pending.push_back({r.id, r.title, r.body, r.weekday, r.hour, r.minute});
    }
    for (auto it = m_delivered.cbegin(); it != m_delivered.cend(); ++it) {
        if (!it.value().isEmpty()) {
            StoredDelivery d{it.key(), {}};
            for (const uint n : it.value()) {
                d.notifications.push_back(n);
            }
            state.delivered.push_back(std::move(d));
        }
    }
    StorageFiles::write(m_folder, stateFile(), Codec::encode(state),
                        QStringLiteral("Could not write reminders.json; the previous file is preserved."));
}

QCoro::Task<bool> DesktopNotificationCentre::requestAuthorization()
{
    if (!m_bus.isConnected()) {
        throw VeskaError("Reminders need the desktop session bus, and none is running.");
    }
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, objectPath, interfaceName, QStringLiteral("GetCapabilities"));
    const QDBusMessage reply = co_await m_bus.asyncCall(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        qCWarning(lcReminders) << "No notification service answered:" << reply.errorName();
        co_return false;
    }
    co_return true;
}

bool DesktopNotificationCentre::isPending(const QString& id) const
{
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [&](const ReminderRequest& r) { return r.id == id; });
}

void DesktopNotificationCentre::removePending(const QStringList& ids)
{
    // Nothing removed fires from here on, whatever happens to the file.
    std::erase_if(m_pending, [&](const ReminderRequest& r) { return ids.contains(r.id); });
    save();
}

void DesktopNotificationCentre::removeDelivered(const QStringList& ids)
{
    bool changed = false;
    for (const QString& id : ids) {
        const QList<uint> shown = m_delivered.take(id);
        for (const uint n : shown) {
            close(n);
            changed = true;
        }
    }
    // The timer's runs show the same reminders; they go too.
    const std::vector<qint64> elsewhere = readShownElsewhere(m_folder);
    for (const qint64 n : elsewhere) {
        if (n > 0 && n <= qint64(std::numeric_limits<uint>::max())) {
            close(uint(n));
        }
    }
    try {
        StorageFiles::remove(m_folder, shownElsewherePath(m_folder),
                             QStringLiteral("Could not remove reminders-shown.json."));
    } catch (const VeskaError& e) {
        // Closed already; a stale id closes nothing the next time.
        qCWarning(lcReminders) << "The reminders shown by the timer could not be forgotten:" << e.message();
    }
    if (changed) {
        save();
    }
}

QCoro::Task<void> DesktopNotificationCentre::add(ReminderRequest request)
{
    const std::vector<ReminderRequest> before = m_pending;
    std::erase_if(m_pending, [&](const ReminderRequest& r) { return r.id == request.id; });
    m_pending.push_back(std::move(request));
    try {
        save();
    } catch (const VeskaError&) {
        m_pending = before;
        throw;
    }
    co_return;
}

void DesktopNotificationCentre::check()
{
    const QDateTime now = m_clock();
    const QDateTime last = m_lastCheck;
    m_lastCheck = now;
    if (!last.isValid() || now <= last) {
        return;
    }
    if (m_standDown && m_standDown()) {
        return;
    }
    const QTimeZone zone = m_zone();
    // A copy: showing may change the set (a reply closes what was removed meanwhile).
    const std::vector<ReminderRequest> requests = m_pending;
    for (const ReminderRequest& r : requests) {
        const auto due = Reminders::dueBetween(last, now, r.weekday, r.hour, r.minute, zone);
        if (due.empty()) {
            continue;
        }
        const QDateTime instant = due.back();
        const auto shown = m_lastShown.constFind(r.id);
        if (shown != m_lastShown.constEnd() && instant <= shown.value()) {
            continue;
        }
        m_lastShown.insert(r.id, instant);
        show(r);
    }
}

void DesktopNotificationCentre::show(const ReminderRequest& request)
{
    if (!m_bus.isConnected()) {
        qCWarning(lcReminders) << "A reminder came due, but there is no session bus to show it on.";
        return;
    }
    // The sound hint is only sent to a service that says it plays sounds.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(capabilitiesCall()), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, request](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> capabilities = *w;
        notify(request, !capabilities.isError() && capabilities.value().contains(QStringLiteral("sound")));
    });
}

void DesktopNotificationCentre::notify(const ReminderRequest& request, bool sound)
{
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(notifyCall(request.title, request.body, sound)), this);
    const QString id = request.id;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            qCWarning(lcReminders) << "A reminder could not be shown:" << reply.error().name();
            return;
        }
        const uint notificationId = reply.value();
        if (!isPending(id)) {
            // Turned off while it was on its way: it must not stay on the screen untracked.
            close(notificationId);
            return;
        }
        m_delivered[id].append(notificationId);
        try {
            save();
        } catch (const VeskaError& e) {
            qCWarning(lcReminders) << "The shown reminder could not be recorded:" << e.what();
        }
        Q_EMIT shown(id, notificationId);
    });
}

void DesktopNotificationCentre::close(uint notificationId)
{
    if (!m_bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, interfaceName,
                                                       QStringLiteral("CloseNotification"));
    call << notificationId;
    m_bus.asyncCall(call);
}

void DesktopNotificationCentre::onNotificationClosed(uint notificationId, uint /*reason*/)
{
    bool changed = false;
    for (auto it = m_delivered.begin(); it != m_delivered.end();) {
        changed |= it.value().removeAll(notificationId) > 0;
        it = it.value().isEmpty() ? m_delivered.erase(it) : std::next(it);
    }
    if (changed) {
        try {
            save();
        } catch (const VeskaError& e) {
            qCWarning(lcReminders) << "A closed reminder could not be recorded:" << e.what();
        }
    }
}

} // namespace veska
