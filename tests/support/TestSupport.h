#pragma once

// Shared fixtures for the tests: temporary folders, a fixed clock, a fixed time zone, file helpers.

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>

namespace veska::test {

/// A folder that exists for the life of the object and is removed with everything in it.
class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

/// A clock that says what the test tells it; hand `fn()` wherever a clock is taken.
class FixedClock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2025, 3, 14), QTime(7, 5, 9), Qt::UTC))
        : m_now(std::move(now))
    {
    }
    QDateTime now() const { return m_now; }
    void set(const QDateTime& now) { m_now = now; }
    void advanceSeconds(qint64 s) { m_now = m_now.addSecs(s); }
    std::function<QDateTime()> fn() const
    {
        return [this] { return m_now; };
    }

private:
    QDateTime m_now;
};

/// Sets the process time zone (TZ) for the life of the object and restores the old one after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray m_old;
    bool m_hadOld = false;
};

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

/// The folder with the test data files of the source tree.
QString sourceDir();

/// A set of ids written as a list of literals.
inline QSet<QString> idSet(std::initializer_list<const char*> ids)
{
    QSet<QString> set;
    for (const char* id : ids) {
        set.insert(QString::fromUtf8(id));
    }
    return set;
}

} // namespace veska::test

// Readable failure output for Qt strings.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& b, std::ostream* os)
{
    *os << '"' << b.toStdString() << '"';
}
QT_END_NAMESPACE
