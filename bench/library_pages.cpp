// SPDX-License-Identifier: GPL-3.0-or-later
// Time to build the offline page with 400 cached media files and the sync page for a profile of
// 10,000 records with 100 conflicts, and how many widgets each holds then (the cards are made as they
// scroll into view). Target: under 50 ms each. Runs offscreen in temporary folders with an in-memory
// secret store: never the person's profile, settings or keyring.

#include "bench/SilentPlayer.h"
#include "bench/WidgetBenchMain.h"
#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "design/Fonts.h"
#include "design/Theme.h"
#include "records/OfflineView.h"
#include "records/SyncView.h"
#include "session/PlayerModel.h"
#include "tests/support/MemorySecretStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace veska;

namespace {

class BenchModel : public AppModel {
public:
    using AppModel::AppModel;
    using AppModel::setConflicts;
    using AppModel::setPractices;
};

struct LibraryProfile {
    QTemporaryDir dir;
    std::unique_ptr<BenchModel> model;
    std::unique_ptr<PlayerModel> player;
    Theme theme{QStringLiteral("Dusk")};
    double uptime = 100;

    LibraryProfile()
    {
        AppEnvironment environment;
        environment.storageRoot = dir.filePath(QStringLiteral("Veska"));
        environment.secrets = std::make_shared<MemorySecretStore>();
        environment.clock = [] { return QDateTime(QDate(2025, 3, 14), QTime(12, 0), Qt::UTC); };
        model = std::make_unique<BenchModel>(environment);
        // A player on fakes: no sound device, no speech, nothing written.
        PlayerEnvironment env = bench::silentPlayer();
        env.uptime = [this] { return uptime; };
        env.writeCheckpoint = [](const QString&, const SessionCheckpoint&) {};
        player = std::make_unique<PlayerModel>(*model, env);
    }

    /// 200 practices with an image and a recording each: 400 cached files of 4 KiB.
    void cacheMedia()
    {
        std::vector<Practice> practices;
        for (int i = 0; i < 200; ++i) {
            Practice p;
            p.id = QStringLiteral("p%1").arg(i);
            p.title = QStringLiteral("Practice %1").arg(i);
            p.imageAsset = QStringLiteral("%1").arg(2 * i, 32, 16, QLatin1Char('0'));
            p.audioAsset = QStringLiteral("%1").arg(2 * i + 1, 32, 16, QLatin1Char('0'));
            for (const QString& id : {*p.imageAsset, *p.audioAsset}) {
                const QString path = model->mediaURL(id);
                QDir().mkpath(QFileInfo(path).path());
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write(QByteArray(4096, 'x'));
            }
            practices.push_back(std::move(p));
        }
        model->setPractices(practices);
    }

    void recordsWithConflicts(int records, int conflicts)
    {
        std::vector<LocalRecord> list;
        for (int i = 0; i < records; ++i) {
            LocalRecord r;
            r.id = QStringLiteral("r%1").arg(i);
            r.kind = RecordKind::journal;
            r.payload =
                Payload{{PayloadKey::type, JSONValue("stress")},
                        {PayloadKey::rating, JSONValue(i % 11)},
                        {PayloadKey::note, JSONValue("A calmer afternoon after the walk by the river.")}};
            r.pending = i % 3 == 0;
            list.push_back(std::move(r));
        }
        model->store().save(model->scope(), list);
        model->reloadRecords();
        ConflictList found;
        for (int i = 0; i < conflicts; ++i) {
            // Spread over the list, so the device copy is looked up far into it.
            const int at = records - 1 - i * (records / conflicts);
            LocalRecord remote = list[size_t(at)];
            remote.payload[PayloadKey::rating] = JSONValue(3);
            found.push_back(Conflict{remote.id, remote});
        }
        model->setConflicts(found);
    }
};

template <class MakePage> void buildPage(benchmark::State& state, MakePage make)
{
    qsizetype widgets = 0;
    for (auto _ : state) {
        std::unique_ptr<QWidget> page(make());
        page->resize(900, 800);
        page->show();
        QApplication::processEvents();
        widgets = page->findChildren<QWidget*>().size();
        benchmark::DoNotOptimize(page.get());
    }
    state.counters["widgets"] = double(widgets);
}

void OfflinePage(benchmark::State& state)
{
    LibraryProfile profile;
    profile.cacheMedia();
    buildPage(state, [&] { return new OfflineView(*profile.model, *profile.player, profile.theme); });
    state.SetLabel("400 cached media ids; target under 50 ms");
}

void SyncPage(benchmark::State& state)
{
    LibraryProfile profile;
    profile.recordsWithConflicts(10000, 100);
    buildPage(state, [&] { return new SyncView(*profile.model, profile.theme); });
    state.SetLabel("10,000 records, 100 conflicts; target under 50 ms");
}

} // namespace

BENCHMARK(OfflinePage)->Unit(benchmark::kMillisecond);
BENCHMARK(SyncPage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return veska::bench::runWidgetBenchmarks(argc, argv);
}
