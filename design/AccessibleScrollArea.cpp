#include "design/AccessibleScrollArea.h"

#include <QScrollArea>
#include <QScrollBar>

namespace veska {

namespace {

/// The viewport of a scroll area or text editor. It is the area's focus proxy, so Qt's own interface
/// reports it focused whenever the area is: a screen reader then announced a nameless pane in place of
/// the page or the note editor that really has the focus. The focus belongs to the area alone.
class AccessibleViewport : public QAccessibleWidget {
public:
    explicit AccessibleViewport(QWidget* viewport) : QAccessibleWidget(viewport, QAccessible::Client) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false;
        s.focusable = false;
        return s;
    }
};

bool isViewport(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    auto* area = widget ? qobject_cast<QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
    return area && area->viewport() == widget;
}

QAccessibleInterface* scrollAreaFactory(const QString& key, QObject* object)
{
    if (key == QLatin1String(object->metaObject()->className()) && isViewport(object)) {
        return new AccessibleViewport(static_cast<QWidget*>(object));
    }
    // Asked for the most derived class first, before Qt's own factory sees the base classes.
    auto* area = qobject_cast<QScrollArea*>(object);
    if (!area || key != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    return new AccessibleScrollArea(area);
}

} // namespace

AccessibleScrollArea::AccessibleScrollArea(QScrollArea* area) : QAccessibleWidget(area, QAccessible::Client)
{
}

QWidgetList AccessibleScrollArea::parts() const
{
    QWidgetList list;
    auto* area = qobject_cast<QScrollArea*>(object());
    if (!area) {
        return list;
    }
    if (QWidget* viewport = area->viewport()) {
        list.append(viewport);
    }
    // Widgets laid over the area as its own children (a pinned bar, a sheet shown inside it) are part
    // of what it shows; without them a screen reader never met them.
    for (QObject* object : area->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child != area->viewport() && child->isVisibleTo(area) &&
            !child->objectName().startsWith(QLatin1String("qt_scrollarea_")) &&
            child != area->cornerWidget()) {
            list.append(child);
        }
    }
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        if (bar && bar->isVisibleTo(area) && bar->parentWidget()) {
            list.append(bar->parentWidget());
        }
    }
    if (QWidget* corner = area->cornerWidget(); corner && corner->isVisibleTo(area)) {
        list.append(corner);
    }
    return list;
}

int AccessibleScrollArea::childCount() const
{
    return int(parts().size());
}

QAccessibleInterface* AccessibleScrollArea::child(int index) const
{
    const QWidgetList list = parts();
    if (index < 0 || index >= list.size()) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(list.at(index));
}

int AccessibleScrollArea::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child || !child->object() || !child->object()->isWidgetType()) {
        return -1;
    }
    return int(parts().indexOf(static_cast<QWidget*>(child->object())));
}

void AccessibleScrollArea::install()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(scrollAreaFactory);
    }
}

} // namespace veska
