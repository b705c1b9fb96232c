#include "platform/SingleInstance.h"

#include "core/Logging.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace veska {

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_path(socketPath.isEmpty() ? defaultPath() : std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    if (m_lock >= 0) {
        ::close(m_lock);
    }
}

QString SingleInstance::defaultPath()
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath();
    }
    return runtime + QStringLiteral("/orlenby.socket");
}

int SingleInstance::openLock(const QString& socketPath)
{
    // Close-on-exec, so a program we start (a browser, a file manager) never inherits the claim.
    const QByteArray lockPath = QFile::encodeName(socketPath + QStringLiteral(".lock"));
    return ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

int SingleInstance::lockAhead(const QString& socketPath)
{
    const int descriptor = openLock(socketPath.isEmpty() ? defaultPath() : socketPath);
    if (descriptor < 0) {
        return -1;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

void SingleInstance::adoptLock(int descriptor)
{
    if (descriptor < 0) {
        return;
    }
    if (m_lock >= 0) {
        ::close(m_lock);
    }
    m_lock = descriptor;
}

bool SingleInstance::takeLock()
{
    if (m_lock < 0) {
        m_lock = openLock(m_path);
        if (m_lock < 0) {
            return false;
        }
    }
    // The kernel lets go of the lock when the holder ends, however it ends, so there is never a stale
    // claim to judge.
    m_locked = ::flock(m_lock, LOCK_EX | LOCK_NB) == 0;
    return m_locked;
}

SingleInstance::Claim SingleInstance::claim(const QString& link, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (takeLock()) {
            // A socket that is still there was left by a holder that has ended.
            QLocalServer::removeServer(m_path);
            if (!listen()) {
                qCWarning(lcApp) << "The single-instance socket could not be made; later starts cannot "
                                    "hand their links to this one.";
            }
            return Claim::first;
        }
        if (m_lock < 0) {
            // No lock can be made here (a runtime folder we may not write): the socket alone decides.
            qCWarning(lcApp) << "The single-instance lock could not be made; only the socket is asked.";
            if (handOver(link)) {
                return Claim::handedOver;
            }
            listen();
            return Claim::first;
        }
        // The holder listens right after it takes the lock, before it loads anything; until then the
        // socket is missing or stale, so keep asking.
        if (handOver(link, 500)) {
            return Claim::handedOver;
        }
        if (waited.elapsed() >= waitMs) {
            return Claim::unanswered;
        }
        QThread::msleep(20);
    }
}

bool SingleInstance::handOver(const QString& link, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray message = link.toUtf8().left(maxLinkBytes);
    message.append('\n');
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return true;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // A socket left by an instance that crashed: nobody answers on it, so it may go.
        QLocalSocket probe;
        probe.connectToServer(m_path);
        if (probe.waitForConnected(200)) {
            return false;
        }
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path)) {
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            auto* buffer = new QByteArray;
            connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf('\n');
                if (end >= 0) {
                    const QByteArray line = buffer->left(end);
                    buffer->clear();
                    socket->disconnectFromServer();
                    if (line.size() <= maxLinkBytes) {
                        Q_EMIT linkReceived(QString::fromUtf8(line));
                    }
                } else if (buffer->size() > maxLinkBytes) {
                    buffer->clear();
                    socket->abort();
                }
            });
            // A peer that never finishes its line is let go.
            QTimer::singleShot(2000, socket, [socket] { socket->abort(); });
        }
    });
    return true;
}

} // namespace veska
