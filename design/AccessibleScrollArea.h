#pragma once

#include <QAccessibleWidget>

class QScrollArea;

namespace veska {

/// What a screen reader is told about a scroll area: its viewport, then the containers of the scroll
/// bars and the corner widget it shows. Qt's own interface for scroll areas answers a request for a
/// child past the end of its list by reading past the end of that list, and its list shrinks whenever
/// the area's page is hidden (its scroll bars are then no longer visible): a screen reader that asked
/// for the count, read the viewport's whole subtree and then asked for the next child met a freed
/// object when a page was pushed meanwhile. This one keeps its children while the page is hidden
/// (a scroll bar counts when it is shown within its area) and answers null past the end.
class AccessibleScrollArea : public QAccessibleWidget {
public:
    explicit AccessibleScrollArea(QScrollArea* area);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    /// The area's children in the order a screen reader meets them.
    QWidgetList parts() const;

    /// Makes every scroll area of the application use this interface, and the viewport of every
    /// scroll area and text editor report no focus of its own (the area holds it); call once after
    /// the application object exists, before any window is shown.
    static void install();
};

} // namespace veska
