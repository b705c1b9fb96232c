// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the background layers for people to listen to:
//   orlenby-synth-render --layers binaural,tone432 --seconds 10 --out calm.wav [--play] [--master 0.6]
// A layer may carry its level: --layers rain=0.5,ocean=0.35. Without --out nothing is written.
#include "core/VeskaError.h"
#include "platform/PortAudioOutput.h"
#include "session/SynthRenderer.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sndfile.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Turns command-line options into a set of layer levels, then renders them to a stereo WAV file,
// plays them through the audio device, or does both in that order. Arguments are fully checked
// before either output starts. The file and playback paths each build their own renderer from the
// same levels and master, so playback doesn't continue from where the file ended. A key's position
// in this list is its index in the levels array, so reordering the list would switch on the wrong
// layers.
const QStringList layerKeys = {"rain", "ocean", "bowl", "binaural", "tone432", "tone528"};

// Returns the exit status for bad arguments, so callers can write `return usage()`; failures while
// writing or playing return 1 instead.
int usage()
{
    std::fprintf(
        stderr,
        "usage: orlenby-synth-render --layers KEY[=LEVEL],... [--seconds N] [--master M] [--out FILE.wav] "
        "[--play]\n  layers: rain, ocean, bowl, binaural, tone432, tone528 (level 0...1, default 1)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    using veska::SynthRenderer;
    SynthRenderer::Levels levels{};
    double seconds = 5;
    float master = 1.0f;
    QString out;
    bool play = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // An option given last without its value matches no branch that needs one and ends in the
        // usage message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--layers" && hasValue) {
            for (const QString& item : QString::fromLocal8Bit(argv[++i]).split(',', Qt::SkipEmptyParts)) {
                const QStringList parts = item.split('=');
                const qsizetype index = layerKeys.indexOf(parts.first().trimmed());
                bool ok = true;
                // A bare key means full level. With "rain=0.5,ocean", index 0 gets 0.5 and index 1
                // gets 1.0; if a key is repeated, the last level wins.
                const float level = parts.size() > 1 ? parts[1].toFloat(&ok) : 1.0f;
                // The range test is negated so that NaN, which fails both comparisons, is rejected
                // too.
                if (index < 0 || !ok || !(level >= 0 && level <= 1)) {
                    std::fprintf(stderr, "unknown layer or level: %s\n", qPrintable(item));
                    return usage();
                }
                levels[std::size_t(index)] = level;
            }
        } else if (arg == "--seconds" && hasValue) {
            bool ok = false;
            seconds = QString::fromLocal8Bit(argv[++i]).toDouble(&ok);
            if (!ok || !(seconds > 0 && seconds <= 3600)) {
                std::fprintf(stderr, "seconds must be above 0 and at most 3600\n");
                return usage();
            }
        } else if (arg == "--master" && hasValue) {
            bool ok = false;
            master = QString::fromLocal8Bit(argv[++i]).toFloat(&ok);
            if (!ok || !(master >= 0 && master <= 1)) {
                std::fprintf(stderr, "master must be within 0...1\n");
                return usage();
            }
        } else if (arg == "--out" && hasValue) {
            out = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--play") {
            play = true;
        } else {
            return usage();
        }
    }
    if (out.isEmpty() && !play) {
        return usage();
    }

    // The fraction of a frame is dropped, so a very short duration can give zero frames and a file
    // without audio.
    const std::size_t frames = std::size_t(seconds * SynthRenderer::sampleRate);
    if (!out.isEmpty()) {
        SynthRenderer renderer;
        renderer.update(levels, false, master, 1.0f);
        SF_INFO info{};
        info.samplerate = SynthRenderer::sampleRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(QFile::encodeName(out).constData(), SFM_WRITE, &info);
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
            return 1;
        }
        std::vector<float> left(512), right(512), interleaved(1024);
        float* buffers[2] = {left.data(), right.data()};
        for (std::size_t at = 0; at < frames; at += 512) {
            // The last block may be short: 1000 frames are rendered as 512 and then 488.
            const std::size_t n = std::min<std::size_t>(512, frames - at);
            renderer.render(std::uint32_t(n), buffers, 2);
            for (std::size_t k = 0; k < n; ++k) {
                // Left and right samples alternate, so frame 3 lands at indices 6 and 7.
                interleaved[2 * k] = left[k];
                interleaved[2 * k + 1] = right[k];
            }
            // The count is in frames, not single floats, hence n rather than 2 * n.
            sf_writef_float(file, interleaved.data(), sf_count_t(n));
        }
        sf_close(file);
        std::printf("wrote %.1f s to %s\n", seconds, qPrintable(out));
    }
    if (play) {
        SynthRenderer renderer;
        renderer.update(levels, false, master, 1.0f);
        veska::SynthEngine engine(renderer, veska::PortAudioOutput::factory());
        // These are the layer levels alone; the master goes only to the renderer.
        std::array<double, 6> audible{};
        for (std::size_t i = 0; i < audible.size(); ++i) {
            audible[i] = levels[i];
        }
        try {
            engine.startIfNeeded(audible);
        } catch (const veska::VeskaError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        // With --play but no --layers, every level is still zero here. A WAV written earlier in
        // the same run stays on disk despite the exit status of 1.
        if (!engine.isRunning()) {
            std::fprintf(stderr, "every layer is silent: nothing to play\n");
            return 1;
        }
        // Blocks this thread for the requested time, keeping the renderer and engine in scope
        // until stop() is called.
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        engine.stop();
    }
    return 0;
}
