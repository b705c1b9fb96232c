/*
 * Stacks content in a top-aligned column and paints a rounded face behind it, reading the theme's
 * palette on each paint so that a theme change needs only a repaint.
 */
#include "design/Card.h"

#include "design/RoundedShapes.h"
#include "design/Theme.h"

#include <QPainter>

namespace veska {

Card::Card(Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(20, 20, 20, 20);
    m_layout->setSpacing(14);
    m_layout->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    theme.repaintOnChange(this);
}

void Card::addContent(QWidget* widget, Qt::Alignment alignment)
{
    // A box layout centres a view that cannot grow; content belongs at the leading edge.
    if (!alignment && !(widget->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag)) {
        // An alignment passed by the caller wins; this applies only when none was given and the
        // size policy lacks the grow flag, as with `Fixed`.
        alignment = Qt::AlignLeft;
    }
    m_layout->addWidget(widget, 0, alignment);
}

double Card::cornerRadius() const
{
    return m_theme.palette().cornerRadius;
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Palette p = m_theme.palette();
    Shapes::fillRounded(painter, QRectF(rect()), p.cornerRadius, p.surfaceColor, p.lineColor);
}

} // namespace veska
