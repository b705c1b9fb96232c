#pragma once

#include "core/FileWriter.h"

#include <QByteArray>
#include <QIODevice>

namespace veska::test {

/// A content writer for the whole-file writer that takes the first `bytes` bytes and then fails, the
/// way a disk that fills up part-way does (content shorter than that is written whole).
inline FileWriter::Sink failAfterBytes(qint64 bytes)
{
    return [bytes](QIODevice& device, const QByteArray& content) {
        if (content.size() <= bytes) {
            return device.write(content) == content.size();
        }
        device.write(content.constData(), bytes);
        return false;
    };
}

} // namespace veska::test
