#pragma once

// Shared set-up of the shell widget tests: a model on a throw-away folder (in-memory secret store,
// fixed clock, the built-in catalog), a player with fake sound and speech, and screenshot output.

#include "core/AppModel.h"
#include "core/VeskaError.h"
#include "design/Fonts.h"
#include "design/Theme.h"
#include "session/PlayerModel.h"
#include "shell/ThemeBinding.h"
#include "support/TestSupport.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakeRecordingPlayer.h"
#include "tests/support/FakeSpeech.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/WidgetSupport.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace veska::test {

/// The model with a way to put in a catalog of the test's own.
class CatalogModel : public AppModel {
public:
    using AppModel::AppModel;
    using AppModel::setBusy;
    using AppModel::setPractices;
};

inline QCoro::Task<QString> refusedMedia()
{
    throw VeskaError("Media download failed or returned an unsupported type.");
    co_return QString();
}

/// A player on fakes (no sound device, no speech, no downloads) whose clock is `*uptime`; its
/// checkpoints reach the storage folder unless `keepCheckpoints` is false.
inline PlayerEnvironment fakePlayerEnvironment(const double* uptime, bool keepCheckpoints = true)
{
    PlayerEnvironment env;
    env.uptime = [uptime] { return *uptime; };
    env.audioOutputs = FakeAudioOutput::factory(std::make_shared<FakeAudioOutput::State>());
    env.recordings = std::make_shared<FakeRecordingPlayerFactory>();
    env.speech = std::make_shared<FakeSpeech>();
    env.chime = [](float) {};
    env.defaults = std::make_shared<MemoryDefaults>();
    env.fetchMedia = [](QString) { return refusedMedia(); };
    if (!keepCheckpoints) {
        env.writeCheckpoint = [](const QString&, const SessionCheckpoint&) {};
    }
    env.tickIntervalMs = 0;
    return env;
}

struct ShellFixture : ::testing::Test {
    TempDir dir;
    QDateTime now = QDateTime(QDate(2025, 3, 13), QTime(15, 0), Qt::UTC);
    AppEnvironment environment;
    std::unique_ptr<CatalogModel> model;
    /// Follows the model's preferences, as the application's theme does.
    std::unique_ptr<Theme> theme;
    std::unique_ptr<PlayerModel> player;

    void SetUp() override
    {
        Fonts::registerApplicationFonts();
        environment.storageRoot = dir.path() + QStringLiteral("/Veska");
        environment.secrets = std::make_shared<MemorySecretStore>();
        environment.clock = [this] { return now; };
        environment.apiTimeouts.mediaIdleMs = 400;
        environment.apiTimeouts.transferLimitMs = 2000;
        model = std::make_unique<CatalogModel>(environment);
        theme = std::make_unique<Theme>();
        ThemeBinding::follow(*theme, *model);
        setTheme(QStringLiteral("Evergreen"));
        model->updatePreferences([](Preferences& p) { p.language = QStringLiteral("en"); });

        player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime, false));
    }

    void TearDown() override
    {
        player.reset();
        settle();
    }

    void setTheme(const QString& name)
    {
        model->updatePreferences([&](Preferences& p) { p.theme = name; });
    }

    const Practice& practice(const QString& id) const
    {
        for (const Practice& p : model->practices()) {
            if (p.id == id) {
                return p;
            }
        }
        throw std::runtime_error("no such practice in the catalog");
    }

    /// Runs the event loop for `ms` and deletes what was scheduled for deletion.
    static void settle(int ms = 0) { test::settle(ms); }

    /// Writes what `widget` shows to build/…/screenshots/`name`.png and gives the path.
    static QString screenshot(QWidget& widget, const QString& name) { return test::screenshot(widget, name); }

    double uptime = 100;
};

} // namespace veska::test
