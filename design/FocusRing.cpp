#include "design/FocusRing.h"

#include "design/Theme.h"
#include "design/logic/Palette.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSplitter>

namespace veska {

namespace {

const char* const ownRingProperty = "veskaDrawsOwnFocusRing";
const char* const ringedWindowProperty = "veskaShowsFocusRing";

class RingOverlay : public QWidget {
public:
    RingOverlay(Theme& theme, QWidget* parent) : QWidget(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double half = FocusRing::width / 2.0;
        QPainterPath ring;
        const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
        const double radius = std::min(8.0, std::min(box.width(), box.height()) / 2);
        ring.addRoundedRect(box, radius, radius);
        painter.setPen(QPen(focusRingColor(m_theme.palette()), FocusRing::width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ring);
    }

private:
    Theme& m_theme;
};

/// The overlay is drawing, not content: assistive technologies never meet it.
class RingAccessible : public QAccessibleWidget {
public:
    explicit RingAccessible(QWidget* ring) : QAccessibleWidget(ring, QAccessible::Client) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* ringFactory(const QString& key, QObject* object)
{
    auto* ring = dynamic_cast<RingOverlay*>(object);
    if (!ring || key != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    return new RingAccessible(ring);
}

/// Where the overlay lives: the control's parent, unless that parent would take any new child as a
/// managed part of its own (a splitter makes every child a pane).
QWidget* hostFor(QWidget* target)
{
    QWidget* host = target->parentWidget();
    while (host && qobject_cast<QSplitter*>(host)) {
        host = host->parentWidget();
    }
    return host;
}

bool wantsRing(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(ownRingProperty).toBool()) {
            return false;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return widget->focusPolicy() != Qt::NoFocus;
}

} // namespace

FocusRing::FocusRing(Theme& theme, QWidget* window) : QObject(window), m_theme(theme), m_window(window)
{
    static const bool factory = [] {
        QAccessible::installFactory(ringFactory);
        return true;
    }();
    Q_UNUSED(factory);
    if (window) {
        window->setProperty(ringedWindowProperty, true);
    }
    qApp->installEventFilter(this);
    connect(&theme, &Theme::paletteChanged, this, [this] {
        if (m_overlay) {
            m_overlay->update();
        }
    });
}

FocusRing::~FocusRing()
{
    delete m_overlay.data();
}

void FocusRing::drawsOwnRing(QWidget* widget)
{
    widget->setProperty(ownRingProperty, true);
}

bool FocusRing::ringsWindow(const QWidget* window)
{
    return window && window->property(ringedWindowProperty).toBool();
}

QWidget* FocusRing::overlay() const
{
    return m_overlay;
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && m_window && widget->window() == m_window) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A window coming back keeps the ring it had; a click never shows one.
            const bool keepsRing = reason == Qt::ActiveWindowFocusReason && widget == m_target && m_overlay &&
                                   m_overlay->isVisible();
            follow(widget,
                   reason != Qt::MouseFocusReason && (reason != Qt::ActiveWindowFocusReason || keepsRing));
        }
        break;
    }
    case QEvent::FocusOut:
        if (watched == m_target) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // The window losing the activation keeps its ring for when it comes back.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                follow(nullptr, false);
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
    case QEvent::ZOrderChange:
        if (watched == m_target) {
            place();
        }
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::follow(QWidget* widget, bool show)
{
    m_target = widget && show && wantsRing(widget) ? widget : nullptr;
    place();
}

void FocusRing::place()
{
    QWidget* target = m_target;
    QWidget* parent = target ? hostFor(target) : nullptr;
    if (!target || !parent || !target->isVisible()) {
        if (m_overlay) {
            m_overlay->hide();
        }
        return;
    }
    if (!m_overlay) {
        m_overlay = new RingOverlay(m_theme, parent);
    } else if (m_overlay->parentWidget() != parent) {
        m_overlay->setParent(parent);
    }
    const int out = gap + width;
    m_overlay->setGeometry(
        QRect(target->mapTo(parent, QPoint(0, 0)), target->size()).adjusted(-out, -out, out, out));
    m_overlay->show();
    m_overlay->raise();
    m_overlay->update();
}

} // namespace veska
