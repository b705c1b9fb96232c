/*
 * Checks, on real loopback connections, that TCP_NODELAY is switched on for this process's sockets
 * whose peer has a given port, and for no other socket in the test. The option is read back from
 * the system rather than from Qt.
 */
#include "core/LowDelay.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace veska;

namespace {

// Sharing a name with the namespace is no clash: before "::" only namespaces, types and templates
// are looked up.
bool lowDelay(const QTcpSocket& socket)
{
    int on = 0;
    socklen_t length = sizeof on;
    EXPECT_EQ(getsockopt(int(socket.socketDescriptor()), IPPROTO_TCP, TCP_NODELAY, &on, &length), 0);
    return on != 0;
}

// A loopback listener with one client connected to it, and the accepted end of that connection.
struct Connection {
    QTcpServer server;
    QTcpSocket client;
    // The server is the Qt parent of this socket. Being declared last, it is destroyed first and
    // detaches itself, so the server does not delete it again.
    std::unique_ptr<QTcpSocket> accepted;

    Connection()
    {
        // No port is given, so the system picks a free one and two Connections listen on different
        // ports.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        client.connectToHost(QHostAddress::LocalHost, server.serverPort());
        EXPECT_TRUE(client.waitForConnected(10000));
        EXPECT_TRUE(server.waitForNewConnection(10000));
        accepted.reset(server.nextPendingConnection());
    }
};

TEST(LowDelay, ConnectionsToThePortGetNoDelayAndNothingElseIsChanged)
{
    Connection ours;
    Connection other;
    ASSERT_TRUE(ours.accepted && other.accepted);
    ASSERT_FALSE(lowDelay(ours.client));

    EXPECT_EQ(lowDelay::onConnectionsToPort(ours.server.serverPort()), 1);

    EXPECT_TRUE(lowDelay(ours.client));
    // The listener's accepted end has another peer port, and a connection elsewhere is left alone.
    EXPECT_FALSE(lowDelay(*ours.accepted));
    EXPECT_FALSE(lowDelay(other.client));
    EXPECT_FALSE(lowDelay(*other.accepted));
}

TEST(LowDelay, ASocketThatAlreadyHasNoDelayIsNotCountedAgain)
{
    Connection ours;
    ASSERT_TRUE(ours.accepted);
    EXPECT_EQ(lowDelay::onConnectionsToPort(ours.server.serverPort()), 1);
    EXPECT_EQ(lowDelay::onConnectionsToPort(ours.server.serverPort()), 0);
    EXPECT_TRUE(lowDelay(ours.client));
}

} // namespace
