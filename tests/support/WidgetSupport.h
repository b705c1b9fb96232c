#pragma once

// Helpers of the widget tests: letting queued work and deferred deletes run, and writing screenshots for
// people beside the test program (never committed).

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace veska::test {

/// Runs the event loop for `ms` and deletes what was scheduled for deletion.
inline void settle(int ms = 0)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Writes what `widget` shows to <test program's folder>/screenshots/`name`.png and gives the path.
inline QString screenshot(QWidget& widget, const QString& name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/") + name + QStringLiteral(".png");
    widget.grab().save(path);
    return path;
}

} // namespace veska::test
