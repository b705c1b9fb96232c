#include "design/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>

namespace veska {

namespace {

QAccessibleInterface* comboBoxFactory(const QString& key, QObject* object)
{
    // Asked for the most derived class first, before Qt's own factory sees the base classes.
    auto* box = qobject_cast<QComboBox*>(object);
    if (!box || key != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    return new AccessibleComboBox(box);
}

} // namespace

AccessibleComboBox::AccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

QComboBox* AccessibleComboBox::box() const
{
    return static_cast<QComboBox*>(object());
}

QString AccessibleComboBox::text(QAccessible::Text t) const
{
    const QString current = box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    if (t == QAccessible::Value) {
        return current;
    }
    if (t == QAccessible::Name) {
        const QString name = box()->accessibleName();
        return name.isEmpty() ? current : name;
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State AccessibleComboBox::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.expanded = box()->view() && box()->view()->isVisible();
    s.editable = box()->isEditable();
    return s;
}

int AccessibleComboBox::childCount() const
{
    // The list of choices, and the text field of an editable box.
    return box()->isEditable() ? 2 : 1;
}

QAccessibleInterface* AccessibleComboBox::child(int index) const
{
    if (index == 0) {
        return QAccessible::queryAccessibleInterface(box()->view());
    }
    if (index == 1 && box()->isEditable()) {
        return QAccessible::queryAccessibleInterface(box()->lineEdit());
    }
    return nullptr;
}

int AccessibleComboBox::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child) {
        return -1;
    }
    if (child->object() == box()->view()) {
        return 0;
    }
    if (box()->isEditable() && child->object() == box()->lineEdit()) {
        return 1;
    }
    return -1;
}

QStringList AccessibleComboBox::actionNames() const
{
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void AccessibleComboBox::doAction(const QString& actionName)
{
    if (actionName == showMenuAction() || actionName == pressAction()) {
        if (box()->view() && box()->view()->isVisible()) {
            box()->hidePopup();
        } else {
            box()->showPopup();
        }
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

void AccessibleComboBox::install()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(comboBoxFactory);
    }
}

} // namespace veska
