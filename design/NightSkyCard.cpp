/*
 * Computes a sky of stars from practice records and paints it on a card, with a legend of two
 * chips below. New records, another time zone and a theme change all end in refresh(), which
 * stores the sky in m_sky, renews the accessible name and the chips and asks the canvas to
 * repaint. The canvas keeps only a reference to the card and reads the sky when it paints, so
 * m_sky has to be set before the update. The geometry is worked out again at each paint from the
 * canvas's current size.
 */
#include "design/NightSkyCard.h"

#include "design/Eyebrow.h"
#include "design/IconChip.h"
#include "design/Icons.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/Palette.h"
#include "design/logic/SkyDrawing.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veska {

namespace {

// The opacity replaces the alpha of the colour and is not multiplied with it: 0.28 gives an alpha
// of about 71 out of 255.
QColor hex(quint32 rgb, double opacity = 1.0)
{
    QColor c = hexColor(rgb);
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

/// The drawing of the night sky; it holds no state but the card's sky.
class NightSkyCanvas : public QWidget {
public:
    // The card passes itself while it is still being built, so the reference is only stored here;
    // the sky is first read when painting.
    NightSkyCanvas(const NightSkyCard& card, QWidget* parent) : QWidget(parent), m_card(card)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Qt erases nothing before paintEvent(), so the corners outside the rounded panel keep
        // what the card painted there.
        setAttribute(Qt::WA_NoSystemBackground);
    }

    static constexpr int height = 150;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const Visuals::NightSky& sky = m_card.sky();
        const double w = width();
        // The constant `height` hides the method of the same name, hence the qualified call.
        const double h = QWidget::height();
        const SkyDrawing::NightSkyGeometry g = SkyDrawing::nightSkyGeometry(sky, w, h);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(hexColor(SkyDrawing::nightPanelColor));
        painter.drawPath(Shapes::roundedRect(g.panel, g.panelRadius));

        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.04f));
        for (const QRectF& separator : g.separators) {
            painter.drawRect(separator);
        }

        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(hex(SkyDrawing::constellationColor, 0.28), 1));
        for (const std::vector<QPointF>& line : g.lines) {
            painter.drawPolyline(line.data(), int(line.size()));
        }

        painter.setPen(Qt::NoPen);
        for (const SkyDrawing::StarDisc& star : g.stars) {
            // The glow goes down first, so that the star's own disc lies on top of it.
            painter.setBrush(hex(SkyDrawing::starColor, star.glowOpacity));
            painter.drawEllipse(star.centre, star.glowRadius, star.glowRadius);
            painter.setBrush(hex(SkyDrawing::starColor, star.opacity));
            painter.drawEllipse(star.centre, star.radius, star.radius);
        }

        if (sky.stars.empty()) {
            // The hint: the star symbol and the sentence, centred.
            const QFont font = Typography::font(TextStyle::Footnote, this);
            const QFontMetricsF metrics(font);
            // pixelSize() is -1 for a font set in points; the line height then serves as the
            // symbol's side.
            const double side = font.pixelSize() > 0 ? font.pixelSize() : metrics.height();
            const double gap = 5;
            // The 16 leaves at least 8 points free on each side. With w = 300 and side = 13 the
            // text gets at most 266, the total is at most 284 and x is at least 8.
            const QString text = metrics.elidedText(SkyDrawing::firstStarHint, Qt::ElideRight,
                                                    std::max(0.0, w - side - gap - 16));
            const double total = side + gap + metrics.horizontalAdvance(text);
            const double x = (w - total) / 2;
            const QColor hint = hexColor(SkyDrawing::hintColor);
            Icons::draw(painter, QRectF(x, (h - side) / 2, side, side), QStringLiteral("star"), hint);
            painter.setFont(font);
            painter.setPen(hint);
            painter.drawText(QRectF(x + side + gap, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }

private:
    const NightSkyCard& m_card;
};

NightSkyCard::NightSkyCard(Theme& theme, Clock clock, int weeks, QWidget* parent)
    : Card(theme, parent), m_theme(theme), m_clock(std::move(clock)), m_weeks(weeks),
      m_zone(QTimeZone::systemTimeZone()), m_canvas(new NightSkyCanvas(*this, this)),
      m_legend(new QWidget(this)),
      m_starChip(new IconChip(QStringLiteral("star"), QString(), std::nullopt, m_legend)),
      m_moonChip(new IconChip(QStringLiteral("moon"), QString(), std::nullopt, m_legend))
{
    addContent(new Eyebrow(theme, SkyDrawing::nightSkyTitle, this));
    addContent(m_canvas);
    auto* row = new QHBoxLayout(m_legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_starChip, 0, Qt::AlignVCenter);
    row->addWidget(m_moonChip, 0, Qt::AlignVCenter);
    row->addStretch(1);
    addContent(m_legend);
    // The legend's tint follows the theme.
    connect(&theme, &Theme::changed, this, &NightSkyCard::refresh);
    refresh();
}

QWidget* NightSkyCard::canvas() const
{
    return m_canvas;
}

void NightSkyCard::setRecords(std::vector<LocalRecord> records)
{
    // The references are taken after the move because they read m_owned in place.
    m_owned = std::move(records);
    m_records = RecordRefs(m_owned);
    refresh();
}

void NightSkyCard::setRecords(RecordRefs records)
{
    // The new references replace the old ones first, so the owned list is released only when
    // m_records no longer reads it.
    m_records = std::move(records);
    m_owned = {};
    refresh();
}

void NightSkyCard::setTimeZone(const QTimeZone& zone)
{
    m_zone = zone;
    refresh();
}

void NightSkyCard::refresh()
{
    // The clock is asked at each refresh, so the range of weeks moves on only when something calls
    // this.
    m_sky = Visuals::nightSky(m_records, m_clock(), m_zone, m_weeks);
    m_canvas->setAccessibleName(m_sky.summary());
    if (const auto legend = SkyDrawing::nightSkyLegend(m_sky)) {
        m_starChip->setLabel(legend->stars);
        m_starChip->setTint(m_theme.palette().accentColor);
        m_moonChip->setLabel(legend->calmDays);
        m_moonChip->setTint(std::nullopt);
        m_legend->show();
    } else {
        m_legend->hide();
    }
    m_canvas->update();
}

} // namespace veska
