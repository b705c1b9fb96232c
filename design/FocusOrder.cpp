#include "design/FocusOrder.h"

#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QWidget>

namespace veska::FocusOrder {

namespace {

void collect(QWidget* widget, QList<QWidget*>& out, QSet<QWidget*>& seen);

void collectLayout(QLayout* layout, QList<QWidget*>& out, QSet<QWidget*>& seen)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            collect(widget, out, seen);
        } else if (QLayout* inner = item->layout()) {
            collectLayout(inner, out, seen);
        }
    }
}

void collectChildren(QWidget* widget, QList<QWidget*>& out, QSet<QWidget*>& seen)
{
    if (auto* area = qobject_cast<QScrollArea*>(widget); area && area->widget()) {
        collect(area->widget(), out, seen);
    }
    if (QLayout* layout = widget->layout()) {
        collectLayout(layout, out, seen);
    }
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow()) {
            collect(child, out, seen);
        }
    }
}

void collect(QWidget* widget, QList<QWidget*>& out, QSet<QWidget*>& seen)
{
    if (seen.contains(widget) || widget->isWindow()) {
        return;
    }
    seen.insert(widget);
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) {
        out.append(widget);
    }
    collectChildren(widget, out, seen);
}

} // namespace

QList<QWidget*> visualOrder(QWidget* root)
{
    QList<QWidget*> out;
    QSet<QWidget*> seen{root};
    collectChildren(root, out, seen);
    return out;
}

void apply(QWidget* root)
{
    QWidget* previous = root;
    for (QWidget* widget : visualOrder(root)) {
        QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

QWidget* firstControl(QWidget* root)
{
    for (QWidget* widget : visualOrder(root)) {
        if (widget->isVisibleTo(root) && widget->isEnabled()) {
            return widget;
        }
    }
    return nullptr;
}

QWidget* step(const QList<QWidget*>& stops, QWidget* current, bool next)
{
    if (stops.isEmpty()) {
        return nullptr;
    }
    const qsizetype at = stops.indexOf(current);
    const qsizetype count = stops.size();
    return stops.at(at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count);
}

} // namespace veska::FocusOrder
