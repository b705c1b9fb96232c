#include "platform/QtImagePreparer.h"

#include "core/VeskaError.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTransform>

#include <cmath>

namespace veska {

namespace {

// The decoder may allocate no more than the largest accepted picture needs at four bytes a pixel.
constexpr int allocationLimitMB = int(PersonalImage::maxPixels * 4 / (1024 * 1024)) + 1;

QImage upright(QImage image, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone) {
        return image;
    }
    image = image.mirrored(orientation.testFlag(QImageIOHandler::TransformationMirror),
                           orientation.testFlag(QImageIOHandler::TransformationFlip));
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90)) {
        image = image.transformed(QTransform().rotate(90));
    }
    return image;
}

} // namespace

QtImagePreparer::QtImagePreparer(Chooser chooser) : m_choose(std::move(chooser)) {}

std::optional<QString> QtImagePreparer::choose()
{
    const QString path = m_choose ? m_choose() : QString();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

QSize QtImagePreparer::reducedSize(QSize size)
{
    const int longer = std::max(size.width(), size.height());
    if (longer <= PersonalImage::maxSide) {
        return size;
    }
    const double scale = double(PersonalImage::maxSide) / longer;
    return QSize(std::max(1, int(std::lround(size.width() * scale))),
                 std::max(1, int(std::lround(size.height() * scale))));
}

QByteArray QtImagePreparer::prepare(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw VeskaError(file.errorString());
    }
    if (file.size() > PersonalImage::maxBytes) {
        throw VeskaError(PersonalImage::tooLarge);
    }
    // One read of at most the limit: what is decoded is what was measured, even if the file changes.
    QByteArray bytes = file.read(PersonalImage::maxBytes + 1);
    if (bytes.size() > PersonalImage::maxBytes) {
        throw VeskaError(PersonalImage::tooLarge);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    QImageReader::setAllocationLimit(allocationLimitMB);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png") {
        throw VeskaError(PersonalImage::tooLarge);
    }
    // The header's size first: a picture declaring too many pixels is refused before any decoding.
    const QSize declared = reader.size();
    if (!declared.isValid() || qint64(declared.width()) * declared.height() > PersonalImage::maxPixels) {
        throw VeskaError(PersonalImage::tooLarge);
    }
    const QImageIOHandler::Transformations orientation = reader.transformation();
    // Reduced while decoding (JPEG decodes at a fraction of its size), turned upright only afterwards,
    // so no full-size copy is made for the rotation.
    reader.setScaledSize(reducedSize(declared));
    // A JPEG cut short still decodes (grey below the cut), so its structure must reach the end marker.
    if (format == "jpeg" && !PersonalImage::reachesEndMarker(bytes)) {
        throw VeskaError(PersonalImage::tooLarge);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        throw VeskaError(PersonalImage::tooLarge);
    }
    image = upright(std::move(image), orientation).convertToFormat(QImage::Format_RGB888);

    QByteArray encoded;
    QBuffer out(&encoded);
    if (!out.open(QIODevice::WriteOnly)) {
        throw VeskaError(PersonalImage::cannotPrepare);
    }
    QImageWriter writer(&out, "jpeg");
    if (!writer.canWrite()) {
        throw VeskaError(PersonalImage::cannotPrepare);
    }
    writer.setQuality(PersonalImage::quality);
    if (!writer.write(image)) {
        throw VeskaError(PersonalImage::cannotSave);
    }
    return encoded;
}

} // namespace veska
