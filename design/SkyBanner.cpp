/*
 * Paints a sky worked out from one stored instant and keeps that instant fresh with a timer. The
 * constructor, the timer and a late return to view read the clock into m_tick; painting and the
 * accessible name both derive from m_tick and m_zone, not from the clock, so they describe the
 * same moment. A change of either therefore needs refreshName as well as a repaint. The picture is
 * built back to front: gradient, stars, arc, sun or moon, hills, caption.
 */
#include "design/SkyBanner.h"

#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/Palette.h"
#include "design/logic/SkyDrawing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace veska {

namespace {

constexpr double captionPadding = 14;

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

QColor hex(quint32 rgb, double opacity = 1.0)
{
    QColor c = hexColor(rgb);
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

// The first tick calls m_clock, not the parameter, which has been moved from by then; this relies
// on m_clock being declared before m_tick.
SkyBanner::SkyBanner(Theme& theme, Clock clock, double height, bool caption, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_clock(std::move(clock)), m_height(height), m_caption(caption),
      m_zone(QTimeZone::systemTimeZone()), m_tick(m_clock())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(std::lround(height)));
    setAttribute(Qt::WA_NoSystemBackground);
    m_timer.setInterval(redrawIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SkyBanner::tick);
    theme.repaintOnChange(this);
    refreshName();
}

void SkyBanner::setTimeZone(const QTimeZone& zone)
{
    m_zone = zone;
    refreshName();
    update();
}

Visuals::Sky SkyBanner::sky() const
{
    return Visuals::sky(m_tick, m_zone);
}

void SkyBanner::tick()
{
    m_tick = m_clock();
    refreshName();
    update();
}

void SkyBanner::refreshName()
{
    setAccessibleName(SkyDrawing::bannerAccessibleLabel(sky()));
}

void SkyBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A timer that is still running keeps its phase. After a stop, a tick 299 s old is kept and
    // one 300 s old is replaced, and the interval then starts from zero.
    if (!m_timer.isActive()) {
        // Hidden for a while, the sky may be stale: it catches up with the clock on being shown.
        if (m_tick.secsTo(m_clock()) >= redrawIntervalMs / 1000) {
            tick();
        }
        m_timer.start();
    }
}

void SkyBanner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

QSize SkyBanner::sizeHint() const
{
    return QSize(300, int(std::lround(m_height)));
}

QSize SkyBanner::minimumSizeHint() const
{
    return QSize(0, int(std::lround(m_height)));
}

void SkyBanner::paintEvent(QPaintEvent*)
{
    const Visuals::Sky s = sky();
    const double w = width();
    const double h = height();
    const SkyDrawing::BannerGeometry g = SkyDrawing::bannerGeometry(s, w, h);
    const Palette palette = m_theme.palette();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip holds for the whole paint, so the hills and the caption are cut at the rounded
    // corners too.
    painter.setClipPath(Shapes::roundedRect(QRectF(rect()), palette.cornerRadius));

    QLinearGradient gradient(QPointF(0, 0), QPointF(0, h));
    gradient.setColorAt(0, s.top);
    gradient.setColorAt(1, s.bottom);
    painter.fillRect(QRectF(0, 0, w, h), gradient);

    painter.setPen(Qt::NoPen);
    for (const SkyDrawing::FixedStar& star : g.stars) {
        painter.setBrush(white(star.opacity));
        painter.drawEllipse(star.rect);
    }

    // The upper half of the ellipse, from its left end over the top to its right end.
    QPainterPath arc;
    // Qt's angles run counter-clockwise from three o'clock, so a sweep of -180 from 180 passes 90,
    // the top. Without the move, arcTo would first draw a line from the path's origin.
    arc.arcMoveTo(g.arcEllipse, 180);
    arc.arcTo(g.arcEllipse, 180, -180);
    QPen dashed(white(0.25), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setMiterLimit(10);
    // Dash lengths count in pen widths, here 1, giving 3 drawn and 7 blank. The flat cap keeps
    // them so; a square cap would make it 4 and 6.
    dashed.setDashPattern({3, 7});
    dashed.setDashOffset(0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(dashed);
    painter.drawPath(arc);

    // Drops the dashed pen, which would otherwise outline the discs and the hills.
    painter.setPen(Qt::NoPen);
    if (g.sunUp) {
        painter.setBrush(hex(SkyDrawing::sunColor, 0.2));
        painter.drawEllipse(g.sunGlow);
        painter.setBrush(hex(SkyDrawing::sunColor));
        painter.drawEllipse(g.sun);
    } else {
        painter.setBrush(hex(SkyDrawing::moonColor));
        painter.drawEllipse(g.moon);
        if (g.moonShadow) {
            // The dark part of the moon is a second ellipse in the colour of the sky's top, laid
            // over the disc; at 0.92 a trace of the moon still shows through.
            QColor shadow = s.top;
            shadow.setAlphaF(0.92f);
            painter.setBrush(shadow);
            painter.drawEllipse(*g.moonShadow);
        }
    }

    const SkyDrawing::Hills& hills = g.hills;
    QPainterPath ground(hills.bottomLeft);
    ground.lineTo(hills.start);
    ground.cubicTo(hills.control1, hills.control2, hills.middle);
    ground.cubicTo(hills.control3, hills.control4, hills.end);
    ground.lineTo(hills.bottomRight);
    ground.closeSubpath();
    painter.setBrush(black(0.22));
    painter.drawPath(ground);

    if (!m_caption) {
        return;
    }
    // Label in bold, then " · " and the line, at the bottom left over a soft dark shadow.
    QFont regular = Typography::font(TextStyle::Footnote, this);
    QFont bold = regular;
    bold.setWeight(QFont::Bold);
    const QString label = s.label;
    const QString rest = QStringLiteral(" · ") + s.line;
    const QFontMetricsF boldMetrics(bold);
    const QFontMetricsF regularMetrics(regular);
    const double baseline = h - captionPadding - regularMetrics.descent();
    const double labelWidth = boldMetrics.horizontalAdvance(label);
    // Only the text after the label is shortened: at a width of 300 with a label 60 wide, 300 - 28
    // - 60 leaves 212 for it.
    const double available = std::max(0.0, w - 2 * captionPadding - labelWidth);
    const QString shownRest = regularMetrics.elidedText(rest, Qt::ElideRight, available);
    auto drawCaption = [&](const QPointF& offset, const QColor& color) {
        painter.setPen(color);
        painter.setFont(bold);
        painter.drawText(QPointF(captionPadding, baseline) + offset, label);
        painter.setFont(regular);
        painter.drawText(QPointF(captionPadding + labelWidth, baseline) + offset, shownRest);
    };
    // A blur of radius 4 approximated by faint copies around the text.
    static const QPointF spread[] = {{-1.5, 0}, {1.5, 0}, {0, -1.5}, {0, 1.5},
                                     {-1, -1},  {1, 1},   {-1, 1},   {1, -1}};
    for (const QPointF& offset : spread) {
        // Each copy has an opacity of 0.125; where all eight overlap they build up to 1 - 0.875^8,
        // about 0.66.
        drawCaption(offset, black(0.5 / 4));
    }
    drawCaption(QPointF(0, 0), Qt::white);
}

} // namespace veska
