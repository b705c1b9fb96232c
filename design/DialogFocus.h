#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace veska {

/// Gives the keyboard focus back to the control that had it when a dialog or alert opened, once the
/// dialog closes. Without a window manager nothing activates the main window again, so the focus was
/// left on nothing and Tab did nothing; with one, the window came back with whatever Qt chose. When
/// that control is gone or hidden meanwhile (the card whose "Delete" opened the alert was deleted),
/// the focus goes to the first control of its window. An owner that knows better (a notice that
/// hands the focus to its screen's first control) sets it in its `finished` handler, which runs after.
class DialogFocus : public QObject {
    Q_OBJECT

public:
    /// Watches every dialog of the application; call once after the application object exists.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    void forget(QObject* dialog);

    QHash<QObject*, QPointer<QWidget>> m_openers;
};

} // namespace veska
