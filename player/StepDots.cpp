/*
 * Draws a row of step markers whose width depends on the step count. A change in setDots asks the
 * layout for a new size and the widget for a repaint, and paintEvent walks left to right with the
 * same lengths that sizeHint adds up.
 */
#include "player/StepDots.h"

#include "design/RoundedShapes.h"
#include "design/Theme.h"

#include <QPainter>

namespace veska {

StepDots::StepDots(Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StepDots::setDots(int count, int current)
{
    if (count == m_count && current == m_current) {
        return;
    }
    m_count = count;
    m_current = current;
    updateGeometry();
    update();
}

QSize StepDots::sizeHint() const
{
    // One long capsule of 22 plus the others at 8 with a gap: five dots need 4 * (8 + 6) + 22 =
    // 78. No dots need no width, where the formula would give 8.
    const int width = m_count <= 0 ? 0 : (m_count - 1) * (8 + spacing) + 22;
    return {width, 6};
}

void StepDots::paintEvent(QPaintEvent*)
{
    const Palette& p = m_theme.palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    double x = 0;
    for (int i = 0; i < m_count; ++i) {
        const double w = i == m_current ? 22 : 8;
        const QColor colour = i < m_current    ? Shapes::withOpacity(Theme::secondary(p), 0.3)
                              : i == m_current ? p.accentColor
                                               : Shapes::withOpacity(p.accentColor, 0.55);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(x, 0, w, 6), 3, 3);
        x += w + spacing;
    }
}

} // namespace veska
