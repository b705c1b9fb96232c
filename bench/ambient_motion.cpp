// SPDX-License-Identifier: GPL-3.0-or-later
// Paint time of one frame of the scene's ambient motion at 1280 × 800, for each kind with and without
// rain. The view redraws at most 30 times a second, so a frame has 33 ms; the motion layer shares that
// budget with the preview beneath it and the rest of the window. The seven mist banks are large radial
// gradients (each a circle 0.56 × the width across): they are measured both filled one by one and
// stamped from one cached sprite, which is what the view does. The targets hold for the CPU column: on a
// shared, loaded machine the wall time also counts the waits for a core.
#include "design/AmbientMotionView.h"
#include "design/logic/AmbientMotion.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <vector>

using namespace veska;

namespace {

constexpr int width = 1280;
constexpr int height = 800;

void paintFrames(benchmark::State& state, const char* kind, bool rain, bool cached, const char* target)
{
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    QImage sprite;
    std::vector<AmbientMotion::Shape> shapes;
    double t = 120;
    for (auto _ : state) {
        // The preview beneath is not part of the cost: the canvas is cleared outside the timing.
        state.PauseTiming();
        canvas.fill(QColor(0x14, 0x22, 0x3a));
        state.ResumeTiming();
        AmbientMotion::ambientShapes(shapes, QString::fromUtf8(kind), rain, 10, false, width, height, t);
        {
            QPainter painter(&canvas);
            AmbientMotionView::paintShapes(painter, shapes, cached ? &sprite : nullptr);
        }
        benchmark::DoNotOptimize(canvas.constBits());
        t += 1.0 / 30;
    }
    state.SetLabel(target);
}

} // namespace

BENCHMARK_CAPTURE(paintFrames, waves, "waves", false, true, "target < 2 ms")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrames, waves_rain, "waves", true, true, "target < 3 ms")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrames, stars, "stars", false, true, "target < 2 ms")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrames, stars_rain, "stars", true, true, "target < 3 ms")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrames, mist, "mist", false, true, "target < 4 ms (cached sprite)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrames, mist_rain, "mist", true, true, "target < 5 ms (cached sprite)")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrames, mist_gradients, "mist", false, false, "reference: gradients, no cache")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrames, none_rain, "none", true, true, "target < 2 ms")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Painting needs the font and pixel machinery of a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
