/*
 * Draws a host and the children below a sheet into a pixmap, then copies parts of it back. The
 * picture is sized in device pixels but painted in logical ones.
 */
#include "design/SheetBackdrop.h"

#include <QPainter>
#include <QWidget>

namespace veska::SheetBackdrop {

QPixmap beneath(QWidget* host, const QWidget* sheet)
{
    const qreal dpr = host->devicePixelRatioF();
    // An 800 by 600 host at a ratio of 1.5 needs 1200 by 900 pixels.
    QPixmap picture((QSizeF(host->size()) * dpr).toSize());
    picture.setDevicePixelRatio(dpr);
    picture.fill(host->palette().color(QPalette::Window));
    QPainter painter(&picture);
    // Drawn without its children, since the loop below chooses which of them belong in the
    // picture.
    host->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    for (QObject* child : host->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // What comes after the sheet lies above it.
        if (widget == sheet) {
            break;
        }
        if (widget && !widget->isWindow() && widget->isVisible()) {
            widget->render(&painter, widget->pos(), QRegion(),
                           QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
    }
    return picture;
}

void blit(QPainter& painter, const QPixmap& picture, const QRect& exposed)
{
    const qreal dpr = picture.devicePixelRatio();
    // The source rectangle counts device pixels: at a ratio of 2, x = 10 and width = 100 read from
    // 20 over 200.
    painter.drawPixmap(
        exposed, picture,
        QRectF(exposed.x() * dpr, exposed.y() * dpr, exposed.width() * dpr, exposed.height() * dpr));
}

} // namespace veska::SheetBackdrop
