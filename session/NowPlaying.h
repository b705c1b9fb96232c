#pragma once

#include <QString>

#include <functional>

namespace veska {

/// What the desktop's media controls show of the loaded practice.
struct NowPlayingInfo {
    QString title;
    QString artist = QStringLiteral("Orlenby");
    /// Whole seconds.
    qint64 duration = 0;
    double elapsed = 0;
    /// 0 while paused, else 1.
    int rate = 0;
    /// The session's completion record id (a track id that changes with each session).
    QString recordId;
    /// The master level, 0...1.
    double volume = 0;
};

/// What the desktop's media keys may ask of the session. Each handler only queues its work on the main
/// thread and returns at once; an empty handler does nothing.
struct RemoteCommands {
    std::function<void()> play;
    std::function<void()> pause;
    /// Continues when paused, else pauses (the one play/pause key).
    std::function<void()> toggle;
    std::function<void()> stop;
};

/// Where the now-playing information goes (MPRIS in the application). The default shows nothing.
class NowPlaying {
public:
    virtual ~NowPlaying() = default;
    /// Replaces what is shown; called four times a second while a practice is loaded.
    virtual void update(const NowPlayingInfo& info) { (void)info; }
    /// Nothing is playing any more.
    virtual void clear() {}
    /// Takes the handlers the media keys run, once when the player is built; empty handlers when it goes.
    virtual void setCommands(RemoteCommands commands) { (void)commands; }
};

} // namespace veska
