#pragma once

#include "session/NowPlaying.h"

#include <QStringList>

#include <optional>

namespace veska {

/// A test double of the now-playing layer: keeps what is shown and logs each call ("update", "clear",
/// "commands", "no commands"). `press*` run the handlers as the media keys would.
class FakeNowPlaying final : public NowPlaying {
public:
    void update(const NowPlayingInfo& info) override
    {
        shown = info;
        calls << QStringLiteral("update");
    }
    void clear() override
    {
        shown.reset();
        calls << QStringLiteral("clear");
    }
    void setCommands(RemoteCommands given) override
    {
        const bool any = bool(given.play);
        commands = std::move(given);
        calls << (any ? QStringLiteral("commands") : QStringLiteral("no commands"));
    }

    static void press(const std::function<void()>& handler)
    {
        if (handler) {
            handler();
        }
    }

    std::optional<NowPlayingInfo> shown;
    RemoteCommands commands;
    QStringList calls;
};

} // namespace veska
