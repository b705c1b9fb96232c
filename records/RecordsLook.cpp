/*
 * Builds the button styles, dims disabled widgets and carries the keyboard focus across a rebuilt
 * list. For the focus, controls are tagged with a key held in a dynamic property. The page reads
 * the focused control's key with `focusKey` before it replaces the list, and `restoreFocus` then
 * looks for a control with the same key among the new ones.
 */
#include "records/RecordsLook.h"

#include "design/RoundedShapes.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace veska::RecordsLook {

QString prominentStyle(const Palette& p)
{
    // Written out in parts below, because `QColor::name()` gives "#rrggbb" by default and would
    // drop the alpha.
    const QColor faded = Shapes::withOpacity(p.accentColor, 0.4);
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px;"
                          " padding: 6px 12px; font-weight: 600; }"
                          "QPushButton:pressed { background: %3; }"
                          "QPushButton:disabled { background: rgba(%4, %5, %6, %7); }")
        .arg(p.accentColor.name(), p.onAccentColor.name(), p.accentColor.darker(115).name())
        .arg(faded.red())
        .arg(faded.green())
        .arg(faded.blue())
        .arg(faded.alphaF(), 0, 'f', 2);
}

QString linkStyle(const Palette& p)
{
    return QStringLiteral("QPushButton { color: %1; border: none; background: transparent;"
                          " text-align: left; padding: 2px 0; }")
        .arg(p.accentColor.name());
}

void dimWhenDisabled(QWidget* widget, bool enabled, double opacity)
{
    widget->setEnabled(enabled);
    if (enabled) {
        // Qt deletes the installed effect when it is replaced or set to null, so repeated calls do
        // not pile effects up.
        widget->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}

QString buttonText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace veska::RecordsLook

namespace veska::RecordsLook {

namespace {
constexpr const char* focusKeyProperty = "orlenbyFocusKey";
}

void setFocusKey(QWidget* widget, const QString& key)
{
    widget->setProperty(focusKeyProperty, key);
}

QString focusKey(const QWidget* page, const QWidget* container)
{
    const QWidget* focused = page->focusWidget();
    // Focus outside `container` gives an empty key, which `restoreFocus` takes as nothing to do,
    // so a rebuild does not pull the focus away from another part of the page.
    if (!focused || !container->isAncestorOf(focused)) {
        return {};
    }
    return focused->property(focusKeyProperty).toString();
}

void retire(QWidget* widget)
{
    widget->hide();
    // Until the deferred deletion runs, the old controls can still be found under the container.
    // With their keys left on, `restoreFocus` could pick one of them instead of its successor.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->setProperty(focusKeyProperty, QVariant());
    }
    widget->setProperty(focusKeyProperty, QVariant());
    widget->deleteLater();
}

bool restoreFocus(QWidget* container, const QString& key)
{
    if (key.isEmpty()) {
        return false;
    }
    for (QWidget* child : container->findChildren<QWidget*>()) {
        // A disabled match is passed over and the search goes on; if no enabled one turns up, the
        // focus is left alone.
        if (child->property(focusKeyProperty).toString() == key && child->isEnabled()) {
            child->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

} // namespace veska::RecordsLook
