// SPDX-License-Identifier: GPL-3.0-or-later
// One tick's update of the player screen's live face (target: under 2 ms): the session clock's tick
// and everything the screen recomputes and sets from it, then the same tick with the repaint it
// causes. A "box" and a "calm" breathing practice with three steps, in a throw-away profile
// with an in-memory secret store and a silent player (fake sound output, speech and defaults, the
// clock ticked by hand): never the person's profile, keyring or sound card.

#include "BenchProfile.h"
#include "bench/SilentPlayer.h"
#include "core/Catalog.h"
#include "design/Fonts.h"
#include "design/Navigator.h"
#include "design/Theme.h"
#include "design/ThemeApplier.h"
#include "player/PlayerView.h"
#include "session/PlayerModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

using namespace veska;

namespace {

struct Screen {
    bench::Profile profile{0};
    std::unique_ptr<AppModel> model;
    Theme theme{QStringLiteral("Dusk")};
    double uptime = 100;
    std::unique_ptr<PlayerModel> player;
    std::unique_ptr<QWidget> window;

    explicit Screen(const QString& pattern)
    {
        model = std::make_unique<AppModel>(profile.environment());
        PlayerEnvironment env = bench::silentPlayer();
        env.uptime = [this] { return uptime; };
        env.writeCheckpoint = [](const QString&, const SessionCheckpoint&) {};
        env.tickIntervalMs = 0;
        player = std::make_unique<PlayerModel>(*model, env);
        player->setPattern(pattern);

        window = std::make_unique<QWidget>();
        window->resize(760, 1000);
        auto* layout = new QVBoxLayout(window.get());
        auto* stack = new Navigator(window.get());
        layout->addWidget(stack);
        stack->setRoot(new PlayerView(*model, *player, theme));
        window->show();

        Practice p;
        p.id = QStringLiteral("bench-breath");
        p.title = QStringLiteral("Square breath");
        p.method = QStringLiteral("breathing");
        p.mode = QStringLiteral("breathing");
        p.duration = 7200;
        p.sound = QStringLiteral("ocean");
        p.steps = {{0, QStringLiteral("Settle")},
                   {60, QStringLiteral("Breathe in for four")},
                   {180, QStringLiteral("Let the breath return")}};
        QCoro::waitFor(player->start(p));
        QCoreApplication::processEvents();
    }

    // The next tick's clock: the session's first 20 minutes over and over, so it never ends.
    void advance()
    {
        ticks = (ticks + 1) % 4800;
        uptime = 100 + 0.25 * ticks;
    }
    int ticks = 0;
};

void OneTickUpdatesTheLiveFace(benchmark::State& state)
{
    Screen screen(state.range(0) == 0 ? QStringLiteral("box") : QStringLiteral("calm"));
    for (auto _ : state) {
        screen.advance();
        screen.player->tick();
    }
    state.SetLabel(state.range(0) == 0 ? "box" : "calm");
}
BENCHMARK(OneTickUpdatesTheLiveFace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The tick, then the event loop's repaint of what it changed (the figure, the clock, the step card).
void OneTickWithItsRepaint(benchmark::State& state)
{
    Screen screen(state.range(0) == 0 ? QStringLiteral("box") : QStringLiteral("calm"));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        screen.advance();
        screen.player->tick();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.SetLabel(state.range(0) == 0 ? "box" : "calm");
}
BENCHMARK(OneTickWithItsRepaint)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
