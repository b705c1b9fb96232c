// SPDX-License-Identifier: GPL-3.0-or-later
// Time to build the journal page and the trends page for a profile of 10,000 journal entries and 2,000
// completions, and how many widgets each page holds then (the lists are made as they scroll into view,
// so the count stays small). Target: under 100 ms each. Runs offscreen in temporary folders with an
// in-memory secret store: never the person's profile, settings or keyring.

#include "bench/WidgetBenchMain.h"
#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "design/Fonts.h"
#include "design/Theme.h"
#include "records/JournalView.h"
#include "records/TrendsView.h"
#include "tests/support/MemorySecretStore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veska;

namespace {

// Fills a temporary profile with generated records once, then builds and destroys a page over it
// in each benchmark iteration. The two benchmarks differ only in the lambda they hand to the
// shared template, which does the timing loop, the widget count and the label. The folder is
// declared before the model, so the model is destroyed first and its storage directory outlives
// it.
struct PagesProfile {
    QTemporaryDir dir;
    std::unique_ptr<AppModel> model;

    PagesProfile(int journal, int completions)
    {
        AppEnvironment environment;
        environment.storageRoot = dir.filePath(QStringLiteral("Veska"));
        environment.secrets = std::make_shared<MemorySecretStore>();
        // A fixed clock keeps whatever the model derives from the current time the same on every
        // run.
        environment.clock = [] { return QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC); };
        model = std::make_unique<AppModel>(environment);
        const QStringList types = {JournalType::stress, JournalType::sleep, JournalType::headache};
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
        std::vector<LocalRecord> list;
        for (int i = 0; i < journal; ++i) {
            LocalRecord r;
            r.id = AppModel::newID();
            r.kind = RecordKind::journal;
            // The index drives each field, so the data is repeatable apart from the ids. Entry 4
            // gets type sleep (4 % 3 is 1), the date 2024-01-05, rating 4 and hours "7.5"; the
            // other two types get empty hours. Dates wrap after 440 days, so 10,000 entries put 22
            // or 23 on each day.
            r.payload =
                Payload{{PayloadKey::type, JSONValue(types[i % 3])},
                        {PayloadKey::date, JSONValue(start.date().addDays(i % 440).toString(Qt::ISODate))},
                        {PayloadKey::rating, JSONValue(double(i % 11))},
                        {PayloadKey::note, JSONValue("A calmer afternoon after the walk by the river.")},
                        {PayloadKey::hours, JSONValue(i % 3 == 1 ? "7.5" : "")},
                        {PayloadKey::context, JSONValue(JSONObject{})}};
            list.push_back(std::move(r));
        }
        for (int i = 0; i < completions; ++i) {
            LocalRecord r;
            r.id = AppModel::newID();
            r.kind = RecordKind::completion;
            // Completions are 17,000 seconds apart, under five hours; the 2,000th falls on
            // 2025-01-28.
            r.payload =
                Payload{{PayloadKey::title, JSONValue("Comfortable breathing")},
                        {PayloadKey::date, JSONValue(Codec::isoDate(start.addSecs(qint64(i) * 17000)))},
                        {PayloadKey::before, JSONValue(6)},
                        {PayloadKey::after, JSONValue(4)},
                        {PayloadKey::helpfulness, JSONValue(i % 2 ? "helpful" : "neutral")}};
            list.push_back(std::move(r));
        }
        // The records go straight to the store, behind a model that already exists, so the reload
        // has to follow the save for the pages to see them.
        model->store().save(model->scope(), list);
        model->reloadRecords();
    }
};

// The maker returns a new page that the loop then owns. Profile and theme are created outside the
// loop and outlive every page, which is built with references to them.
template <class MakePage> void buildPage(benchmark::State& state, MakePage make)
{
    PagesProfile profile(int(state.range(0)), int(state.range(1)));
    Theme theme;
    qsizetype widgets = 0;
    for (auto _ : state) {
        std::unique_ptr<QWidget> page(make(*profile.model, theme));
        // The search is recursive and leaves out the page itself. This count and the page's
        // destruction both fall inside the timed iteration; the page is never shown here, so no
        // painting is measured.
        widgets = page->findChildren<QWidget*>().size();
        benchmark::DoNotOptimize(page.get());
    }
    state.counters["widgets"] = double(widgets);
    state.SetLabel(std::to_string(state.range(0)) + " journal, " + std::to_string(state.range(1)) +
                   " completion records; target under 100 ms");
}

void JournalPage(benchmark::State& state)
{
    buildPage(state,
              [](AppModel& model, Theme& theme) { return new JournalView(model, theme, nullptr, nullptr); });
}

void TrendsPage(benchmark::State& state)
{
    buildPage(state, [](AppModel& model, Theme& theme) { return new TrendsView(model, theme, nullptr); });
}

} // namespace

// The order of the arguments matters: the first becomes the journal count and the second the
// completion count.
BENCHMARK(JournalPage)->Args({10000, 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(TrendsPage)->Args({10000, 2000})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return veska::bench::runWidgetBenchmarks(argc, argv);
}
