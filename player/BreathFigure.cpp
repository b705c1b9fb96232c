#include "player/BreathFigure.h"

#include "design/BoxBreathView.h"
#include "design/Fonts.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace veska {

BreathFigure::BreathFigure(Theme& theme, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_box(new BoxBreathView(0, 0, theme.palette().accentColor, this)),
      m_glide(new QTimer(this))
{
    setObjectName(QStringLiteral("breathFigure"));
    setFixedSize(side, side);
    // The figure paints its own square of the page background, so its 60 frames a second while the
    // scale glides repaint nothing beneath it (the page, or the window under a sheet's backdrop).
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_box->setObjectName(QStringLiteral("breathBox"));
    m_box->setGeometry((side - boxSide) / 2, (side - boxSide) / 2, boxSide, boxSide);
    m_box->hide();
    m_glide->setInterval(glideStepMs);
    connect(m_glide, &QTimer::timeout, this, &BreathFigure::glide);
    connect(&theme, &Theme::paletteChanged, this, [this] {
        m_box->setColor(m_theme.palette().accentColor);
        update();
    });
}

void BreathFigure::show(const PlayerPresenter::Figure& figure, bool animate)
{
    const double target = std::isfinite(figure.scale) ? figure.scale : 1.0;
    if (!animate) {
        m_glide->stop();
        m_drawnScale = target;
    } else if (target != m_glideTo || (!m_glide->isActive() && std::abs(target - m_drawnScale) > 1e-6)) {
        // A new target glides on from wherever the disc is drawn now.
        m_glideFrom = m_drawnScale;
        m_glideTo = target;
        m_glideClock.start();
        if (!m_glide->isActive()) {
            m_glide->start();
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

QRect BreathFigure::discArea() const
{
    // The disc at its largest scale (1.01 in the pulse, 1.1 for a full breath) with its outline.
    const int d = int(std::ceil(discSide * 1.1)) + 4;
    return QRect((side - d) / 2, (side - d) / 2, d, d);
}

void BreathFigure::glide()
{
    const double t = std::min(double(m_glideClock.elapsed()) / glideMs, 1.0);
    static const QEasingCurve easing(QEasingCurve::InOutSine);
    m_drawnScale = m_glideFrom + (m_glideTo - m_glideFrom) * easing.valueForProgress(t);
    if (t >= 1) {
        m_glide->stop();
    }
    update(discArea());
}

void BreathFigure::paintEvent(QPaintEvent*)
{
    const Palette& p = m_theme.palette();
    QPainter painter(this);
    painter.fillRect(rect(), p.backgroundColor);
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
