#include "design/Icons.h"

#include <QPixmap>

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <map>
#include <memory>

namespace veska::Icons {

namespace {

struct Entry {
    QString file; ///< resource path
    bool filled = false;
};

// symbol name → drawing, read once from the mapping compiled in beside the drawings.
const QHash<QString, Entry>& table()
{
    static const QHash<QString, Entry> entries = [] {
        QHash<QString, Entry> map;
        QFile file(QStringLiteral(":/icons/icons.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            return map;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
                continue;
            }
            const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (fields.size() < 2) {
                continue;
            }
            const QString path = QStringLiteral(":/icons/lucide/") + fields[1] + QStringLiteral(".svg");
            if (QFile::exists(path)) {
                map.insert(fields[0], Entry{path, fields.size() > 2 && fields[2] == QLatin1String("fill")});
            }
        }
        return map;
    }();
    return entries;
}

double strokeWidth(IconWeight weight)
{
    switch (weight) {
    case IconWeight::Regular:
        return 2.0;
    case IconWeight::Medium:
        return 2.25;
    case IconWeight::Semibold:
        return 2.5;
    case IconWeight::Bold:
        return 2.75;
    }
    return 2.0;
}

QByteArray readResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One renderer per (drawing, colour, weight): the SVG text is recoloured before it is parsed, since the
// files paint with currentColor and QSvgRenderer has no notion of a current colour.
QSvgRenderer* renderer(const Entry& entry, const QColor& color, IconWeight weight)
{
    static std::map<QString, std::unique_ptr<QSvgRenderer>> cache;
    const QString rgb = color.name(QColor::HexRgb);
    const QString key = entry.file + QLatin1Char('|') + rgb + QLatin1Char('|') + QString::number(int(weight));
    auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second.get();
    }
    static QHash<QString, QByteArray> sources;
    if (!sources.contains(entry.file)) {
        sources.insert(entry.file, readResource(entry.file));
    }
    QByteArray svg = sources.value(entry.file);
    svg.replace("currentColor", rgb.toLatin1());
    svg.replace("stroke-width=\"2\"", "stroke-width=\"" + QByteArray::number(strokeWidth(weight)) + "\"");
    if (entry.filled) {
        svg.replace("fill=\"none\"", "fill=\"" + rgb.toLatin1() + "\"");
    }
    auto made = std::make_unique<QSvgRenderer>(svg);
    QSvgRenderer* result = made.get();
    // A few dozen symbols in a few colours: the cache stays small, but bound it all the same.
    if (cache.size() > 2000) {
        cache.clear();
    }
    cache.emplace(key, std::move(made));
    return result;
}

} // namespace

bool has(const QString& symbol)
{
    return table().contains(symbol);
}

QString resolve(const QString& symbol)
{
    return has(symbol) ? symbol : QStringLiteral("leaf");
}

QString resourcePath(const QString& symbol)
{
    return table().value(resolve(symbol)).file;
}

void draw(QPainter& painter, const QRectF& box, const QString& symbol, const QColor& color, IconWeight weight)
{
    const auto& entries = table();
    auto found = entries.constFind(resolve(symbol));
    if (found == entries.constEnd()) {
        return;
    }
    const double side = std::min(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QSvgRenderer* svg = renderer(*found, color, weight);
    if (!svg->isValid()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (color.alphaF() < 1.0) {
        painter.setOpacity(painter.opacity() * color.alphaF());
    }
    svg->render(&painter, square);
    painter.restore();
}

QIcon icon(const QString& symbol, const QColor& color, IconWeight weight, int side, int inset,
           int trailingGap)
{
    QPixmap pixmap(QSize(side + trailingGap, side));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(inset, inset, side - 2 * inset, side - 2 * inset), symbol, color, weight);
    painter.end();
    return QIcon(pixmap);
}

bool hasPicture(const QString& name)
{
    return QFile::exists(QStringLiteral(":/images/") + name + QStringLiteral(".svg"));
}

void drawPicture(QPainter& painter, const QRectF& rect, const QString& name)
{
    static std::map<QString, std::unique_ptr<QSvgRenderer>> pictures;
    auto found = pictures.find(name);
    if (found == pictures.end()) {
        found = pictures
                    .emplace(name, std::make_unique<QSvgRenderer>(QStringLiteral(":/images/") + name +
                                                                  QStringLiteral(".svg")))
                    .first;
    }
    QSvgRenderer* svg = found->second.get();
    if (!svg->isValid()) {
        return;
    }
    const QSizeF natural = svg->defaultSize();
    QSizeF size = natural.scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect, Qt::IntersectClip);
    svg->render(&painter, target);
    painter.restore();
}

QString iconLicence()
{
    return QString::fromUtf8(readResource(QStringLiteral(":/icons/LICENSE.lucide")));
}

} // namespace veska::Icons
