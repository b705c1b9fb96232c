#include "shell/start/RemindCommand.h"

#include "core/Codec.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "core/ReminderTimer.h"
#include "core/Reminders.h"
#include "core/StorageFiles.h"
#include "core/VeskaError.h"
#include "platform/DesktopNotificationCentre.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDateTime>
#include <QDir>
#include <QTimeZone>

#include <cstdio>
#include <cstring>

namespace veska {

namespace {

// The quiet hours as stored; none when the preferences cannot be read (the schedule was checked
// against them when it was made).
std::pair<QString, QString> storedQuietHours(const QString& folder)
{
    try {
        const auto bytes = StorageFiles::read(
            folder, QDir(folder).filePath(QStringLiteral("preferences.json")), QStringLiteral("unreadable"));
        if (!bytes) {
            return {};
        }
        const Preferences p = Codec::decode<Preferences>(*bytes);
        return {p.quietStart, p.quietEnd};
    } catch (const std::exception& e) {
        qCWarning(lcReminders) << "The preferences could not be read; no quiet hours are applied:"
                               << e.what();
        return {};
    }
}

} // namespace

bool isRemindCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], ReminderUnits::remindOption) == 0) {
            return true;
        }
    }
    return false;
}

int runRemindCommand(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orlenby"));
    const QString folder = StorageFiles::defaultFolder();
    const std::vector<ReminderRequest> schedule = DesktopNotificationCentre::readSchedule(folder);
    if (schedule.empty()) {
        return 0; // turned off since the timer was set
    }
    const auto [quietStart, quietEnd] = storedQuietHours(folder);
    if (!Reminders::dueNow(schedule, quietStart, quietEnd, QDateTime::currentDateTimeUtc(),
                           QTimeZone::systemTimeZone())) {
        return 0;
    }
    uint shown = 0;
    try {
        shown = DesktopNotificationCentre::showNow(QDBusConnection::sessionBus(),
                                                   QString::fromUtf8(Reminders::title),
                                                   QString::fromUtf8(Reminders::body));
    } catch (const VeskaError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    try {
        // So that "Turn reminders off" takes it off the screen too.
        DesktopNotificationCentre::recordShownElsewhere(folder, shown);
    } catch (const VeskaError& e) {
        qCWarning(lcReminders) << "The shown reminder could not be noted:" << e.message();
    }
    return 0;
}

} // namespace veska
