// SPDX-License-Identifier: GPL-3.0-or-later
// Time to build the settings screen and to refresh it after a change of preferences for a profile of
// 10,000 records, and to make the readable report when a share choice is picked. Target: under 50 ms
// for building and refreshing. Runs offscreen in temporary folders with an in-memory secret store and
// a player on fake sound: never the person's profile, settings or keyring.

#include "bench/WidgetBenchMain.h"
#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/Insights.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "design/Fonts.h"
#include "design/Theme.h"
#include "session/PlayerModel.h"
#include "settings/SettingsView.h"
#include "shell/ThemeBinding.h"
#include "support/FakeNotificationCentre.h"
#include "tests/shell/ShellWidgetFixture.h"
#include "tests/support/MemorySecretStore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veska;

namespace {

struct SettingsProfile {
    QTemporaryDir dir;
    std::unique_ptr<AppModel> model;
    double uptime = 100;
    std::unique_ptr<PlayerModel> player;
    test::FakeNotificationCentre centre;
    Theme theme;

    explicit SettingsProfile(int records)
    {
        AppEnvironment environment;
        environment.storageRoot = dir.filePath(QStringLiteral("Veska"));
        environment.secrets = std::make_shared<MemorySecretStore>();
        environment.clock = [] { return QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC); };
        model = std::make_unique<AppModel>(environment);
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
        std::vector<LocalRecord> list;
        for (int i = 0; i < records; ++i) {
            LocalRecord r;
            r.id = AppModel::newID();
            if (i % 5 == 0) {
                r.kind = RecordKind::completion;
                r.payload =
                    Payload{{PayloadKey::title, JSONValue("Comfortable breathing")},
                            {PayloadKey::date, JSONValue(Codec::isoDate(start.addSecs(qint64(i) * 3000)))},
                            {PayloadKey::before, JSONValue(6)},
                            {PayloadKey::after, JSONValue(4)},
                            {PayloadKey::helpfulness, JSONValue("helpful")}};
            } else {
                r.kind = RecordKind::journal;
                r.payload = Payload{
                    {PayloadKey::type, JSONValue(JournalType::stress)},
                    {PayloadKey::date, JSONValue(start.date().addDays(i % 440).toString(Qt::ISODate))},
                    {PayloadKey::rating, JSONValue(double(i % 11))},
                    {PayloadKey::note, JSONValue("A calmer afternoon after the walk by the river.")}};
            }
            list.push_back(std::move(r));
        }
        model->store().save(model->scope(), list);
        model->reloadRecords();
        player = std::make_unique<PlayerModel>(*model, test::fakePlayerEnvironment(&uptime, false));
    }

    SettingsView* make()
    {
        SettingsView::Services services;
        services.notifications = &centre;
        return new SettingsView(*model, *player, theme, std::move(services));
    }
};

void BuildSettingsPage(benchmark::State& state)
{
    SettingsProfile profile(int(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<SettingsView> page(profile.make());
        benchmark::DoNotOptimize(page.get());
    }
    state.SetLabel(std::to_string(state.range(0)) + " records; target under 50 ms");
}

void RefreshSettingsPage(benchmark::State& state)
{
    SettingsProfile profile(int(state.range(0)));
    // The theme follows the preferences as the application's does, so a change restyles the page too.
    ThemeBinding::follow(profile.theme, *profile.model);
    std::unique_ptr<SettingsView> page(profile.make());
    page->resize(760, 2600);
    page->show();
    QApplication::processEvents();
    bool large = false;
    for (auto _ : state) {
        large = !large;
        // A change from elsewhere (another window) reaches every control of the page, then it repaints.
        profile.model->updatePreferences([&](Preferences& p) {
            p.largeText = large;
            p.theme = large ? QStringLiteral("Dusk") : QStringLiteral("Ivory");
        });
        QApplication::processEvents();
    }
    state.SetLabel(std::to_string(state.range(0)) + " records; target under 50 ms");
}

void ReportOnShareChoice(benchmark::State& state)
{
    SettingsProfile profile(int(state.range(0)));
    qsizetype length = 0;
    for (auto _ : state) {
        const QString report = Insights::report(profile.model->records(), profile.model->clock());
        length = report.size();
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["characters"] = double(length);
    state.SetLabel(std::to_string(state.range(0)) + " records");
}

} // namespace

BENCHMARK(BuildSettingsPage)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshSettingsPage)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReportOnShareChoice)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return veska::bench::runWidgetBenchmarks(argc, argv);
}
