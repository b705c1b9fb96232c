#include "shell/logic/AlertLogic.h"

namespace veska::AlertLogic {

Step step(const QString& message, bool alertOpen)
{
    if (message.isEmpty()) {
        return alertOpen ? Step::Close : Step::Nothing;
    }
    return alertOpen ? Step::Update : Step::Open;
}

QPoint clearOf(const QRect& alert, const QRect& keepClear, const QRect& area)
{
    if (keepClear.isEmpty() || !alert.intersects(keepClear)) {
        return alert.topLeft();
    }
    constexpr int gap = 8;
    const QPoint candidates[] = {
        {alert.left(), keepClear.top() - gap - alert.height()}, // above
        {alert.left(), keepClear.bottom() + 1 + gap},           // below
        {keepClear.left() - gap - alert.width(), alert.top()},  // left of it
        {keepClear.right() + 1 + gap, alert.top()},             // right of it
    };
    for (const QPoint& at : candidates) {
        if (area.contains(QRect(at, alert.size()))) {
            return at;
        }
    }
    // A window too small for both: the top of the window, covering as little as it can.
    return QPoint(alert.left(), area.top());
}

} // namespace veska::AlertLogic
