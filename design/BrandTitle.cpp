#include "design/BrandTitle.h"

#include "core/AppModel.h"
#include "design/DesignTheme.h"
#include "design/Icons.h"
#include "design/logic/Indicators.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace veska {

namespace {
constexpr double spacing = 8;
}

BrandTitle::BrandTitle(AppModel& model, double size, QWidget* parent)
    : QWidget(parent), m_model(model), m_size(size)
{
    setAccessibleName(Indicators::brandName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    DesignTheme::repaintOnChange(model, this);
}

double BrandTitle::markSide() const
{
    return Indicators::brandMarkSide(m_size);
}

QFont BrandTitle::nameFont() const
{
    return DesignTheme::font(Indicators::brandTitleFont(m_model.preferences().theme, m_size));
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
    const Palette p = DesignTheme::palette(m_model);
    painter.setFont(nameFont());
    painter.setPen(DesignTheme::primary(p));
    painter.drawText(QRectF(mark.right() + spacing, 0, width() - mark.right() - spacing, height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Indicators::brandName);
}

} // namespace veska
