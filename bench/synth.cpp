// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesiser's cost: rendered seconds per wall second with all six layers on, fresh and after 30
// days of frames (its cost must not grow with the process's age), the cost of one buffer of 256 frames
// (a period of the dummy JACK device) and 512 frames, median and worst over 10,000, and the same while
// other work has pushed the renderer's data out of the caches between two buffers, as happens on the
// audio thread between callbacks. A plain transcription of the formulas (sin of 2π f t) is measured
// beside it.
#include "session/SynthRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

using veska::SynthRenderer;

constexpr std::uint64_t thirtyDays = 30ULL * 24 * 3600 * 44100;
const SynthRenderer::Levels allLayers = {1, 1, 1, 1, 1, 1};

struct Buffers {
    std::vector<float> left = std::vector<float>(512), right = std::vector<float>(512);
    float* channels[2] = {left.data(), right.data()};
};

void renderSecond(benchmark::State& state, std::uint64_t startFrame)
{
    SynthRenderer renderer;
    renderer.setFrame(startFrame);
    renderer.update(allLayers, false, 1.0f, 1.0f);
    Buffers b;
    for (auto _ : state) {
        for (int block = 0; block < 44100 / 441; ++block) {
            renderer.render(441, b.channels, 2);
        }
        benchmark::DoNotOptimize(b.left.data());
        benchmark::ClobberMemory();
    }
    // One second of sound per iteration; as a rate this is seconds rendered per wall second.
    state.counters["xRealtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_AllLayers_Fresh(benchmark::State& state)
{
    renderSecond(state, 0);
}
void BM_AllLayers_After30Days(benchmark::State& state)
{
    renderSecond(state, thirtyDays);
}

// Reads and writes 8 MB, more than the caches hold, as other work between two callbacks would.
void evictCaches()
{
    static std::vector<char> other(8 << 20);
    for (std::size_t i = 0; i < other.size(); i += 64) {
        other[i] = char(other[i] + 1);
    }
    benchmark::DoNotOptimize(other.data());
}

void worstBuffer(benchmark::State& state, std::uint64_t startFrame, std::uint32_t frames, bool cold)
{
    SynthRenderer renderer;
    renderer.setFrame(startFrame);
    renderer.update(allLayers, false, 1.0f, 1.0f);
    Buffers b;
    std::vector<double> micros(cold ? 2000 : 10000);
    for (auto _ : state) {
        for (double& us : micros) {
            if (cold) {
                evictCaches();
            }
            const auto t0 = std::chrono::steady_clock::now();
            renderer.render(frames, b.channels, 2);
            const auto t1 = std::chrono::steady_clock::now();
            us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        }
        benchmark::DoNotOptimize(b.left.data());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["worst_us"] = micros.back();
    state.counters["p99.9_us"] = micros[micros.size() * 999 / 1000];
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["period_us"] = frames * 1e6 / 44100; // the time one buffer lasts
    // The share of one core the rendering takes while it plays, at the median cost.
    state.counters["core_%"] = 100 * micros[micros.size() / 2] / (frames * 1e6 / 44100);
}

void BM_WorstOf10000Buffers_Fresh(benchmark::State& state)
{
    worstBuffer(state, 0, 512, false);
}
void BM_WorstOf10000Buffers_After30Days(benchmark::State& state)
{
    worstBuffer(state, thirtyDays, 512, false);
}
void BM_Buffer256_Warm(benchmark::State& state)
{
    worstBuffer(state, thirtyDays, 256, false);
}
void BM_Buffer256_ColdCaches(benchmark::State& state)
{
    worstBuffer(state, thirtyDays, 256, true);
}
void BM_Buffer512_ColdCaches(benchmark::State& state)
{
    worstBuffer(state, thirtyDays, 512, true);
}

// The formulas as they read, for comparison: sin(2π f t) with t = frame / 44,100.
void plainTranscription(benchmark::State& state, double startFrame)
{
    double frame = startFrame, smooth = 0;
    std::uint64_t seed = 0x12345678;
    std::vector<float> left(441), right(441);
    for (auto _ : state) {
        for (int block = 0; block < 100; ++block) {
            for (int n = 0; n < 441; ++n) {
                const double t = frame / 44100;
                frame += 1;
                seed = seed * 6364136223846793005ULL + 1;
                const double w = 2 * (double(seed >> 32) / 4294967295.0) - 1;
                smooth = w * 0.015 + smooth * 0.985;
                const double s = w * 0.12 + (std::sin(0.5 * t) * 0.5 + 0.9) * smooth +
                                 std::sin(2764.601535159018 * t) * std::exp(-std::fmod(t, 6)) * 0.1 +
                                 std::sin(2714.336052701581 * t) * 0.06 +
                                 std::sin(3317.5218421908216 * t) * 0.06;
                left[std::size_t(n)] =
                    float(std::clamp(s + 0.06 * std::sin(1256.6370614359173 * t), -0.8, 0.8));
                right[std::size_t(n)] =
                    float(std::clamp(s + 0.06 * std::sin(1294.3361732789947 * t), -0.8, 0.8));
            }
            benchmark::DoNotOptimize(left.data());
            benchmark::DoNotOptimize(right.data());
        }
    }
    state.counters["xRealtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PlainTranscription_Fresh(benchmark::State& state)
{
    plainTranscription(state, 0);
}
void BM_PlainTranscription_After30Days(benchmark::State& state)
{
    plainTranscription(state, double(thirtyDays));
}

} // namespace

BENCHMARK(BM_AllLayers_Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLayers_After30Days)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstOf10000Buffers_Fresh)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorstOf10000Buffers_After30Days)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Buffer256_Warm)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Buffer256_ColdCaches)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Buffer512_ColdCaches)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTranscription_Fresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTranscription_After30Days)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
