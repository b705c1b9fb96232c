#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace veska {

/// Keeps one running instance per user: a second start hands its deep link to the first and ends.
/// The socket and its lock live in the user's private runtime folder, so no other user can reach them.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    /// What a start became when it claimed the instance.
    enum class Claim {
        first,      ///< this process holds the instance and listens for later starts
        handedOver, ///< another process holds it and took the link: this one ends
        unanswered, ///< another process holds it but never took the link: this one ends all the same
    };

    /// `socketPath` empty: the user's runtime folder + "/orlenby.socket"; the lock is that path +
    /// ".lock".
    explicit SingleInstance(QString socketPath = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Decides, before anything is loaded, whether this process runs: the first start takes the lock
    /// and listens at once; any other start keeps handing `link` over until the holder takes it, or
    /// until `waitMs` have passed. A holder that ends meanwhile leaves the lock to the next start, so
    /// exactly one runs however close together they begin.
    Claim claim(const QString& link, int waitMs = 10000);

    /// The lock of the socket (empty: the default one), taken before the application object exists, so
    /// that what only the first start does may begin at once: a descriptor that holds it, or -1 when
    /// another start holds it or no lock can be made. Nothing else is claimed; `adoptLock` and `claim`
    /// finish it.
    static int lockAhead(const QString& socketPath = {});
    /// Takes over a descriptor from `lockAhead` (a negative one is ignored); `claim` then finds the
    /// lock already held by this process.
    void adoptLock(int descriptor);

    /// Sends `link` (may be empty) to an instance that is already running; true when one took it.
    bool handOver(const QString& link, int timeoutMs = 1000) const;
    /// Starts listening for later starts; false when the socket cannot be made.
    bool listen();

    QString socketPath() const { return m_path; }

    /// The longest link a later start may hand over; anything longer is dropped.
    static constexpr int maxLinkBytes = 4096;

Q_SIGNALS:
    /// A later start asked to be shown, with its link (empty when it had none).
    void linkReceived(const QString& link);

private:
    static QString defaultPath();
    static int openLock(const QString& socketPath);
    bool takeLock();

    QString m_path;
    QLocalServer* m_server = nullptr;
    int m_lock = -1;
    bool m_locked = false;
};

} // namespace veska
