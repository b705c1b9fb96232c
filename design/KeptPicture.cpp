#include "design/KeptPicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace veska {

void KeptPicture::paint(QWidget& widget, const QPaintEvent& event, const std::function<void(QPainter&)>& draw)
{
    const qreal dpr = widget.devicePixelRatioF();
    const QSize pixels = (QSizeF(widget.size()) * dpr).toSize();
    if (m_image.isNull() || m_image.size() != pixels) {
        m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(dpr);
        m_image.fill(Qt::transparent);
        QPainter painter(&m_image);
        draw(painter);
    }
    const QRect exposed = event.rect();
    QPainter painter(&widget);
    painter.drawImage(
        exposed, m_image,
        QRectF(exposed.x() * dpr, exposed.y() * dpr, exposed.width() * dpr, exposed.height() * dpr));
}

} // namespace veska
