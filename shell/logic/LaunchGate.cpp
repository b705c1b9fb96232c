#include "shell/logic/LaunchGate.h"

#include <utility>

namespace veska {

bool LaunchGate::launch()
{
    return !std::exchange(m_launched, true);
}

void LaunchGate::refreshAsked(bool busyBefore, bool busyAfter)
{
    m_refreshing = !busyBefore && busyAfter;
}

QString LaunchGate::busyChanged(bool busy)
{
    if (busy || !m_refreshing) {
        return QString();
    }
    m_refreshing = false;
    return std::exchange(m_pendingLink, QString());
}

} // namespace veska
