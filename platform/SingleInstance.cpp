#include "platform/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace veska {

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_path(std::move(socketPath))
{
    if (m_path.isEmpty()) {
        QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty()) {
            runtime = QDir::tempPath();
        }
        m_path = runtime + QStringLiteral("/orlenby.socket");
    }
}

SingleInstance::~SingleInstance() = default;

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
