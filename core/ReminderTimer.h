#pragma once

#include "core/Clock.h"
#include "core/UserManager.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <vector>

namespace veska {

/// The texts of the two unit files that let the session's service manager show weekly reminders while
/// the application is closed: a timer with one calendar line per chosen weekday, in local time, and
/// the one-shot service it starts, which runs the application with "--remind".
namespace ReminderUnits {

inline constexpr const char* timerName = "orlenby-reminder.timer";
inline constexpr const char* serviceName = "orlenby-reminder.service";
/// The option that makes the application show the due reminder and end.
inline constexpr const char* remindOption = "--remind";
/// How many years ahead the timer also names the days on which the clock skips the reminder time.
inline constexpr int shiftedYears = 10;

/// The calendar line of a weekday (1 = Sunday … 7 = Saturday) at `hour`:`minute`, e.g. "Mon *-*-* 08:30:00".
QString weeklyLine(int weekday, int hour, int minute);

/// The manager lets a weekly time pass without firing on a day when the clock skips it (spring
/// forward); such a reminder comes once at the shifted time instead, so each such day from `from` on
/// for `shiftedYears` years gets a dated line of its own ("2025-03-30 03:30:00"), in time order.
QStringList shiftedLines(const std::vector<qint64>& days, int hour, int minute, const QTimeZone& zone,
                         const QDateTime& from);

/// The whole timer unit: the weekly lines in the order of `days`, then the shifted ones.
QString timerText(const std::vector<qint64>& days, int hour, int minute, const QTimeZone& zone,
                  const QDateTime& from);

/// `program` as the first word of an ExecStart line: quoted, with "%" (the manager's specifier sign)
/// doubled, so that no character of the path changes what runs. Nothing when the path is not absolute
/// or holds a control character, a quote or a backslash, which the manager cannot run.
std::optional<QString> execWord(const QString& program);

/// The service unit running `program` with "--remind"; throws VeskaError when `program` cannot be
/// named in a unit (see execWord).
QString serviceText(const QString& program);

} // namespace ReminderUnits

/// The reminder timer in the person's user unit folder and the calls that make the service manager
/// follow it. The files are ours alone: whatever is found at their names (a link, a damaged or foreign
/// file) is replaced, never written through, and only they are ever removed.
class ReminderTimer {
public:
    using ZoneSource = std::function<QTimeZone()>;

    /// `unitFolder` is the user unit folder ("…/systemd/user"); `program` the absolute path of the
    /// installed application; `zone` the zone in force (the system's when empty).
    ReminderTimer(QString unitFolder, QString program, UserManager& manager, Clock clock = systemClock(),
                  ZoneSource zone = {});

    /// "$XDG_CONFIG_HOME/systemd/user".
    static QString defaultUnitFolder();

    /// Whether a service manager answers; without one the running application shows the reminders.
    QCoro::Task<bool> available();
    /// Whether our timer file is in place, so the manager, not the running application, shows them.
    bool installed() const;

    /// Writes the service and the timer for `days` at `hour`:`minute`, then has the manager read them,
    /// enable the timer and start it. Throws VeskaError on the first failure; what was written stays
    /// for the caller to remove.
    QCoro::Task<void> install(std::vector<qint64> days, int hour, int minute);
    /// Stops and disables the timer, removes both files and has the manager read its units again. The
    /// manager's refusals are let go (it may know no such unit); throws VeskaError only when a file
    /// stays in place.
    QCoro::Task<void> remove();
    /// Removes both files without asking the manager (there is none); throws VeskaError when one stays.
    void removeFiles() const;

    QString timerPath() const;
    QString servicePath() const;
    QString unitFolder() const { return m_folder; }

private:
    void writeUnit(const QString& path, const QString& text) const;

    QString m_folder;
    QString m_program;
    UserManager& m_manager;
    Clock m_clock;
    ZoneSource m_zone;
};

} // namespace veska
