#include "design/Eyebrow.h"

#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/Chips.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veska {

Eyebrow::Eyebrow(Theme& theme, const QString& text, QWidget* parent) : QWidget(parent), m_theme(theme)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setEyebrowText(text);
    theme.repaintOnChange(this);
}

void Eyebrow::setEyebrowText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QString Eyebrow::text() const
{
    return Chips::eyebrowText(m_text);
}

QFont Eyebrow::eyebrowFont() const
{
    QFont f = Typography::font(TextStyle::Caption, this, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    return f;
}

QSize Eyebrow::sizeHint() const
{
    const QFontMetricsF metrics(eyebrowFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()))), int(std::ceil(metrics.height())));
}

QSize Eyebrow::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

void Eyebrow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = eyebrowFont();
    painter.setFont(font);
    painter.setPen(m_theme.palette().accentColor);
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, width() + 0.5));
}

void Eyebrow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace veska
