// SPDX-License-Identifier: GPL-3.0-or-later
// Time to build the written summary and the readable report over one person's history (the report's
// goal: 100 ms at 100,000 records). The trends screen makes the summary once per change of the records,
// the report each time it is shared; both must stay linear in the number of records (the report adds one
// sort by date). Past 10,000 records the payload maps no longer fit in the processor caches, so that step
// grows faster than the count: the report's walk is bound by memory, not by its arithmetic.

#include "core/Insights.h"
#include "core/LocalRecord.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <vector>

using namespace veska;

namespace {

// A mix like a long-used profile: mostly completions, journal entries with details, a few tombstones
// and records of other kinds, in stored (not date) order.
std::vector<LocalRecord> history(int count)
{
    std::vector<LocalRecord> records;
    records.reserve(count);
    const QDateTime start(QDate(2022, 1, 1), QTime(7, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        LocalRecord r;
        r.id = QStringLiteral("R%1").arg(i);
        const QDateTime when = start.addSecs(qint64((i * 7919) % count) * 3600);
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
            r.kind = QStringLiteral("journal");
            r.payload = {
                {"type", "sleep"},
                {"date", when.toString(QStringLiteral("yyyy-MM-dd"))},
                {"rating", i % 11},
                {"note", "Woke up twice, felt rested by noon."},
                {"hours", "7.5"},
                {"context", JSONObject{{"bedtime", "23:00"}, {"wake_time", "06:30"}, {"awakenings", "2"}}}};
            break;
        case 9:
            r.kind = QStringLiteral("favorite");
            r.payload = {{"session_id", "box"}};
            break;
        default:
            r.kind = QStringLiteral("completion");
            r.payload = {{"session_id", "box-breathing"},
                         {"title", "Box breathing"},
                         {"seconds", 300},
                         {"completed", true},
                         {"date", when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"))},
                         {"before", i % 11},
                         {"after", (i + 3) % 11},
                         {"helpfulness", i % 3 == 0 ? "helpful" : "neutral"}};
            r.deleted = i % 50 == 3;
        }
        records.push_back(std::move(r));
    }
    return records;
}

const Clock fixedClock = [] { return QDateTime(QDate(2025, 3, 14), QTime(7, 5, 9), Qt::UTC); };

void BM_Summary(benchmark::State& state)
{
    const auto records = history(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Insights::summary(records));
    }
    state.SetComplexityN(state.range(0));
}

void BM_Report(benchmark::State& state)
{
    const auto records = history(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QString text = Insights::report(records, fixedClock);
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["chars"] = double(bytes);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_Summary)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Report)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

BENCHMARK_MAIN();
