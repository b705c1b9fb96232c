#include "core/PersonalImage.h"

#include "core/AppModel.h"
#include "core/Logging.h"
#include "core/StorageFiles.h"
#include "core/VeskaError.h"

#include <QFile>

namespace veska::PersonalImage {

bool reachesEndMarker(const QByteArray& jpeg)
{
    const auto* data = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype size = jpeg.size();
    if (size < 4 || data[0] != 0xff || data[1] != 0xd8) {
        return false;
    }
    qsizetype at = 2;
    for (;;) {
        // Decoders skip stray bytes before a marker, and a marker may be led by any number of fill bytes.
        while (at < size && data[at] != 0xff) {
            ++at;
        }
        while (at < size && data[at] == 0xff) {
            ++at;
        }
        if (at >= size) {
            return false;
        }
        const uchar code = data[at++];
        if (code == 0xd9) {
            return true;
        }
        if (code == 0x01 || (code >= 0xd0 && code <= 0xd7)) {
            continue; // markers without a segment
        }
        if (code == 0x00 || code == 0xd8) {
            return false;
        }
        if (at + 2 > size) {
            return false;
        }
        const qsizetype length = (qsizetype(data[at]) << 8) | data[at + 1];
        if (length < 2 || at + length > size) {
            return false;
        }
        at += length;
        if (code != 0xda) {
            continue;
        }
        // A scan's coded data runs to the first 0xFF that is neither a stuffed 0xFF 0x00 nor a restart
        // marker; an embedded thumbnail or appended bytes never reach this point out of place.
        for (;;) {
            while (at < size && data[at] != 0xff) {
                ++at;
            }
            qsizetype next = at + 1;
            while (next < size && data[next] == 0xff) {
                ++next;
            }
            if (next >= size) {
                return false;
            }
            const uchar after = data[next];
            if (after == 0x00 || (after >= 0xd0 && after <= 0xd7)) {
                at = next + 1;
                continue;
            }
            at = next - 1;
            break;
        }
    }
}

QString path(const AppModel& model)
{
    return model.root() + QStringLiteral("/personal-scene-") + model.scope() + QStringLiteral(".jpg");
}

QByteArray import(const AppModel& model, ImagePreparer& preparer, const QString& picked)
{
    const QByteArray bytes = preparer.prepare(picked);
    // A failed write says what the file system said (a full disk, a folder in the picture's place).
    StorageFiles::write(model.root(), path(model), bytes, QString());
    return bytes;
}

QByteArray load(const AppModel& model)
{
    try {
        StorageFiles::refuseLinks(model.root(), path(model));
    } catch (const VeskaError& e) {
        qCWarning(lcStore) << "The personal image is not shown:" << e.message();
        return {};
    }
    QFile file(path(model));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // The stored file is one this sheet wrote; anything far larger is not, and is not read.
    if (file.size() > maxBytes) {
        return {};
    }
    return file.readAll();
}

void remove(const AppModel& model)
{
    StorageFiles::refuseLinks(model.root(), path(model));
    QFile file(path(model));
    if (!file.exists()) {
        return;
    }
    if (!file.remove()) {
        throw VeskaError(file.errorString());
    }
}

} // namespace veska::PersonalImage
