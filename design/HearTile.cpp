#include "design/HearTile.h"

#include "design/IconBadge.h"
#include "design/Icons.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/Indicators.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veska {

namespace {
constexpr double badgeSide = 50;
constexpr double statusSide = 18;
constexpr double statusSymbol = 9;
constexpr double gap = 8;
constexpr double padY = 14;
} // namespace

HearTile::HearTile(Theme& theme, const QString& icon, const QString& label, bool on, const QString& spoken,
                   QWidget* parent)
    : QWidget(parent), m_theme(theme), m_icon(icon), m_label(label), m_on(on)
{
    setAccessibleName(spoken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    theme.repaintOnChange(this);
}

void HearTile::setOn(bool on)
{
    m_on = on;
    update();
}

QSize HearTile::sizeHint() const
{
    const QFontMetricsF metrics(Typography::font(TextStyle::Subheadline, this));
    return QSize(int(std::ceil(std::max(badgeSide, metrics.horizontalAdvance(m_label)) + 12)),
                 int(std::ceil(padY + badgeSide + gap + metrics.height() + padY)));
}

QSize HearTile::minimumSizeHint() const
{
    return QSize(int(badgeSide + 12), sizeHint().height());
}

void HearTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette p = m_theme.palette();
    const QColor secondary = Theme::secondary(p);
    const QRectF r(rect());
    Shapes::fillRounded(painter, r, 18, p.surfaceColor, p.lineColor);

    const QRectF badge(r.center().x() - badgeSide / 2, r.top() + padY, badgeSide, badgeSide);
    IconBadge::paintBadge(painter, badge, m_icon, m_on ? p.accentColor : secondary);
    const QRectF status(badge.right() - statusSide, badge.bottom() - statusSide, statusSide, statusSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_on ? p.accentColor : hexColor(Indicators::hearOffColor));
    painter.drawEllipse(status);
    const QRectF mark(status.center().x() - statusSymbol / 2, status.center().y() - statusSymbol / 2,
                      statusSymbol, statusSymbol);
    Icons::draw(painter, mark, Indicators::hearStatusSymbol(m_on), m_on ? p.onAccentColor : QColor(Qt::white),
                IconWeight::Bold);

    const QFont font = Typography::font(TextStyle::Subheadline, this);
    painter.setFont(font);
    painter.setPen(m_on ? Theme::primary(p) : secondary);
    const QRectF text(r.left() + 6, badge.bottom() + gap, r.width() - 12, QFontMetricsF(font).height());
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(m_label, Qt::ElideRight, text.width() + 0.5));
}

} // namespace veska
