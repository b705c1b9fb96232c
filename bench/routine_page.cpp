// SPDX-License-Identifier: GPL-3.0-or-later
// Time to open a routine's page, from nothing to laid out and painted in a 1280x800 window, for a routine
// of 20 and of 20,003 entries named with 100,000 characters (what a sync may bring), and how many widgets
// the page holds then (its rows are made as they scroll into view, so the count stays small). Runs
// offscreen in a throw-away profile with an in-memory secret store and a silent player: never the
// person's profile, keyring or sound card.

#include "BenchProfile.h"
#include "bench/SilentPlayer.h"
#include "bench/WidgetBenchMain.h"
#include "design/Navigator.h"
#include "design/Theme.h"
#include "records/GroupDetail.h"
#include "session/PlayerModel.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veska;

namespace {

struct RoutineProfile {
    bench::Profile profile{0};
    std::unique_ptr<AppModel> model;
    double uptime = 100;
    std::unique_ptr<PlayerModel> player;
    QString routineID = AppModel::newID();

    explicit RoutineProfile(int entries)
    {
        JSONArray ids;
        for (int i = 0; i < entries; ++i) {
            ids.push_back(JSONValue(i % 2 ? "desk-reset" : "comfortable-breathing"));
        }
        LocalRecord routine;
        routine.id = routineID;
        routine.kind = RecordKind::routine;
        routine.payload = Payload{{PayloadKey::name, JSONValue(QString(100000, QLatin1Char('W')))},
                                  {PayloadKey::sessionIds, JSONValue(ids)}};
        {
            AppModel first(profile.environment());
            first.store().save(first.scope(), {routine});
        }
        model = std::make_unique<AppModel>(profile.environment());
        PlayerEnvironment env = bench::silentPlayer();
        env.uptime = [this] { return uptime; };
        env.writeCheckpoint = [](const QString&, const SessionCheckpoint&) {};
        env.tickIntervalMs = 0;
        player = std::make_unique<PlayerModel>(*model, env);
    }
};

void RoutinePage(benchmark::State& state)
{
    RoutineProfile profile(int(state.range(0)));
    Theme theme;
    qsizetype widgets = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(1280, 800);
        auto* layout = new QVBoxLayout(&window);
        auto* stack = new Navigator(&window);
        layout->addWidget(stack);
        auto* page = new GroupDetail(*profile.model, *profile.player, theme, profile.routineID);
        stack->setRoot(page);
        window.show();
        QCoreApplication::processEvents();
        window.grab();
        widgets = page->findChildren<QWidget*>().size();
        benchmark::DoNotOptimize(page);
    }
    state.counters["widgets"] = double(widgets);
    state.SetLabel(std::to_string(state.range(0)) + " entries, a 100,000-character name");
}

} // namespace

BENCHMARK(RoutinePage)->Arg(20)->Arg(20003)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return veska::bench::runWidgetBenchmarks(argc, argv);
}
