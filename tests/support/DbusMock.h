#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace veska::test {

/// One call a mock object received.
struct MockCall {
    QString method;
    QVariantList args;
};

/// A python-dbusmock template on the session bus the test runs in (with-session.sh's private one). The
/// test starts it itself and stops it by its process, never by a name.
class DbusMock {
public:
    static inline const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

    DbusMock() = default;
    DbusMock(const DbusMock&) = delete;
    DbusMock& operator=(const DbusMock&) = delete;
    ~DbusMock() { stop(); }

    /// Starts `templateName` (with its JSON `parameters`, when given) and waits until it owns `service`.
    /// Fails the test through gtest assertions: call it inside ASSERT_NO_FATAL_FAILURE.
    void start(const QString& templateName, const QString& service, const QString& parameters = QString())
    {
        QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                              QStringLiteral("-t"), templateName};
        if (!parameters.isEmpty()) {
            arguments << QStringLiteral("-p") << parameters;
        }
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process->start(QStringLiteral("/usr/bin/python3"), arguments);
        ASSERT_TRUE(m_process->waitForStarted(10000)) << "python3-dbusmock did not start";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value(); },
            15000))
            << "the mock " << templateName.toStdString() << " did not appear on the bus";
    }

    void stop()
    {
        if (m_process && m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(5000);
            }
        }
        m_process.reset();
    }

    /// Every call the object at `path` of `service` received, in order. A mock that does not answer
    /// fails the test, unless `answered` is given to learn of it quietly; either way the list is empty.
    static std::vector<MockCall> calls(const QString& service, const QString& path, bool* answered = nullptr)
    {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(service, path, mockInterface, QStringLiteral("GetCalls")));
        std::vector<MockCall> out;
        const bool ok = reply.type() == QDBusMessage::ReplyMessage;
        if (answered) {
            *answered = ok;
        } else if (!ok) {
            ADD_FAILURE() << reply.errorMessage().toStdString();
        }
        if (!ok) {
            return out;
        }
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            list.beginStructure();
            quint64 when = 0;
            MockCall call;
            list >> when >> call.method >> call.args;
            list.endStructure();
            out.push_back(std::move(call));
        }
        list.endArray();
        return out;
    }

    /// The arguments of every call of `method` in `list`, in order.
    static std::vector<QVariantList> argumentsOf(const std::vector<MockCall>& list, const QString& method)
    {
        std::vector<QVariantList> out;
        for (const MockCall& call : list) {
            if (call.method == method) {
                out.push_back(call.args);
            }
        }
        return out;
    }

    static void clearCalls(const QString& service, const QString& path)
    {
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(service, path, mockInterface, QStringLiteral("ClearCalls")));
    }

    /// The value a D-Bus variant holds, or `v` itself when it is none.
    static QVariant plain(const QVariant& v)
    {
        return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
    }

private:
    std::unique_ptr<QProcess> m_process;
};

} // namespace veska::test
