#include "shell/logic/AlertLogic.h"

namespace veska::AlertLogic {

Step step(const QString& message, bool alertOpen)
{
    if (message.isEmpty()) {
        return alertOpen ? Step::Close : Step::Nothing;
    }
    return alertOpen ? Step::Update : Step::Open;
}

} // namespace veska::AlertLogic
