/*
 * Draws a row of seven day dots from a week state that is computed on demand from the records, the
 * clock and the zone, and is never stored. Every setter, and a theme change, ends in refresh,
 * which renews the accessible name and schedules a repaint; painting then computes the state
 * again. The records are held by reference, either to the widget's own list or to records kept by
 * the caller, which must outlive their use here.
 */
#include "design/WeekDots.h"

#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace veska {

namespace {
constexpr double dotSide = 22;
constexpr double letterGap = 4;
} // namespace

WeekDots::WeekDots(Theme& theme, Clock clock, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_clock(std::move(clock)), m_zone(QTimeZone::systemTimeZone())
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&theme, &Theme::changed, this, &WeekDots::refresh);
    // Computes a state at once, so the clock has to be callable by the time the widget is
    // constructed.
    refresh();
}

void WeekDots::setRecords(std::vector<LocalRecord> records)
{
    m_owned = std::move(records);
    // Built after the move, because these references read the list in its final place.
    m_records = RecordRefs(m_owned);
    refresh();
}

void WeekDots::setRecords(RecordRefs records)
{
    m_records = std::move(records);
    // The old list is released only after the references have turned to the new records, so they
    // are not left pointing into freed ones.
    m_owned = {};
    refresh();
}

void WeekDots::setTimeZone(const QTimeZone& zone)
{
    m_zone = zone;
    refresh();
}

Indicators::WeekDotsState WeekDots::state() const
{
    return Indicators::weekDots(m_records, m_clock(), m_zone);
}

void WeekDots::refresh()
{
    setAccessibleName(state().accessibleLabel);
    update();
}

QSize WeekDots::sizeHint() const
{
    const QFontMetricsF metrics(Typography::font(TextStyle::Caption2, this));
    return QSize(7 * 30, int(std::ceil(dotSide + letterGap + metrics.height())));
}

QSize WeekDots::minimumSizeHint() const
{
    // Seven cells of 24 make 168, which leaves 2 pixels between neighbouring dots; the preferred
    // width is 210.
    return QSize(7 * int(dotSide + 2), sizeHint().height());
}

void WeekDots::paintEvent(QPaintEvent*)
{
    const Indicators::WeekDotsState s = state();
    // The label follows what is drawn, also when the week rolled over without a change of records.
    if (accessibleName() != s.accessibleLabel) {
        setAccessibleName(s.accessibleLabel);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Palette p = m_theme.palette();
    const QColor secondary = Theme::secondary(p);
    const QFont letterFont = Typography::font(TextStyle::Caption2, this);
    // Cells share the actual width: at 210 each is 30 wide, so the third dot is centred at 75 and
    // spans 64 to 86.
    const double cell = width() / 7.0;
    const double letterHeight = QFontMetricsF(letterFont).height();
    for (int i = 0; i < 7; ++i) {
        const Indicators::WeekDay& day = s.days[i];
        const double cx = cell * (i + 0.5);
        const QRectF dot(cx - dotSide / 2, 0, dotSide, dotSide);
        if (day.done) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(p.accentColor);
            painter.drawEllipse(dot);
        }
        const QColor outline =
            day.accentOutline ? p.accentColor : Shapes::withOpacity(secondary, day.secondaryOpacity);
        // The outline is drawn after the fill, so it stays visible on a completed day as well.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(outline, day.outlineWidth));
        painter.drawEllipse(Shapes::strokeRect(dot, day.outlineWidth));
        painter.setFont(letterFont);
        painter.setPen(day.today ? p.accentColor : secondary);
        painter.drawText(QRectF(cx - cell / 2, dotSide + letterGap, cell, letterHeight),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, day.letter);
    }
}

} // namespace veska
