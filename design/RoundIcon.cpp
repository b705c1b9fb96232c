/*
 * Paints a round button in two colour schemes, filled or raised, and leaves clicks, keys and focus
 * tracking to PaintedButton. The size is fixed at construction, so changing the symbol or the fill
 * needs a repaint but no new layout. The palette is read at each paint, and the theme is asked to
 * repaint the button when it changes.
 */
#include "design/RoundIcon.h"

#include "design/Icons.h"
#include "design/Theme.h"
#include "design/logic/Chips.h"
#include "design/logic/Look.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace veska {

RoundIcon::RoundIcon(Theme& theme, const QString& icon, const QString& label, double size, bool filled,
                     QWidget* parent)
    : PaintedButton(parent), m_theme(theme), m_icon(icon), m_size(size), m_filled(filled)
{
    setLabel(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // sizeHint() reads m_size, which the initialiser list has already set.
    setFixedSize(sizeHint());
    theme.repaintOnChange(this);
}

void RoundIcon::setIcon(const QString& icon)
{
    m_icon = icon;
    update();
}

void RoundIcon::setLabel(const QString& label)
{
    // The label is never painted; the accessible name and the tooltip are the only places it
    // appears.
    setAccessibleName(label);
    setToolTip(label);
}

void RoundIcon::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

double RoundIcon::symbolPointSize() const
{
    return Chips::symbolPointSize(m_size);
}

QSize RoundIcon::sizeHint() const
{
    // Rounded up so that a fractional circle is not cut off: 37.5 gives a side of 38.
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void RoundIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette p = m_theme.palette();
    const QRectF circle(0, 0, m_size, m_size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_filled ? p.accentColor : p.raisedColor);
    painter.drawEllipse(circle);
    const double side = symbolPointSize();
    Icons::draw(painter, QRectF(circle.center().x() - side / 2, circle.center().y() - side / 2, side, side),
                Look::symbol(m_icon), m_filled ? p.onAccentColor : p.accentColor, IconWeight::Medium);
    QPainterPath ring;
    // The ring's pen is 2 wide and centred on its path, so an inset of 1 keeps the whole ring
    // inside the circle.
    ring.addEllipse(circle.adjusted(1, 1, -1, -1));
    paintFocusRing(painter, ring, m_filled ? p.onAccentColor : p.accentColor);
}

} // namespace veska
