#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace veska {

/// The session's service manager (the systemd user instance), as far as reminders need it: units are
/// named as the manager names them ("orlenby-reminder.timer"). Every call but `available` throws
/// VeskaError with a sentence when the manager refuses or cannot be reached; the start-up code hands
/// in the desktop's implementation, tests a fake.
class UserManager {
public:
    virtual ~UserManager() = default;

    /// Whether a manager answers now. Asks without starting one, and never throws.
    virtual QCoro::Task<bool> available() = 0;
    /// Reads the unit files again.
    virtual QCoro::Task<void> reload() = 0;
    /// Enables the units, so that they start with every later session.
    virtual QCoro::Task<void> enableUnitFiles(QStringList names) = 0;
    virtual QCoro::Task<void> disableUnitFiles(QStringList names) = 0;
    virtual QCoro::Task<void> startUnit(QString name) = 0;
    virtual QCoro::Task<void> stopUnit(QString name) = 0;
};

} // namespace veska
