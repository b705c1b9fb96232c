#include "design/Meter.h"

#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/logic/Indicators.h"

#include <QPainter>

namespace veska {

namespace {
constexpr double barWidth = 5;
constexpr double barGap = 2;
constexpr double tallest = 17;
} // namespace

Meter::Meter(Theme& theme, int value, QWidget* parent) : QWidget(parent), m_theme(theme), m_value(value)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(sizeHint());
    setAccessibleName(Indicators::meterLabel(value));
    theme.repaintOnChange(this);
}

void Meter::setValue(int value)
{
    m_value = value;
    setAccessibleName(Indicators::meterLabel(value));
    update();
}

QSize Meter::sizeHint() const
{
    return QSize(int(10 * barWidth + 9 * barGap), int(tallest));
}

void Meter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Palette p = m_theme.palette();
    const QColor empty = Shapes::withOpacity(Theme::secondary(p), 0.3);
    const auto bars = Indicators::meterBars(m_value);
    for (int i = 0; i < 10; ++i) {
        const QRectF bar(i * (barWidth + barGap), tallest - bars[i].height, barWidth, bars[i].height);
        Shapes::fillRounded(painter, bar, 2, bars[i].filled ? p.accentColor : empty);
    }
}

} // namespace veska
