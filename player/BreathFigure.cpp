#include "player/BreathFigure.h"

#include "design/BoxBreathView.h"
#include "design/Fonts.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"

#include <QEasingCurve>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace veska {

namespace {

// A breath passes through a few dozen sizes of the disc; more than this means the sizes came from
// elsewhere (a change of screen), and the oldest are let go.
constexpr std::size_t keptDiscs = 64;
constexpr double arcWidth = 3.5;

} // namespace

BreathFigure::BreathFigure(Theme& theme, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_box(new BoxBreathView(0, 0, theme.palette().accentColor, this)),
      m_glide(new QTimer(this))
{
    setObjectName(QStringLiteral("breathFigure"));
    setFixedSize(side, side);
    // The figure paints its own square of the page background, so its steps repaint nothing beneath
    // it (the page, or the window under a sheet's backdrop).
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_box->setObjectName(QStringLiteral("breathBox"));
    m_box->setGeometry((side - boxSide) / 2, (side - boxSide) / 2, boxSide, boxSide);
    m_box->hide();
    m_glide->setInterval(glideStepMs);
    connect(m_glide, &QTimer::timeout, this, &BreathFigure::glide);
    connect(&theme, &Theme::paletteChanged, this, [this] {
        m_box->setColor(m_theme.palette().accentColor);
        m_still = QImage();
        m_discs.clear();
        update();
    });
}

void BreathFigure::show(const PlayerPresenter::Figure& figure, bool animate)
{
    const double target = std::isfinite(figure.scale) ? figure.scale : 1.0;
    if (!animate) {
        m_glide->stop();
        m_glideTo = target;
        setDrawnScale(target);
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
        update(captionArea());
    }
    if (figure.centre != m_figure.centre) {
        update(discArea());
    }
    const int arcBefore = arcLength(m_figure.arc);
    const int arcAfter = arcLength(figure.arc);
    if (arcAfter != arcBefore) {
        update(arcArea(arcBefore, arcAfter));
    }
    m_figure = figure;
    m_figure.scale = target;
}

QRect BreathFigure::discArea() const
{
    // The disc at its largest scale (1.01 in the pulse, 1.1 for a full breath) with its outline.
    const int d = int(std::ceil(discSide * 1.1)) + 4;
    return QRect((side - d) / 2, (side - d) / 2, d, d);
}

QRect BreathFigure::captionArea() const
{
    const QFontMetrics metrics(Fonts::serifFont(20));
    const int h = metrics.height() + 4;
    return QRect(0, (side - h) / 2, side, h);
}

int BreathFigure::arcLength(double arc) const
{
    // The span drawArc is given: whole sixteenths of a degree.
    return arc > 0 && std::isfinite(arc) ? int(std::lround(std::min(arc, 1.0) * 360 * 16)) : 0;
}

QRect BreathFigure::arcArea(int from, int to) const
{
    if (std::abs(to - from) > 20 * 16) {
        return rect(); // a jump (a new session, a resumed checkpoint): the whole ring
    }
    // The ring's points from one end to the other, taken every degree, and the cap around them.
    const QRectF ring = QRectF(0, 0, side, side).adjusted(3, 3, -3, -3);
    const QPointF centre = ring.center();
    const double radius = ring.width() / 2;
    QRectF area;
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    for (int at = low;; at = std::min(at + 16, high)) {
        // Clockwise from twelve o'clock.
        const double angle = (90.0 - at / 16.0) * M_PI / 180.0;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle));
        area = area.isNull() ? QRectF(point, QSizeF(0, 0)) : area.united(QRectF(point, QSizeF(0, 0)));
        if (at == high) {
            break;
        }
    }
    return area.adjusted(-5, -5, 5, 5).toAlignedRect() & rect();
}

int BreathFigure::discPixels(double scale) const
{
    return int(std::lround(discSide * scale * devicePixelRatioF()));
}

void BreathFigure::setDrawnScale(double scale)
{
    const bool moved = discPixels(scale) != discPixels(m_drawnScale);
    m_drawnScale = scale;
    if (moved && m_figure.centre == PlayerPresenter::Centre::Disc) {
        update(discArea());
    }
}

void BreathFigure::glide()
{
    const double t = std::min(double(m_glideClock.elapsed()) / glideMs, 1.0);
    static const QEasingCurve easing(QEasingCurve::InOutSine);
    if (t >= 1) {
        m_glide->stop();
    }
    setDrawnScale(m_glideFrom + (m_glideTo - m_glideFrom) * easing.valueForProgress(t));
}

const QImage& BreathFigure::stillLayers()
{
    const qreal dpr = devicePixelRatioF();
    if (!m_still.isNull() && m_still.devicePixelRatio() == dpr) {
        return m_still;
    }
    const Palette& p = m_theme.palette();
    m_still = QImage((QSizeF(side, side) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_still.setDevicePixelRatio(dpr);
    m_still.fill(p.backgroundColor);
    QPainter painter(&m_still);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF whole(0, 0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Shapes::withOpacity(p.raisedColor, 0.35));
    painter.drawEllipse(whole.adjusted(2, 2, -2, -2));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Shapes::withOpacity(Theme::secondary(p), 0.25), 3));
    painter.drawEllipse(whole.adjusted(3, 3, -3, -3));
    return m_still;
}

const QImage& BreathFigure::disc(int pixels)
{
    const auto found = m_discs.find(pixels);
    if (found != m_discs.end()) {
        return found->second;
    }
    if (m_discs.size() >= keptDiscs) {
        m_discs.clear();
    }
    const Palette& p = m_theme.palette();
    const qreal dpr = devicePixelRatioF();
    const double d = pixels / dpr;
    const double scale = d / discSide;
    // Two points around the disc for its outline and the antialiased edge.
    const int margin = int(std::ceil(2 * dpr));
    QImage image(pixels + 2 * margin, pixels + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(margin / dpr, margin / dpr, d, d);
    QRadialGradient gradient(QPointF(area.center().x(), area.top()), 120 * scale,
                             QPointF(area.center().x(), area.top()), 4 * scale);
    gradient.setColorAt(0, Shapes::withOpacity(p.secondAccentColor, 0.45));
    gradient.setColorAt(1, p.raisedColor);
    painter.setBrush(gradient);
    painter.setPen(QPen(Shapes::withOpacity(p.accentColor, 0.5), 1.2));
    painter.drawEllipse(area);
    painter.end();
    return m_discs.emplace(pixels, std::move(image)).first->second;
}

void BreathFigure::paintEvent(QPaintEvent* event)
{
    const Palette& p = m_theme.palette();
    const qreal dpr = devicePixelRatioF();
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.drawImage(
        exposed, stillLayers(),
        QRectF(exposed.x() * dpr, exposed.y() * dpr, exposed.width() * dpr, exposed.height() * dpr));
    const QRectF whole(0, 0, side, side);

    if (m_figure.arc > 0 && !exposed.intersected(discArea()).contains(exposed)) {
        // The whole ring's stroke shown through a wedge of the arc's angle, with a round dot at each
        // end: a longer arc then leaves every pixel it already drew as it was (a stroked arc of
        // another length is made of other curves, which moves pixels all along it), so only its end
        // needs drawing.
        const QRectF ring = whole.adjusted(3, 3, -3, -3);
        const double span = arcLength(m_figure.arc) / 16.0;
        const QPointF centre = whole.center();
        QPainterPath wedge(centre);
        wedge.arcTo(whole.adjusted(-20, -20, 20, 20), 90, -span); // clockwise from twelve o'clock
        wedge.closeSubpath();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.save();
        painter.setClipPath(wedge, Qt::IntersectClip);
        painter.setPen(QPen(p.accentColor, arcWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        painter.restore();
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.accentColor);
        const double radius = ring.width() / 2;
        const double end = (90.0 - span) * M_PI / 180.0;
        painter.drawEllipse(QPointF(centre.x(), ring.top()), arcWidth / 2, arcWidth / 2);
        painter.drawEllipse(QPointF(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end)),
                            arcWidth / 2, arcWidth / 2);
    }

    if (m_figure.centre == PlayerPresenter::Centre::Disc) {
        const QImage& image = disc(discPixels(m_drawnScale));
        // Centred on a whole device pixel, so the blit is one to one.
        const QPointF at((std::lround(side * dpr / 2 - image.width() / 2.0)) / dpr,
                         (std::lround(side * dpr / 2 - image.height() / 2.0)) / dpr);
        painter.drawImage(at, image);
    }

    if (exposed.intersects(captionArea())) {
        painter.setPen(Theme::primary(p));
        painter.setFont(Fonts::serifFont(20));
        painter.drawText(whole, Qt::AlignCenter, m_figure.caption);
    }
}

} // namespace veska
