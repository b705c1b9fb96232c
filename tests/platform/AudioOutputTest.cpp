/*
 * Checks the sound output, the rate converter and the two buffers that pass data between threads.
 * The device and converter tests run on one thread and compare error sentences, lengths and a
 * measured tone. The buffer tests run a writer thread against the test's own reading loop, then
 * join the writer before the last check, so the final state is settled when it is read.
 */
#include "core/VeskaError.h"
#include "platform/PortAudioOutput.h"
#include "platform/Resampler.h"
#include "platform/RingBuffer.h"
#include "session/TripleBuffer.h"
#include "tests/support/FakeAudioOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

namespace veska {
namespace {

// Goertzel's method: a two-term recurrence tuned to `hz` runs over samples `from` to `to`, and its
// end state gives the strength of that one frequency. Scaled by 2/N, a sine of height 0.5 reads as
// 0.5. It is exact for whole cycles, so pick the range to fit; `to` must lie within `x` and above
// `from`.
double amplitude(const std::vector<float>& x, double hz, double rate, std::size_t from, std::size_t to)
{
    const double k = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double s1 = 0, s2 = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double s0 = x[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return 2 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(to - from);
}

TEST(PortAudioOutput, MissingDeviceIsReportedAsASentence)
{
    const char* sentence = "No sound output device was found, so the sound cannot play.";
    PortAudioOutput named(QStringLiteral("no device of this name"));
    try {
        named.deviceRate();
        FAIL() << "no error";
    } catch (const VeskaError& e) {
        EXPECT_EQ(e.message(), sentence);
    }
    EXPECT_FALSE(named.isOpen());

    PortAudioOutput fallback;
    try {
        fallback.deviceRate();
        GTEST_SKIP() << "this machine has a sound device";
    } catch (const VeskaError& e) {
        EXPECT_EQ(e.message(), sentence); // never PortAudio's own text
    }
    EXPECT_THROW(fallback.start(), VeskaError);
}

TEST(Resampler, ConvertsRateAndKeepsTheTone)
{
    struct Case {
        int from, to;
    };
    for (Case c : {Case{48000, 44100}, Case{22050, 44100}, Case{44100, 44100}}) {
        SCOPED_TRACE(c.from);
        Resampler r(c.from, c.to, 1);
        std::vector<float> in(std::size_t(c.from)), out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            in[i] = float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(i) / c.from));
        }
        // Feeds blocks of 1000 with a shorter last one where needed: 22050 samples make 22 blocks
        // and one of 50. The converter must carry its state across the joins.
        for (std::size_t at = 0; at < in.size(); at += 1000) {
            r.process(in.data() + at, std::min<std::size_t>(1000, in.size() - at), out);
        }
        r.finish(out);
        EXPECT_NEAR(double(out.size()), c.to, 2);
        // Skips the first tenth of a second, then measures 22050 samples, which is 500 whole
        // cycles of 1000 Hz.
        EXPECT_NEAR(amplitude(out, 1000, c.to, 4410, 4410 + 22050), 0.5, 0.005);
    }
    EXPECT_THROW(Resampler(0, 44100, 1), VeskaError);
}

TEST(TripleBuffer, ReaderSeesOnlyWholeValuesInOrder)
{
    struct Value {
        int a = 0, b = 0, c = 0;
    };
    TripleBuffer<Value> buffer;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= 200000; ++i) {
            buffer.write({i, i, i});
        }
        done = true;
    });
    int last = 0;
    while (!done) {
        const Value v = buffer.read();
        ASSERT_TRUE(v.a == v.b && v.b == v.c);
        // The reader may miss values or see one twice, but must not go back to an older one.
        ASSERT_GE(v.a, last);
        last = v.a;
    }
    writer.join();
    EXPECT_EQ(buffer.read().a, 200000);
}

TEST(RingBuffer, CarriesEveryItemInOrderBetweenTwoThreads)
{
    RingBuffer<int> ring(1000);
    const int total = 300000;
    std::thread producer([&] {
        int next = 0;
        std::vector<int> chunk(137);
        while (next < total) {
            int n = 0;
            for (; n < 137 && next + n < total; ++n) {
                chunk[std::size_t(n)] = next + n;
            }
            // Moves on by what the ring accepted, so items refused by a full ring are offered
            // again in the next round.
            next += int(ring.push(chunk.data(), std::size_t(n)));
        }
    });
    int expected = 0;
    std::vector<int> out(251);
    while (expected < total) {
        const std::size_t n = ring.pop(out.data(), out.size());
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_EQ(out[i], expected++);
        }
    }
    producer.join();
    EXPECT_EQ(ring.size(), 0u);
}

} // namespace
} // namespace veska
