#include "design/Card.h"

#include "core/AppModel.h"
#include "design/DesignTheme.h"
#include "design/RoundedShapes.h"

#include <QPainter>

namespace veska {

Card::Card(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(model), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(20, 20, 20, 20);
    m_layout->setSpacing(14);
    m_layout->setAlignment(Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    DesignTheme::repaintOnChange(model, this);
}

void Card::addContent(QWidget* widget, Qt::Alignment alignment)
{
    // A box layout centres a view that cannot grow; content belongs at the leading edge.
    if (!alignment && !(widget->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag)) {
        alignment = Qt::AlignLeft;
    }
    m_layout->addWidget(widget, 0, alignment);
}

double Card::cornerRadius() const
{
    return DesignTheme::palette(m_model).cornerRadius;
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Palette p = DesignTheme::palette(m_model);
    Shapes::fillRounded(painter, QRectF(rect()), p.cornerRadius, p.surfaceColor, p.lineColor);
}

} // namespace veska
