// SPDX-License-Identifier: GPL-3.0-or-later
// Time to build the "Today" page for the start-up profile of 10,000 and 100,000 records (a quarter of
// them completions): the companion card, its week dots, the night sky and "Again" each read the records.
// Runs offscreen in temporary folders with an in-memory secret store and a silent player: never the
// person's profile, settings, keyring or sound card.

#include "BenchProfile.h"
#include "bench/SilentPlayer.h"
#include "bench/WidgetBenchMain.h"
#include "core/AppModel.h"
#include "design/Theme.h"
#include "session/PlayerModel.h"
#include "shell/HomeView.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace veska;

namespace {

void HomePage(benchmark::State& state)
{
    bench::Profile profile(int(state.range(0)));
    AppModel model(profile.environment());
    PlayerModel player(model, bench::silentPlayer());
    Theme theme;
    for (auto _ : state) {
        std::unique_ptr<HomeView> page = std::make_unique<HomeView>(model, player, theme);
        benchmark::DoNotOptimize(page.get());
    }
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(HomePage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return veska::bench::runWidgetBenchmarks(argc, argv);
}
