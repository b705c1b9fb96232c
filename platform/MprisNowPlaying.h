#pragma once

#include "session/NowPlaying.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace veska {

/// Shows the session on the desktop's media controls over MPRIS 2 (org.mpris.MediaPlayer2 and
/// org.mpris.MediaPlayer2.Player at /org/mpris/MediaPlayer2) and takes their commands. The object is
/// exported for the life of this layer; the bus name is held only while a session is shown, so after a
/// finish the desktop shows nothing. Without a session bus nothing is exported and nothing is said.
class MprisNowPlaying final : public QObject, public NowPlaying {
    Q_OBJECT
public:
    /// `busName`: "org.mpris.MediaPlayer2.orlenby" in the application; tests pass a name of their own.
    explicit MprisNowPlaying(QString busName, QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);
    ~MprisNowPlaying() override;

    void update(const NowPlayingInfo& info) override;
    void clear() override;
    void setCommands(RemoteCommands commands) override;
    /// What the Raise method runs (brings the main window forward); queued like the other commands.
    void setRaise(std::function<void()> raise);

    /// The object is exported on the bus.
    bool exported() const { return m_exported; }
    /// The bus name is held.
    bool holdsName() const { return m_holdsName; }

    // Read by the bus adaptors.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qint64 position() const;
    double volume() const;
    void run(const std::function<void()>& command);
    void raise();
    const RemoteCommands& commands() const { return m_commands; }

    /// The track id shown for a record id: an object path (a UUID's "-" is not allowed in one).
    static QString trackId(const QString& recordId);

private:
    void emitChanged(const QVariantMap& changed);

    QString m_busName;
    QDBusConnection m_bus;
    bool m_exported = false;
    bool m_holdsName = false;
    std::optional<NowPlayingInfo> m_info;
    RemoteCommands m_commands;
    std::function<void()> m_raise;
};

} // namespace veska
