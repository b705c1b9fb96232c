#include "core/PersonalImage.h"

#include "core/AppModel.h"
#include "core/Logging.h"
#include "core/StorageFiles.h"
#include "core/VeskaError.h"

#include <QFile>

namespace veska::PersonalImage {

QString path(const AppModel& model)
{
    return model.root() + QStringLiteral("/personal-scene-") + model.scope() + QStringLiteral(".jpg");
}

QByteArray import(const AppModel& model, ImagePreparer& preparer, const QString& picked)
{
    const QByteArray bytes = preparer.prepare(picked);
    StorageFiles::write(model.root(), path(model), bytes, cannotSave);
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
