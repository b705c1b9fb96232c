#pragma once

// Pictures made in the test: JPEGs and PNGs of a given size, an orientation tag, padding to an exact
// byte count, and a PNG header that declares more pixels than it holds.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

namespace veska::test {

/// A picture with a red top-left quarter over blue, so an orientation shows.
inline QImage pattern(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

/// Inserts an EXIF block holding only the orientation right after the JPEG's start marker.
inline QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray tiff("MM\x00\x2a\x00\x00\x00\x08", 8);
    tiff += QByteArray("\x00\x01", 2);                         // one entry
    tiff += QByteArray("\x01\x12\x00\x03\x00\x00\x00\x01", 8); // orientation, SHORT, 1
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xff);
    tiff += QByteArray("\x00\x00", 2);
    tiff += QByteArray("\x00\x00\x00\x00", 4); // no next directory
    const QByteArray body = QByteArray("Exif\x00\x00", 6) + tiff;
    const int length = int(body.size()) + 2;
    QByteArray app1("\xff\xe1", 2);
    app1 += char(length >> 8);
    app1 += char(length & 0xff);
    app1 += body;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

/// Pads a JPEG (of fewer than `size` - 4 bytes) to exactly `size` bytes with comment segments placed
/// after its start marker.
inline QByteArray paddedTo(const QByteArray& jpeg, qint64 size)
{
    QByteArray padding;
    qint64 missing = size - jpeg.size();
    while (missing > 0) {
        qint64 chunk = std::min<qint64>(missing, 65537); // marker, length, at most 65533 bytes of text
        if (missing - chunk > 0 && missing - chunk < 4) {
            chunk -= 4; // leave room for one more whole segment
        }
        const int length = int(chunk - 2);
        padding += char(0xff);
        padding += char(0xfe);
        padding += char(length >> 8);
        padding += char(length & 0xff);
        padding += QByteArray(length - 2, 'x');
        missing -= chunk;
    }
    return jpeg.left(2) + padding + jpeg.mid(2);
}

inline quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
        }
    }
    return crc ^ 0xffffffffu;
}

/// A PNG whose header declares `width` × `height` pixels but holds almost no image data.
inline QByteArray pngHeaderOnly(quint32 width, quint32 height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    auto chunk = [&](const QByteArray& type, const QByteArray& data) {
        quint32 length = qToBigEndian(quint32(data.size()));
        png += QByteArray(reinterpret_cast<const char*>(&length), 4);
        png += type + data;
        quint32 crc = qToBigEndian(crc32(type + data));
        png += QByteArray(reinterpret_cast<const char*>(&crc), 4);
    };
    QByteArray ihdr;
    const quint32 w = qToBigEndian(width);
    const quint32 h = qToBigEndian(height);
    ihdr += QByteArray(reinterpret_cast<const char*>(&w), 4);
    ihdr += QByteArray(reinterpret_cast<const char*>(&h), 4);
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    chunk("IHDR", ihdr);
    chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    chunk("IEND", QByteArray());
    return png;
}

} // namespace veska::test
