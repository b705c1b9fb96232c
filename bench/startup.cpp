// SPDX-License-Identifier: GPL-3.0-or-later
// From nothing to the first shown main window, in-process: the application object with all of its
// loading, the player, the window with the home page, up to the window being exposed. With an empty
// profile and with one of 10,000 and 100,000 records (goals: 250 ms and 1 s for the real binary, which
// also loads its libraries and reaches the keyring), and the resident memory after the start (goal: 60 MB
// with 10,000 records). A temporary folder, an in-memory secret store and a silent player: never the
// person's profile, keyring or sound card. bench/startup.sh measures the real binary beside a bare window.

#include "BenchProfile.h"
#include "bench/SilentPlayer.h"
#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/Fonts.h"
#include "design/ThemeApplier.h"
#include "platform/DesktopNotificationCentre.h"
#include "shell/VeskaApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QWindow>

#include <benchmark/benchmark.h>

using namespace veska;

namespace {

using bench::Profile;

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0;
}

void StartToFirstShownWindow(benchmark::State& state)
{
    Profile profile(int(state.range(0)));
    double rss = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        VeskaApp app(profile.environment(), bench::silentPlayer(), DesktopNotificationCentre::factory());
        app.showMainWindow();
        QWindow* window = app.mainWindow()->windowHandle();
        while (!window || !window->isExposed()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            window = app.mainWindow()->windowHandle();
        }
        // The first frame is painted once the posted layout and paint events have run.
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        rss = std::max(rss, residentMegabytes());
        if (app.model().fatal()) {
            state.SkipWithError("start-up failed");
        }
    }
    state.counters["rss_MB"] = rss;
    state.counters["records"] = double(state.range(0));
}
BENCHMARK(StartToFirstShownWindow)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlenby-bench"));
    ThemeApplier::useFusionStyle();
    Fonts::registerApplicationFonts();
    QApplication::setFont(Fonts::systemFont(13));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
