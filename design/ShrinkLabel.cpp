/*
 * Measures a line of text at falling pixel sizes until it fits the widget's width, then paints the
 * result. No fit is stored: each paint works it out again from the text, the base font and the
 * current width, so a resize needs no handling here. The size hints use the unshrunk font, so
 * shrinking does not feed back into the layout.
 */
#include "design/ShrinkLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veska {

ShrinkLabel::Fit ShrinkLabel::fit(const QString& text, const QFont& font, double width, double minimumScale)
{
    QFont f = font;
    const double base = font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font).height();
    const double smallest = base * std::clamp(minimumScale, 0.0, 1.0);
    // With a 16 px font and a scale of 0.75 the sizes run from 16 down to 12, and the first that
    // fits wins. The 1e-9 keeps the last step when rounding error puts the limit just above it.
    for (double px = base; px >= smallest - 1e-9; px -= 0.5) {
        f.setPixelSize(std::max(1, int(std::lround(px))));
        if (QFontMetricsF(f).horizontalAdvance(text) <= width) {
            return Fit{f, text};
        }
        if (std::lround(px) <= 1) {
            break;
        }
    }
    f.setPixelSize(std::max(1, int(std::lround(smallest))));
    return Fit{f, QFontMetricsF(f).elidedText(text, Qt::ElideRight, std::max(0.0, width))};
}

ShrinkLabel::ShrinkLabel(const QString& text, TextStyle style, double minimumScale, QWidget* parent)
    : QWidget(parent), m_text(text), m_style(style), m_minimumScale(minimumScale),
      m_weight(Typography::defaultWeight(style))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void ShrinkLabel::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ShrinkLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ShrinkLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ShrinkLabel::setWeight(QFont::Weight weight)
{
    m_weight = weight;
    updateGeometry();
    update();
}

QFont ShrinkLabel::baseFont() const
{
    return Typography::font(m_style, this, m_weight);
}

ShrinkLabel::Fit ShrinkLabel::currentFit() const
{
    return fit(m_text, baseFont(), width(), m_minimumScale);
}

QSize ShrinkLabel::sizeHint() const
{
    const QFontMetricsF metrics(baseFont());
    // Rounded up, since a hint of 80 for an advance of 80.3 would make the text shrink at its own
    // preferred width.
    return QSize(int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height())));
}

QSize ShrinkLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label below its text, which is when the fit starts to
    // shrink it.
    return QSize(0, sizeHint().height());
}

void ShrinkLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const Fit f = currentFit();
    painter.setFont(f.font);
    painter.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    painter.drawText(QRectF(rect()), int(m_alignment) | Qt::TextSingleLine, f.text);
}

void ShrinkLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace veska
