/*
 * Turns a set of weekdays and a time into two systemd user units, a timer and the one-shot service
 * it starts, and keeps them on disk in step with the service manager. The text functions touch
 * neither disk nor manager; they work only from their arguments. Installing makes both texts
 * first, writes the service and then the timer, and lastly has the manager reload, enable and
 * start. Removing goes the other way: stop and disable, delete the files, reload. The class keeps
 * no record of whether the timer is installed; the file in the unit folder is that state.
 */
#include "core/ReminderTimer.h"

#include "core/FileWriter.h"
#include "core/Logging.h"
#include "core/Reminders.h"
#include "core/VeskaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <set>

namespace veska {

namespace ReminderUnits {

namespace {

const char* const calendarDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Both numbers are padded to two digits and the seconds are fixed at zero: 8 and 5 give
// "08:05:00".
QString clockText(int hour, int minute)
{
    return QStringLiteral("%1:%2:00").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

} // namespace

QString weeklyLine(int weekday, int hour, int minute)
{
    // The clamp keeps the index inside the table: 0 is taken as 1 ("Sun"), 9 as 7 ("Sat").
    return QString::fromLatin1(calendarDays[std::clamp(weekday, 1, 7) - 1]) + QStringLiteral(" *-*-* ") +
           clockText(hour, minute);
}

QStringList shiftedLines(const std::vector<qint64>& days, int hour, int minute, const QTimeZone& zone,
                         const QDateTime& from)
{
    QStringList lines;
    // A zone with a fixed offset skips no time, so the weekly lines are enough.
    if (!zone.isValid() || !zone.hasTransitions()) {
        return lines;
    }
    const QTime time(hour, minute);
    const std::set<qint64> chosen(days.begin(), days.end());
    // Keyed by instant, so the dates come out in time order and an instant reached twice gives one
    // line.
    std::set<QDateTime> shifted;
    const QDateTime until = from.addYears(shiftedYears);
    for (const QTimeZone::OffsetData& change : zone.transitions(from, until)) {
        // The offset one second before the change is the old one. Going from 3600 to 7200 seconds
        // skips an hour; a lower or equal offset skips nothing.
        const int before = zone.offsetFromUtc(change.atUtc.addSecs(-1));
        if (change.offsetFromUtc <= before) {
            continue; // the clock goes back: every time is shown, the first occurrence fires
        }
        // A gap may end a day or lie across midnight: look at the days on either side of it.
        const QDate changeDay = change.atUtc.toTimeZone(zone).date();
        // `changeDay` is the local date just after the gap. If clocks jump from 23:30 to 00:30,
        // that is already the next day, while a reminder at 23:45 was lost on the day before.
        for (const QDate& date : {changeDay.addDays(-1), changeDay}) {
            // Qt counts Monday as 1 and Sunday as 7, but `days` has Sunday as 1: Sunday gives 7 %
            // 7 + 1 = 1, Saturday 6 % 7 + 1 = 7.
            if (!chosen.count(date.dayOfWeek() % 7 + 1)) {
                continue;
            }
            const QDateTime fire = Reminders::wallClockInstant(date, time, zone);
            const QDateTime shown = fire.toTimeZone(zone);
            // An instant that reads back as another date or time means the clock skipped the
            // wanted one: 02:30 that comes back as 03:30 needs a line, 08:30 that stays 08:30 is
            // covered by its weekly line.
            if ((shown.date() != date || shown.time() != time) && fire >= from) {
                shifted.insert(fire);
            }
        }
    }
    for (const QDateTime& fire : shifted) {
        const QDateTime shown = fire.toTimeZone(zone);
        lines.append(shown.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                     clockText(shown.time().hour(), shown.time().minute()));
    }
    return lines;
}

// The timer has no Unit= line, so systemd starts the service with the same name before the suffix;
// the two file names must keep a common stem. The dated lines hold only for the given zone and the
// years counted from `from`, so a later zone change needs the text made again.
QString timerText(const std::vector<qint64>& days, int hour, int minute, const QTimeZone& zone,
                  const QDateTime& from)
{
    QString text = QStringLiteral("# Orlenby's weekly reminders, written by its reminder settings.\n"
                                  "[Unit]\n"
                                  "Description=Orlenby reminders\n"
                                  "\n"
                                  "[Timer]\n");
    for (const qint64 day : days) {
        text += QStringLiteral("OnCalendar=") + weeklyLine(int(day), hour, minute) + QLatin1Char('\n');
    }
    for (const QString& line : shiftedLines(days, hour, minute, zone, from)) {
        text += QStringLiteral("OnCalendar=") + line + QLatin1Char('\n');
    }
    // A reminder missed while the machine was off is not made up for at the next start, and one
    // that is due comes within the second, not within the manager's default minute.
    text += QStringLiteral("Persistent=false\n"
                           "AccuracySec=1s\n"
                           "\n"
                           "[Install]\n"
                           "WantedBy=timers.target\n");
    return text;
}

std::optional<QString> execWord(const QString& program)
{
    if (program.isEmpty() || !QDir::isAbsolutePath(program)) {
        return std::nullopt;
    }
    // The quotes keep a path with spaces together as one word.
    QString word = QStringLiteral("\"");
    for (const QChar c : program) {
        // The manager refuses a program name holding a quote or a backslash however it is escaped.
        if (c.category() == QChar::Other_Control || c == QLatin1Char('"') || c == QLatin1Char('\\')) {
            return std::nullopt;
        }
        // "%x" names a specifier; doubled it stands for itself. "$" is only read in later words.
        if (c == QLatin1Char('%')) {
            // The sign is added here and again below, so "/opt/a%b" becomes "/opt/a%%b".
            word += c;
        }
        word += c;
    }
    word += QLatin1Char('"');
    return word;
}

QString serviceText(const QString& program)
{
    const auto word = execWord(program);
    if (!word) {
        throw VeskaError("Orlenby's location cannot be named in a reminder timer.");
    }
    // There is no [Install] section: only the timer is enabled, and the service runs when the
    // timer starts it.
    return QStringLiteral("# Shows the due Orlenby reminder; started by orlenby-reminder.timer.\n"
                          "[Unit]\n"
                          "Description=Orlenby reminder\n"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "ExecStart=") +
           *word + QLatin1Char(' ') + QString::fromLatin1(remindOption) + QLatin1Char('\n');
}

} // namespace ReminderUnits

namespace {

const QString writeFailure = QStringLiteral("Could not write the reminder timer.");
const QString removeFailure = QStringLiteral("Could not remove the reminder timer.");

// Takes away what sits at `path` when it is not a plain file: a link goes itself (its target is
// never touched); anything else there is refused.
bool clearForFile(const QString& path)
{
    const QFileInfo info(path);
    // The link test must come first, because exists() and isFile() look at the link's target; a
    // link to a missing file would pass as an empty place.
    if (info.isSymLink()) {
        return QFile::remove(path);
    }
    return !info.exists() || info.isFile();
}

} // namespace

// The manager is held by reference, so it must outlive this object and every call still awaiting
// it.
ReminderTimer::ReminderTimer(QString unitFolder, QString program, UserManager& manager, Clock clock,
                             ZoneSource zone)
    : m_folder(std::move(unitFolder)), m_program(std::move(program)), m_manager(manager),
      m_clock(std::move(clock)), m_zone(std::move(zone))
{
    if (!m_zone) {
        // The zone is asked for at each install, not stored here, so a later install follows a
        // changed system zone.
        m_zone = [] { return QTimeZone::systemTimeZone(); };
    }
}

QString ReminderTimer::defaultUnitFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/systemd/user");
}

QString ReminderTimer::timerPath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(ReminderUnits::timerName));
}

QString ReminderTimer::servicePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(ReminderUnits::serviceName));
}

QCoro::Task<bool> ReminderTimer::available()
{
    co_return co_await m_manager.available();
}

bool ReminderTimer::installed() const
{
    const QFileInfo info(timerPath());
    // exists() is false for a link whose target is gone, so links are asked about separately. Only
    // the timer's path counts; a leftover service file alone does not make this true.
    return info.exists() || info.isSymLink();
}

void ReminderTimer::writeUnit(const QString& path, const QString& text) const
{
    if (!clearForFile(path)) {
        throw VeskaError(writeFailure);
    }
    FileWriter::write(path, text.toUtf8(), writeFailure);
}

QCoro::Task<void> ReminderTimer::install(std::vector<qint64> days, int hour, int minute)
{
    // Both texts are made before the folder is touched, so a program path that cannot be named
    // throws with nothing written.
    const QString service = ReminderUnits::serviceText(m_program);
    const QString timer = ReminderUnits::timerText(days, hour, minute, m_zone(), m_clock());
    if (!FileWriter::makeFolder(m_folder)) {
        throw VeskaError(writeFailure);
    }
    // The service first: the timer names it.
    writeUnit(servicePath(), service);
    writeUnit(timerPath(), timer);
    // Named outside the awaits: GCC 12 miscompiles a braced list inside a co_await.
    const QString name = QString::fromLatin1(ReminderUnits::timerName);
    const QStringList names(name);
    // The reload lets the manager see the new files. Enabling only hooks the timer to
    // timers.target for later sessions, so it is also started to run in this one.
    co_await m_manager.reload();
    co_await m_manager.enableUnitFiles(names);
    co_await m_manager.startUnit(name);
}

QCoro::Task<void> ReminderTimer::remove()
{
    const QString name = QString::fromLatin1(ReminderUnits::timerName);
    const QStringList names(name);
    // Asked once, and the answer governs all manager calls below; without a manager only the files
    // are removed.
    const bool manager = co_await m_manager.available();
    if (manager) {
        try {
            co_await m_manager.stopUnit(name);
        } catch (const VeskaError& e) {
            qCWarning(lcReminders) << "The reminder timer could not be stopped:" << e.message();
        }
        try {
            co_await m_manager.disableUnitFiles(names);
        } catch (const VeskaError& e) {
            qCWarning(lcReminders) << "The reminder timer could not be disabled:" << e.message();
        }
    }
    // The failure is held back so that the reload still happens: one of the two files may be gone
    // even when the other stayed.
    std::optional<VeskaError> failure;
    try {
        removeFiles();
    } catch (const VeskaError& e) {
        failure = e;
    }
    if (manager) {
        try {
            co_await m_manager.reload();
        } catch (const VeskaError& e) {
            qCWarning(lcReminders) << "The service manager could not read its units again:" << e.message();
        }
    }
    if (failure) {
        throw *failure;
    }
}

void ReminderTimer::removeFiles() const
{
    bool kept = false;
    for (const QString& path : {timerPath(), servicePath()}) {
        const QFileInfo info(path);
        if (info.isSymLink() || info.isFile()) {
            // The right side of |= is always evaluated, so a first file that cannot be removed
            // does not keep the second from being tried. A path with nothing there counts as
            // removed, so a repeated call succeeds.
            kept |= !QFile::remove(path);
        } else if (info.exists()) {
            kept = true; // a folder of that name is not ours to take away
        }
    }
    if (kept) {
        throw VeskaError(removeFailure);
    }
}

} // namespace veska
