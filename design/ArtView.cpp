#include "design/ArtView.h"

#include "design/Icons.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/logic/Indicators.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace veska {

ArtView::ArtView(Theme& theme, const QString& method, double height, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_method(method), m_height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::lround(height)));
    theme.repaintOnChange(this);
}

void ArtView::setMethod(const QString& method)
{
    m_method = method;
    update();
}

void ArtView::paintArt(QPainter& painter, const QRectF& rect, const Theme& theme, const QString& method)
{
    const Palette p = theme.palette();
    const Indicators::ArtColors art = Indicators::artColors(theme.name(), method);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, art.first);
    gradient.setColorAt(1, art.second);
    painter.fillRect(rect, gradient);
    const QPointF c = rect.center();
    const QColor primary = Theme::primary(p);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Shapes::withOpacity(primary, 0.18), 1));
    painter.drawEllipse(c, 35 - 0.5, 35 - 0.5);
    painter.setPen(QPen(Shapes::withOpacity(primary, 0.12), 1));
    painter.drawEllipse(c, 50 - 0.5, 50 - 0.5);
    Icons::draw(painter, QRectF(c.x() - 15, c.y() - 15, 30, 30), art.symbol, p.accentColor);
    painter.restore();
}

QSize ArtView::sizeHint() const
{
    return QSize(200, int(std::lround(m_height)));
}

void ArtView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintArt(painter, QRectF(rect()), m_theme, m_method);
}

} // namespace veska
