#pragma once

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

} // namespace AlertLogic

} // namespace veska
