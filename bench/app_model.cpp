// SPDX-License-Identifier: GPL-3.0-or-later
// The application state with profiles of 1,000 to 100,000 records: start-up, one save (the first after
// start and the ones after it), and the resident memory an AppModel holds for its records. Runs in a
// temporary folder with an in-memory secret store: never the person's profile or keyring.

#include "BenchProfile.h"
#include "core/AppModel.h"
#include "core/Keychain.h"
#include "core/RecordKinds.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace veska;

namespace {

using bench::Profile;

void StartUp(benchmark::State& state)
{
    Profile profile(int(state.range(0)));
    for (auto _ : state) {
        AppModel model(profile.environment());
        benchmark::DoNotOptimize(model.records().size());
        if (model.fatal()) {
            state.SkipWithError("start-up failed");
        }
    }
    state.SetLabel(std::to_string(state.range(0)) + " records");
}

void SaveOne(benchmark::State& state)
{
    Profile profile(int(state.range(0)));
    AppModel model(profile.environment());
    int i = 0;
    for (auto _ : state) {
        model.save(RecordKind::journal, Payload{{PayloadKey::rating, JSONValue(++i % 11)}},
                   QStringLiteral("ONE"));
    }
    state.SetLabel(std::to_string(state.range(0)) +
                   " records; goal <= 20 ms at 10,000, <= 150 ms at 100,000");
}

// The first save after start also writes out every record read at start.
void FirstSaveAfterStart(benchmark::State& state)
{
    Profile profile(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<AppModel>(profile.environment());
        state.ResumeTiming();
        model->save(RecordKind::journal, Payload{{PayloadKey::rating, JSONValue(3)}}, QStringLiteral("ONE"));
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(state.range(0)) + " records");
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLong();
        }
    }
    return -1;
}

// In a process of its own (so nothing the profile's making left behind counts): the resident memory
// before and after an AppModel starts on the storage folder `root`, sealed under the record key `key`.
int residentChild(const QString& root, const QByteArray& key)
{
    AppEnvironment e;
    e.storageRoot = root;
    auto secrets = std::make_shared<MemorySecretStore>();
    secrets->put(Keychain::recordKeyAccount, key);
    e.secrets = secrets;
    e.clock = systemClock();
    const long before = residentKb();
    const std::size_t heapBefore = mallinfo2().uordblks;
    AppModel model(e);
    const long after = residentKb();
    const std::size_t heapAfter = mallinfo2().uordblks;
    std::printf("%ld %ld %zu %zu\n", before, after, (heapAfter - heapBefore) / 1024, model.records().size());
    return model.fatal() ? 1 : 0;
}

struct Resident {
    long before = 0;
    long after = 0;
    long heapInUse = 0; // KB the allocator hands out, free blocks not counted
};

std::optional<Resident> residentOf(const Profile& profile)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--resident"), profile.environment().storageRoot,
                 QString::fromLatin1(profile.secrets->value(Keychain::recordKeyAccount))});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        return std::nullopt;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 4) {
        return std::nullopt;
    }
    return Resident{figures[0].toLong(), figures[1].toLong(), figures[2].toLong()};
}

void ResidentMemory(benchmark::State& state)
{
    const int records = int(state.range(0));
    Profile empty(0);
    Profile full(records);
    std::optional<Resident> none;
    std::optional<Resident> many;
    for (auto _ : state) {
        none = residentOf(empty);
        many = residentOf(full);
    }
    if (!none || !many) {
        state.SkipWithError("the measuring process failed");
        return;
    }
    state.counters["empty_MB"] = double(none->after) / 1024.0;
    state.counters["loaded_MB"] = double(many->after) / 1024.0;
    state.counters["KB_per_record"] = double(many->after - none->after) / double(records);
    state.counters["heap_KB_per_record"] = double(many->heapInUse - none->heapInUse) / double(records);
    state.SetLabel("resident after start, " + std::to_string(records) +
                   " records against none; goal <= 1 KB per record");
}

} // namespace

BENCHMARK(StartUp)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSaveAfterStart)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ResidentMemory)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--resident") == 0) {
        return residentChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
