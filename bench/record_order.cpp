// SPDX-License-Identifier: GPL-3.0-or-later
// The newest-first order of the journal, trends and home pages over 100,000 records: the comparisons
// it makes (goal: one pass, 99,999, for records already newest first) and its time, for records
// already in that order, stored oldest first (the usual order of a record file) and scrambled.
// Prints the comparison counts first, beside those of std::stable_sort on the same keys, then the
// timings.

#include "core/LocalRecord.h"
#include "core/RecordKinds.h"
#include "core/StableSort.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace veska;

namespace {

constexpr int count = 100000;

enum class Order { NewestFirst, OldestFirst, Scrambled };

// Completions a few hours apart, each date text unique, in the order asked for.
std::vector<LocalRecord> records(Order order)
{
    std::vector<LocalRecord> out;
    out.reserve(count);
    const QDateTime start(QDate(2022, 1, 1), QTime(7, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        const int at = order == Order::Scrambled ? int((qint64(i) * 7919) % count) : i;
        LocalRecord r;
        r.id = QStringLiteral("R%1").arg(i);
        r.kind = RecordKind::completion;
        r.payload = {{PayloadKey::date, JSONValue(start.addSecs(qint64(at) * 3 * 3600)
                                                      .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")))}};
        out.push_back(std::move(r));
    }
    if (order == Order::NewestFirst) {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

// The comparisons of the same order over the same keys (date texts, greater first), by the run
// merging the records use, or by the standard library's stable sort for comparison.
long comparisons(Order order, bool standard = false)
{
    std::vector<QString> keys;
    for (const LocalRecord& r : records(order)) {
        keys.push_back(JSONValue::payloadText(PayloadKey::date, QString(), r.payload));
    }
    long made = 0;
    const auto newer = [&](const QString& a, const QString& b) {
        ++made;
        return a > b;
    };
    if (standard) {
        std::stable_sort(keys.begin(), keys.end(), newer);
    } else {
        stableSortRuns(keys.begin(), keys.end(), newer);
    }
    return made;
}

void BM_SortNewestFirst(benchmark::State& state)
{
    const std::vector<LocalRecord> given = records(Order(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<LocalRecord> list = given;
        state.ResumeTiming();
        LocalRecord::sortNewestFirst(list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_SortNewestFirst)
    ->Arg(int(Order::NewestFirst))
    ->Arg(int(Order::OldestFirst))
    ->Arg(int(Order::Scrambled))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::printf("newest-first order of 100,000 records already in order: %ld comparisons (goal: one pass, "
                "99,999; std::stable_sort makes %ld); stored oldest first %ld (%ld), scrambled %ld (%ld)\n",
                comparisons(Order::NewestFirst), comparisons(Order::NewestFirst, true),
                comparisons(Order::OldestFirst), comparisons(Order::OldestFirst, true),
                comparisons(Order::Scrambled), comparisons(Order::Scrambled, true));
    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
