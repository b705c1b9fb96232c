#include "player/BreathFigure.h"

#include "design/BoxBreathView.h"
#include "design/Fonts.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace veska {

BreathFigure::BreathFigure(Theme& theme, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_box(new BoxBreathView(0, 0, theme.palette().accentColor, this)),
      m_scale(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("breathFigure"));
    setFixedSize(side, side);
    m_box->setObjectName(QStringLiteral("breathBox"));
    m_box->setGeometry((side - boxSide) / 2, (side - boxSide) / 2, boxSide, boxSide);
    m_box->hide();
    m_scale->setDuration(900);
    m_scale->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_scale, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_drawnScale = value.toDouble();
        update();
    });
    connect(&theme, &Theme::paletteChanged, this, [this] {
        m_box->setColor(m_theme.palette().accentColor);
        update();
    });
}

void BreathFigure::show(const PlayerPresenter::Figure& figure, bool animate)
{
    const double target = std::isfinite(figure.scale) ? figure.scale : 1.0;
    if (target != m_figure.scale || !animate) {
        m_scale->stop();
        if (animate && std::abs(target - m_drawnScale) > 1e-6) {
            m_scale->setStartValue(m_drawnScale);
            m_scale->setEndValue(target);
            m_scale->start();
        } else {
            m_drawnScale = target;
        }
    }
    const bool boxShown = figure.centre == PlayerPresenter::Centre::Box;
    m_box->setVisible(boxShown);
    if (boxShown) {
        m_box->setPhase(figure.boxIndex, figure.boxProgress);
    }
    if (figure.caption != m_figure.caption) {
        setAccessibleName(figure.caption);
    }
    m_figure = figure;
    m_figure.scale = target;
    update();
}

void BreathFigure::paintEvent(QPaintEvent*)
{
    const Palette& p = m_theme.palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, side, side);
    const QPointF centre = whole.center();

    painter.setPen(Qt::NoPen);
    painter.setBrush(Shapes::withOpacity(p.raisedColor, 0.35));
    painter.drawEllipse(whole.adjusted(2, 2, -2, -2));

    const QRectF ring = whole.adjusted(3, 3, -3, -3);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Shapes::withOpacity(Theme::secondary(p), 0.25), 3));
    painter.drawEllipse(ring);
    if (m_figure.arc > 0) {
        QPen arc(p.accentColor, 3.5);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // From twelve o'clock, clockwise (negative spans run clockwise in Qt).
        painter.drawArc(ring, 90 * 16, -int(std::lround(m_figure.arc * 360 * 16)));
    }

    if (m_figure.centre == PlayerPresenter::Centre::Disc) {
        const double d = discSide * m_drawnScale;
        const QRectF disc(centre.x() - d / 2, centre.y() - d / 2, d, d);
        QRadialGradient gradient(QPointF(disc.center().x(), disc.top()), 120 * m_drawnScale,
                                 QPointF(disc.center().x(), disc.top()), 4 * m_drawnScale);
        gradient.setColorAt(0, Shapes::withOpacity(p.secondAccentColor, 0.45));
        gradient.setColorAt(1, p.raisedColor);
        painter.setBrush(gradient);
        painter.setPen(QPen(Shapes::withOpacity(p.accentColor, 0.5), 1.2));
        painter.drawEllipse(disc);
    }

    painter.setPen(Theme::primary(p));
    painter.setFont(Fonts::serifFont(20));
    painter.drawText(whole, Qt::AlignCenter, m_figure.caption);
}

} // namespace veska
