#include "design/IconChip.h"

#include "design/Icons.h"
#include "design/RoundedShapes.h"
#include "design/Typography.h"
#include "design/logic/Look.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veska {

namespace {
constexpr double padX = 10;
constexpr double padY = 5;
constexpr double iconGap = 5;
constexpr double fillOpacity = 0.14;

// The symbol stands as tall as the text's font size.
double iconSide(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontMetricsF(font).height();
}
} // namespace

IconChip::IconChip(const QString& icon, const QString& label, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_label(label), m_tint(tint)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void IconChip::setIcon(const QString& icon)
{
    m_icon = icon;
    update();
}

void IconChip::setLabel(const QString& label)
{
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void IconChip::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    update();
}

QString IconChip::symbol() const
{
    return Look::symbol(m_icon);
}

QColor IconChip::effectiveTint() const
{
    return m_tint ? *m_tint : palette().color(QPalette::PlaceholderText);
}

QSizeF IconChip::chipSize(const QString& label, const QFont& font)
{
    const QFontMetricsF metrics(font);
    const double side = iconSide(font);
    return QSizeF(std::ceil(padX + side + iconGap + metrics.horizontalAdvance(label) + padX),
                  std::ceil(padY + std::max(metrics.height(), side) + padY));
}

void IconChip::paintChip(QPainter& painter, const QRectF& rect, const QString& icon, const QString& label,
                         const QColor& tint, const QFont& font)
{
    Shapes::fillCapsule(painter, rect, Shapes::withOpacity(tint, fillOpacity));
    const double side = iconSide(font);
    const QRectF iconBox(rect.left() + padX, rect.center().y() - side / 2, side, side);
    Icons::draw(painter, iconBox, Look::symbol(icon), tint);
    const QRectF textBox(iconBox.right() + iconGap, rect.top(),
                         rect.right() - padX - iconBox.right() - iconGap, rect.height());
    painter.save();
    painter.setFont(font);
    painter.setPen(tint);
    const QString shown = QFontMetricsF(font).elidedText(label, Qt::ElideRight, textBox.width() + 0.5);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

QSize IconChip::sizeHint() const
{
    return chipSize(m_label, Typography::font(TextStyle::Caption, this)).toSize();
}

QSize IconChip::minimumSizeHint() const
{
    return sizeHint();
}

void IconChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintChip(painter, QRectF(rect()), m_icon, m_label, effectiveTint(),
              Typography::font(TextStyle::Caption, this));
}

void IconChip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace veska
