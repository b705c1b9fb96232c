#pragma once

#include <QString>

namespace veska {

/// The catalog refresh of the launch and the link that waits for it. A link that started the
/// application must not be lost to that refresh (the guarded runner would drop a start made while it
/// runs, and the refresh may also bring the practice), so the latest one is kept and handed back once
/// the refresh ends.
class LaunchGate {
public:
    /// True the first time only: the launch work runs once, on the first show.
    bool launch();
    /// Whether the launch refreshes the catalog: only with a server set.
    static bool refreshes(const QString& server) { return !server.isEmpty(); }
    /// The refresh was asked for; it is the launch's own only when it made the model busy (a runner
    /// already busy refuses it).
    void refreshAsked(bool busyBefore, bool busyAfter);
    bool refreshing() const { return m_refreshing; }

    /// Keeps `link` (replacing one kept before) until the refresh ends.
    void keep(const QString& link) { m_pendingLink = link; }
    const QString& pendingLink() const { return m_pendingLink; }
    /// The model's busy state changed: once the launch refresh has ended, the kept link to follow now
    /// (empty when none); otherwise empty, and the link stays kept.
    QString busyChanged(bool busy);

private:
    bool m_launched = false;
    bool m_refreshing = false;
    QString m_pendingLink;
};

} // namespace veska
