#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace veska {

/// What a screen reader is told about a combo box: its own label as its name and the current choice as
/// its value. On Linux Qt's own interface answers the name with the current choice, so a picker was
/// announced as "stress" or "Evergreen" with nothing saying what it chooses. Its list of choices is its
/// child, each choice "selected" while current, and a choice's "Press" chooses it as a click does.
class AccessibleComboBox : public QAccessibleWidget {
public:
    explicit AccessibleComboBox(QComboBox* box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    /// Makes every combo box of the application, and its list of choices, use these interfaces; call
    /// once after the application object exists, before any window is shown.
    static void install();

private:
    QComboBox* box() const;
};

} // namespace veska
