#pragma once

#include "core/Clock.h"
#include "core/NotificationCentre.h"

#include <QDBusConnection>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QTimeZone>
#include <QTimer>

#include <functional>
#include <vector>

namespace veska {

/// Weekly reminders on a freedesktop desktop, shown while the application runs. The scheduled set and
/// the ids of the notifications shown for it are kept in "reminders.json" in the storage folder, so a
/// later start goes on with the same schedule and can still close what an earlier one showed; loading
/// that file is the centre's own state, not a new schedule. Every 30 seconds the wall clock is read in
/// the zone in force then (so daylight saving, a change of zone and a suspend are all seen), and each
/// reminder that came due since the last look is shown once through org.freedesktop.Notifications;
/// one over two minutes late is skipped. A damaged file is left as it is and nothing fires from it
/// until the next schedule replaces it.
class DesktopNotificationCentre : public QObject, public NotificationCentre {
    Q_OBJECT

public:
    using ZoneSource = std::function<QTimeZone()>;

    /// `storageFolder` holds "reminders.json"; `clock` gives the current instant; `zone` the zone in
    /// force (the system's when empty); `bus` is where the notification service is reached.
    explicit DesktopNotificationCentre(QString storageFolder, Clock clock = systemClock(),
                                       ZoneSource zone = {},
                                       QDBusConnection bus = QDBusConnection::sessionBus(),
                                       QObject* parent = nullptr);
    ~DesktopNotificationCentre() override;

    /// No prompt exists on this desktop: allowed when the notification service answers, refused when
    /// there is none; throws VeskaError when there is no session bus to ask.
    QCoro::Task<bool> requestAuthorization() override;
    void removePending(const QStringList& ids) override;
    void removeDelivered(const QStringList& ids) override;
    QCoro::Task<void> add(ReminderRequest request) override;
    std::vector<ReminderRequest> pending() const override { return m_pending; }

    /// Shows what came due since the last look; the timer calls it every `checkInterval` ms.
    void check();
    /// The notification ids shown for each reminder id and not yet closed.
    QMap<QString, QList<uint>> delivered() const { return m_delivered; }
    QString stateFile() const;

    /// Makes the desktop's centre on the session bus, in the system's zone, standing down whenever
    /// `standDown` says so.
    static NotificationCentreFactory factory(std::function<bool()> standDown = {});

    /// While `standDown` answers true (another scheduler shows the reminders) nothing is shown from
    /// here; time still passes, so nothing is made up for afterwards.
    void setStandDown(std::function<bool()> standDown) { m_standDown = std::move(standDown); }

    /// The scheduled set that a centre on `storageFolder` would go on with; empty when the file is
    /// missing, damaged or not a plain file. Reads nothing else and changes nothing.
    static std::vector<ReminderRequest> readSchedule(const QString& storageFolder);

    /// Shows one reminder at once and waits for the service's answer, with the sound hint where the
    /// service offers sounds; gives the service's id for it. Throws VeskaError when it could not be shown.
    static uint showNow(QDBusConnection bus, const QString& title, const QString& body);

    /// Notes in `storageFolder` that another process (the timer's run) showed the reminder
    /// `notificationId`, so that turning reminders off closes it too. Throws VeskaError when it cannot
    /// be kept.
    static void recordShownElsewhere(const QString& storageFolder, uint notificationId);

    static constexpr int checkInterval = 30000;
    static constexpr const char* fileName = "reminders.json";
    /// The reminders shown by other processes: kept apart, so that this centre's own writes of
    /// "reminders.json" never drop one.
    static constexpr const char* shownElsewhereFileName = "reminders-shown.json";
    /// How many of those are remembered (the oldest are long gone from any screen).
    static constexpr int shownElsewhereLimit = 50;

Q_SIGNALS:
    /// A reminder was shown as the notification `notificationId`.
    void shown(const QString& id, uint notificationId);

private Q_SLOTS:
    void onNotificationClosed(uint notificationId, uint reason);

private:
    void load();
    /// Writes the whole state; throws VeskaError when it cannot be kept.
    void save();
    void show(const ReminderRequest& request);
    void notify(const ReminderRequest& request, bool sound);
    void close(uint notificationId);
    bool isPending(const QString& id) const;

    QString m_folder;
    Clock m_clock;
    ZoneSource m_zone;
    QDBusConnection m_bus;
    QTimer m_timer;
    QDateTime m_lastCheck;
    std::vector<ReminderRequest> m_pending;
    QMap<QString, QList<uint>> m_delivered;
    // The last instant shown per reminder in this process, so a clock set back never shows it twice.
    QMap<QString, QDateTime> m_lastShown;
    std::function<bool()> m_standDown;
};

} // namespace veska
