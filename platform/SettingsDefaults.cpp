#include "platform/SettingsDefaults.h"

#include <QSettings>

namespace veska {

std::optional<QString> SettingsDefaults::string(const QString& key) const
{
    const QSettings settings;
    const QVariant value = settings.value(key);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

void SettingsDefaults::setString(const QString& key, const QString& value)
{
    QSettings settings;
    settings.setValue(key, value);
}

} // namespace veska
