#include "design/AccessibleButton.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>

namespace veska {

namespace {

QAccessibleInterface* buttonFactory(const QString& key, QObject* object)
{
    // Asked for the most derived class first, before Qt's own factory sees the base classes.
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || qobject_cast<QToolButton*>(object) ||
        key != QLatin1String(object->metaObject()->className())) {
        return nullptr;
    }
    return new AccessibleButton(button);
}

QString withoutMnemonics(QString text)
{
    // "&&" is a literal ampersand; a single "&" only marks the mnemonic.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                out.append(QLatin1Char('&'));
                ++i;
            }
            continue;
        }
        out.append(text.at(i));
    }
    return out;
}

} // namespace

AccessibleButton::AccessibleButton(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button)
{
}

QAbstractButton* AccessibleButton::button() const
{
    return static_cast<QAbstractButton*>(object());
}

QAccessible::Role AccessibleButton::role() const
{
    const QAbstractButton* b = button();
    if (const auto* push = qobject_cast<const QPushButton*>(b); push && push->menu()) {
        return QAccessible::ButtonMenu;
    }
    if (b->isCheckable()) {
        return b->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }
    return QAccessible::Button;
}

QAccessible::State AccessibleButton::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const QAbstractButton* b = button();
    s.checkable = b->isCheckable();
    s.checked = b->isCheckable() && b->isChecked();
    s.pressed = b->isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(b)) {
        s.defaultButton = push->isDefault();
        s.hasPopup = push->menu() != nullptr;
    }
    return s;
}

QString AccessibleButton::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name) {
        const QString name = button()->accessibleName();
        return name.isEmpty() ? withoutMnemonics(button()->text()) : name;
    }
    return QAccessibleWidget::text(t);
}

QStringList AccessibleButton::actionNames() const
{
    QStringList names;
    if (button()->isEnabled()) {
        names << (role() == QAccessible::ButtonMenu ? showMenuAction()
                  : button()->isCheckable()         ? toggleAction()
                                                    : pressAction());
    }
    names << QAccessibleWidget::actionNames();
    return names;
}

void AccessibleButton::doAction(const QString& actionName)
{
    QAbstractButton* b = button();
    if (!b->isEnabled()) {
        return;
    }
    if (actionName == pressAction() || actionName == toggleAction() || actionName == showMenuAction()) {
        if (auto* push = qobject_cast<QPushButton*>(b); push && push->menu()) {
            // Queued: the menu runs its own event loop, which would hold the reply as well.
            QMetaObject::invokeMethod(push, &QPushButton::showMenu, Qt::QueuedConnection);
            return;
        }
        // Deferred like a mouse click, so that a dialog the click opens does not hold the reply to the
        // screen reader's request.
        b->animateClick();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

void AccessibleButton::install()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(buttonFactory);
    }
}

} // namespace veska
