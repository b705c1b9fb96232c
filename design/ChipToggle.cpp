/*
 * Paints a checkable button as a capsule holding an icon and a label, and reports the exact size
 * that drawing needs. The button's checked state is the chip's only on/off state, and paintEvent
 * picks the fill, outline, text and focus ring colours from it. sizeHint and paintEvent share the
 * same paddings, gap and font, so a change to one has to be made in the other.
 */
#include "design/ChipToggle.h"

#include "design/Icons.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/Look.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veska {

namespace {
constexpr double padX = 12;
constexpr double padY = 8;
constexpr double iconGap = 5;
} // namespace

ChipToggle::ChipToggle(Theme& theme, const QString& icon, const QString& label, bool on, QWidget* parent)
    : PaintedButton(parent), m_theme(theme), m_icon(icon), m_label(label)
{
    // This has to come before setChecked, which does nothing on a button that is not checkable.
    setCheckable(true);
    setChecked(on);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    theme.repaintOnChange(this);
}

void ChipToggle::setOn(bool on)
{
    setChecked(on);
    update();
}

// Changing whether a button is checkable also unchecks it, so a chip made a choice again starts
// off.
void ChipToggle::setChoice(bool choice)
{
    setCheckable(choice);
    update();
}

void ChipToggle::setLabel(const QString& label)
{
    m_label = label;
    setAccessibleName(label);
    // The size policy is Fixed, so the layout has to ask for the new sizeHint or the chip keeps
    // its old width.
    updateGeometry();
    update();
}

QSize ChipToggle::sizeHint() const
{
    const QFont font = Typography::font(TextStyle::Subheadline, this);
    const QFontMetricsF metrics(font);
    // The icon is a square as high as the font's pixel size; pixelSize() is -1 for a font set in
    // points, so this needs a font sized in pixels.
    const double side = font.pixelSize();
    // With a 13 px font, metrics 16 high and a label 40 wide this gives 12 + 13 + 5 + 40 + 12 = 82
    // by 8 + 16 + 8 = 32.
    return QSize(int(std::ceil(padX + side + iconGap + metrics.horizontalAdvance(m_label) + padX)),
                 int(std::ceil(padY + std::max(metrics.height(), side) + padY)));
}

QSize ChipToggle::minimumSizeHint() const
{
    return sizeHint();
}

void ChipToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette p = m_theme.palette();
    const bool on = isChecked();
    const QRectF r(rect());
    Shapes::fillCapsule(painter, r, on ? p.accentColor : p.surfaceColor, on ? p.accentColor : p.lineColor);
    const QColor fg = on ? p.onAccentColor : Theme::primary(p);
    const QFont font = Typography::font(TextStyle::Subheadline, this);
    const double side = font.pixelSize();
    const QRectF iconBox(r.left() + padX, r.center().y() - side / 2, side, side);
    Icons::draw(painter, iconBox, Look::symbol(m_icon), fg);
    painter.setFont(font);
    painter.setPen(fg);
    const QRectF textBox(iconBox.right() + iconGap, r.top(), r.right() - padX - iconBox.right() - iconGap,
                         r.height());
    // The extra half point keeps rounding from eliding a label that fits its box exactly.
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, textBox.width() + 0.5));
    paintFocusRing(painter, Shapes::capsule(r.adjusted(1, 1, -1, -1)), on ? p.onAccentColor : p.accentColor);
}

} // namespace veska
