/*
 * Marks widgets with a dynamic property and installs an accessibility factory that answers for
 * marked widgets with an empty, invisible element. Qt asks the factory when it first needs a
 * widget's interface and then keeps that interface, so a widget should be marked before then.
 */
#include "design/Decorative.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace veska {

namespace {

const char* const hiddenProperty = "veskaHiddenFromAccessibility";

class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QAccessible::State state() const override
    {
        // Built from a blank state instead of the base class's, so focusable and similar flags are
        // not reported either.
        QAccessible::State s;
        s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface* hiddenFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->property(hiddenProperty).toBool()) {
        return new HiddenAccessible(static_cast<QWidget*>(object));
    }
    // Null tells Qt to go on to its other factories, so unmarked widgets keep their usual
    // interface.
    return nullptr;
}

} // namespace

void hideFromAccessibility(QWidget* widget)
{
    // The static's initialiser runs once per process, so further calls do not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(hiddenFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(hiddenProperty, true);
    widget->setFocusPolicy(Qt::NoFocus);
}

} // namespace veska
