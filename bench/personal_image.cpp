// SPDX-License-Identifier: GPL-3.0-or-later
// The personal picture's import: the time and the peak memory above idle for a 4 MiB 6000 × 4000 JPEG,
// and the time to refuse a PNG whose header declares 30000 × 30000 pixels. Prints figures only.

#include "core/PersonalImage.h"
#include "platform/QtImagePreparer.h"
#include "tests/support/ImageFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Writes two input files to a temporary directory, then measures what preparing each one costs.
// Memory figures come from the kernel's per-process status text, so they cover the whole process.
// The order in main matters: a warm-up import, the idle reading, the peak reset, the timed import,
// the peak reading, and the refusals last. A status file that can't be opened, or a key that isn't
// found, reads as 0.
double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            // The kernel reports kB: "VmRSS:   51200 kB" is cut to "51200 kB", its first word is
            // 51200, and the result is 50.0.
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        // Writing 5 sets the peak resident size back to the current one; without it VmHWM would
        // still hold the peak from building the image.
        clear.write("5");
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.jpg"));
    {
        // Fine detail so the decoder has real work, then padded to exactly 4 MiB.
        QImage image = veska::test::pattern(6000, 4000);
        for (int y = 0; y < image.height(); y += 3) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                line[x] = qRgb((x * 7 + y) & 0xff, (x ^ y) & 0xff, (y * 3) & 0xff);
            }
        }
        QByteArray bytes;
        // At most twelve encodings, from quality 60 down to 5, stopping at the first that leaves 8
        // bytes or more for the padding.
        for (int quality = 60; quality >= 5; quality -= 5) {
            bytes = veska::test::encoded(image, "JPEG", quality);
            if (bytes.size() <= veska::PersonalImage::maxBytes - 8) {
                break;
            }
        }
        bytes = veska::test::paddedTo(bytes, veska::PersonalImage::maxBytes);
        // The end of this block closes the file, so its data is flushed before the import reads
        // it, and frees the image before idle memory is sampled.
        QFile file(big);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    const QString bomb = dir.filePath(QStringLiteral("bomb.png"));
    {
        QFile file(bomb);
        file.open(QIODevice::WriteOnly);
        file.write(veska::test::pngHeaderOnly(30000, 30000));
    }

    veska::QtImagePreparer preparer([] { return QString(); });
    preparer.prepare(big); // warm the plugins once
    const double idle = statusMegabytes("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const QByteArray stored = preparer.prepare(big);
    const double importMs = double(timer.nsecsElapsed()) / 1e6;
    const double peak = statusMegabytes("VmHWM:");

    constexpr int refusals = 200;
    timer.restart();
    for (int i = 0; i < refusals; ++i) {
        // The refusal arrives as an exception, so each measured pass includes the throw and the
        // catch.
        try {
            preparer.prepare(bomb);
        } catch (const std::exception&) {
        }
    }
    // Nanoseconds to milliseconds, then the mean of one refusal: 400 ms in total gives 2 ms.
    const double refuseMs = double(timer.nsecsElapsed()) / 1e6 / refusals;

    std::printf("import of a 4 MiB 6000 x 4000 JPEG: %.1f ms (target < 500 ms), stored %lld bytes\n",
                importMs, static_cast<long long>(stored.size()));
    std::printf("peak memory above idle: %.1f MB (target < 100 MB; idle %.1f MB, peak %.1f MB)\n",
                peak - idle, idle, peak);
    std::printf("refusal of a 30000 x 30000 PNG header: %.3f ms (target < 5 ms)\n", refuseMs);
    return 0;
}
