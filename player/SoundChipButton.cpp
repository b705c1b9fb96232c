/*
 * Draws a sound chip centred in a button. sizeHint() and paintEvent() measure the same label in
 * the same font, so the two must change together.
 */
#include "player/SoundChipButton.h"

#include "design/IconChip.h"
#include "design/Typography.h"

#include <QPainter>
#include <QPainterPath>

namespace veska {

SoundChipButton::SoundChipButton(QWidget* parent) : PaintedButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void SoundChipButton::setChip(const PlayerPresenter::SoundChip& chip, const QColor& tint)
{
    if (chip.icon == m_chip.icon && chip.label == m_chip.label && tint == m_tint) {
        return;
    }
    // Compared before m_chip is overwritten. The size depends on the label and font, so a new icon
    // or tint needs a repaint but no new layout.
    const bool resized = chip.label != m_chip.label;
    m_chip = chip;
    m_tint = tint;
    if (resized) {
        updateGeometry();
    }
    update();
}

QSize SoundChipButton::sizeHint() const
{
    // toSize() rounds to the nearest pixel and can cut a little off: 80.4 becomes 80, and the
    // extra 2 make it 82.
    return IconChip::chipSize(m_chip.label, Typography::font(TextStyle::Caption, this)).toSize() +
           QSize(2, 2);
}

void SoundChipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = Typography::font(TextStyle::Caption, this);
    const QSizeF size = IconChip::chipSize(m_chip.label, font);
    const QRectF box(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    IconChip::paintChip(painter, box, m_chip.icon, m_chip.label, m_tint, font);
    QPainterPath outline;
    outline.addRoundedRect(box, box.height() / 2, box.height() / 2);
    paintFocusRing(painter, outline, m_tint);
}

} // namespace veska
