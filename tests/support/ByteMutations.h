#pragma once

#include <QByteArray>

#include <random>
#include <span>

namespace veska::test {

/// One to four random edits of `text`: a byte set to any value or to one of `interesting`, or a run of
/// up to eight bytes removed. Drawn from `rng` alone, so a seed gives the same texts every run.
inline void editBytes(QByteArray& text, std::mt19937& rng, std::span<const char> interesting)
{
    std::uniform_int_distribution<int> byte(0, 255);
    const int edits = 1 + int(rng() % 4);
    for (int k = 0; k < edits && !text.isEmpty(); ++k) {
        const auto at = qsizetype(rng() % text.size());
        switch (rng() % 3) {
        case 0:
            text[at] = char(byte(rng));
            break;
        case 1:
            text[at] = interesting[rng() % interesting.size()];
            break;
        default:
            text.remove(at, 1 + qsizetype(rng() % 8));
        }
    }
}

} // namespace veska::test
