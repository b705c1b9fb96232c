#include "design/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <vector>

namespace veska {

namespace {

/// The combo box whose list of choices `view` is, or null.
QComboBox* comboOf(QObject* view)
{
    auto* widget = qobject_cast<QAbstractItemView*>(view);
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* box = qobject_cast<QComboBox*>(w); box && box->view() == widget) {
            return box;
        }
    }
    return nullptr;
}

/// One choice of a combo box: named by its text, selected while current, and "Press" chooses it as a
/// click in the list does. (Qt's own list items offer "Toggle", which only moves the list's selection:
/// the box never took the choice.)
class ComboChoice : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ComboChoice(QComboBox* box, int row) : m_box(box), m_row(row) {}

    bool isValid() const override { return m_box && m_row < m_box->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_box ? m_box->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_box ? QAccessible::queryAccessibleInterface(m_box->view()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? m_box->itemText(m_row) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        QAbstractItemView* view = m_box->view();
        if (view->isVisible()) {
            const QRect local = view->visualRect(m_box->model()->index(m_row, m_box->modelColumn()));
            return QRect(view->viewport()->mapToGlobal(local.topLeft()), local.size());
        }
        return QRect(m_box->mapToGlobal(QPoint()), m_box->size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = m_box->currentIndex() == m_row;
        s.invisible = !m_box->view()->isVisible();
        s.disabled = !m_box->isEnabled();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() && m_box->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid() || !m_box->isEnabled()) {
            return;
        }
        // Deferred, as a click's effect: never inside the screen reader's request. The box's own
        // signals for a person's choice follow, as after a click in its list.
        QPointer<QComboBox> box = m_box;
        const int row = m_row;
        QMetaObject::invokeMethod(
            box.data(),
            [box, row] {
                if (!box || row >= box->count()) {
                    return;
                }
                box->hidePopup();
                box->setCurrentIndex(row);
                Q_EMIT box->activated(row);
                Q_EMIT box->textActivated(box->itemText(row));
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QComboBox> m_box;
    int m_row;
};

/// The list of a combo box's choices: a child of the box (not of the popup it is shown in), whose
/// children are the choices; made on first request and released with the list.
class ComboChoices : public QAccessibleWidget {
public:
    ComboChoices(QAbstractItemView* view, QComboBox* box)
        : QAccessibleWidget(view, QAccessible::List), m_box(box)
    {
    }
    ~ComboChoices() override
    {
        for (QAccessible::Id id : m_ids) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QAccessibleInterface* parent() const override
    {
        return m_box ? QAccessible::queryAccessibleInterface(m_box.data()) : nullptr;
    }
    int childCount() const override { return m_box ? m_box->count() : 0; }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        while (m_ids.size() <= std::size_t(index)) {
            m_ids.push_back(
                QAccessible::registerAccessibleInterface(new ComboChoice(m_box.data(), int(m_ids.size()))));
        }
        return QAccessible::accessibleInterface(m_ids[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            if (QAccessible::accessibleInterface(m_ids[i]) == child) {
                return int(i);
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
    QPointer<QComboBox> m_box;
    mutable std::vector<QAccessible::Id> m_ids;
};

QAccessibleInterface* comboBoxFactory(const QString& key, QObject* object)
{
    // Asked for the most derived class first, before Qt's own factory sees the base classes.
    if (key != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    if (auto* box = qobject_cast<QComboBox*>(object)) {
        return new AccessibleComboBox(box);
    }
    if (QComboBox* box = comboOf(object)) {
        return new ComboChoices(static_cast<QAbstractItemView*>(object), box);
    }
    return nullptr;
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
