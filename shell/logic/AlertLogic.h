#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

namespace veska {

/// The one alert that shows the model's message.
namespace AlertLogic {

enum class Step {
    Nothing, ///< no message and no alert
    Open,    ///< a message and no alert yet
    Update,  ///< a new message while the alert is open: its text changes, no second alert
    Close,   ///< the message was emptied elsewhere: the open alert goes
};

Step step(const QString& message, bool alertOpen);

/// Where an alert of frame `alert` goes so that it leaves `keepClear` (the control that ends a session)
/// uncovered: where it stands when it covers nothing; otherwise just above `keepClear`, else below,
/// left or right of it, the first that lies within `area` (the window); at the top of `area` when none
/// does. An empty `keepClear` leaves it where it stands.
QPoint clearOf(const QRect& alert, const QRect& keepClear, const QRect& area);

} // namespace AlertLogic

} // namespace veska
