#pragma once

// Shared set-up of the player's widget tests: a model on a throw-away folder (in-memory secret store,
// fixed clock, the built-in catalog), a player on fake sound, speech and user defaults ticked by hand,
// a theme, and the player screen in a page stack inside a window.

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"
#include "design/Fonts.h"
#include "design/Navigator.h"
#include "design/Theme.h"
#include "player/PlayerView.h"
#include "session/PlayerModel.h"
#include "support/TestSupport.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakeRecordingPlayer.h"
#include "tests/support/FakeSpeech.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/WidgetSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace veska::test {

/// A routine "Evening" of two catalog practices with the given transition ("auto", "ask").
inline Payload routinePayload(const QString& transition)
{
    return Payload{{PayloadKey::name, JSONValue("Evening")},
                   {PayloadKey::sessionIds,
                    JSONValue(JSONArray{JSONValue("comfortable-breathing"), JSONValue("desk-reset")})},
                   {PayloadKey::transition, JSONValue(transition)}};
}

inline QCoro::Task<QString> refusedDownload()
{
    throw VeskaError("Media download failed or returned an unsupported type.");
    co_return QString();
}

inline QCoro::Task<std::optional<QString>> outcomeOf(QCoro::Task<void> task)
{
    try {
        co_await task;
    } catch (const std::exception& error) {
        co_return AppModel::sentenceFor(error);
    }
    co_return std::nullopt;
}

struct PlayerViewFixture : ::testing::Test {
    TempDir dir;
    QDateTime wall = QDateTime(QDate(2025, 3, 13), QTime(21, 0), Qt::UTC);
    double uptime = 100;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<Theme> theme;
    std::shared_ptr<FakeAudioOutput::State> audio = std::make_shared<FakeAudioOutput::State>();
    std::shared_ptr<FakeSpeech> speech = std::make_shared<FakeSpeech>();
    std::unique_ptr<PlayerModel> player;
    std::unique_ptr<QWidget> window;
    Navigator* stack = nullptr;
    PlayerView* view = nullptr;

    void SetUp() override
    {
        Fonts::registerApplicationFonts();
        AppEnvironment environment;
        environment.storageRoot = dir.path() + QStringLiteral("/Veska");
        environment.secrets = std::make_shared<MemorySecretStore>();
        environment.clock = [this] { return wall; };
        model = std::make_unique<AppModel>(environment);
        theme = std::make_unique<Theme>();
        setTheme(QStringLiteral("Evergreen"));

        PlayerEnvironment env;
        env.uptime = [this] { return uptime; };
        env.audioOutputs = FakeAudioOutput::factory(audio);
        env.recordings = std::make_shared<FakeRecordingPlayerFactory>();
        env.speech = speech;
        env.chime = [](float) {};
        env.defaults = std::make_shared<MemoryDefaults>();
        env.fetchMedia = [](QString) { return refusedDownload(); };
        env.writeCheckpoint = [](const QString&, const SessionCheckpoint&) {};
        env.tickIntervalMs = 0;
        player = std::make_unique<PlayerModel>(*model, env);
    }

    void TearDown() override
    {
        window.reset();
        player.reset();
        settle();
    }

    void setTheme(const QString& name)
    {
        model->updatePreferences([&](Preferences& p) { p.theme = name; });
        theme->setName(name);
    }

    void comfort(const QString& key, const JSONValue& value)
    {
        model->updatePreferences([&](Preferences& p) {
            Payload c = p.comfortEntries();
            c[key] = value;
            p.comfort = c;
        });
    }

    /// The player screen as the root of a page stack in a shown window.
    PlayerView& open(int width = 760, int height = 1100)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new Navigator(window.get());
        layout->addWidget(stack);
        view = new PlayerView(*model, *player, *theme);
        stack->setRoot(view);
        window->show();
        settle();
        return *view;
    }

    std::optional<QString> start(const Practice& practice)
    {
        auto outcome = QCoro::waitFor(outcomeOf(player->start(practice)));
        settle();
        return outcome;
    }

    /// Runs the session clock as its timer would, four ticks a second.
    void play(double seconds)
    {
        const int ticks = int(std::lround(seconds * 4));
        for (int i = 0; i < ticks; ++i) {
            uptime += 0.25;
            player->tick();
        }
    }

    const Practice& catalogPractice(const QString& id) const
    {
        for (const Practice& p : model->practices()) {
            if (p.id == id) {
                return p;
            }
        }
        throw std::runtime_error("no such practice in the catalog");
    }

    static Practice breathing(const QString& title = QStringLiteral("Square breath"), qint64 duration = 300)
    {
        Practice p;
        p.id = QStringLiteral("test-breath");
        p.title = title;
        p.method = QStringLiteral("breathing");
        p.mode = QStringLiteral("breathing");
        p.duration = duration;
        p.sound = QStringLiteral("ocean");
        p.steps = {{0, QStringLiteral("Settle into your seat")},
                   {60, QStringLiteral("Breathe in for four, hold for four")},
                   {180, QStringLiteral("Let the breath return to its own pace")}};
        return p;
    }

    /// Runs the event loop for `ms` and deletes what was scheduled for deletion.
    static void settle(int ms = 0) { test::settle(ms); }

    /// Writes what `widget` shows to build/tests/screenshots/`name`.png and gives the path.
    static QString screenshot(QWidget& widget, const QString& name) { return test::screenshot(widget, name); }
};

} // namespace veska::test
