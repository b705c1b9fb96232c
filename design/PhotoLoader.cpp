#include "design/PhotoLoader.h"

#include "core/VeskaError.h"

#include <QFile>
#include <QImageReader>

namespace veska {

PhotoLoader::PhotoLoader(Fetch fetch, Target target, QObject* parent)
    : QObject(parent), m_fetch(std::move(fetch)), m_target(std::move(target))
{
}

void PhotoLoader::load(const QString& asset)
{
    cancel();
    if (asset.isEmpty() || !m_fetch) {
        return;
    }
    ++m_started;
    m_loading = true;
    // The task runs on by itself; dropping its handle here does not cancel it. It reaches the loader
    // only through the QPointer, and only for the generation that started it.
    run(QPointer<PhotoLoader>(this), m_fetch, asset, m_generation);
}

void PhotoLoader::cancel()
{
    ++m_generation;
    m_loading = false;
}

QCoro::Task<void> PhotoLoader::run(QPointer<PhotoLoader> loader, Fetch fetch, QString asset, int generation)
{
    QString path;
    QString failure;
    try {
        path = co_await fetch(asset);
    } catch (const VeskaError& error) {
        failure = error.message();
    } catch (...) {
        // Anything else is a library's own text, which is not for people.
        failure = QStringLiteral("Something went wrong. Please try again.");
    }
    if (!loader) {
        co_return;
    }
    loader->finish(generation, path, failure);
}

void PhotoLoader::finish(int generation, const QString& path, const QString& failure)
{
    if (generation != m_generation) {
        return;
    }
    m_loading = false;
    if (!failure.isEmpty()) {
        Q_EMIT failed(failure);
        return;
    }
    if (QFile file(path); !file.open(QIODevice::ReadOnly)) {
        Q_EMIT failed(QStringLiteral("The media file could not be read."));
        return;
    }
    QImage image = decode(path, m_target ? m_target() : QSize());
    if (image.isNull()) {
        Q_EMIT failed(QString());
        return;
    }
    Q_EMIT loaded(image);
}

QImage PhotoLoader::decode(const QString& path, const QSize& target)
{
    // A hostile file may declare a huge picture; the reader refuses to allocate more than this.
    if (QImageReader::allocationLimit() == 0 || QImageReader::allocationLimit() > allocationLimitMB) {
        QImageReader::setAllocationLimit(allocationLimitMB);
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize natural = reader.size();
    if (natural.isValid() && target.isValid()) {
        // Scaled to cover the box while decoding, so no full-size copy is kept.
        const QSize cover = natural.scaled(target, Qt::KeepAspectRatioByExpanding);
        if (cover.width() < natural.width() && cover.height() < natural.height()) {
            reader.setScaledSize(cover);
        }
    }
    return reader.read();
}

} // namespace veska
