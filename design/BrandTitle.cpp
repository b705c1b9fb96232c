#include "design/BrandTitle.h"

#include "design/Icons.h"
#include "design/Theme.h"
#include "design/logic/Indicators.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace veska {

namespace {
constexpr double spacing = 8;
}

BrandTitle::BrandTitle(Theme& theme, double size, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_size(size)
{
    setAccessibleName(Indicators::brandName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    theme.repaintOnChange(this);
}

double BrandTitle::markSide() const
{
    return Indicators::brandMarkSide(m_size);
}

QFont BrandTitle::nameFont() const
{
    return Theme::font(Indicators::brandTitleFont(m_theme.name(), m_size));
}

QSize BrandTitle::sizeHint() const
{
    const QFontMetricsF metrics(nameFont());
    return QSize(int(std::ceil(markSide() + spacing + metrics.horizontalAdvance(Indicators::brandName) + 2)),
                 int(std::ceil(std::max(markSide(), metrics.height()))));
}

void BrandTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = markSide();
    const QRectF mark(0, (height() - side) / 2, side, side);
    QPainterPath circle;
    circle.addEllipse(mark);
    painter.save();
    painter.setClipPath(circle);
    Icons::drawPicture(painter, mark, QStringLiteral("BrandMark"));
    painter.restore();
    const Palette p = m_theme.palette();
    painter.setFont(nameFont());
    painter.setPen(Theme::primary(p));
    painter.drawText(QRectF(mark.right() + spacing, 0, width() - mark.right() - spacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Indicators::brandName);
}

} // namespace veska
