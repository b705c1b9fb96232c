#include "design/Navigator.h"

#include "design/FocusOrder.h"

#include <QAction>
#include <QApplication>

namespace veska {

Navigator::Navigator(QWidget* parent)
    : QStackedWidget(parent), m_back(new QAction(QStringLiteral("Back"), this))
{
    m_back->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    m_back->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_back->setEnabled(false);
    addAction(m_back);
    connect(m_back, &QAction::triggered, this, [this] { pop(); });
}

void Navigator::setRoot(QWidget* page)
{
    const bool focused = holdsFocus();
    while (count() > 0) {
        removePage(widget(count() - 1));
    }
    if (page) {
        addWidget(page);
        setCurrentWidget(page);
        if (focused) {
            focusPage(page);
        }
    }
    announce();
}

void Navigator::push(QWidget* page)
{
    if (!page) {
        return;
    }
    m_openers.insert(page, QApplication::focusWidget());
    addWidget(page);
    setCurrentWidget(page);
    focusPage(page);
    announce();
}

bool Navigator::pop()
{
    if (count() <= 1) {
        return false;
    }
    QWidget* top = widget(count() - 1);
    const QPointer<QWidget> opener = m_openers.value(top);
    removePage(top);
    setCurrentIndex(count() - 1);
    if (opener && opener->isVisible() && opener->isEnabled()) {
        opener->setFocus(Qt::OtherFocusReason);
    } else {
        focusPage(currentWidget());
    }
    announce();
    return true;
}

void Navigator::popToRoot()
{
    if (count() <= 1) {
        return;
    }
    const QPointer<QWidget> opener = m_openers.value(widget(1));
    while (count() > 1) {
        removePage(widget(count() - 1));
    }
    setCurrentIndex(0);
    if (opener && opener->isVisible() && opener->isEnabled()) {
        opener->setFocus(Qt::OtherFocusReason);
    } else {
        focusPage(currentWidget());
    }
    announce();
}

void Navigator::removePage(QWidget* page)
{
    // The page may be the sender of the click that pops it: it goes once the click has been handled.
    m_openers.remove(page);
    removeWidget(page);
    page->hide();
    page->deleteLater();
}

void Navigator::focusPage(QWidget* page)
{
    if (!page) {
        return;
    }
    FocusOrder::apply(page);
    QWidget* target = FocusOrder::firstControl(page);
    if (!target && (page->focusPolicy() & Qt::TabFocus)) {
        target = page;
    }
    if (target) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

bool Navigator::holdsFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        // A page that was just hidden may have handed the focus nowhere; before the first show
        // the window decides.
        return isVisible();
    }
    return focus == this || isAncestorOf(focus);
}

void Navigator::announce()
{
    m_back->setEnabled(count() > 1);
    Q_EMIT depthChanged(count());
}

Navigator* Navigator::of(const QWidget* widget)
{
    for (QWidget* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(w)) {
            return navigator;
        }
    }
    return nullptr;
}

} // namespace veska
