/*
 * Renders blocks of sound from SynthRenderer and compares them with known first samples, with tone
 * amplitudes measured by a Goertzel filter, and with the formulas recomputed in Reference. A test
 * hands over levels, pause flag, master and fade through update(), then calls render(), which
 * fills the buffers and moves the state on. Time, noise seed and smoothing carry over from one
 * call to the next, so comparisons start from fresh renderers. Two tests run render() on one
 * thread while another writes settings or reads that state.
 */
#include "session/SynthRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <thread>
#include <vector>

// Counts allocations made on the thread that asks for it (the render call must make none).
namespace {
// Per thread, so allocations on other threads neither count nor race with these two.
thread_local bool t_counting = false;
thread_local int t_allocations = 0;
} // namespace

// Replaces the global operator for the whole program, so the library's default array and nothrow
// forms come through here too. Over-aligned allocations take a different operator and are not
// counted.
void* operator new(std::size_t size)
{
    if (t_counting) {
        ++t_allocations;
    }
    // malloc(0) may return null, which would be mistaken for running out of memory, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
// Has to pair with the malloc above: memory from the replaced operator new must go back through
// free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
// The sized form, which a compiler may call when it knows the object's size; it needs the same
// pairing.
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace veska {
namespace {

using Levels = SynthRenderer::Levels;

// Both channels have the same length, with one entry per frame.
struct Stereo {
    std::vector<float> left, right;
};

// Renders `frames` frames in blocks of `block`.
Stereo render(SynthRenderer& r, std::size_t frames, std::size_t block = 512)
{
    // Sized in full before the loop, so the pointers taken into the vectors stay valid while the
    // blocks are filled.
    Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
    for (std::size_t at = 0; at < frames; at += block) {
        // The last block is cut to what is left: 44100 frames in blocks of 512 make 86 full blocks
        // and one of 68.
        const std::size_t n = std::min(block, frames - at);
        float* buffers[2] = {out.left.data() + at, out.right.data() + at};
        EXPECT_EQ(r.render(std::uint32_t(n), buffers, 2), 0);
    }
    return out;
}

Levels only(int layer, float level = 1.0f)
{
    Levels l{};
    l[std::size_t(layer)] = level;
    return l;
}

// Amplitude of the `hz` component of x[from, to) (Goertzel), for a whole number of cycles.
double amplitude(const std::vector<float>& x, double hz, std::size_t from = 0, std::size_t to = 0)
{
    // Zero for `to` means up to the end of x.
    to = to ? to : x.size();
    const double k = 2 * std::cos(2 * std::numbers::pi * hz / 44100.0);
    double s1 = 0, s2 = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s0 = x[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude of the component. A sine of amplitude A over N samples has magnitude A
    // * N / 2, so 0.06 over 44100 frames gives 1323, which the next line scales back to 0.06.
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    // Rounding can leave the power of an absent tone slightly below zero, where sqrt would give
    // NaN.
    return 2 * std::sqrt(std::max(power, 0.0)) / double(to - from);
}

// The renderer's formulas written out as they read, one frame at a time, in doubles (or long
// doubles for `exact`, with each phase reduced exactly). `frame` starts where the test puts it.
struct Reference {
    std::uint64_t frame = 0;
    double smooth = 0;
    // Must equal the renderer's own starting seed, or rain and ocean differ from the first frame.
    std::uint64_t seed = 0x12345678;
    bool exact = false;

    void render(const Levels& L, float master, float fade, bool paused, std::size_t frames, Stereo& out)
    {
        // The product is formed in float and only then widened, which keeps the rounding of float
        // settings.
        const double gain = paused ? 0.0f : master * fade;
        for (std::size_t n = 0; n < frames; ++n) {
            const double t = double(frame) / 44100;
            const std::uint64_t f = frame;
            // A pause holds time still, but the noise below draws a new value for each frame all
            // the same.
            if (!paused) {
                frame += 1;
            }
            seed = seed * 6364136223846793005ULL + 1;
            // Uses the upper 32 bits only and maps 0 to -1 and 4294967295 to 1, both ends
            // included.
            const double w = 2 * (double(seed >> 32) / 4294967295.0) - 1;
            // A one-pole low pass. The weights add up to 1, so the result stays within the range
            // of w; the first step from 0 gives 0.42992 * 0.015 = 0.0064489.
            smooth = w * 0.015 + smooth * 0.985;
            auto tone = [&](int hz, double omega) -> double {
                if (!exact) {
                    return std::sin(omega * t);
                }
                // A whole number of hertz repeats after 44100 frames, so the phase can be reduced
                // in integers without loss. For 440 Hz, frame 44101 becomes 1 * 440 = 440, the
                // same phase as frame 1.
                const std::uint64_t phase = (f % 44100) * std::uint64_t(hz) % 44100;
                return double(std::sin(2 * std::numbers::pi_v<long double> * phase / 44100));
            };
            // The swell repeats every 4 pi seconds, which is no whole number of frames, so it
            // cannot be reduced like the tones and relies on long double instead.
            const double swell = exact ? double(std::sin((long double)f / 88200)) : std::sin(0.5 * t);
            const double strike = exact ? double(f % 264600) / 44100 : std::fmod(t, 6);
            // Rain and ocean share one noise value w, ocean through `smooth`. The swell factor
            // moves between 0.4 and 1.4, so ocean never fades out completely.
            const double s = w * L[0] * 0.12 + (swell * 0.5 + 0.9) * smooth * L[1] +
                             tone(440, 2764.601535159018) * std::exp(-strike) * L[2] * 0.1 +
                             tone(432, 2714.336052701581) * L[4] * 0.06 +
                             tone(528, 3317.5218421908216) * L[5] * 0.06;
            // The only layer that differs between the ears: 200 Hz left and 206 Hz right.
            const double bl = L[3] * 0.06 * tone(200, 1256.6370614359173);
            const double br = L[3] * 0.06 * tone(206, 1294.3361732789947);
            // The limit comes after the gain, so a larger gain flattens more samples but never
            // raises the peak above 0.8.
            out.left.push_back(float(std::clamp((s + bl) * gain, -0.8, 0.8)));
            out.right.push_back(float(std::clamp((s + br) * gain, -0.8, 0.8)));
        }
    }
};

const Levels allOn = {1, 1, 1, 1, 1, 1};

TEST(SynthRenderer, FirstRainSamplesAreTheGeneratorsFirstValues)
{
    SynthRenderer r;
    r.update(only(0), false, 0.6f, 1.0f);
    const Stereo out = render(r, 3);
    // Follows from the first seed, 0xB707BE451DF0BB19: its upper half is about 0.714962 of the
    // full range, and 2 * 0.714962 - 1 is about 0.429924.
    const double w1 = 0.4299238052754486;
    EXPECT_EQ(out.left[0], float(w1 * 1 * 0.12 * double(0.6f * 1.0f)));
    EXPECT_NEAR(out.left[0], 0.0309545, 1e-7);
    EXPECT_NEAR(out.left[1], 0.0401756, 1e-7);
    EXPECT_NEAR(out.left[2], -0.0453499, 1e-7);
    EXPECT_EQ(out.left, out.right);
}

TEST(SynthRenderer, NoiseGeneratorFollowsItsRecurrence)
{
    SynthRenderer r;
    float l = 0, rr = 0;
    float* buffers[2] = {&l, &rr};
    // No update() comes first: the generator moves one step per frame whatever the settings.
    r.render(1, buffers, 2);
    EXPECT_EQ(r.seed(), 0xB707BE451DF0BB19ULL);
    EXPECT_DOUBLE_EQ(r.smooth(), 0.006448857079131729);
    r.render(1, buffers, 2);
    EXPECT_EQ(r.seed(), 0xC76C580E01AF4A66ULL);
}

TEST(SynthRenderer, TonesAreFoundAtTheirFrequencies)
{
    struct Case {
        int layer;
        double leftHz, rightHz, absentHz;
    };
    const Case cases[] = {{3, 200, 206, 0}, {4, 432, 432, 440}, {5, 528, 528, 440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        SynthRenderer r;
        r.update(only(c.layer), false, 1.0f, 1.0f);
        // One second holds a whole number of cycles of every whole frequency, so the tones do not
        // leak into each other's measurement and an absent one reads almost zero.
        const Stereo out = render(r, 44100);
        EXPECT_NEAR(amplitude(out.left, c.leftHz), 0.06, 1e-5);
        EXPECT_NEAR(amplitude(out.right, c.rightHz), 0.06, 1e-5);
        if (c.layer == 3) {
            EXPECT_LT(amplitude(out.left, 206), 1e-6); // each ear has its own carrier only
            EXPECT_LT(amplitude(out.right, 200), 1e-6);
        } else {
            EXPECT_LT(amplitude(out.left, c.absentHz), 1e-6);
        }
    }
}

TEST(SynthRenderer, BowlDecaysByEToTheMinusHalfEachHalfSecondAndIsStruckEverySixSeconds)
{
    SynthRenderer r;
    r.update(only(2), false, 1.0f, 1.0f);
    const Stereo out = render(r, 44100 * 7);
    // Half a second holds 220 whole cycles of 440 Hz. The next window has the same shape scaled by
    // exp(-0.5), about 0.607, so the ratio does not depend on the decay inside a window.
    const double first = amplitude(out.left, 440, 0, 22050);
    const double second = amplitude(out.left, 440, 22050, 44100);
    EXPECT_NEAR(second / first, std::exp(-0.5), 1e-4);
    // Six seconds are 2640 whole cycles of 440 Hz, so the new strike starts at the same phase as
    // the first and must match it in amplitude.
    const double struckAgain = amplitude(out.left, 440, 6 * 44100, 6 * 44100 + 22050);
    EXPECT_NEAR(struckAgain, first, 1e-6);
}

TEST(SynthRenderer, PauseSilencesAndFreezesTimeWhileTheNoiseRunsOn)
{
    // Rain and ocean stay off, because their noise runs on through a pause and would break the
    // exact comparison below.
    const Levels tones = {0, 0, 1, 1, 1, 1};
    SynthRenderer continuous;
    continuous.update(tones, false, 1.0f, 1.0f);
    const Stereo whole = render(continuous, 2000);

    SynthRenderer interrupted;
    interrupted.update(tones, false, 1.0f, 1.0f);
    Stereo joined = render(interrupted, 1000);
    interrupted.update(tones, true, 1.0f, 1.0f);
    const Stereo paused = render(interrupted, 500);
    EXPECT_EQ(interrupted.frame(), 1000);
    for (float x : paused.left) {
        ASSERT_EQ(x, 0.0f);
    }
    interrupted.update(tones, false, 1.0f, 1.0f);
    // 1000 frames before the pause and 1000 after it make the 2000 of the uninterrupted run; the
    // 500 paused frames are left out.
    const Stereo after = render(interrupted, 1000);
    joined.left.insert(joined.left.end(), after.left.begin(), after.left.end());
    joined.right.insert(joined.right.end(), after.right.begin(), after.right.end());
    EXPECT_EQ(joined.left, whole.left); // the tones go on in phase
    EXPECT_EQ(joined.right, whole.right);

    // The noise went on during the pause: rain after it differs from rain without one.
    SynthRenderer rainA, rainB;
    rainA.update(only(0), false, 1, 1);
    rainB.update(only(0), true, 1, 1);
    render(rainB, 500);
    rainB.update(only(0), false, 1, 1);
    EXPECT_NE(render(rainA, 100).left, render(rainB, 100).left);
    // rainA has drawn 100 noise values and rainB 600.
    EXPECT_EQ(rainA.seed() == rainB.seed(), false);
}

TEST(SynthRenderer, OutputIsHeldWithinEightTenths)
{
    SynthRenderer loud;
    loud.update(allOn, false, 10.0f, 1.0f);
    const Stereo out = render(loud, 44100);
    float peak = 0;
    int atLimit = 0;
    for (float x : out.left) {
        peak = std::max(peak, std::abs(x));
        atLimit += std::abs(x) == 0.8f;
    }
    // Exact equality holds because the limit of 0.8 narrows to precisely 0.8f.
    EXPECT_EQ(peak, 0.8f);
    EXPECT_GT(atLimit, 0);

    SynthRenderer normal;
    normal.update(allOn, false, 1.0f, 1.0f);
    for (float x : render(normal, 44100).left) {
        // Strictly below the limit: at normal volume with every layer on, the limiter never acts.
        ASSERT_LT(std::abs(x), 0.8f);
    }
}

TEST(SynthRenderer, OutputDoesNotDependOnTheBlockSize)
{
    SynthRenderer oneBlock;
    oneBlock.update(allOn, false, 1.0f, 1.0f);
    const Stereo reference = render(oneBlock, 44100, 44100);
    // 37 does not divide 44100 and leaves a last block of 33 frames. Equality is exact, so any
    // state rounded or restarted at a block boundary would show here.
    for (std::size_t block : {1, 37, 512, 4096}) {
        SCOPED_TRACE(block);
        SynthRenderer r;
        r.update(allOn, false, 1.0f, 1.0f);
        const Stereo out = render(r, 44100, block);
        EXPECT_EQ(out.left, reference.left);
        EXPECT_EQ(out.right, reference.right);
    }
}

TEST(SynthRenderer, MatchesTheFormulasWithinOneMillionthAtAnyAge)
{
    struct Case {
        const char* name;
        std::uint64_t frame;
        bool exact; // against the exactly reduced formulas; otherwise against the plain transcription
    };
    const std::uint64_t hour = 3600ULL * 44100;
    // In doubles omega * t gets coarser with age. After an hour 3317 * 3600 is about 1.2e7, still
    // good to about 1e-9; after ten years it is about 1e12, in steps of about 1e-4, too coarse for
    // the limit of 1e-6. Hence the exact form for the old ages.
    const Case cases[] = {{"start", 0, false},
                          {"start, exact", 0, true},
                          {"end of the first hour", hour - 44100, false},
                          {"30 days", 30 * 24 * hour, true},
                          {"10 years", 10 * 365 * 24 * hour + 12345, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SynthRenderer r;
        // Moves only the time. Seed and smoothing still begin at their starting values, as they do
        // in Reference.
        r.setFrame(c.frame);
        r.update(allOn, false, 1.0f, 1.0f);
        const Stereo out = render(r, 3 * 44100);
        Reference ref;
        ref.frame = c.frame;
        ref.exact = c.exact;
        Stereo expected;
        ref.render(allOn, 1.0f, 1.0f, false, 3 * 44100, expected);
        double worst = 0;
        for (std::size_t i = 0; i < out.left.size(); ++i) {
            worst = std::max({worst, std::abs(double(out.left[i]) - expected.left[i]),
                              std::abs(double(out.right[i]) - expected.right[i])});
        }
        EXPECT_LT(worst, 1e-6);
    }
}

TEST(SynthRenderer, NewSettingsApplyFromTheNextBufferOnly)
{
    SynthRenderer r;
    r.update(only(4), false, 1.0f, 1.0f);
    render(r, 512);
    r.update(only(4), false, 0.0f, 1.0f); // written between two buffers
    const Stereo next = render(r, 512, 512);
    // There is no ramp: the first frame of the next buffer already has the new volume.
    for (float x : next.left) {
        ASSERT_EQ(x, 0.0f);
    }
}

TEST(SynthRenderer, NonFiniteSettingsGiveSilenceNotGarbage)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    SynthRenderer r;
    // In the plain formula an infinite level times a tone's first sample, sin(0) = 0, is already
    // NaN, and std::clamp passes a NaN through, so the output limit alone could not give this
    // silence.
    r.update({nan, 0, 0, 0, inf, 0}, false, nan, 1.0f);
    for (float x : render(r, 1024).left) {
        ASSERT_EQ(x, 0.0f);
    }
    r.update(allOn, false, 1.0f, inf);
    for (float x : render(r, 1024).right) {
        ASSERT_EQ(x, 0.0f);
    }
}

TEST(SynthRenderer, RenderingAllocatesNothingAndSkipsMissingBuffers)
{
    SynthRenderer r;
    r.update(allOn, false, 1.0f, 1.0f);
    std::vector<float> left(512), right(512);
    float* buffers[3] = {left.data(), nullptr, right.data()};
    t_allocations = 0;
    // Counting starts after the vectors exist and stops before the EXPECT, which may allocate
    // itself.
    t_counting = true;
    for (int i = 0; i < 20; ++i) {
        r.render(512, buffers, 3);
        // Alternates paused and running, so both paths are counted, and update() as well.
        r.update(allOn, i % 2 == 0, 1.0f, 1.0f);
    }
    r.render(0, buffers, 3);
    t_counting = false;
    EXPECT_EQ(t_allocations, 0);
}

TEST(SynthRenderer, SettingsHandedOverWhileRenderingStayWhole)
{
    // One thread renders while another changes the master volume; every buffer must carry one gain.
    SynthRenderer r;
    r.update(only(4), false, 0.0f, 1.0f);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            // Gains of 0.5 and 1 give amplitudes of 0.03 and 0.06, and zero is possible until the
            // first write. A buffer that changed gain halfway would measure about 0.045 and match
            // none of them.
            r.update(only(4), false, (i % 2) ? 1.0f : 0.5f, 1.0f);
        }
    });
    std::vector<float> left(2450), right(2450);
    float* buffers[2] = {left.data(), right.data()};
    for (int b = 0; b < 200; ++b) {
        r.render(2450, buffers, 2); // 24 whole cycles of 432 Hz
        const double a = amplitude(left, 432);
        ASSERT_TRUE(std::abs(a) < 1e-6 || std::abs(a - 0.03) < 1e-4 || std::abs(a - 0.06) < 1e-4) << a;
    }
    stop = true;
    writer.join();
}

TEST(SynthRenderer, TimeNoiseAndSmoothingReadSafelyWhileTheAudioThreadRenders)
{
    SynthRenderer reference;
    reference.update(only(1), false, 1.0f, 1.0f);
    (void)render(reference, 400 * 256, 256);

    SynthRenderer live;
    live.update(only(1), false, 1.0f, 1.0f);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        (void)render(live, 400 * 256, 256);
        done = true;
    });
    // Each value read is the one after some whole buffer: time only moves on, by whole buffers.
    double last = 0;
    bool steady = true;
    while (!done) {
        const double frame = live.frame();
        (void)live.smooth();
        (void)live.seed();
        // Equal readings are fine, since many reads can fall within one buffer. A value that is no
        // multiple of 256 would be time seen in the middle of a buffer.
        steady = steady && frame >= last && std::fmod(frame, 256) == 0;
        last = frame;
    }
    audio.join();
    EXPECT_TRUE(steady);
    // Exact equality with the undisturbed run shows that reading from another thread changes
    // nothing in the sound's state.
    EXPECT_EQ(live.frame(), reference.frame());
    EXPECT_EQ(live.seed(), reference.seed());
    EXPECT_EQ(live.smooth(), reference.smooth());
}

} // namespace
} // namespace veska
