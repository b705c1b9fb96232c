#include "design/IconTile.h"

#include "design/RoundedShapes.h"
#include "design/ShrinkLabel.h"
#include "design/Theme.h"
#include "design/TileFace.h"
#include "design/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veska {

IconTile::IconTile(Theme& theme, const QString& icon, const QString& label, bool on,
                   std::optional<QString> extra, QWidget* parent)
    : PaintedButton(parent), m_theme(theme), m_icon(icon), m_label(label), m_on(on), m_extra(std::move(extra))
{
    setChecked(on);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    theme.repaintOnChange(this);
}

void IconTile::setOn(bool on)
{
    m_on = on;
    setChecked(on);
    update();
}

void IconTile::setChoice(bool choice)
{
    setCheckable(choice);
    setChecked(choice && m_on);
}

void IconTile::setExtra(std::optional<QString> extra)
{
    m_extra = std::move(extra);
    updateGeometry();
    update();
}

QSize IconTile::sizeHint() const
{
    const QFontMetricsF metrics(Typography::font(TextStyle::Subheadline, this));
    const int width = int(std::ceil(std::max(48.0, metrics.horizontalAdvance(m_label)) + 12));
    return QSize(std::min(width, widestHint),
                 TileFace::faceHeight(TileFace::Face{m_icon, m_label, m_on, m_extra}, this));
}

void IconTile::resizeEvent(QResizeEvent* event)
{
    PaintedButton::resizeEvent(event);
    describe();
}

void IconTile::describe()
{
    // A label cut short on the face is read whole from the description.
    const ShrinkLabel::Fit fit =
        ShrinkLabel::fit(m_label, Typography::font(TextStyle::Subheadline, this), width() - 12, 0.8);
    const QString description = fit.text != m_label ? m_label : QString();
    if (accessibleDescription() != description) {
        setAccessibleDescription(description);
    }
}

QSize IconTile::minimumSizeHint() const
{
    return QSize(60, sizeHint().height());
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Palette p = m_theme.palette();
    const QRectF face(rect());
    TileFace::paintFace(painter, face, TileFace::Face{m_icon, m_label, m_on, m_extra}, p, this);
    paintFocusRing(painter, Shapes::roundedRect(face.adjusted(1, 1, -1, -1), TileFace::cornerRadius - 1),
                   p.accentColor);
}

} // namespace veska
