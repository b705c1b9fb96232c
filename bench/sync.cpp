// SPDX-License-Identifier: GPL-3.0-or-later
// Time to sync 1,000 to 30,000 pending records with the HTTPS server stand-in on 127.0.0.1, and its
// parts: splitting into batches, encoding the request bodies, sealing and writing the record file,
// settling one accepted batch, the requests alone, and the whole sync with its wall and CPU time. Runs in a
// temporary folder with an in-memory secret store and a fresh test certificate authority: never the person's
// profile, keyring or trust store.

#include "core/API.h"
#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "tests/support/MemorySecretStore.h"

#include "StandinServer.h"
#include "support/Failures.h"

#include <QCoreApplication>
#include <QSslCertificate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include <sys/resource.h>

using namespace veska;

namespace {

constexpr int recordCount = 10000;

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
const QString password = QStringLiteral("correct horse");

using test::sentenceOf;

std::optional<QString> run(QCoro::Task<void> task)
{
    return QCoro::waitFor(sentenceOf(std::move(task)));
}

std::vector<LocalRecord> pendingRecords(int count = recordCount)
{
    std::vector<LocalRecord> list;
    list.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        LocalRecord r;
        r.id = AppModel::newID();
        if (i % 4 == 0) {
            r.kind = RecordKind::routine;
            r.payload = Payload{{PayloadKey::name, JSONValue(QStringLiteral("Evening wind-down %1").arg(i))}};
        } else {
            r.kind = RecordKind::journal;
            r.payload =
                Payload{{PayloadKey::date, JSONValue("2025-03-14T07:05:09Z")},
                        {PayloadKey::rating, JSONValue(double(i % 11))},
                        {PayloadKey::note, JSONValue("A calmer afternoon after the walk by the river.")}};
        }
        r.pending = true;
        r.localRevision = AppModel::newID();
        list.push_back(std::move(r));
    }
    return list;
}

QByteArray bodyOf(const std::vector<LocalRecord>& batch)
{
    return API::syncBody(batch);
}

// One stand-in for the whole run, and a storage folder with a model signed in to a new account each time
// a fresh one is asked for (a second sync of the same records would only meet conflicts).
struct World {
    standin::StandinServer server;
    QTemporaryDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::unique_ptr<AppModel> model;
    int accounts = 0;

    World() { server.start(); }
    ~World() { model.reset(); }

    AppEnvironment environment() const
    {
        AppEnvironment e;
        e.storageRoot = dir.filePath(QStringLiteral("Veska"));
        e.secrets = secrets;
        e.clock = systemClock();
        e.extraCaCertificates =
            QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem));
        return e;
    }

    /// Signed in to a new account whose profile holds `records` pending records; false on failure.
    bool freshAccount(const std::vector<LocalRecord>& records)
    {
        if (!model) {
            model = std::make_unique<AppModel>(environment());
            model->setServer(QString::fromStdString(server.rootUrl()));
        }
        const QString email = QStringLiteral("bench%1@example.org").arg(++accounts);
        if (run(model->authenticate(email, password, QStringLiteral("Bench"), true))) {
            return false;
        }
        model->store().save(model->scope(), records);
        model->reloadRecords();
        return true;
    }
};

World& world()
{
    static World w;
    return w;
}

void Batching(benchmark::State& state)
{
    const auto records = pendingRecords();
    for (auto _ : state) {
        benchmark::DoNotOptimize(API::uploadBatches(records).size());
    }
    state.SetLabel("API::uploadBatches of 10,000 records (measures each upload form)");
}

void EncodeBodies(benchmark::State& state)
{
    const auto batches = API::uploadBatches(pendingRecords());
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& batch : batches) {
            bytes += bodyOf(batch).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(std::to_string(batches.size()) + " request bodies, " + std::to_string(bytes) + " bytes");
}

void SealAndSave(benchmark::State& state)
{
    QTemporaryDir dir;
    MemorySecretStore secrets;
    RecordStore store(dir.filePath(QStringLiteral("records")), secrets);
    const auto records = pendingRecords();
    for (auto _ : state) {
        store.save(QStringLiteral("bench"), records);
    }
    state.SetLabel("RecordStore::save of 10,000 records (encode, seal, atomic write)");
}

void SettleOneBatch(benchmark::State& state)
{
    QTemporaryDir dir;
    MemorySecretStore secrets;
    RecordStore store(dir.filePath(QStringLiteral("records")), secrets);
    const auto records = pendingRecords();
    const auto batches = API::uploadBatches(records);
    std::vector<LocalRecord> accepted = batches.front();
    for (LocalRecord& r : accepted) {
        r.version = 1;
        r.pending = std::nullopt;
        r.localRevision = std::nullopt;
    }
    for (auto _ : state) {
        state.PauseTiming();
        store.save(QStringLiteral("bench"), records);
        state.ResumeTiming();
        store.markAccepted(QStringLiteral("bench"), batches.front(), accepted);
    }
    state.SetLabel("RecordStore::markAccepted of one batch into a 10,000-record file (a sync does this " +
                   std::to_string(batches.size()) + " times)");
}

QCoro::Task<void> sendAll(API& api, QString server, QString token, std::vector<QByteArray> bodies)
{
    for (const auto& body : bodies) {
        co_await api.requestData(server, token, QStringLiteral("sync"), body);
    }
    co_await api.requestData(server, token, QStringLiteral("items"), std::nullopt);
}

void Network(benchmark::State& state)
{
    World& w = world();
    const auto records = pendingRecords();
    std::vector<QByteArray> bodies;
    for (const auto& batch : API::uploadBatches(records)) {
        bodies.push_back(bodyOf(batch));
    }
    double wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.freshAccount({})) {
            state.SkipWithError("sign-in failed");
            break;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (const auto failure =
                run(sendAll(w.model->api(), w.model->preferences().server, w.model->token(), bodies))) {
            state.SkipWithError(failure->toStdString().c_str());
            break;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // A wait on the server's delayed acknowledgement shows here as about 40 ms a request.
    state.counters["wall_ms_per_request"] = benchmark::Counter(
        wallSeconds * 1000.0 / double(bodies.size() + 1), benchmark::Counter::kAvgIterations);
    state.SetLabel(std::to_string(bodies.size()) + " \"sync\" requests with encoded bodies, then \"items\" "
                                                   "(TLS, stand-in's own work included)");
}

// The CPU column is the main thread's, where the client does its work but for the TLS and HTTP work
// of Qt's network thread; "process_cpu_s" adds that and the stand-in's own threads.
void WholeSync(benchmark::State& state)
{
    World& w = world();
    const auto records = pendingRecords(int(state.range(0)));
    double process = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!w.freshAccount(records)) {
            state.SkipWithError("sign-in failed");
            break;
        }
        state.ResumeTiming();
        const double before = cpuSeconds(RUSAGE_SELF);
        if (const auto failure = run(w.model->sync())) {
            state.SkipWithError(failure->toStdString().c_str());
            break;
        }
        process += cpuSeconds(RUSAGE_SELF) - before;
    }
    state.counters["process_cpu_s"] = benchmark::Counter(process, benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
    state.SetLabel("AppModel::sync of " + std::to_string(state.range(0)) +
                   " pending records; goal 10,000 <= 3 s wall, <= 1 s client CPU");
}

} // namespace

BENCHMARK(Batching)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeBodies)->Unit(benchmark::kMillisecond);
BENCHMARK(SealAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(SettleOneBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(Network)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WholeSync)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    world().model.reset();
    return 0;
}
