#include "design/BubbleMixer.h"

#include "core/Ambient.h"
#include "design/FocusRing.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/BubbleLayout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace veska {

namespace {

const QString hintText =
    QStringLiteral("Drag a sound towards the centre to make it louder, or to the edge to silence it.");
const QString areaName = QStringLiteral("Sound mixer. Drag a sound towards the centre to make it louder.");

/// One bubble for assistive technologies: an adjustable element named after its channel. It holds no
/// level of its own; everything is read from and written through the area.
class BubbleAccessible : public QAccessibleInterface,
                         public QAccessibleValueInterface,
                         public QAccessibleActionInterface {
public:
    BubbleAccessible(MixerArea* area, std::size_t index) : m_area(area), m_index(index) {}

    bool isValid() const override { return !m_area.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_area ? m_area->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_area.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_area) {
            return {};
        }
        switch (t) {
        case QAccessible::Name:
            return Ambient::channelNames().at(m_index) + QStringLiteral(" volume");
        case QAccessible::Value:
            return BubbleLayout::spokenValue(m_area->level(m_index));
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!m_area) {
            return {};
        }
        const QRect local = m_area->bubbleRect(m_index).toAlignedRect();
        return QRect(m_area->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Slider; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        if (!m_area) {
            s.invalid = true;
            return s;
        }
        s.focused = m_area->hasFocus() && m_area->currentBubble() == m_index;
        s.invisible = !m_area->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    // In the percent the screen shows and the name says, the same whole number as the level row's.
    QVariant currentValue() const override
    {
        return m_area ? BubbleLayout::wholePercent(m_area->level(m_index)) : 0;
    }
    void setCurrentValue(const QVariant& value) override
    {
        if (m_area) {
            m_area->setLevel(m_index, BubbleLayout::shownLevel(value.toDouble() / 100));
        }
    }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 5; }

    QStringList actionNames() const override
    {
        return {increaseAction(), decreaseAction(), setFocusAction()};
    }
    void doAction(const QString& name) override
    {
        if (!m_area) {
            return;
        }
        if (name == increaseAction() || name == decreaseAction()) {
            const int steps = name == increaseAction() ? 1 : -1;
            m_area->setLevel(m_index, BubbleLayout::stepped(m_area->level(m_index), steps));
        } else if (name == setFocusAction()) {
            m_area->setCurrentBubble(m_index);
            m_area->setFocus(Qt::OtherFocusReason);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<MixerArea> m_area;
    std::size_t m_index;
};

/// The area for assistive technologies: a group of the six bubbles, made on first request and
/// released with the area.
class MixerAreaAccessible : public QAccessibleWidget {
public:
    explicit MixerAreaAccessible(MixerArea* area) : QAccessibleWidget(area, QAccessible::Grouping) {}
    ~MixerAreaAccessible() override
    {
        for (QAccessible::Id id : m_ids) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    int childCount() const override { return int(m_ids.size()); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        QAccessible::Id& id = m_ids[std::size_t(index)];
        if (id == 0) {
            id = QAccessible::registerAccessibleInterface(new BubbleAccessible(area(), std::size_t(index)));
        }
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            if (m_ids[i] != 0 && QAccessible::accessibleInterface(m_ids[i]) == child) {
                return int(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPointF local = area()->mapFromGlobal(QPoint(x, y));
        for (std::size_t i = m_ids.size(); i-- > 0;) {
            const QRectF r = area()->bubbleRect(i);
            const QPointF d = local - r.center();
            if (std::hypot(d.x(), d.y()) <= r.width() / 2) {
                return child(int(i));
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        return area()->hasFocus() ? child(int(area()->currentBubble())) : nullptr;
    }

private:
    MixerArea* area() const { return static_cast<MixerArea*>(widget()); }

    mutable std::array<QAccessible::Id, Ambient::channelCount> m_ids{};
};

QAccessibleInterface* mixerAreaFactory(const QString& key, QObject* object)
{
    if (key == QLatin1String("veska::MixerArea") && object && object->isWidgetType()) {
        return new MixerAreaAccessible(static_cast<MixerArea*>(object));
    }
    return nullptr;
}

} // namespace

// ---- MixerArea ---------------------------------------------------------------------------------------

MixerArea::MixerArea(Theme& theme, Levels& levels, std::function<void()> changed, QWidget* parent)
    : QWidget(parent), m_theme(theme), m_levels(levels), m_changed(std::move(changed))
{
    static const bool installed = [] {
        QAccessible::installFactory(mixerAreaFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("mixerArea"));
    // The focused bubble carries the ring.
    FocusRing::drawsOwnRing(this);
    setAccessibleName(areaName);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(areaHeight);
    theme.repaintOnChange(this);
}

void MixerArea::setCurrentBubble(std::size_t index)
{
    if (index >= m_levels.size() || index == m_current) {
        return;
    }
    m_current = index;
    update();
    if (hasFocus()) {
        announceFocus();
    }
}

void MixerArea::setLevel(std::size_t index, double level)
{
    if (index >= m_levels.size()) {
        return;
    }
    m_levels[index] = level;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, level);
        event.setChild(int(index));
        QAccessible::updateAccessibility(&event);
    }
    if (m_changed) {
        m_changed();
    }
}

QRectF MixerArea::bubbleRect(std::size_t index) const
{
    const double v = m_levels.at(index);
    const double d = BubbleLayout::diameter(v);
    const QPointF c = BubbleLayout::bubbleCentre(QSizeF(size()), index, v);
    return QRectF(c.x() - d / 2, c.y() - d / 2, d, d);
}

QSize MixerArea::sizeHint() const
{
    return QSize(360, areaHeight);
}

QSize MixerArea::minimumSizeHint() const
{
    return QSize(200, areaHeight);
}

void MixerArea::paintEvent(QPaintEvent*)
{
    const Palette& p = m_theme.palette();
    const QSizeF area(size());
    const QPointF c = BubbleLayout::centre(area);
    const double radius = BubbleLayout::ringRadius(area);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QPen ring(p.lineColor, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    ring.setDashPattern({4, 6});
    ring.setMiterLimit(10);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, radius, radius);

    painter.setPen(Qt::NoPen);
    painter.setBrush(Shapes::withOpacity(p.accentColor, 0.5));
    painter.drawEllipse(c, 5.0, 5.0);

    const QColor nameColour = p.isIvoryTheme ? QColor(Qt::white) : Theme::primary(p);
    painter.setFont(Typography::font(TextStyle::Caption2, this, QFont::Bold));
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        const QRectF r = bubbleRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Shapes::withOpacity(p.accentColor, BubbleLayout::fillOpacity(m_levels[i])));
        painter.drawEllipse(r);
        painter.setPen(nameColour);
        // Centred on the circle; a name wider than a silent bubble overhangs it rather than being cut.
        const QRectF label(r.center().x() - 60, r.top(), 120, r.height());
        painter.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, Ambient::channelNames()[i]);
    }
    // The keyboard's bubble is ringed over everything, so it shows even under another bubble.
    if (hasFocus()) {
        painter.setPen(QPen(focusRingColor(p), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(bubbleRect(m_current).adjusted(-4, -4, 4, 4));
    }
}

void MixerArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const std::optional<std::size_t> hit =
        BubbleLayout::bubbleAt(QSizeF(size()), m_levels, event->position());
    if (!hit) {
        event->ignore();
        return;
    }
    // Qt keeps sending the moves of a pressed button to this widget wherever the pointer goes, so the
    // drag follows outside the bubble, the ring and the widget itself.
    m_dragged = hit;
    setCurrentBubble(*hit);
    dragTo(event->position());
}

void MixerArea::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragged && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->position());
    }
}

void MixerArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragged.reset();
    }
}

void MixerArea::dragTo(const QPointF& point)
{
    setLevel(*m_dragged, BubbleLayout::levelAt(QSizeF(size()), point));
}

void MixerArea::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        setLevel(m_current, BubbleLayout::stepped(m_levels[m_current], 1));
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        setLevel(m_current, BubbleLayout::stepped(m_levels[m_current], -1));
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void MixerArea::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason) {
        m_current = 0;
    } else if (event->reason() == Qt::BacktabFocusReason) {
        m_current = m_levels.size() - 1;
    }
    QWidget::focusInEvent(event);
    update();
    announceFocus();
}

void MixerArea::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool MixerArea::focusNextPrevChild(bool next)
{
    // Tab walks through the six bubbles before it leaves the mixer.
    if (hasFocus()) {
        if (next && m_current + 1 < m_levels.size()) {
            setCurrentBubble(m_current + 1);
            return true;
        }
        if (!next && m_current > 0) {
            setCurrentBubble(m_current - 1);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void MixerArea::announceFocus()
{
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(int(m_current));
        QAccessible::updateAccessibility(&event);
    }
}

// ---- BubbleMixer ---------------------------------------------------------------------------------------

BubbleMixer::BubbleMixer(Theme& theme, MixerArea::Levels& levels, std::function<void()> changed,
                         QWidget* parent)
    : QWidget(parent), m_theme(theme), m_hint(new QLabel(hintText)),
      m_area(new MixerArea(theme, levels, std::move(changed)))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    m_hint->setObjectName(QStringLiteral("mixerHint"));
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    stack->addWidget(m_hint);
    stack->addWidget(m_area);
    setFocusProxy(m_area);
    connect(&theme, &Theme::changed, this, &BubbleMixer::restyle);
    restyle();
}

void BubbleMixer::restyle()
{
    QPalette colours = m_hint->palette();
    colours.setColor(QPalette::WindowText, m_theme.secondary());
    m_hint->setPalette(colours);
    m_hint->setFont(Typography::font(TextStyle::Caption, this));
}

void BubbleMixer::changeEvent(QEvent* event)
{
    // The hint's font is set on it, so it follows the window's text scale through the mixer.
    if (event->type() == QEvent::FontChange) {
        m_hint->setFont(Typography::font(TextStyle::Caption, this));
    }
    QWidget::changeEvent(event);
}

} // namespace veska
