#include "platform/MprisNowPlaying.h"

#include "platform/MprisAdaptors.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace veska {

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

qint64 microseconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0) {
        return 0;
    }
    return qint64(std::llround(seconds * 1e6));
}

} // namespace

MprisNowPlaying::MprisNowPlaying(QString busName, QDBusConnection bus, QObject* parent)
    : QObject(parent), m_busName(std::move(busName)), m_bus(std::move(bus))
{
    new MprisRootAdaptor(this, *this);
    new MprisPlayerAdaptor(this, *this);
    if (m_bus.isConnected()) {
        m_exported = m_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors);
    }
}

MprisNowPlaying::~MprisNowPlaying()
{
    if (m_holdsName) {
        m_bus.unregisterService(m_busName);
    }
    if (m_exported) {
        m_bus.unregisterObject(objectPath);
    }
}

QString MprisNowPlaying::trackId(const QString& recordId)
{
    QString id;
    id.reserve(recordId.size());
    for (const QChar c : recordId) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        id += plain ? c : QChar(u'_');
    }
    if (id.isEmpty()) {
        id = QStringLiteral("none");
    }
    return QStringLiteral("/org/orlenby/session/") + id;
}

void MprisNowPlaying::update(const NowPlayingInfo& info)
{
    if (!m_exported) {
        return;
    }
    // Only what the desktop shows is signalled: the position moves with every tick and is read on demand.
    const bool statusChanged = !m_info || (m_info->rate == 0) != (info.rate == 0);
    const bool metadataChanged = !m_info || m_info->title != info.title || m_info->artist != info.artist ||
                                 m_info->duration != info.duration || m_info->recordId != info.recordId;
    const bool volumeChanged = !m_info || m_info->volume != info.volume;
    m_info = info;
    if (!m_holdsName) {
        // Claimed again by each new session; the previous one released it at its end.
        m_holdsName = m_bus.registerService(m_busName);
    }
    QVariantMap changed;
    if (statusChanged) {
        changed.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    }
    if (metadataChanged) {
        changed.insert(QStringLiteral("Metadata"), metadata());
    }
    if (volumeChanged) {
        changed.insert(QStringLiteral("Volume"), volume());
    }
    if (!changed.isEmpty()) {
        emitChanged(changed);
    }
}

void MprisNowPlaying::clear()
{
    // Releasing the name is what tells the desktop: it drops the player and shows nothing.
    m_info.reset();
    if (m_holdsName) {
        m_bus.unregisterService(m_busName);
        m_holdsName = false;
    }
}

void MprisNowPlaying::setCommands(RemoteCommands commands)
{
    m_commands = std::move(commands);
}

void MprisNowPlaying::setRaise(std::function<void()> raise)
{
    m_raise = std::move(raise);
}

QString MprisNowPlaying::playbackStatus() const
{
    if (!m_info) {
        return QStringLiteral("Stopped");
    }
    return m_info->rate == 0 ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

QVariantMap MprisNowPlaying::metadata() const
{
    if (!m_info) {
        return {};
    }
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"),
               QVariant::fromValue(QDBusObjectPath(trackId(m_info->recordId))));
    map.insert(QStringLiteral("mpris:length"), QVariant::fromValue(qlonglong(m_info->duration) * 1000000));
    map.insert(QStringLiteral("xesam:title"), m_info->title);
    map.insert(QStringLiteral("xesam:artist"), QStringList{m_info->artist});
    return map;
}

qint64 MprisNowPlaying::position() const
{
    return m_info ? microseconds(m_info->elapsed) : 0;
}

double MprisNowPlaying::volume() const
{
    if (!m_info || !std::isfinite(m_info->volume)) {
        return 0;
    }
    return std::clamp(m_info->volume, 0.0, 1.0);
}

void MprisNowPlaying::run(const std::function<void()>& command)
{
    // The handlers queue their own work; nothing plays, and they find nothing to do.
    if (command) {
        command();
    }
}

void MprisNowPlaying::raise()
{
    if (!m_raise) {
        return;
    }
    QTimer::singleShot(0, this, [raise = m_raise] { raise(); });
}

void MprisNowPlaying::emitChanged(const QVariantMap& changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    signal << playerInterface << changed << QStringList();
    m_bus.send(signal);
}

// ---- Adaptors -------------------------------------------------------------------------------------

MprisRootAdaptor::MprisRootAdaptor(QObject* object, MprisNowPlaying& owner)
    : QDBusAbstractAdaptor(object), m_owner(owner)
{
}

void MprisRootAdaptor::Raise()
{
    m_owner.raise();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject* object, MprisNowPlaying& owner)
    : QDBusAbstractAdaptor(object), m_owner(owner)
{
}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_owner.playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_owner.metadata();
}

qlonglong MprisPlayerAdaptor::position() const
{
    return m_owner.position();
}

double MprisPlayerAdaptor::volume() const
{
    return m_owner.volume();
}

void MprisPlayerAdaptor::Play()
{
    m_owner.run(m_owner.commands().play);
}

void MprisPlayerAdaptor::Pause()
{
    m_owner.run(m_owner.commands().pause);
}

void MprisPlayerAdaptor::PlayPause()
{
    m_owner.run(m_owner.commands().toggle);
}

void MprisPlayerAdaptor::Stop()
{
    m_owner.run(m_owner.commands().stop);
}

} // namespace veska
