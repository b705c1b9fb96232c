#pragma once

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

class QAction;

namespace veska {

/// A stack of pages with a way back, as the main window's detail area and every sheet hold one.
/// The bottom page is the root; `push` shows a new page on top and `pop` removes the top page again
/// (the removed page is deleted once control returns to the event loop). Only the top page is shown.
///
/// Keyboard focus follows the stack: a pushed page takes it on its first control (or itself when it
/// has none), and popping it gives it back to the control that had it when the page was pushed. A new
/// root takes the focus only when the old pages had it, so a sidebar keeps its own.
class Navigator : public QStackedWidget {
    Q_OBJECT

public:
    explicit Navigator(QWidget* parent = nullptr);

    /// Removes every page and makes `page` the only one (the navigator takes ownership).
    void setRoot(QWidget* page);
    /// Shows `page` on top of the current one (the navigator takes ownership).
    void push(QWidget* page);
    /// Removes the top page; does nothing at the root. Returns whether a page was removed.
    bool pop();
    /// Removes every page above the root.
    void popToRoot();

    /// The number of pages (0 when empty, 1 with only the root).
    int depth() const { return count(); }
    QWidget* topPage() const { return currentWidget(); }
    QWidget* rootPage() const { return count() > 0 ? widget(0) : nullptr; }

    /// "Back" (Alt+Left): pops the top page; enabled only while there is a page above the root.
    /// Its shortcut works while the focus is inside this navigator (so a sheet's navigator and the
    /// window's never compete); add the action to a toolbar to offer it as a button as well.
    QAction* backAction() const { return m_back; }

    /// The nearest navigator that holds `widget` (itself or an ancestor), or null.
    static Navigator* of(const QWidget* widget);

Q_SIGNALS:
    /// The stack changed: a page was pushed or popped, or the root was replaced.
    void depthChanged(int depth);

private:
    void removePage(QWidget* page);
    void focusPage(QWidget* page);
    bool holdsFocus() const;
    void announce();

    QAction* m_back;
    // The control that had the focus when each page above the root was pushed.
    QHash<QWidget*, QPointer<QWidget>> m_openers;
};

} // namespace veska
