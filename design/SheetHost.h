#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QAbstractButton;

namespace veska {

class Theme;
class Navigator;

/// A sheet inside a window: it covers the whole window with a dimmed backdrop and shows, centred, a
/// panel with a top bar (holding one cancellation item at its leading end) over a `Navigator` whose
/// root is the sheet's content. Escape or the cancellation item dismiss it. Being a child of the
/// window, it looks the same under every window manager and on the offscreen platform, and a grab of
/// the window shows it. It is modal for the keyboard: presenting it moves the focus to the content's
/// first control, Tab and Shift+Tab go round the sheet's own controls and never reach the window
/// behind, and dismissing it gives the focus back to the control that had it before. While it is up the
/// window beneath stands still under the backdrop: it is drawn as it was when the sheet came (and again
/// when the window is resized or the theme changes).
class SheetHost : public QWidget {
    Q_OBJECT

public:
    /// The cancellation item of the top bar: a symbol (a system symbol name) or, when the symbol is
    /// empty, a text button; `accessibleName` is what assistive technologies announce.
    struct CancelItem {
        QString symbol;
        QString text;
        QString accessibleName;
    };

    /// Covers `window` (it becomes its child) and stays hidden until `present`.
    SheetHost(Theme& theme, QWidget* window);

    /// The host of the window that holds `widget`, made on first use.
    static SheetHost* of(Theme& theme, QWidget* widget);

    /// Shows `content` as the root of the sheet's navigator (the sheet takes ownership). A sheet that
    /// is already shown gets the new content in place of the old.
    void present(QWidget* content, const CancelItem& cancel);
    /// Closes the sheet and deletes its content; emits `dismissed`. Does nothing while closed.
    void dismiss();

    bool isPresented() const { return m_presented; }
    /// The sheet's own page stack (its root is the content).
    Navigator* navigator() const { return m_navigator; }
    QWidget* content() const;
    QAbstractButton* cancelButton() const { return m_cancel; }
    /// The panel that holds the bar and the navigator.
    QWidget* panel() const { return m_panel; }

Q_SIGNALS:
    /// The sheet was closed, by its cancellation item, Escape or `dismiss`.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void cover();
    void placePanel();
    /// Draws the window beneath the sheet (everything but the sheet itself) into `m_beneath`.
    void takeBeneath();
    /// The sheet's controls that Tab reaches, in the window's Tab order.
    QList<QWidget*> tabStops() const;

    Theme& m_theme;
    QPointer<QWidget> m_window;
    QWidget* m_panel;
    QAbstractButton* m_cancel;
    Navigator* m_navigator;
    bool m_presented = false;
    // The window as it stood under the sheet, drawn once and dimmed. With it the sheet is opaque, so a
    // part of the sheet that changes (the breathing figure, the motion over the scene preview) is not
    // drawn over the whole page beneath again each time: Qt repaints what an opaque widget hides only
    // when that widget is a sibling, and the pages are the window's other children.
    QPixmap m_beneath;
    QPointer<QWidget> m_returnFocus;
};

} // namespace veska
