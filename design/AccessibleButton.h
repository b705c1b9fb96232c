#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

namespace veska {

/// What a screen reader is told about a button, and what its action does. Qt's own interface offers a
/// checkable button only "Toggle", which flips the checked look through `toggle()` and never emits
/// `clicked`, the signal our pages act on; a tile or chip then showed itself chosen while nothing
/// happened. Here "Press" and "Toggle" both run the button's click, so the mouse, the keyboard and
/// assistive technologies reach one effect, and the checked state stays whatever that click makes it.
class AccessibleButton : public QAccessibleWidget {
public:
    explicit AccessibleButton(QAbstractButton* button);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    /// Makes every push button, check box and painted button of the application use this interface
    /// (tool buttons keep Qt's, which also opens their menus); call once after the application object
    /// exists, before any window is shown.
    static void install();

private:
    QAbstractButton* button() const;
};

} // namespace veska
