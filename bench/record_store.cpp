// SPDX-License-Identifier: GPL-3.0-or-later
// Time to seal and write, and to read and open, one profile's record file, as the store grows from 1,000
// to 100,000 records; and one local save into it.
// Runs in a temporary folder with an in-memory secret store: never the person's profile or keyring.

#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "core/Sha256.h"
#include "tests/support/MemorySecretStore.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

using namespace veska;

namespace {

// Journal entries of a realistic size: a rating, a date and a short note.
std::vector<LocalRecord> makeRecords(int count)
{
    std::vector<LocalRecord> records;
    records.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        LocalRecord r;
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        r.kind = RecordKind::journal;
        r.payload = Payload{{PayloadKey::type, JSONValue(JournalType::stress)},
                            {PayloadKey::date, JSONValue("2025-03-14T07:05:09Z")},
                            {PayloadKey::rating, JSONValue(double(i % 11))},
                            {PayloadKey::note, JSONValue("A calmer afternoon after the walk by the river.")}};
        r.version = i % 5;
        r.pending = (i % 3) == 0;
        r.localRevision = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        records.push_back(std::move(r));
    }
    return records;
}

const QString scope = sha256Hex("https://bench.example\nguest");

void SealAndWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    MemorySecretStore secrets;
    RecordStore store(dir.filePath(QStringLiteral("records")), secrets);
    const auto records = makeRecords(int(state.range(0)));
    for (auto _ : state) {
        store.save(scope, records);
    }
    state.SetComplexityN(state.range(0));
    state.counters["file_bytes"] = double(QFileInfo(store.fileURL(scope)).size());
    state.counters["records/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// The whole file written again for a list already in memory (a sync writes this after each batch).
void RewriteKept(benchmark::State& state)
{
    QTemporaryDir dir;
    MemorySecretStore secrets;
    RecordStore store(dir.filePath(QStringLiteral("records")), secrets);
    store.save(scope, makeRecords(int(state.range(0))));
    for (auto _ : state) {
        store.markAccepted(scope, {}, {});
    }
    state.SetComplexityN(state.range(0));
}

// The file read and opened by a store that has not read it yet, as at start-up.
void ReadAndOpen(benchmark::State& state)
{
    QTemporaryDir dir;
    MemorySecretStore secrets;
    const QString root = dir.filePath(QStringLiteral("records"));
    RecordStore(root, secrets).save(scope, makeRecords(int(state.range(0))));
    for (auto _ : state) {
        RecordStore store(root, secrets);
        benchmark::DoNotOptimize(store.load(scope).size());
    }
    state.SetComplexityN(state.range(0));
    state.counters["records/s"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}

// One local save: load, change and rewrite the whole file.
void Upsert(benchmark::State& state)
{
    QTemporaryDir dir;
    MemorySecretStore secrets;
    RecordStore store(dir.filePath(QStringLiteral("records")), secrets);
    store.save(scope, makeRecords(int(state.range(0))));
    const Payload payload{{PayloadKey::rating, JSONValue(4)}};
    for (auto _ : state) {
        store.upsert(scope, RecordKind::journal, payload, QStringLiteral("bench-entry"), false);
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(SealAndWrite)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(RewriteKept)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(ReadAndOpen)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(Upsert)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
