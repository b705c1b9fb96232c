#include "design/AmbientMotionView.h"

#include "core/Ambient.h"
#include "design/Decorative.h"
#include "design/logic/Palette.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace veska {

namespace {

QColor colourOf(const AmbientMotion::Shape& shape)
{
    QColor c = hexColor(shape.rgb);
    c.setAlphaF(float(std::clamp(shape.opacity, 0.0, 1.0)));
    return c;
}

QRadialGradient glowGradient(const QPointF& centre, double radius, const QColor& colour)
{
    QRadialGradient gradient(centre, radius);
    QColor clear = colour;
    clear.setAlphaF(0);
    gradient.setColorAt(0, colour);
    gradient.setColorAt(1, clear);
    return gradient;
}

/// Draws one bank from the sprite, making the sprite first when the bank's size or colour is new.
void stampGlow(QPainter& painter, const AmbientMotion::Shape& shape, QImage& cache)
{
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(shape.rect.width() * dpr)), int(std::ceil(shape.rect.height() * dpr)));
    const QColor colour = colourOf(shape);
    const QString key = colour.name(QColor::HexArgb);
    if (cache.size() != pixels || cache.text(QStringLiteral("colour")) != key) {
        cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        cache.fill(Qt::transparent);
        cache.setText(QStringLiteral("colour"), key);
        QPainter sprite(&cache);
        sprite.setRenderHint(QPainter::Antialiasing);
        sprite.setPen(Qt::NoPen);
        const QRectF whole(0, 0, pixels.width(), pixels.height());
        sprite.setBrush(glowGradient(whole.center(), whole.width() / 2, colour));
        sprite.drawEllipse(whole);
        cache.setDevicePixelRatio(dpr);
    }
    painter.drawImage(shape.rect.topLeft(), cache);
}

} // namespace

AmbientMotionView::AmbientMotionView(const QString& kind, bool rain, int dimMinutes, bool reduce,
                                     QWidget* parent)
    : QWidget(parent), m_kind(kind), m_rain(rain), m_dimMinutes(dimMinutes), m_reduce(reduce)
{
    setObjectName(QStringLiteral("ambientMotion"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hideFromAccessibility(this);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(frameInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        update();
        updateSchedule();
    });
    m_shapes.reserve(AmbientMotion::starCount + AmbientMotion::rainCount + 1);
}

void AmbientMotionView::setKind(const QString& kind)
{
    m_kind = kind;
    updateSchedule();
    update();
}

void AmbientMotionView::setRain(bool rain)
{
    m_rain = rain;
    updateSchedule();
    update();
}

void AmbientMotionView::setDimMinutes(int minutes)
{
    m_dimMinutes = minutes;
    updateSchedule();
    update();
}

void AmbientMotionView::setReduce(bool reduce)
{
    m_reduce = reduce;
    updateSchedule();
    update();
}

double AmbientMotionView::elapsed() const
{
    if (m_fixedTime) {
        return *m_fixedTime;
    }
    return m_started.isValid() ? double(m_started.nsecsElapsed()) / 1e9 : 0.0;
}

void AmbientMotionView::setFixedTime(std::optional<double> seconds)
{
    m_fixedTime = seconds;
    updateSchedule();
    update();
}

void AmbientMotionView::paintShapes(QPainter& painter, const std::vector<AmbientMotion::Shape>& shapes,
                                    QImage* glowCache)
{
    using AmbientMotion::Form;
    painter.setRenderHint(QPainter::Antialiasing);
    for (const AmbientMotion::Shape& shape : shapes) {
        switch (shape.form) {
        case Form::Rect:
            painter.fillRect(shape.rect, colourOf(shape));
            break;
        case Form::Ellipse:
            painter.setPen(Qt::NoPen);
            painter.setBrush(colourOf(shape));
            painter.drawEllipse(shape.rect);
            break;
        case Form::Line:
            painter.setPen(QPen(colourOf(shape), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawLine(shape.line);
            break;
        case Form::Glow:
            if (glowCache) {
                stampGlow(painter, shape, *glowCache);
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(glowGradient(shape.rect.center(), shape.rect.width() / 2, colourOf(shape)));
                painter.drawEllipse(shape.rect);
            }
            break;
        }
    }
}

void AmbientMotionView::paintEvent(QPaintEvent*)
{
    AmbientMotion::ambientShapes(m_shapes, m_kind, m_rain, m_dimMinutes, m_reduce, width(), height(),
                                 elapsed());
    if (m_shapes.empty()) {
        return;
    }
    QPainter painter(this);
    paintShapes(painter, m_shapes, &m_glow);
}

void AmbientMotionView::showEvent(QShowEvent* event)
{
    if (!m_started.isValid()) {
        m_started.start();
    }
    m_onScreen = true;
    QWidget::showEvent(event);
    updateSchedule();
}

void AmbientMotionView::hideEvent(QHideEvent* event)
{
    // A minimised window sends its widgets a spontaneous hide and leaves them "visible", so the event
    // itself says whether the view is on screen.
    m_onScreen = false;
    QWidget::hideEvent(event);
    updateSchedule();
}

int AmbientMotionView::frameGap() const
{
    using namespace Ambient::MotionKind;
    const bool moving = !m_reduce && (m_rain || m_kind == waves || m_kind == stars || m_kind == mist);
    if (moving) {
        return frameInterval;
    }
    // Only the veil can change, and only until it is at its darkest: it deepens by one step of an
    // 8-bit alpha every so often, and is drawn again only then.
    const double full = Ambient::dimFraction(m_dimMinutes, 1e12);
    if (!(full > 0) || Ambient::dimFraction(m_dimMinutes, elapsed()) >= full) {
        return 0;
    }
    const double secondsPerStep = double(m_dimMinutes) * 60.0 / (full * 255.0);
    return std::max(frameInterval, int(secondsPerStep * 1000.0));
}

void AmbientMotionView::updateSchedule()
{
    // A frame that would look like the last one is never drawn: with nothing moving and the veil
    // settled the timer stops, and the picture beneath is not repainted either.
    const int gap = m_fixedTime ? 0 : frameGap();
    if (m_onScreen && isVisible() && gap > 0) {
        if (m_timer.interval() != gap) {
            m_timer.setInterval(gap);
        }
        if (!m_timer.isActive()) {
            m_timer.start();
        }
    } else {
        m_timer.stop();
    }
}

} // namespace veska
