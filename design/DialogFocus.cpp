#include "design/DialogFocus.h"

#include "design/FocusOrder.h"
#include "design/SheetHost.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace veska {

namespace {

bool takesFocus(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
}

/// Where the focus goes when its control is gone: the first control of the sheet that covers the
/// window, if one is shown, else of the window.
QWidget* fallback(QWidget* window)
{
    for (SheetHost* sheet : window->findChildren<SheetHost*>(Qt::FindDirectChildrenOnly)) {
        if (sheet->isPresented()) {
            return FocusOrder::firstControl(sheet->panel());
        }
    }
    return FocusOrder::firstControl(window);
}

} // namespace

void DialogFocus::install()
{
    static DialogFocus* watcher = nullptr;
    if (!watcher && qApp) {
        watcher = new DialogFocus(qApp);
        qApp->installEventFilter(watcher);
    }
}

void DialogFocus::forget(QObject* dialog)
{
    m_openers.remove(dialog);
}

bool DialogFocus::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) {
        return false;
    }
    // Windows and the dialogs shown inside their host alike: a hidden child dialog would otherwise
    // pass its focus on to whatever follows it.
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog) {
        return false;
    }
    if (type == QEvent::Show) {
        // Shown before it is activated: the focus is still where the person opened it from.
        QWidget* opener = QApplication::focusWidget();
        if (opener && !dialog->isAncestorOf(opener) && !m_openers.contains(dialog)) {
            m_openers.insert(dialog, opener);
            connect(dialog, &QObject::destroyed, this, &DialogFocus::forget, Qt::UniqueConnection);
        }
        return false;
    }
    if (!m_openers.contains(dialog)) {
        return false;
    }
    const QPointer<QWidget> opener = m_openers.take(dialog);
    QWidget* window = opener                   ? opener->window()
                      : dialog->parentWidget() ? dialog->parentWidget()->window()
                                               : nullptr;
    if (!window || !window->isVisible()) {
        return false;
    }
    QWidget* target = takesFocus(opener) ? opener.data() : fallback(window);
    window->activateWindow();
    if (target) {
        target->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

} // namespace veska
