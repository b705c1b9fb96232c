#include "design/AccessibleScrollArea.h"

#include <QScrollArea>
#include <QScrollBar>

namespace veska {

namespace {

QAccessibleInterface* scrollAreaFactory(const QString& key, QObject* object)
{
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
